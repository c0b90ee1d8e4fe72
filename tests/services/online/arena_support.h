/*
 * Creates the room, its wait and lock, and the arena with a circle spawner as live engine objects,
 * then records node changes as text so tests can check both their order and the player they
 * happened under. Nodes are loaded by key, given a logging listener where wanted, and assigned to
 * the component fields. Build has to run before the pointers are used; it ends with one frame and
 * an empty log. The listeners capture the rig's address, so the rig must not move or be replaced
 * while they can still fire.
 */
#pragma once
// One peer's room layer with the arena above it, every node authored, and a log of what the
// nodes did: "<node>=<value>@<current id>" or "<event>@<current id>".
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/node_port.h"
#include "runtime/startup.h"
#include "services/online/mn_arena.h"
#include "services/services_support.h"

namespace rEri::testing {

class ArenaRig {
 public:
  using NodeBool = yNode::NodeObject::NodeBool;
  using NodeInt = yNode::NodeObject::NodeInt;
  using NodeFloat = yNode::NodeObject::NodeFloat;
  using NodeString = yNode::NodeObject::NodeString;
  using NodeVoid = yNode::NodeObject::NodeVoid;

  std::vector<std::string> log;
  MnCoroutine* host = nullptr;
  MnPhoton* photon = nullptr;
  MnMulti* multi = nullptr;
  yNew::MnRoomPlayer* room = nullptr;
  yNew::MnNew* settings = nullptr;
  yNew::MnRoom* wait = nullptr;
  yNew::MnArena* arena = nullptr;
  yNew::SpawnerCircle* spawner = nullptr;
  engine::GameObject* pivot = nullptr;
  engine::GameObject* avatar = nullptr;  // the template
  NodeBool *inRoom = nullptr, *joined = nullptr, *isLock = nullptr, *inWait = nullptr, *isAction = nullptr;
  NodeInt *count = nullptr, *index = nullptr, *maxPlayers = nullptr, *spawned = nullptr, *counter = nullptr;
  NodeFloat* timeWait = nullptr;
  NodeString* entered = nullptr;

  // `perPlayer` marks a node whose value is read under a player's id, as with the joined flag and
  // the table index. `logged` false keeps a node out of the log, so exact log comparisons do not
  // have to list it. The start value is written in the setup, before the logger is attached.
  template <class N, class V>
  N* Value(const std::string& key, V value, bool perPlayer = false, bool logged = true) {
    N* n = engine::Assets::Load<N>(key, [&](N& x) {
      x.nodeValue.nodeSetting.key = key;
      x.nodeValue.nodeSetting.isMulti = perPlayer;
      x.nodeValue.value = value;
    });
    if (logged) {
      // The value is read when the listener runs, so the entry shows what the node holds at that
      // moment under the current id.
      Wire(n, [this, key, n] { log.push_back(key + "=" + Text(n->Value()) + "@" + MnPlayer::CurrentId()); });
    }
    return n;
  }
  NodeVoid* Event(const std::string& key) {
    NodeVoid* n = engine::Assets::Load<NodeVoid>(key, [&](NodeVoid& v) { v.nodeValue.nodeSetting.key = key; });
    Wire(n, [this, key] { log.push_back(key + "@" + MnPlayer::CurrentId()); });
    return n;
  }
  // Runs `f` whenever the node changes (scene wiring).
  template <class N>
  void Wire(N* n, std::function<void()> f) {
    // The address of a fresh element serves as the listener's identity. A deque keeps these
    // addresses fixed as it grows, so two listeners on one node never share an identity.
    keys_.emplace_back();
    n->ListenerCall(true, ICall::Callback::Lambda(nullptr, &keys_.back(), std::move(f)), false);
  }

  void Build(float waitSeconds, int roomSize) {
    InstallNodePort();
    host = engine::GameObject::Create("Host")->AddComponent<MnCoroutine>();
    photon = engine::GameObject::Create("Net")->AddComponent<MnPhoton>();
    multi = engine::GameObject::Create("Multi")->AddComponent<MnMulti>();
    inRoom = Value<NodeBool>("inRoom", false);
    entered = Value<NodeString>("onRoomPlayerEnter", std::string(), false, false);
    multi->inRoom = inRoom;
    multi->onRoomPlayerEnter = entered;
    multi->onRoomJoinSuccess = Event("onRoomJoinSuccess");

    room = engine::GameObject::Create("Room")->AddComponent<yNew::MnRoomPlayer>();
    room->canUpdatePlayers = Value<NodeBool>("canUpdatePlayers", true, false, false);
    joined = Value<NodeBool>("isPlayerJoined", false, true);
    count = Value<NodeInt>("playerCount", 0);
    index = Value<NodeInt>("playerIndexId", 0, true);
    room->isPlayerJoined = joined;
    room->playerCount = count;
    room->playerIndexId = index;
    room->onUpdatePlayers = Event("onUpdatePlayers");

    settings = engine::GameObject::Create("New")->AddComponent<yNew::MnNew>();
    maxPlayers = Value<NodeInt>("maxPlayers", roomSize, false, false);
    settings->maxPlayers = maxPlayers;

    wait = engine::GameObject::Create("Wait")->AddComponent<yNew::MnRoom>();
    isLock = Value<NodeBool>("isLock", false);
    inWait = Value<NodeBool>("inWait", false, false, false);
    timeWait = Value<NodeFloat>("timeWait", waitSeconds);
    wait->isLock = isLock;
    wait->inWait = inWait;
    wait->timeWait = timeWait;

    avatar = engine::GameObject::Create("Avatar");
    // The template carries a ViewId, the component through which tests read an avatar's owner.
    avatar->AddComponent<yView::ViewId>();
    arena = engine::GameObject::Create("Arena")->AddComponent<yNew::MnArena>();
    arena->avatarBase = avatar;
    isAction = Value<NodeBool>("isAction", false);
    // This is an int node although player ids are texts: the avatar of player "12" is logged as
    // "onSpawnAvatar=12".
    spawned = Value<NodeInt>("onSpawnAvatar", 0);
    counter = Value<NodeInt>("onStartCounterUpdate", 0);
    arena->isAction = isAction;
    arena->onSpawnAvatar = spawned;
    arena->onStartCounterUpdate = counter;
    arena->onSpawnAvatarMy = Event("onSpawnAvatarMy");
    arena->onRoundStarter = Event("onRoundStarter");
    arena->onRoundStarted = Event("onRoundStarted");
    arena->onRoundEnded = Event("onRoundEnded");
    arena->onLeaveArena = Event("onLeaveArena");

    // The pivot turns; the parent sits one unit in front of it.
    engine::GameObject* spawnRoot = engine::GameObject::Create("Spawner");
    spawner = spawnRoot->AddComponent<yNew::SpawnerCircle>();
    pivot = engine::GameObject::Create("Pivot");
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    // With false the parent keeps its local values instead of its world position. At local (0, 0,
    // 1), a pivot turned by 90 degrees around y carries it to about (1, 0, 0), so the pivot's
    // angle alone picks the place on the circle.
    parent->transform()->SetParent(pivot->transform(), false);
    parent->transform()->localPosition({0, 0, 1});
    spawner->spawnPivot = pivot;
    spawner->spawnParent = parent;
    // Notifications from the first frame are discarded with the clear below, so a test's log
    // begins with its own actions.
    engine::Engine::Step(0.02f);
    log.clear();
  }

  // The avatar objects by table index.
  std::vector<engine::GameObject*> Avatars() const {
    std::vector<engine::GameObject*> out;
    // An empty slot becomes nullptr instead of being dropped, so positions still match the table
    // index.
    for (const auto& v : arena->onlineAvatars) out.push_back(v ? v->gameObject() : nullptr);
    return out;
  }

 private:
  template <class T>
  static std::string Text(const T& v) {
    // bool and float have to be tested before the general arithmetic case, which would print true
    // as "1" and 4.0f as "4.000000". Floats are cut to whole numbers, so 4.75 also logs as "4".
    if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
    else if constexpr (std::is_same_v<T, float>) return std::to_string(static_cast<int>(v));
    else if constexpr (std::is_arithmetic_v<T>) return std::to_string(v);
    else return v.value_or("<null>");
  }
  std::deque<char> keys_;  // one identity per wired listener
};

}  // namespace rEri::testing
