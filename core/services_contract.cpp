/*
 * Connects game objects to analytics sinks and to a network transport. MnPhoton forwards commands
 * to the attached transport and polls it from Update; the transport's reports come back through
 * MnPhoton and go on to MnMulti for room state or to MnRPC for messages. MnRPC looks up the
 * addressed node by key and applies the text under the sender's id, one message at a time; its
 * Started must have filled the dictionary before a message can find a node. MnRoomPlayer keeps the
 * joined players in a map and rebuilds its public list from it.
 */
#include "core/services_contract.h"
#include "core/app.h"

#include <algorithm>
#include <utility>

#include "core/ext.h"
#include "core/player.h"
#include "engine/platform/settings.h"

namespace rEri {

// These are plain pointers without ownership; an item's destructor calls Forget so that none is
// left dangling.
std::vector<IAnalyticsSend*> StAnalytics::arrayAnalytics;

namespace {
// Items destroyed during static destruction, after the queue itself, must not touch it. The
// watch is defined after the queue, so it goes first.
bool g_queueGone = false;
struct QueueWatch {
  ~QueueWatch() { g_queueGone = true; }
} g_queueWatch;
}  // namespace

IAnalyticsSend::~IAnalyticsSend() { StAnalytics::Forget(this); }

void StAnalytics::Forget(IAnalyticsSend* item) noexcept {
  if (g_queueGone) return;
  auto& q = arrayAnalytics;
  // Erasing index 1 while it is being sent would move item 2 into its place, and the flush would
  // then step past it.
  if (flushing_ > 0) {
    // A running flush walks the queue by index: leave a hole instead of shifting it.
    std::replace(q.begin(), q.end(), item, static_cast<IAnalyticsSend*>(nullptr));
  } else {
    // Removes every occurrence, so an item queued more than once leaves no pointer behind.
    std::erase(q, item);
  }
}

void StAnalytics::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                           const std::string& value) {
  // Without a sink the event is dropped, not kept for later.
  if (!logEventSink) return;
  try {
    logEventSink(category, action, label, value);
  } catch (...) {
    detail::ReportCurrentException(nullptr, "StAnalytics:LogEvent");
  }
}

void StAnalytics::LogScreen(const std::string& valueName) {
  if (!logScreenSink) return;
  try {
    logScreenSink(valueName);
  } catch (...) {
    detail::ReportCurrentException(nullptr, "StAnalytics:LogScreen");
  }
}

void StAnalytics::AnalyticsSend() {
  // A count and not a flag, because an item may start a flush of its own; when that one ends,
  // Forget must still leave holes for the outer walk.
  ++flushing_;
  // The count is read again after every item: items appended meanwhile go in this flush.
  for (std::size_t i = 0; i < arrayAnalytics.size(); ++i) {
    IAnalyticsSend* item = arrayAnalytics[i];
    // A hole left by Forget for an item destroyed during this flush.
    if (!item) continue;
    try {
      item->AnalyticsSend();
    } catch (...) {
      detail::ReportCurrentException(nullptr, "StAnalytics:AnalyticsSend");
    }
  }
  --flushing_;
  // Sent items and holes go together, so an item has to queue itself again for the next flush.
  arrayAnalytics.clear();
}

void StAnalytics::ResetForTests() {
  arrayAnalytics.clear();
  logEventSink = EventSink();
  logScreenSink = ScreenSink();
  flushing_ = 0;
}

// ---------------------------------------------------------------------------------------------
namespace {
// A report line quotes outside text only this far.
constexpr std::size_t kShownKey = 64;

std::string Shown(const std::string& text) {
  if (text.size() <= kShownKey) return text;
  // A key of 100 bytes is shown as its first 64 followed by "...(100 bytes)"; this keeps log lines
  // short whatever a peer sends.
  return text.substr(0, kShownKey) + "...(" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

void MnPhoton::RPC(yRpcTarget target, std::vector<std::string> parameters) {
  engine::net::Transport* t = engine::net::AttachedTransport();
  // Without a transport the call ends silently, before the parameter count is looked at.
  if (!t) return;
  detail::Guarded(this, "RPC", [&] {
    // Exactly two texts are passed on, in order. The count is checked before the vector is
    // indexed, and any other count is reported and not sent.
    if (parameters.size() != 2) {
      engine::Debug::LogWarning(
          detail::ObjectName(this) + ":RPC:!Parameters:" + std::to_string(parameters.size()), this);
      return;
    }
    t->Send(static_cast<int>(target), parameters[0], parameters[1]);
  });
}

// Like the commands below, this looks up the transport on every call, so one attached later is
// picked up; a request made without one is dropped, not remembered.
void MnPhoton::Connect(bool value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "Connect", [&] { t->Connect(value); });
}
void MnPhoton::JoinOrCreateRoom(bool value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "JoinOrCreateRoom", [&] { t->JoinOrCreateRoom(value); });
}
void MnPhoton::LeaveRoom() {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "LeaveRoom", [&] { t->LeaveRoom(); });
}
void MnPhoton::SetCustomProperties() {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "SetCustomProperties", [&] { t->SetCustomProperties(); });
}
void MnPhoton::GetCustomProperties() {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "GetCustomProperties", [&] { t->GetCustomProperties(); });
}
void MnPhoton::GameVersion(const std::string& value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "GameVersion", [&] { t->GameVersion(value); });
}
void MnPhoton::IsMessageQueueRunning(bool value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "IsMessageQueueRunning", [&] { t->IsMessageQueueRunning(value); });
}
void MnPhoton::SendRate(int value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "SendRate", [&] { t->SendRate(value); });
}
void MnPhoton::IsOpen(bool value) {
  if (engine::net::Transport* t = engine::net::AttachedTransport())
    detail::Guarded(this, "IsOpen", [&] { t->IsOpen(value); });
}

void MnPhoton::Pump() {
  engine::net::Transport* t = engine::net::AttachedTransport();
  if (!t) return;
  // The transport gets this object as the receiver of its reports, so the On... handlers below can
  // run inside this call.
  detail::Guarded(this, "Pump", [&] { t->Poll(*this); });
}

void MnPhoton::Update() { Pump(); }

// The transport's reports go to the managers present; without one a report is dropped.
void MnPhoton::OnConnect() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnConnect();
}
void MnPhoton::OnDisconnect() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnDisconnect();
}
void MnPhoton::OnRoomCreateSuccess() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomCreateSuccess();
}
void MnPhoton::OnRoomCreateFail() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomCreateFail();
}
void MnPhoton::OnRoomJoinSuccess(const std::string& localId) {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomJoinSuccess(localId);
}
void MnPhoton::OnRoomJoinFail() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomJoinFail();
}
void MnPhoton::OnRoomJoinFailRandom() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomJoinFailRandom();
}
void MnPhoton::OnRoomLeft() {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomLeft();
}
void MnPhoton::OnPlayerEnter(const std::string& id) {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomPlayerEnter(id);
}
void MnPhoton::OnPlayerExit(const std::string& id) {
  if (MnMulti* m = MnMulti::ins.get()) m->OnRoomPlayerExit(id);
}
void MnPhoton::OnMasterClientSwitched(const std::string& id) {
  if (MnMulti* m = MnMulti::ins.get()) m->OnMasterClientSwitched(id);
}
void MnPhoton::OnMessage(const std::string& senderId, const std::string& key, const std::string& value) {
  // Messages go to the dispatcher and not to MnMulti, which handles only connection and room
  // reports.
  if (MnRPC* r = MnRPC::ins.get()) r->AllRpc(senderId, key, value);
}

void MnRPC::AllRpc(const std::string& senderId, const std::string& key, const std::string& data) {
  try {
    // Apply keeps inRpc on while a node takes its text. Queueing what arrives in that time keeps
    // the order of arrival and keeps one sender's id from nesting inside another's.
    if (inRpc) {
      // A listener (or a transport polled from one) delivered again: apply it after this one.
      if (waiting_.size() >= kMaxWaiting) {
        engine::Debug::LogWarning(detail::ObjectName(this) + ":AllRpc:QueueFull:" + Shown(key), this);
        return;
      }
      waiting_.push_back(Waiting{senderId, key, data});
      return;
    }
    // A listener may destroy the dispatcher; what waits then goes with it.
    const engine::Ref<MnRPC> self(this);
    Apply(senderId, key, data);
    // self is tested before waiting_, because waiting_ is a member and is gone once a listener has
    // destroyed the dispatcher.
    while (self && !waiting_.empty()) {
      // Taken out of the queue before it is applied, so messages delivered meanwhile line up
      // behind the rest.
      Waiting next = std::move(waiting_.front());
      waiting_.pop_front();
      Apply(next.senderId, next.key, next.data);
    }
  } catch (...) {
    detail::ReportCurrentException(this, "AllRpc");
  }
}

void MnRPC::Apply(const std::string& senderId, const std::string& key, const std::string& data) {
  try {
    // "0" means the local player and "-1" no owner. Applying a peer's message under "0" would make
    // IsMy() true for its listeners.
    if (senderId.empty() || senderId == "0" || senderId == "-1") {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":AllRpc:!SenderId:" + Shown(senderId), this);
      return;
    }
    auto it = dictSerializableObject.find(key);
    // The entry holds a bare node pointer beside the owner reference; an empty owner means the
    // node is destroyed and the pointer must not be used.
    if (it == dictSerializableObject.end() || !it->second.owner) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":!ContainsKey:" + Shown(key), this);
      return;
    }
    // The limit is inclusive and counts bytes; a longer value is dropped whole, never shortened.
    if (data.size() > maxValueBytes) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":AllRpc:TooLong:" + Shown(key) + ":" +
                                    std::to_string(data.size()),
                                this);
      return;
    }
    // The flag and the id come back also when applying the text fails.
    detail::ScopedValue<bool> received(inRpc, true);
    // Listeners of the node run with the sender as CurrentId(), which picks the per-player entry
    // they work on.
    PlayerIdScope sender(senderId);
    // The JSON value is reused between messages, and get_ref throws when it does not hold a
    // string, so the type is restored first.
    if (!text_.is_string()) text_ = std::string();
    std::string& text = text_.get_ref<std::string&>();
    // A long text does not keep its buffer for every later message.
    if (text.capacity() > 4096) std::string().swap(text);
    text.assign(data);
    it->second.node->SerializedObjectRaw(text_);
  } catch (...) {
    detail::ReportCurrentException(this, "AllRpc");
  }
}

void MnRPC::SetUseRpc(bool value) {
  detail::Guarded(this, "SetUseRpc", [&] {
    for (IRpc* node : ExtGetGeneric::GetGenericsArray<IRpc>(arraySerializableObject)) node->UseRpc(value);
  });
}

void MnRPC::InitDictionary() {
  detail::Guarded(this, "InitDictionary", [&] {
    for (ISerializableObject* node : ExtGetGeneric::GetGenericsArray<ISerializableObject>(arraySerializableObject)) {
      // The entry needs an engine object to notice later that the node is gone, so a node that is
      // not one cannot be registered.
      auto* owner = dynamic_cast<engine::Object*>(node);
      if (!owner) continue;
      const std::string k = node->Key();
      // A node without a key could never be addressed; say which one.
      if (k.empty()) {
        engine::Debug::LogWarning(detail::ObjectName(this) + ":InitDictionary:EmptyKey:" + node->Name(), this);
        continue;
      }
      // Keys are unique by contract; a repeated one keeps the first node and says so.
      if (!dictSerializableObject.try_emplace(k, Entry{engine::Ref<engine::Object>(owner), node}).second)
        engine::Debug::LogWarning(detail::ObjectName(this) + ":InitDictionary:DuplicateKey:" + Shown(k), this);
    }
  });
}

void MnRPC::Started() {
  const double cap = engine::Settings::GetNumber("rpc.maxValueBytes", static_cast<double>(kDefaultMaxValueBytes));
  // The range is tested before the cast, because converting a negative or huge double to size_t is
  // undefined. NaN fails the test too and gives the default; 2500.7 becomes 2500, and 0 lets only
  // empty values through.
  maxValueBytes = cap >= 0 && cap < 1e12 ? static_cast<std::size_t>(cap) : kDefaultMaxValueBytes;
  SetUseRpc(true);
  InitDictionary();
}

// With the dispatcher gone nobody applies the echo, so broadcasting nodes would go deaf.
void MnRPC::OnDestroyed() { SetUseRpc(false); }

// ---------------------------------------------------------------------------------------------
void MnMulti::OnConnect() {
  detail::Guarded(this, "OnConnect", [&] {
    // Busy goes off before the connection is announced, so a listener that starts a new request
    // and sets it again is not overwritten.
    NodePort::Write(isBusy, false);
    NodePort::Write(isConnect, true);
  });
}

void MnMulti::OnDisconnect() {
  detail::Guarded(this, "OnDisconnect", [&] {
    NodePort::Write(isBusy, false);
    NodePort::Write(isConnect, false);
  });
}

void MnMulti::OnRoomCreateFail() {
  detail::Guarded(this, "OnRoomCreateFail", [&] {
    NodePort::Write(isBusy, false);
    NodePort::Fire(onRoomCreateFail);
  });
}

void MnMulti::OnRoomCreateSuccess() {
  // isBusy is left alone here; the join reports, failed or successful, are what clear it.
  detail::Guarded(this, "OnRoomCreateSuccess", [&] { NodePort::Fire(onRoomCreateSuccess); });
}

void MnMulti::OnRoomJoinFail() {
  detail::Guarded(this, "OnRoomJoinFail", [&] {
    NodePort::Write(isBusy, false);
    NodePort::Fire(onRoomJoinFail);
  });
}

void MnMulti::OnRoomJoinFailRandom() {
  detail::Guarded(this, "OnRoomJoinFailRandom", [&] {
    NodePort::Write(isBusy, false);
    NodePort::Fire(onRoomJoinFailRandom);
  });
}

void MnMulti::OnRoomJoinSuccess(const std::string& id) {
  detail::Guarded(this, "OnRoomJoinSuccess", [&] {
    PlayerIdScope scope(id);
    // The scope has already made this id current, so from here IsMy() is true for the listeners
    // called below; the earlier id returns when the scope ends.
    MnPlayer::MyId(id);
    NodePort::Write(isBusy, false);
    // Set before the node is written, so a listener of the inRoom node already finds broadcasting
    // effective.
    NodeSetting::inRoom = true;
    NodePort::Write(inRoom, true);
    NodePort::Fire(onRoomJoinSuccess);
  });
}

void MnMulti::OnRoomLeft() {
  detail::Guarded(this, "OnRoomLeft", [&] {
    NodePort::Write(isBusy, false);
    // Off before the node and the event, so changes made by their listeners no longer count as
    // made in a room.
    NodeSetting::inRoom = false;
    NodePort::Write(inRoom, false);
    NodePort::Fire(onRoomLeft);
  });
}

void MnMulti::OnRoomPlayerEnter(const std::string& id) {
  detail::Guarded(this, "OnRoomPlayerEnter", [&] {
    PlayerIdScope scope(id);
    NodePort::Write(onRoomPlayerEnter, id);
  });
}

void MnMulti::OnRoomPlayerExit(const std::string& id) {
  // No id scope here, unlike on entering: listeners run under whichever id is current and get the
  // leaving id only as the value.
  detail::Guarded(this, "OnRoomPlayerExit", [&] { NodePort::Write(onRoomPlayerExit, id); });
}

void MnMulti::OnMasterClientSwitched(const std::string& id) {
  detail::Guarded(this, "OnMasterClientSwitched", [&] {
    PlayerIdScope scope(id);
    // Must be read inside the scope: if the new master is "7" and MyId() is "7", IsMy() gives
    // true, and for another peer's id false.
    NodePort::Write(isMasterClient, MnPlayer::IsMy());
  });
}

// ---------------------------------------------------------------------------------------------
namespace yNew {

void MnRoomPlayer::PlayerJoined(const std::string& id) {
  detail::Guarded(this, "PlayerJoined", [&] {
    // A repeated join keeps the existing entry and does not rebuild the list.
    if (!dictPlayer.try_emplace(id, OnlinePlayer{id, 0}).second) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":PlayerJoined:AlreadyJoined:" + id, this);
      return;
    }
    UpdatePlayers();
  });
}

void MnRoomPlayer::PlayerLeft(const std::string& id) {
  detail::Guarded(this, "PlayerLeft", [&] {
    // An unknown id erases nothing, and the list is still rebuilt.
    dictPlayer.erase(id);
    UpdatePlayers();
  });
}

void MnRoomPlayer::ClearPlayers() {
  detail::Guarded(this, "ClearPlayers", [&] {
    // Tested before clearing, so that the map is not emptied while the list cannot follow.
    if (!CanUpdate()) return;
    dictPlayer.clear();
    UpdatePlayers();
  });
}

void MnRoomPlayer::UpdatePlayers() {
  detail::Guarded(this, "UpdatePlayers", [&] {
    // While updates are not allowed, joins and departures are still recorded in the map; the list
    // catches up at the next permitted rebuild.
    if (!CanUpdate()) return;
    // Built aside and moved in at the end, so an exception on the way leaves the old list whole.
    std::vector<OnlinePlayer> list;
    list.reserve(dictPlayer.size());
    int index = 0;
    for (auto& [id, player] : dictPlayer) {  // the map keeps ids in text order
      // Text order is not numeric: "1", "10" and "2" get 0, 1 and 2. Indices are given anew each
      // time, so a player's index can shift when another joins or leaves.
      player.indexId = index++;
      list.push_back(player);
    }
    listPlayer = std::move(list);
  });
}

}  // namespace yNew

}  // namespace rEri
