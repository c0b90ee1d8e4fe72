/*
 * Assembles one peer's network objects in a fixed order and runs one frame, so a test starts with
 * its nodes loaded, bound and recording. Each watched node writes to its own log, and each entry
 * carries the player id that was current while the listener ran. The rig's pointers are null until
 * Build has run. Build loads and watches the nodes first, then hands the broadcasting ones to the
 * rpc component, and only then activates the objects that were held back.
 */
#pragma once
// One peer's room layer for the transport tests: the adapter, the room manager and the
// dispatcher, with broadcasting nodes of every kind whose listeners record "<value>@<sender>".
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "nodes/group.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/node_port.h"

namespace rEri::testing {

struct Seen {
  std::vector<std::string> log;
  std::function<void()> then;  // runs inside the listener, after recording
  // The entry is stored before `then` runs, so if `then` sets off this listener again, the nested
  // entries follow the outer one in the log.
  void Add(const std::string& v) {
    log.push_back(v + "@" + MnPlayer::CurrentId());
    if (then) then();
  }
  void OnInt(int v) { Add(std::to_string(v)); }
  // std::to_string prints six decimals, so 1.5f is logged as "1.500000@<sender>".
  void OnFloat(float v) { Add(std::to_string(v)); }
  // A null text and an empty one stay distinguishable: the first logs "<null>@4", the second just
  // "@4".
  void OnText(const yNode::NodeObject::NodeString::PayloadType& v) { Add(v.value_or("<null>")); }
  void OnVoid() { Add("!"); }
};

class PeerRig {
 public:
  using NodeInt = yNode::NodeObject::NodeInt;
  using NodeFloat = yNode::NodeObject::NodeFloat;
  using NodeString = yNode::NodeObject::NodeString;
  using NodeBool = yNode::NodeObject::NodeBool;
  using NodeVoid = yNode::NodeObject::NodeVoid;
  using NodeGroupBasic = yNode::NodeObject::NodeGroupBasic;

  MnPhoton* photon = nullptr;
  MnMulti* multi = nullptr;
  MnRPC* rpc = nullptr;
  NodeBool* isConnect = nullptr;
  NodeBool* inRoom = nullptr;
  NodeBool* isMaster = nullptr;
  NodeString* entered = nullptr;
  // The broadcasting nodes, one per kind, and a group of two plain ints.
  NodeInt* score = nullptr;     // Others
  NodeString* ping = nullptr;   // MasterClient
  NodeString* board = nullptr;  // AllBuffered
  NodeInt* seq = nullptr;       // All
  NodeFloat* speed = nullptr;   // All
  NodeVoid* done = nullptr;     // AllBuffered
  NodeGroupBasic* group = nullptr;
  NodeInt* memberA = nullptr;
  NodeInt* memberB = nullptr;
  std::deque<Seen> seen;  // stable addresses for the bound listeners
  Seen* scoreSeen = nullptr;
  Seen* pingSeen = nullptr;
  Seen* boardSeen = nullptr;
  Seen* seqSeen = nullptr;
  Seen* speedSeen = nullptr;
  Seen* doneSeen = nullptr;
  Seen* memberASeen = nullptr;
  Seen* memberBSeen = nullptr;

  template <class N, class V>
  N* Make(const std::string& key, V value, yRpcTarget target) {
    // The setup captures its arguments by reference, so it relies on running before Load returns.
    return engine::Assets::Load<N>(key, [&](N& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.nodeSetting.rpcTarget = target;
      n.nodeValue.value = value;
    });
  }
  template <class N, class F>
  Seen* Watch(N* n, F method) {
    // Appending to a deque leaves existing elements in place, so earlier listeners and returned
    // pointers stay valid. They hold as long as the rig lives and `seen` is not cleared or
    // reassigned.
    seen.emplace_back();
    n->Listener(true, N::Callback::Bind(&seen.back(), method), false);
    return &seen.back();
  }

  void Build() {
    InstallNodePort();
    engine::GameObject* go = engine::GameObject::Create("Net");
    // The object stays inactive while the nodes are created and assigned; it is switched on at the
    // end of Build.
    go->SetActive(false);
    photon = go->AddComponent<MnPhoton>();
    multi = engine::GameObject::Create("Multi")->AddComponent<MnMulti>();
    isConnect = Make<NodeBool>("isConnect", false, yRpcTarget::All);
    inRoom = Make<NodeBool>("inRoom", false, yRpcTarget::All);
    isMaster = Make<NodeBool>("isMasterClient", false, yRpcTarget::All);
    entered = Make<NodeString>("onRoomPlayerEnter", std::string(), yRpcTarget::All);
    multi->isConnect = isConnect;
    multi->inRoom = inRoom;
    multi->isMasterClient = isMaster;
    multi->onRoomPlayerEnter = entered;

    score = Make<NodeInt>("score", 0, yRpcTarget::Others);
    ping = Make<NodeString>("ping", std::string(), yRpcTarget::MasterClient);
    board = Make<NodeString>("board", std::string(), yRpcTarget::AllBuffered);
    seq = Make<NodeInt>("seq", 0, yRpcTarget::All);
    speed = Make<NodeFloat>("speed", 0.0f, yRpcTarget::All);
    memberA = Make<NodeInt>("a", 1, yRpcTarget::All);
    memberB = Make<NodeInt>("b", 2, yRpcTarget::All);
    // A void node has no value to set, so it cannot go through Make, which writes nodeValue.value.
    done = engine::Assets::Load<NodeVoid>("done", [](NodeVoid& v) {
      v.nodeValue.nodeSetting.key = "done";
      v.nodeValue.nodeSetting.rpcTarget = yRpcTarget::AllBuffered;
    });
    group = engine::Assets::Load<NodeGroupBasic>("pair", [&](NodeGroupBasic& g) {
      g.nodeValue.nodeSetting.key = "pair";
      g.nodeValue.arrayObject.emplace_back(memberA);
      g.nodeValue.arrayObject.emplace_back(memberB);
    });
    scoreSeen = Watch(score, &Seen::OnInt);
    pingSeen = Watch(ping, &Seen::OnText);
    boardSeen = Watch(board, &Seen::OnText);
    seqSeen = Watch(seq, &Seen::OnInt);
    speedSeen = Watch(speed, &Seen::OnFloat);
    doneSeen = Watch(done, &Seen::OnVoid);
    memberASeen = Watch(memberA, &Seen::OnInt);
    memberBSeen = Watch(memberB, &Seen::OnInt);

    engine::GameObject* rg = engine::GameObject::Create("Rpc");
    rg->SetActive(false);
    rpc = rg->AddComponent<MnRPC>();
    // The members "a" and "b" are not listed themselves, only the group that holds them. The room
    // state nodes are left out too.
    for (engine::Object* n : std::vector<engine::Object*>{score, ping, board, seq, speed, done, group})
      rpc->arraySerializableObject.emplace_back(n);
    // The rpc object goes active before the adapter's object, with its node list already complete.
    rg->SetActive(true);
    go->SetActive(true);
    // One frame lets start-up work finish before the test acts.
    engine::Engine::Step(0.02f);
  }
};

}  // namespace rEri::testing
