/*
 * Drives value nodes in their two forms: assets obtained from Assets::Load and components added to
 * a GameObject. A typical test fills in the authored nodeValue, changes the live value directly,
 * through text or from a file, then compares the value with what a Calls recorder logged. Recorder
 * entries end in the current player id, so they also show under whom a listener ran. The current
 * id and the room flag are statics shared by all nodes, and tests that leave them changed rely on
 * the fixture's reset.
 */
#include "nodes/node_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/node_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri::yNode::NodeObject {
namespace {

using engine::GameObject;
using engine::LogType;
using nodes_testing::Calls;

using IntCallback = ActionSortedBase<std::int32_t>::Callback;
using PlainCallback = ICall::Callback;

class NodeValueTest : public nodes_testing::NodeTest {
 protected:
  // The lambda fills the authored fields before the node takes its starting value, which is why
  // Value is already 5 right after the load. The key "coins" differs from the asset name "Coins"
  // so that tests can tell which of the two was used.
  NodeInt* Coins(std::int32_t authored = 5) {
    return engine::Assets::Load<NodeInt>("Coins", [authored](NodeInt& n) {
      n.nodeValue.nodeSetting.key = "coins";
      n.nodeValue.value = authored;
    });
  }
};

// ---------------------------------------------------------------------------------------------
// Life

TEST_F(NodeValueTest, AnAssetNodeStartsAtItsAuthoredValueAndIsNamedByTheAsset) {
  NodeInt* n = Coins(5);
  EXPECT_TRUE(n->isInit);
  EXPECT_EQ(n->Value(), 5);
  EXPECT_EQ(n->ValueDefault(), 5);
  EXPECT_EQ(n->ValueCache(), 5);
  EXPECT_EQ(n->Name(), "Coins");
  EXPECT_EQ(n->Key(), "coins");
  // A key that is already set stays; this second one is ignored.
  n->Key("other");
  EXPECT_EQ(n->Key(), "coins");
}

TEST_F(NodeValueTest, ASceneNodeLivesWithItsComponentWhateverItsWorkSwitch) {
  GameObject* go = GameObject::Create("Score");
  // While the object is inactive the component does not start, which leaves time to author its
  // value. Activating it then initialises the node even though CanWork is false.
  go->SetActive(false);
  auto* n = go->AddComponent<MonoInt>();
  n->nodeValue.value = 3;
  n->CanWork(false);
  EXPECT_FALSE(n->isInit);
  go->SetActive(true);  // creation
  EXPECT_TRUE(n->isInit);
  EXPECT_EQ(n->Value(), 3);
  EXPECT_EQ(n->Name(), "Score");

  Calls calls;
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  n->Value(4);
  // Destruction takes the value from 4 back to the authored 3 without telling the listener, so the
  // log keeps its single entry. Reading n afterwards works only because no frame is stepped in
  // between.
  engine::DestroyImmediate(n);
  EXPECT_FALSE(n->isInit);  // memory stays until the frame ends
  EXPECT_EQ(n->Value(), 3);
  EXPECT_EQ(calls.log, std::vector<std::string>{"4@0"});
}

TEST_F(NodeValueTest, ACopiedSceneNodeStartsAfreshFromTheAuthoredValue) {
  GameObject* go = GameObject::Create("Template");
  auto* n = go->AddComponent<MonoString>();
  n->nodeValue.value = std::string("authored");
  n->nodeValue.nodeSetting.key = "label";
  // The object is active, so the component started as soon as it was added, before these fields
  // were written. ReInit makes it start over from them.
  n->ReInit();
  Calls calls;
  n->ListenerCall(true, PlainCallback::Bind(&calls, &Calls::OnCall), false);
  n->Value(std::string("changed"));

  // Instantiating a component clones its whole object and returns the matching component of the
  // clone. The copy takes the authored fields, not the live "changed".
  MonoString* copy = engine::Instantiate(n);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isInit);
  EXPECT_EQ(copy->Value(), "authored");
  EXPECT_EQ(copy->Key(), "label");
  EXPECT_EQ(copy->Name(), "Template(Clone)");
  copy->Value(std::string("other"));
  EXPECT_EQ(calls.log.size(), 1u);  // listeners stay with the original
  EXPECT_EQ(n->Value(), "changed");
}

TEST_F(NodeValueTest, InitAgainKeepsListenersAndReInitDropsThem) {
  NodeInt* n = Coins(5);
  Calls calls;
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  // Repeating Init on a live node neither drops the listener nor registers it twice: 6 is logged
  // once.
  n->Init(true);
  n->Value(6);
  EXPECT_EQ(calls.log, std::vector<std::string>{"6@0"});
  // ReInit returns the value from 6 to 5 and empties the listener list, so the 7 below adds
  // nothing to the log.
  n->ReInit();
  EXPECT_TRUE(n->isInit);
  EXPECT_EQ(n->Value(), 5);
  n->Value(7);
  EXPECT_EQ(calls.log.size(), 1u);
  n->Init(false);
  n->ReInit();  // not initialised: stays so
  EXPECT_FALSE(n->isInit);
}

TEST_F(NodeValueTest, ANodeReInitialisedByItsOwnListenerFinishesThePass) {
  NodeInt* n = Coins(5);
  // Resets the node from inside its own notification, which drops the listener list while a pass
  // over it is still running.
  struct Reset {
    NodeInt* node;
    int calls = 0;
    void OnInt(std::int32_t) {
      ++calls;
      node->ReInit();
    }
  } reset{n};
  Calls after;
  n->Listener(true, IntCallback::Bind(&reset, &Reset::OnInt), false);
  n->Listener(true, IntCallback::Bind(&after, &Calls::OnInt), false);
  // The first listener puts the value back to 5 and removes both registrations, yet the second
  // still receives the 9 that started the pass. A pass must therefore not depend on the live list
  // or the live value.
  n->Value(9);
  EXPECT_EQ(reset.calls, 1);
  EXPECT_EQ(after.log, std::vector<std::string>{"9@0"});  // it was taken before the reset
  EXPECT_EQ(n->Value(), 5);
  n->Value(8);
  EXPECT_EQ(reset.calls, 1);
}

// ---------------------------------------------------------------------------------------------
// Members

TEST_F(NodeValueTest, ExtrasOfTheBoolAndIntNodes) {
  auto* b = engine::Assets::Load<NodeBool>("Flag");
  Calls calls;
  b->Listener(true, ActionSortedBase<bool>::Callback::Bind(&calls, &Calls::OnBool), false);
  b->Toggle();
  b->Toggle();
  EXPECT_EQ(calls.log, (std::vector<std::string>{"true@0", "false@0"}));

  NodeInt* i = Coins(0);
  // True adds 1 and false subtracts 1: 0 goes to -1, then 0, then 1.
  i->ValueAddBool(false);
  EXPECT_EQ(i->Value(), -1);
  i->ValueAddBool(true);
  i->ValueAddBool(true);
  EXPECT_EQ(i->Value(), 1);

  auto* m = GameObject::Create("Lives")->AddComponent<MonoInt>();
  m->ValueAddBool(false);
  EXPECT_EQ(m->Value(), -1);
  auto* mb = GameObject::Create("On")->AddComponent<MonoBool>();
  mb->Toggle();
  EXPECT_TRUE(mb->Value());
}

TEST_F(NodeValueTest, ListenerOnRegisterIsCalledAtOnceWithTheValue) {
  NodeInt* n = Coins(5);
  Calls calls;
  const IntCallback call = IntCallback::Bind(&calls, &Calls::OnInt);
  n->Listener(true, call, true);
  EXPECT_EQ(calls.log, std::vector<std::string>{"5@0"});
  // The same callback object is passed so that the removal finds its registration. The last
  // argument has no effect when removing: nothing is called at once, and the 6 goes unheard.
  n->Listener(false, call, true);
  n->Value(6);
  EXPECT_EQ(calls.log.size(), 1u);

  Calls plain;
  n->ListenerCall(true, PlainCallback::Bind(&plain, &Calls::OnCall), true);
  EXPECT_EQ(plain.log.size(), 1u);
  n->CleanListener();
  n->Value(7);
  EXPECT_EQ(plain.log.size(), 1u);
}

TEST_F(NodeValueTest, ConsumeWritesTheCacheThenResetsIt) {
  NodeInt* n = Coins(5);
  Calls calls;
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  // The cache is separate from the value: it holds 9 while the value becomes 2. Consume then moves
  // 9 into the value and puts the cache back to the authored 5.
  n->ValueCache(9);
  n->Value(2);
  EXPECT_EQ(n->ValueCache(), 9);
  n->Consume();
  EXPECT_EQ(n->Value(), 9);
  EXPECT_EQ(n->ValueCache(), 5);
  n->ValueCache(9);
  n->Consume();  // equal: refused, and the cache still resets
  EXPECT_EQ(calls.log, (std::vector<std::string>{"2@0", "9@0"}));
  EXPECT_EQ(n->ValueCache(), 5);
  n->Refresh();
  EXPECT_EQ(n->Value(), 5);
}

TEST_F(NodeValueTest, ThePlainFormIsTheValuesToken) {
  // 0.5, like 2.25 and 1.5 below, is exact in binary, so the float and double comparisons can use
  // plain equality.
  auto* f = engine::Assets::Load<NodeFloat>("Speed", [](NodeFloat& n) { n.nodeValue.value = 0.5f; });
  EXPECT_TRUE(f->SerializedObjectRaw().is_number_float());
  EXPECT_EQ(f->SerializedObjectRaw().get<double>(), 0.5);
  EXPECT_EQ(f->SerializedObjectName(), f->SerializedObjectRaw());
  EXPECT_EQ(f->SerializedObject(), f->SerializedObjectRaw());

  Calls calls;
  f->Listener(true, ActionSortedBase<float>::Callback::Bind(&calls, &Calls::OnFloat), false);
  f->SerializedObjectRaw("2.25");
  EXPECT_EQ(f->Value(), 2.25f);
  f->SerializedObject(Token(1.5));
  EXPECT_EQ(f->Value(), 1.5f);
  f->SerializedObjectRaw("");
  f->SerializedObjectRaw(Token());
  // The two entries come from 2.25 and 1.5; the two calls just above neither changed the value nor
  // reached the listener.
  EXPECT_EQ(calls.log.size(), 2u);
  // Conversion fails before anything is assigned, so the value stays 1.5 and no listener runs.
  EXPECT_THROW(f->SerializedObjectRaw("fast"), ConvertError);
  EXPECT_EQ(f->Value(), 1.5f);
  EXPECT_EQ(calls.log.size(), 2u);
}

// A received text that does not convert ends the receipt: reported, brackets restored.
TEST_F(NodeValueTest, AReceivedTextReachesTheNodeUnderTheSendersId) {
  GameObject* nodes = GameObject::Create("Nodes");
  auto* n = nodes->AddComponent<MonoInt>();
  n->nodeValue.nodeSetting.key = "score";
  n->nodeValue.nodeSetting.isMulti = true;
  n->ReInit();
  GameObject* rpcObject = GameObject::Create("Rpc");
  // Kept inactive until its array lists the nodes' object, so the component starts with the array
  // filled. After one step the node must be found under its key.
  rpcObject->SetActive(false);
  auto* rpc = rpcObject->AddComponent<MnRPC>();
  rpc->arraySerializableObject.emplace_back(nodes);
  rpcObject->SetActive(true);
  engine::Engine::Step(0.1f);
  ASSERT_EQ(rpc->dictSerializableObject.count("score"), 1u);

  Calls calls;
  // The node is per player, so the listener is added under the id that will send, and the id then
  // goes back to the local "0".
  MnPlayer::CurrentId("3");
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  MnPlayer::CurrentId("0");
  // The value is written while the current id is "3", hence "12@3"; afterwards the id is "0"
  // again, whose own entry still reads 0.
  rpc->AllRpc("3", "score", "12");
  EXPECT_EQ(calls.log, std::vector<std::string>{"12@3"});
  EXPECT_EQ(n->Value(), 0);  // the local entry is untouched

  engine::LogSink sink;
  rpc->AllRpc("3", "score", "twelve");
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
  EXPECT_FALSE(MnRPC::inRpc);
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  // Switching to the sender's id shows that the failed text left its earlier 12 in place.
  MnPlayer::CurrentId("3");
  EXPECT_EQ(n->Value(), 12);
}

TEST_F(NodeValueTest, ANetworkedNodeOwnedHereSendsInsteadOfCallingItsListeners) {
  NodeInt* n = Coins(5);
  // Settings written through the interface land in the node's own nodeSetting, as the next checks
  // read them there.
  IRpc& rpc = *n;
  rpc.UseRpc(true);
  rpc.RpcTarget(yRpcTarget::Others);
  EXPECT_TRUE(n->nodeValue.nodeSetting.useRpc);
  EXPECT_EQ(n->nodeValue.nodeSetting.RpcTarget(), yRpcTarget::Others);
  Calls calls;
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  n->Value(6);  // not in a room: local
  NodeSetting::inRoom = true;
  // In a room the value is still stored, but the local listeners are not called, so the log ends
  // at 6.
  n->Value(7);
  EXPECT_EQ(n->Value(), 7);
  EXPECT_EQ(calls.log, std::vector<std::string>{"6@0"});
}

TEST_F(NodeValueTest, AnalyticsNameTheNodeOrItsKey) {
  NodeInt* byName = Coins(5);
  byName->nodeValue.nodeSetting.analytics = 1;
  auto* byKey = engine::Assets::Load<NodeFloat>("Speed", [](NodeFloat& n) {
    n.nodeValue.nodeSetting.key = "speed";
    n.nodeValue.nodeSetting.analytics = 2;
  });
  byName->Value(6);
  byName->Value(7);
  byKey->Value(0.25f);
  StAnalytics::AnalyticsSend();
  // Two changes to Coins give one event with the last value, 7, sent only by AnalyticsSend. With
  // analytics 1 the node goes by its name although it has a key; with 2 it goes by its key. The
  // float 0.25 is reported as 25 under the label "100x".
  EXPECT_EQ(events.sent, (std::vector<std::string>{"Value|Coins||7", "Value|speed|100x|25"}));
}

// Generic code reaches every node of a payload through the generic forms.
template <class Node>
void Twice(Node& n) {
  n.ValueAdd(n.Value());
}

TEST_F(NodeValueTest, TheGenericFormsServeBothFormsOfAPayload) {
  NodeInt* a = Coins(3);
  auto* m = GameObject::Create("Lives")->AddComponent<MonoInt>();
  m->Value(4);
  // Bound to the generic bases on purpose: Twice is then instantiated for those types, not for
  // NodeInt and MonoInt, and must still double 3 to 6 and 4 to 8.
  NodeValue<std::int32_t>& asAsset = *a;
  MonoValue<std::int32_t>& asScene = *m;
  Twice(asAsset);
  Twice(asScene);
  EXPECT_EQ(a->Value(), 6);
  EXPECT_EQ(m->Value(), 8);

  std::vector<ISerializableObject*> all = {a, m};
  for (ISerializableObject* s : all) s->SerializedObjectRaw("1");
  EXPECT_EQ(a->Value(), 1);
  EXPECT_EQ(m->Value(), 1);
  ICall& call = *m;
  Calls calls;
  call.ListenerCall(true, PlainCallback::Bind(&calls, &Calls::OnCall), false);
  m->Value(2);
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(NodeValueTest, EveryPayloadKindHasBothForms) {
  GameObject* go = GameObject::Create("All");
  go->AddComponent<MonoAnimationCurve>();
  go->AddComponent<MonoAudioClip>();
  go->AddComponent<MonoBoolArray>();
  go->AddComponent<MonoByte>();
  go->AddComponent<MonoCamera>();
  go->AddComponent<MonoColor>();
  go->AddComponent<MonoFloatArray>();
  go->AddComponent<MonoGameObject>();
  go->AddComponent<MonoIntArray>();
  go->AddComponent<MonoLong>();
  go->AddComponent<MonoMaterial>();
  go->AddComponent<MonoSprite>();
  go->AddComponent<MonoTexture>();
  go->AddComponent<MonoTexture2D>();
  go->AddComponent<MonoTransform>();
  // One per component added above; the object's built-in Transform does not implement the
  // interface and is not counted.
  EXPECT_EQ(go->GetComponents<ISerializableObject>().size(), 15u);
  for (ISerializableObject* s : go->GetComponents<ISerializableObject>()) EXPECT_EQ(s->Name(), "All");

  EXPECT_NE(engine::Assets::Load<NodeAnimationCurve>("a"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeAudioClip>("b"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeBoolArray>("c"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeByte>("d"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeCamera>("e"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeColor>("f"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeFloatArray>("g"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeGameObject>("h"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeIntArray>("i"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeLong>("j"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeMaterial>("k"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeSprite>("l"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeString>("m"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeTexture>("n"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeTexture2D>("o"), nullptr);
  EXPECT_NE(engine::Assets::Load<NodeTransform>("p"), nullptr);
  // An unauthored color has all four channels at zero, written as eight hex digits after the hash.
  EXPECT_EQ(engine::Assets::Load<NodeColor>("f")->SerializedObjectRaw(), Token("#00000000"));

  // The forms come from one list: each names itself after its kind.
  std::vector<std::string> names;
  // Sixteen names: the object's own Transform comes first, then the fifteen nodes in the order
  // they were added. MonoTransform at the end is a node, not that Transform.
  for (engine::Component* c : go->GetComponents<engine::Component>()) names.emplace_back(c->TypeName());
  EXPECT_EQ(names, (std::vector<std::string>{"Transform", "MonoAnimationCurve", "MonoAudioClip", "MonoBoolArray",
                                             "MonoByte", "MonoCamera", "MonoColor", "MonoFloatArray", "MonoGameObject",
                                             "MonoIntArray", "MonoLong", "MonoMaterial", "MonoSprite", "MonoTexture",
                                             "MonoTexture2D", "MonoTransform"}));
  EXPECT_STREQ(engine::Assets::Load<NodeTexture2D>("o")->TypeName(), "NodeTexture2D");
  EXPECT_STREQ(engine::Assets::Load<NodeAnimationCurve>("a")->TypeName(), "NodeAnimationCurve");
}

TEST_F(NodeValueTest, APerPlayerNodeKeepsOneValuePerPlayer) {
  NodeInt* n = engine::Assets::Load<NodeInt>("Hp", [](NodeInt& node) {
    node.nodeValue.nodeSetting.isMulti = true;
    node.nodeValue.value = 10;
  });
  // Written for player "0" only. Player "4" has no entry yet and reads the authored 10, and its
  // own 1 leaves the 9 of "0" alone.
  n->Value(9);
  MnPlayer::CurrentId("4");
  EXPECT_EQ(n->Value(), 10);
  n->Value(1);
  MnPlayer::CurrentId("0");
  EXPECT_EQ(n->Value(), 9);
}

// Both forms stand on the save level; an array node's own file restores the array.
TEST_F(NodeValueTest, NodesSaveAndLoadTheirOwnFiles) {
  auto* ints = engine::Assets::Load<NodeIntArray>(
      "Scores", [](NodeIntArray& n) { n.nodeValue.nodeSetting.key = "node-value-test-scores"; });
  ints->Value(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, -1}));
  ints->Save();
  // Clears the live array, so the one read after Load can only have come from the file.
  ints->Value(nullptr);
  engine::LogSink sink;
  ints->Load();
  ASSERT_TRUE(ints->Value());
  EXPECT_EQ(*ints->Value(), (std::vector<std::int32_t>{3, -1}));

  auto* lives = GameObject::Create("Lives")->AddComponent<MonoInt>();
  lives->nodeValue.nodeSetting.key = "node-value-test-lives";
  lives->Value(4);
  lives->Save();
  // Overwrites the saved 4 so that Load has something to restore.
  lives->Value(1);
  lives->Load();
  EXPECT_EQ(lives->Value(), 4);
  // With the file gone, Load leaves the value at 1 and logs no exception.
  lives->Delete();
  lives->Value(1);
  lives->Load();
  EXPECT_EQ(lives->Value(), 1);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

}  // namespace
}  // namespace rEri::yNode::NodeObject
