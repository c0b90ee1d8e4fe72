/*
 * Runs the room's waiting time, the arena round and the avatars and views of its players, with
 * scene nodes carrying state and events outward. A round goes from NewOnlineAvatars through
 * RoundStarter and RoundStarted to RoundEnded, and the flags isStarted and isFinished refuse a
 * step that is repeated or comes too early. Avatars sit in onlineAvatars by player index;
 * SpawnAvatar fills a slot at an anchor chosen by the current spawner, and ArenaOrderByDistance
 * reads the same list each tick. Timed steps run on the MnCoroutine host, so without it neither
 * countdown starts.
 */
#include "services/online/mn_arena.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/node_setting.h"
#include "core/services_contract.h"
#include "engine/log.h"
#include "engine/platform/storage.h"
#include "runtime/startup.h"

namespace rEri::yNew {

namespace {

// Node links may be unset: Write and Fire then do nothing and Read gives its fallback, which is
// why the code below uses them without testing.
template <class N, class V>
void Write(const engine::Ref<N>& node, const V& value) {
  if (node) node->Value(value);
}
void Fire(const NodeVoidRef& node) {
  if (node) node->Call();
}
// The fallback also sets the result type: 0.0f reads a float, while a plain 0 would cut 0.5 down
// to 0.
template <class N, class V>
V Read(const engine::Ref<N>& node, V fallback) {
  return node ? static_cast<V>(node->Value()) : fallback;
}

int PlayerCount() {
  const MnRoomPlayer* room = MnRoomPlayer::ins.get();
  return room ? Read(room->playerCount, 0) : 0;
}
// Without a room or its node this gives 0, which is a valid index and not an error value.
int PlayerIndexId() {
  const MnRoomPlayer* room = MnRoomPlayer::ins.get();
  return room ? Read(room->playerIndexId, 0) : 0;
}
bool InRoom() {
  const MnMulti* multi = MnMulti::ins.get();
  return multi && NodePort::Read(multi->inRoom, false);
}

MnCoroutine* Host(const engine::Object* caller, const char* operation) {
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) engine::Debug::LogWarning(detail::ObjectName(caller) + ":" + operation + ":no MnCoroutine", caller);
  return host;
}

void ResetPose(engine::Transform& t) {
  t.localPosition({0, 0, 0});
  t.localRotation({0, 0, 0, 1});
  t.localScale({1, 1, 1});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void MnRoom::SetWait(bool value) {
  detail::Guarded(this, "SetWait", [&] {
    if (value == Read(inWait, false)) return;
    Write(inWait, value);
    // The old routine is stopped before a new one starts, since two running at once would take two
    // seconds off timeWait for each second passed.
    if (MnCoroutine* host = MnCoroutine::ins.get(); host && wait_.record()) host->StopCoroutine(wait_);
    wait_ = {};
    if (!value) return;
    if (MnCoroutine* host = Host(this, "SetWait")) wait_ = host->StartCoroutine(eWait(engine::Ref<MnRoom>(this)));
  });
}

engine::Routine MnRoom::eWait(engine::Ref<MnRoom> self) {
  while (self && Read(self->timeWait, 0.0f) > 0) {
    // The second is taken off before it is waited for, so from 3 the node shows 2, 1 and 0 and
    // still has one second to run at 0. The loop tests `self` again after each wait because the
    // room may be gone by then.
    self->timeWait->Value(self->timeWait->Value() - 1);
    co_await engine::WaitForSecondsRealtime{1};
  }
  if (!self) co_return;
  // A fractional start overshoots: 2.5 goes to 1.5, 0.5 and then -0.5. TryLockRoom compares with
  // exactly 0, so the value is set to 0 first.
  Write(self->timeWait, 0.0f);
  self->TryLockRoom();
}

void MnRoom::TryLockRoom() {
  detail::Guarded(this, "TryLockRoom", [&] {
    if (!InRoom()) return;
    const MnNew* settings = MnNew::ins.get();
    const int maxPlayers = settings ? Read(settings->maxPlayers, 0) : 0;
    const int count = PlayerCount();
    // With a maximum of 4, four players lock at once, two or three lock only when timeWait is 0,
    // and one player keeps waiting. The lock is only ever set here, not released.
    if (maxPlayers == 1 || count == maxPlayers || (Read(timeWait, 0.0f) == 0 && count >= 2)) Write(isLock, true);
  });
}

// ---------------------------------------------------------------------------------------------
void MnArena::NewOnlineAvatars() {
  detail::Guarded(this, "NewOnlineAvatars", [&] {
    isStarted = false;
    isFinished = false;
    Write(isAction, false);
    // The old avatars must go before the assign below, which drops the references needed to find
    // them. The max keeps a negative count from becoming a huge unsigned size.
    DestroyAvatarAll();
    onlineAvatars.assign(static_cast<std::size_t>(std::max(0, PlayerCount())), engine::Ref<View>());
  });
}

void MnArena::DestroyAvatarAll() {
  for (engine::Ref<View>& v : onlineAvatars)
    if (View* view = v.get()) engine::Destroy(view->gameObject());
}

void MnArena::SpawnAvatar() {
  detail::Guarded(this, "SpawnAvatar", [&] {
    SpawnerMulti* spawner = SpawnerMulti::ins.get();
    if (!spawner) return;
    const std::string id = MnPlayer::CurrentId();
    const int index = PlayerIndexId();
    if (index < 0) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":SpawnAvatar:BadIndex:" + std::to_string(index), this);
      return;
    }
    if (static_cast<std::size_t>(index) >= onlineAvatars.size())
      onlineAvatars.resize(static_cast<std::size_t>(index) + 1);
    engine::GameObject* base = avatarBase.get();
    if (!base) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":SpawnAvatar:!avatarBase", this);
      return;
    }
    // A table that has not counted this player yet still gives it its own share.
    const int max = std::max(PlayerCount(), index + 1);
    engine::Transform* anchor = spawner->ParentTransform(index, max);
    // The template is switched off so that its copy starts inactive and gets its pose and id
    // before SetActive(true) below.
    base->SetActive(false);
    engine::GameObject* copy = anchor ? engine::Instantiate(base, anchor, false) : engine::Instantiate(base);
    if (!copy) return;
    // Zeroing the local pose under the anchor puts the copy exactly on it; detaching with the
    // world pose kept then leaves it there, so a later move of the anchor for another player does
    // not carry it along.
    ResetPose(*copy->transform());
    copy->transform()->SetParent(nullptr, true);
    View* view = copy->GetComponent<View>();
    onlineAvatars[static_cast<std::size_t>(index)] = engine::Ref<View>(view);
    if (view) view->Id(id);
    copy->SetActive(true);
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
    // The whole id must parse and fit an int: "42" is written as 42, while "42a", an empty id and
    // "3000000000" are reported. The avatar stays in its slot either way.
    if (ec != std::errc() || end != id.data() + id.size() || number < INT32_MIN || number > INT32_MAX)
      engine::Debug::LogWarning(detail::ObjectName(this) + ":SpawnAvatar:NotANumber:" + engine::ReportText(id), this);
    else
      Write(onSpawnAvatar, static_cast<int>(number));
    if (MnPlayer::IsMy()) {
      // Set before the event so that its listeners can already read myAvatar.
      myAvatar = engine::Ref<View>(view);
      Fire(onSpawnAvatarMy);
    }
  });
}

void MnArena::DestroyAvatarPlayer() {
  detail::Guarded(this, "DestroyAvatarPlayer", [&] {
    const int index = PlayerIndexId();
    if (index < 0 || static_cast<std::size_t>(index) >= onlineAvatars.size()) return;
    // The slot itself stays, because removing it would shift the indices of the players behind it.
    if (View* view = onlineAvatars[static_cast<std::size_t>(index)].get()) engine::Destroy(view->gameObject());
  });
}

void MnArena::RoundStarter() {
  detail::Guarded(this, "RoundStarter", [&] {
    if (inCounter) return;
    MnCoroutine* host = Host(this, "RoundStarter");
    if (!host) return;
    inCounter = true;
    const engine::Ref<MnArena> self(this);
    // Two routines run side by side: this delay alone starts the round, while eCounter only
    // publishes the numbers. With startTime 3 the node gets 3, 2 and 1, a second apart, and
    // RoundStarted follows after three seconds.
    delayed_ = host->WaitForSecondsRealtime(static_cast<float>(startTime), {self, [this] { RoundStarted(); }});
    counter_ = host->StartCoroutine(eCounter(self, startTime));
    Fire(onRoundStarter);
  });
}

engine::Routine MnArena::eCounter(engine::Ref<MnArena> self, int from) {
  for (int n = from; n > 0; --n) {
    if (!self) co_return;
    Write(self->onStartCounterUpdate, n);
    co_await engine::WaitForSecondsRealtime{1};
  }
  co_await engine::NextFrame();
}

void MnArena::RoundStarterStop() {
  detail::Guarded(this, "RoundStarterStop", [&] {
    if (!inCounter) return;
    // Clearing the flag lets RoundStarter run again; outside a countdown the method returns above
    // and leaves the handles alone.
    inCounter = false;
    if (MnCoroutine* host = MnCoroutine::ins.get()) {
      host->StopCoroutine(delayed_);
      host->StopCoroutine(counter_);
    }
    delayed_ = {};
    counter_ = {};
  });
}

void MnArena::RoundStarted() {
  detail::Guarded(this, "RoundStarted", [&] {
    // A direct call during the countdown also cancels the pending delay here. After that isStarted
    // blocks a second start until NewOnlineAvatars resets it.
    RoundStarterStop();
    if (isStarted) return;
    isStarted = true;
    Write(isAction, true);
    Fire(onRoundStarted);
  });
}

void MnArena::RoundEnded(bool winner) {
  detail::Guarded(this, "RoundEnded", [&] {
    if (!isStarted || isFinished) return;
    isFinished = true;
    Write(isAction, false);
    // Stored before onRoundEnded fires, so its listeners can read who won.
    isWinner = winner;
    Fire(onRoundEnded);
  });
}

void MnArena::LeaveArena() {
  detail::Guarded(this, "LeaveArena", [&] {
    // Fired while isAction still has its old value, so listeners can tell whether a round was
    // being played.
    Fire(onLeaveArena);
    Write(isAction, false);
  });
}

// ---------------------------------------------------------------------------------------------
engine::Transform* SpawnerMulti::ParentTransform(int index, int max) {
  (void)index;
  (void)max;
  return transform();
}

engine::Transform* SpawnerCircle::ParentTransform(int index, int max) {
  // Player 1 of 4 gets 90 degrees and player 3 gets 270; the max test avoids a division by zero.
  // The pivot is shared, so the returned anchor holds for this player only until the next call
  // turns it.
  if (engine::GameObject* pivot = spawnPivot.get(); pivot && max > 0)
    pivot->transform()->eulerAngles({0, static_cast<float>(index) * 360.0f / static_cast<float>(max), 0});
  engine::GameObject* parent = spawnParent.get();
  return parent ? parent->transform() : transform();
}

engine::Transform* SpawnerConstant::ParentTransform(int index, int max) {
  (void)max;
  // An index in range whose entry is empty also falls through to the warning and the spawner's own
  // transform.
  if (index >= 0 && static_cast<std::size_t>(index) < tranforms.size())
    if (engine::GameObject* anchor = tranforms[static_cast<std::size_t>(index)].get()) return anchor->transform();
  engine::Debug::LogWarning(detail::ObjectName(this) + ":ParentTransform:NoAnchor:" + std::to_string(index), this);
  return transform();
}

// ---------------------------------------------------------------------------------------------
void ViewIdGroup::DisableAndSpawn(int count) {
  detail::Guarded(this, "DisableAndSpawn", [&] {
    View* tpl = template_.get();
    if (!tpl) return;
    tpl->gameObject()->SetActive(false);
    engine::Transform* under = parent ? parent->transform() : nullptr;
    // The pool only grows: with 5 entries a count of 3 adds nothing, and a count of 7 adds two.
    // The loop below then hides every entry, old and new, until EnableEntry shows it.
    while (static_cast<int>(groupEntry.size()) < count) {
      engine::GameObject* copy = under ? engine::Instantiate(tpl->gameObject(), under, false)
                                       : engine::Instantiate(tpl->gameObject());
      if (!copy) return;
      ResetPose(*copy->transform());
      groupEntry.emplace_back(copy->GetComponent<View>());
    }
    for (engine::Ref<View>& v : groupEntry)
      if (View* view = v.get()) view->gameObject()->SetActive(false);
  });
}

void ViewIdGroup::EnableEntry(int index) {
  detail::Guarded(this, "EnableEntry", [&] {
    View* view = index >= 0 && static_cast<std::size_t>(index) < groupEntry.size()
                     ? groupEntry[static_cast<std::size_t>(index)].get()
                     : nullptr;
    if (!view) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":EnableEntry:NoEntry:" + std::to_string(index), this);
      return;
    }
    // The id is set before the view is switched on, so it does not appear with the id of its
    // previous use.
    view->Id(MnPlayer::CurrentId());
    view->transform()->SetSiblingIndex(index + siblingOffset);
    view->gameObject()->SetActive(true);
  });
}

void ViewIndexList::Refresh() {
  detail::Guarded(this, "Refresh", [&] {
    // Views beyond the listed players would otherwise keep the id of someone who has left; without
    // a room they all stay at "-1".
    for (engine::Ref<View>& v : onlineAvatar)
      if (View* view = v.get()) view->Id("-1");
    const MnRoomPlayer* room = MnRoomPlayer::ins.get();
    if (!room) return;
    // A copy is walked, so a change to the room's list while ids are being set cannot disturb the
    // loop.
    const std::vector<OnlinePlayer> listed = room->listPlayer;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      // With 5 players and 3 views, the first three are bound before the warning ends the refresh.
      if (i >= onlineAvatar.size()) {
        engine::Debug::LogWarning(detail::ObjectName(this) + ":Refresh:TooFewViews:" + std::to_string(listed.size()), this);
        return;
      }
      if (View* view = onlineAvatar[i].get()) view->Id(listed[i].id);
    }
  });
}

// ---------------------------------------------------------------------------------------------
void ArenaOrderByDistance::Tick(float dt) {
  (void)dt;
  sorting.clear();
  if (const MnArena* arena = MnArena::ins.get())
    for (const engine::Ref<View>& v : arena->onlineAvatars)
      if (v) sorting.push_back(v);
  // The greatest z comes first. The stable sort keeps slot order among equals, so ties do not swap
  // between ticks: depths 5, 9 and 9 in slots 0 to 2 make slot 1 first and slot 0 last.
  std::stable_sort(sorting.begin(), sorting.end(), [](const engine::Ref<View>& a, const engine::Ref<View>& b) {
    return a->transform()->localPosition().z > b->transform()->localPosition().z;
  });
  const auto put = [](const NodeTransformRef& node, engine::Transform* t) {
    if (node) node->Value(engine::Ref<engine::Transform>(t));
  };
  if (sorting.empty()) {
    engine::Transform* fallback = avatarNull ? avatarNull->Value().get() : nullptr;
    put(avatarFirst, fallback);
    put(avatarLast, fallback);
    return;
  }
  put(avatarFirst, sorting.front()->transform());
  put(avatarLast, sorting.back()->transform());
}

}  // namespace rEri::yNew
