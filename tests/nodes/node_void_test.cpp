/*
 * Checks a node that holds no value and only fires: who gets called, in what order, under which
 * player id, and what is queued for analytics. A test usually loads a node through the fixture,
 * registers recorders with Listener, fires with Call and compares the logs. Current player id,
 * registration order, room flag and analytics queue are static state shared by all nodes, so tests
 * that change the order or id by hand put them back. One test follows a firing through an RPC
 * component instead of straight to the listeners.
 */
#include "nodes/node_void.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/node_support.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace rEri::yNode::NodeObject {
namespace {

using engine::GameObject;
using nodes_testing::Calls;

using Callback = ICall::Callback;

class NodeVoidTest : public nodes_testing::NodeTest {
 protected:
  // The asset is named "Joined" but its key is "joined"; the differing case lets the analytics
  // test tell which of the two was sent.
  NodeVoid* Joined(std::uint8_t analytics = 0) {
    return engine::Assets::Load<NodeVoid>("Joined", [analytics](NodeVoid& n) {
      n.nodeValue.nodeSetting.key = "joined";
      n.nodeValue.nodeSetting.analytics = analytics;
    });
  }
};

TEST_F(NodeVoidTest, EveryTextFormIsEmptyAndEveryWriteFiresOnce) {
  NodeVoid* n = Joined();
  Calls calls;
  n->Listener(true, Callback::Bind(&calls, &Calls::OnCall), false);
  EXPECT_EQ(n->SerializedObjectRaw(), Token(""));
  EXPECT_EQ(n->SerializedObject(), Token(""));
  EXPECT_EQ(n->SerializedObjectName(), Token(""));
  // What is written does not matter: an empty token, a text and an array add one call each, giving
  // 3, while the three reads above add none.
  n->SerializedObjectRaw(Token());
  n->SerializedObjectRaw("anything");
  n->SerializedObject(Token::array({1, 2}));
  EXPECT_EQ(calls.log.size(), 3u);
}

TEST_F(NodeVoidTest, ListenerAndListenerCallAreOneList) {
  NodeVoid* n = Joined();
  Calls calls;
  // One callback value serves both methods, because the removal through ListenerCall has to match
  // the entry added through Listener.
  const Callback call = Callback::Bind(&calls, &Calls::OnCall);
  n->Listener(true, call, false);
  n->ListenerCall(false, call, false);
  n->Call();
  EXPECT_TRUE(calls.log.empty());
  n->ListenerCall(true, call, false);
  n->Call();
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(NodeVoidTest, OnRegisterRunsAtOnceWithoutFiring) {
  // Mode 2 queues analytics on a real firing, so the empty queue below shows that the call made at
  // registration is not one.
  NodeVoid* n = Joined(2);
  Calls first, second;
  n->Listener(true, Callback::Bind(&first, &Calls::OnCall), false);
  n->Listener(true, Callback::Bind(&second, &Calls::OnCall), true);
  EXPECT_TRUE(first.log.empty());
  EXPECT_EQ(second.log.size(), 1u);
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
  n->Call();
  EXPECT_EQ(first.log.size(), 1u);
  EXPECT_EQ(second.log.size(), 2u);
}

TEST_F(NodeVoidTest, ListenersRunInRegistrationOrder) {
  NodeVoid* n = Joined();
  std::vector<std::string> order;
  struct Tag {
    std::vector<std::string>* out;
    std::string name;
    void On() { out->push_back(name); }
  } late{&order, "late"}, early{&order, "early"}, early2{&order, "early2"};
  // The order is static and applies to the Listener calls that follow, until it is set again. Here
  // -1 runs before 10 although it was registered later, and the two entries at -1 keep their
  // registration order.
  BaseRegister::Order(10);
  n->Listener(true, Callback::Bind(&late, &Tag::On), false);
  BaseRegister::Order(-1);
  n->Listener(true, Callback::Bind(&early, &Tag::On), false);
  n->Listener(true, Callback::Bind(&early2, &Tag::On), false);
  BaseRegister::Order(0);
  n->Call();
  EXPECT_EQ(order, (std::vector<std::string>{"early", "early2", "late"}));
}

TEST_F(NodeVoidTest, AnalyticsQueueOnceAndNameTheNodeOrTheKey) {
  struct Case {
    std::uint8_t analytics;
    std::vector<std::string> sent;
  };
  // Mode 0 sends nothing, mode 1 sends the asset name, and modes 2 and 7 send the key.
  const Case cases[] = {
      {0, {}},
      {1, {"Void|Joined||0"}},
      {2, {"Void|joined||0"}},
      {7, {"Void|joined||0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.analytics));
    // The cases share static state, so each starts from a reset, and the event sink is bound again
    // after it.
    nodes_testing::ResetFramework();
    MnPlayer::CheckIsMy();
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&events, &nodes_testing::AnalyticsEvents::OnEvent);
    events.sent.clear();
    NodeVoid* n = Joined(c.analytics);
    n->Call();
    n->Call();
    n->Call();
    StAnalytics::AnalyticsSend();
    EXPECT_EQ(events.sent, c.sent);
    n->Call();  // queued again after the flush
    StAnalytics::AnalyticsSend();
    // The list is not cleared between the two flushes, so one entry becomes two and none stays
    // none.
    EXPECT_EQ(events.sent.size(), c.sent.size() * 2);
  }
}

TEST_F(NodeVoidTest, AFiringUnderAnotherPlayerQueuesNoAnalytics) {
  NodeVoid* n = Joined(2);
  MnPlayer::CurrentId("8");
  n->Call();
  MnPlayer::CurrentId("0");
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
}

TEST_F(NodeVoidTest, AListenerThatChangesThePlayerIdDoesNotLeakIt) {
  NodeVoid* n = Joined(2);
  struct Switch {
    void On() { MnPlayer::CurrentId("9"); }
  } s;
  n->Listener(true, Callback::Bind(&s, &Switch::On), false);
  n->Call();
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  // The entry is queued even though the listener had left the id at "9" when it returned.
  EXPECT_EQ(StAnalytics::arrayAnalytics.size(), 1u);
}

TEST_F(NodeVoidTest, NetworkedOwnedHereSendsAndAReceivedFiringRunsUnderThePeer) {
  GameObject* holder = GameObject::Create("Events");
  auto* n = holder->AddComponent<MonoVoid>();
  n->nodeValue.nodeSetting.key = "spin";
  n->UseRpc(true);
  NodeSetting::inRoom = true;
  Calls calls;
  n->Listener(true, Callback::Bind(&calls, &Calls::OnCall), false);
  n->Call();
  // In a room, a networked node does not call its own listeners from Call; they run once the RPC
  // below delivers the firing.
  EXPECT_TRUE(calls.log.empty());

  GameObject* rpcObject = GameObject::Create("Rpc");
  // Kept inactive until the holder is in the array, so the component starts with its list filled.
  rpcObject->SetActive(false);
  auto* rpc = rpcObject->AddComponent<MnRPC>();
  rpc->arraySerializableObject.emplace_back(holder);
  rpcObject->SetActive(true);
  engine::Engine::Step(0.1f);
  // "spin" matches the node's key, and "6" is the id the listeners run under.
  rpc->AllRpc("6", "spin", "");
  EXPECT_EQ(calls.log, std::vector<std::string>{"call@6"});
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
}

TEST_F(NodeVoidTest, EachInitChangeDropsTheListeners) {
  NodeVoid* n = Joined();
  Calls calls;
  n->Listener(true, Callback::Bind(&calls, &Calls::OnCall), false);
  n->Init(true);  // unchanged: kept
  n->Call();
  // Going to false and back drops the listener, so the log keeps only the call made before it.
  n->Init(false);
  n->Init(true);
  n->Call();
  EXPECT_EQ(calls.log.size(), 1u);

  auto* m = GameObject::Create("Wheel")->AddComponent<MonoVoid>();
  EXPECT_TRUE(m->isInit);
  EXPECT_EQ(m->Name(), "Wheel");
  m->Listener(true, Callback::Bind(&calls, &Calls::OnCall), false);
  m->ReInit();
  m->Call();
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(NodeVoidTest, AListenerThatReInitialisesTheNodeFinishesThePass) {
  NodeVoid* n = Joined();
  struct Reset {
    NodeVoid* node;
    void On() { node->ReInit(); }
  } reset{n};
  Calls after;
  n->Listener(true, Callback::Bind(&reset, &Reset::On), false);
  n->Listener(true, Callback::Bind(&after, &Calls::OnCall), false);
  n->Call();
  // ReInit drops the list in the middle of the pass, yet the second listener still gets this
  // firing; only the next Call finds it gone.
  EXPECT_EQ(after.log.size(), 1u);
  n->Call();
  EXPECT_EQ(after.log.size(), 1u);
}

TEST_F(NodeVoidTest, APerPlayerEventCallsOnlyThatPlayersListeners) {
  auto* n = engine::Assets::Load<NodeVoid>("Hit", [](NodeVoid& node) { node.nodeValue.nodeSetting.isMulti = true; });
  Calls local, peer;
  n->Listener(true, Callback::Bind(&local, &Calls::OnCall), false);
  // The id current at registration decides whose list the listener joins, and the id current at
  // Call decides which list runs.
  MnPlayer::CurrentId("2");
  n->Listener(true, Callback::Bind(&peer, &Calls::OnCall), false);
  n->Call();
  MnPlayer::CurrentId("0");
  n->Call();
  EXPECT_EQ(local.log, std::vector<std::string>{"call@0"});
  EXPECT_EQ(peer.log, std::vector<std::string>{"call@2"});
}

TEST_F(NodeVoidTest, KeyIsAuthoredOnly) {
  NodeVoid* n = Joined();
  n->Key("other");
  EXPECT_EQ(n->Key(), "joined");
  IKey& key = *n;
  EXPECT_EQ(key.Key(), "joined");
  auto* m = GameObject::Create("Unkeyed")->AddComponent<MonoVoid>();
  EXPECT_EQ(m->Key(), "");
}

}  // namespace
}  // namespace rEri::yNode::NodeObject
