/*
 * Checks the components that listen to nodes and pass each change on as an engine event. A test
 * loads or creates a node, makes a listener component with its targets already set, steps one
 * frame so that it registers, then writes the node and compares what was raised. Entries carry the
 * player id current at that moment, which shows both per-player delivery and the switch to the
 * local id made by forceClient. A write before the first frame, or while the listener's object is
 * inactive, raises nothing at the time. Later groups cover the payload types and the component
 * that accepts arbitrary objects as targets.
 */
#include "nodes/on_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "nodes/group.h"
#include "nodes/node_support.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"

namespace rEri::yValueClass::Listener {
namespace {

using engine::GameObject;
using engine::Ref;
using yNode::NodeObject::MonoInt;
using yNode::NodeObject::MonoVoid;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeGroupBasic;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeVoid;

// Gives the payload type of an event, with reference and const removed so that received values can
// be stored in a vector; a const std::string& argument would give std::string.
template <class E>
struct EventArgOf;
template <class A>
struct EventArgOf<engine::Event<A>> {
  using type = std::decay_t<A>;
};

// Raised events as "<tag><value>@<current id>".
struct Log {
  std::vector<std::string> items;
  // The id is read while the listener runs, so an entry shows the id the event was raised under,
  // even if it is put back right afterwards.
  void Add(const std::string& text) { items.push_back(text + "@" + MnPlayer::CurrentId()); }
};

class OnValueTest : public nodes_testing::NodeTest {
 protected:
  // Loads an integer node asset. With `multi` set, the node keeps its listeners apart by player
  // id.
  static NodeInt* Coins(std::int32_t authored = 5, bool multi = false) {
    return engine::Assets::Load<NodeInt>("Coins", [=](NodeInt& n) {
      n.nodeValue.nodeSetting.key = "coins";
      n.nodeValue.nodeSetting.isMulti = multi;
      n.nodeValue.value = authored;
    });
  }
  // A component on a fresh object (below `parent` when given), set up before its creation; it
  // registers at the next frame once its object is active in the hierarchy.
  template <class C, class F>
  static C* Make(const std::string& name, F&& setup, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    // Under an inactive parent the object stays inactive in the hierarchy even after its own
    // SetActive(true), so registration waits until the parent is activated.
    if (parent) go->transform()->SetParent(parent->transform());
    // Deactivated before AddComponent, so that `setup` can fill targets and options before the
    // component is first enabled.
    go->SetActive(false);
    auto* c = go->AddComponent<C>();
    setup(*c);
    go->SetActive(true);
    return c;
  }
  // An inactive root owned by player `id`; activate it once its children are made.
  static GameObject* ViewRoot(const std::string& id) {
    GameObject* root = GameObject::Create("Player" + id);
    root->SetActive(false);
    // The id is written while the root is inactive, so it is in place before any listener below
    // registers under it.
    root->AddComponent<yView::ViewId>()->id = id;
    return root;
  }
  // Newly made listeners register during this step, so a test calls it between Make and the first
  // write it expects to see.
  static void Frame() { engine::Engine::Step(0.02f); }

  static void Record(OnValueInt* c, Log& log, const std::string& tag = "") {
    // The tag is copied but the log is held by reference, so the log must outlive every event that
    // can still reach this listener.
    c->eventInt.eventInt.AddListener(engine::Delegate<void(std::int32_t)>::Lambda(
        nullptr, &log, [&log, tag](std::int32_t v) { log.Add(tag + std::to_string(v)); }));
  }
  static void Record(ToolEventClass::EventUnity& holder, Log& log, const std::string& tag = "call") {
    holder.eventUnity.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &log, [&log, tag] { log.Add(tag); }));
  }

  // What the event picked by `select` receives when a fresh asset node N, listened to by a
  // fresh C, is written `value`.
  template <class C, class N, class Select, class V>
  static auto Raised(const std::string& name, Select select, const V& value) {
    using Ev = std::remove_reference_t<decltype(select(std::declval<C&>()))>;
    using Arg = typename EventArgOf<Ev>::type;
    // Node and listener object share the name, which keeps the payload kinds apart within one
    // test.
    N* node = engine::Assets::Load<N>(name);
    C* c = Make<C>(name, [&](C& c) { c.target = {Ref<N>(node)}; });
    Frame();
    // The listener stays on the component after this function returns, so it shares ownership of
    // the vector rather than pointing at a local.
    auto got = std::make_shared<std::vector<Arg>>();
    select(*c).AddListener(Ev::Listener::Lambda(nullptr, got.get(), [got](Arg a) { got->push_back(a); }));
    // The value has to differ from what the fresh node holds, since a write that changes nothing
    // is refused and the result would be empty.
    node->Value(value);
    return *got;
  }
};

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(OnValueTest, SubscriptionsFollowTheActiveState) {
  NodeInt* asset = Coins(5);
  GameObject* score = GameObject::Create("Score");
  score->SetActive(false);
  auto* mono = score->AddComponent<MonoInt>();
  // Set while the object is inactive, so 7 is the starting value reported at registration.
  mono->nodeValue.value = 7;
  score->SetActive(true);

  Log log;
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) {
    c.target = {Ref<NodeInt>(asset)};
    c.targetMono = {Ref<MonoInt>(mono)};
    c.baseRegister.onRegister = true;
  });
  Record(c, log);
  // This write is not lost: registration reports the value held at that time, so the first entry
  // is 6 and not the authored 5.
  asset->Value(6);  // before the first frame: not registered yet
  EXPECT_TRUE(log.items.empty());

  Frame();  // once per target, asset nodes first
  EXPECT_EQ(log.items, (std::vector<std::string>{"6@0", "7@0"}));
  EXPECT_TRUE(c->IsRegister());

  c->gameObject()->SetActive(false);
  // Neither write is raised while the listener is inactive, but both values are kept by the nodes
  // and show up when it registers again.
  asset->Value(8);
  mono->Value(9);
  EXPECT_EQ(log.items.size(), 2u);
  EXPECT_FALSE(c->IsRegister());

  // Unlike the first registration, this one needs no frame: 8 and 9 are raised inside SetActive,
  // and the write of 10 then follows as a normal change.
  c->gameObject()->SetActive(true);  // registers again, onRegister calls again
  asset->Value(10);
  EXPECT_EQ(log.items, (std::vector<std::string>{"6@0", "7@0", "8@0", "9@0", "10@0"}));

  // Destroying the object has to remove both subscriptions; the count stays at 5 after a write to
  // each node.
  engine::DestroyImmediate(c->gameObject());
  asset->Value(11);
  mono->Value(12);
  EXPECT_EQ(log.items.size(), 5u);
}

TEST_F(OnValueTest, WithoutOnRegisterOnlyChangesRaise) {
  NodeInt* n = Coins(5);
  Log log;
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) { c.target = {Ref<NodeInt>(n)}; });
  Record(c, log);
  Frame();
  // onRegister is left off, so registering reports nothing although the node already holds 5.
  EXPECT_TRUE(log.items.empty());
  n->Value(5);  // refused by the gate
  n->Value(6);
  EXPECT_EQ(log.items, std::vector<std::string>{"6@0"});
}

TEST_F(OnValueTest, ListenersAreCalledByOrderThenByRegistration) {
  NodeInt* n = Coins(0);
  Log log;
  struct Case {
    const char* name;
    int order;
  };
  // Creation order differs from call order on purpose: orders 5, 2, 5, -1 must run as -1, 2, 5, 5,
  // and the two listeners at 5 keep the order in which they were made.
  for (const Case& k : {Case{"late", 5}, Case{"early", 2}, Case{"late2", 5}, Case{"first", -1}}) {
    auto* c = Make<OnValueInt>(k.name, [&](OnValueInt& c) {
      c.target = {Ref<NodeInt>(n)};
      c.baseRegister.order = k.order;
    });
    Record(c, log, std::string(k.name) + ":");
  }
  Frame();
  n->Value(1);
  EXPECT_EQ(log.items, (std::vector<std::string>{"first:1@0", "early:1@0", "late:1@0", "late2:1@0"}));
}

TEST_F(OnValueTest, PerPlayerNodesCallOnlyTheListenersOfThatPlayer) {
  NodeInt* n = Coins(0, /*multi=*/true);
  Log log;
  GameObject* three = ViewRoot("3");
  // This listener sits below the root with id "3", so it is filed under "3" although the current
  // id is "0" when it registers.
  Record(Make<OnValueInt>(
             "Mine3", [&](OnValueInt& c) { c.target = {Ref<NodeInt>(n)}; }, three),
         log, "p3:");
  three->SetActive(true);
  Record(Make<OnValueInt>("Local", [&](OnValueInt& c) { c.target = {Ref<NodeInt>(n)}; }), log, "p0:");
  Frame();

  {
    PlayerIdScope as("3");
    n->Value(4);
  }
  // The scope has ended, so this write runs under "0" again and reaches only the listener without
  // an owning root.
  n->Value(6);
  {
    PlayerIdScope as("4");  // nobody listens for player 4
    n->Value(8);
  }
  EXPECT_EQ(log.items, (std::vector<std::string>{"p3:4@3", "p0:6@0"}));

  // Unregistering removes the entry filed under the owner's id.
  three->SetActive(false);
  // The write must be made as player 3: under "0" it would not reach that list anyway, and the
  // check could not show that the entry is gone.
  PlayerIdScope as("3");
  n->Value(5);
  EXPECT_EQ(log.items.size(), 2u);
}

TEST_F(OnValueTest, EmptyOrMissingTargetsSubscribeNothingAndStillRegister) {
  GameObject* gone = GameObject::Create("Gone");
  auto* goneNode = gone->AddComponent<MonoInt>();
  // Taken while the component exists, so after the destruction below it refers to an object that
  // is gone, which differs from a reference that was never set.
  Ref<MonoInt> goneRef(goneNode);
  engine::DestroyImmediate(gone);
  NodeInt* n = Coins(5);

  auto* empty = Make<OnValueInt>("Empty", [](OnValueInt&) {});
  auto* call = Make<OnValueCall>("EmptyCall", [](OnValueCall&) {});
  auto* partly = Make<OnValueInt>("Partly", [&](OnValueInt& c) {
    // The empty reference comes before the valid one, so skipping it must not end the walk through
    // the targets.
    c.target = {Ref<NodeInt>(), Ref<NodeInt>(n)};
    c.targetMono = {goneRef};
    c.baseRegister.onRegister = true;
  });
  Log log;
  Record(partly, log);
  Frame();
  EXPECT_TRUE(empty->IsRegister());
  EXPECT_TRUE(call->IsRegister());
  EXPECT_TRUE(partly->IsRegister());
  EXPECT_EQ(log.items, std::vector<std::string>{"5@0"});
  partly->gameObject()->SetActive(false);
  EXPECT_FALSE(partly->IsRegister());
}

TEST_F(OnValueTest, ACopySubscribesOnItsOwnWithTheSameSettings) {
  NodeInt* n = Coins(5);
  Log log;
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) {
    c.target = {Ref<NodeInt>(n)};
    c.baseRegister.order = 3;
    c.forceClient = true;
  });
  Record(c, log);
  Frame();
  // The source is already registered when it is copied; the copy must not take over that state but
  // subscribe by itself in the next frame.
  OnValueInt* copy = engine::Instantiate(c);
  Frame();
  EXPECT_TRUE(copy->IsRegister());
  EXPECT_TRUE(copy->forceClient);
  EXPECT_EQ(copy->baseRegister.order, 3);
  // Written as player 3, yet both entries read "@0", which shows that forceClient is in effect on
  // the copy as well.
  PlayerIdScope as("3");
  n->Value(6);  // the copied event carries the recording listener
  EXPECT_EQ(log.items, (std::vector<std::string>{"6@0", "6@0"}));
  // Removing the original must leave the copy's subscription alone: 7 adds one entry, taking the
  // count from 2 to 3.
  engine::DestroyImmediate(c->gameObject());
  n->Value(7);
  EXPECT_EQ(log.items.size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// The player id of the event

TEST_F(OnValueTest, ForceClientRaisesUnderTheLocalIdAndRestoresTheCallersId) {
  NodeInt* n = Coins(0);
  Log log;
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) {
    c.target = {Ref<NodeInt>(n)};
    c.forceClient = true;
  });
  Record(c, log);
  Frame();
  {
    PlayerIdScope as("3");
    n->Value(1);
    // Checked inside the scope, since leaving it would restore an id by itself and hide a switch
    // that was not undone.
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    EXPECT_FALSE(c->lastClient.has_value());
    // The flag is read at each event, so it can change after registration: the first write is
    // recorded under "0", the second under the caller's "3".
    c->forceClient = false;
    n->Value(2);
  }
  EXPECT_EQ(log.items, (std::vector<std::string>{"1@0", "2@3"}));
}

TEST_F(OnValueTest, ANestedCallRestoresTheIdOfItsOwnStart) {
  NodeInt* n = Coins(0);
  Log log;
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) {
    c.target = {Ref<NodeInt>(n)};
    c.forceClient = true;
  });
  // The first listener writes the node again, so OnCall runs inside itself.
  c->eventInt.eventInt.AddListener(engine::Delegate<void(std::int32_t)>::Lambda(nullptr, n, [n](std::int32_t v) {
    // Only odd values write again, which ends the recursion after one level. Writing 1 makes this
    // listener write 2; the inner pass records 2, and then the outer pass goes on and records 1.
    if (v % 2 == 1) n->Value(v + 1);
  }));
  // Added second so that it runs after the nested write; as the first listener it would record
  // before the inner call had a chance to disturb the id.
  Record(c, log);
  Frame();
  {
    PlayerIdScope as("3");
    n->Value(1);
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    // Called directly (as scene wiring may), no node puts the id back afterwards.
    c->OnCall(3);
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
  }
  // The outer call's second listener still runs under "0" after the inner call returned.
  EXPECT_EQ(log.items, (std::vector<std::string>{"2@0", "1@0", "4@0", "3@0"}));
  // Neither level may leave a saved id behind, or a later restore could bring back an outdated
  // one.
  EXPECT_FALSE(c->lastClient.has_value());
}

TEST_F(OnValueTest, AListenerThatTurnsForceClientOffDoesNotLeakTheLocalId) {
  NodeInt* n = Coins(0);
  auto* c = Make<OnValueInt>("Listener", [&](OnValueInt& c) {
    c.target = {Ref<NodeInt>(n)};
    c.forceClient = true;
  });
  // The flag is already off when the event returns, so the restore has to go by the saved id and
  // not by forceClient.
  c->eventInt.eventInt.AddListener(
      engine::Delegate<void(std::int32_t)>::Lambda(nullptr, c, [c](std::int32_t) { c->forceClient = false; }));
  Frame();
  PlayerIdScope as("3");
  // Called directly so that the component alone is responsible for the id; a node firing puts the
  // id back itself and would mask a leak.
  c->OnCall(1);
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(c->lastClient.has_value());
}

TEST_F(OnValueTest, TryForceClientAndTryRestoreLastClient) {
  auto* c = Make<OnValueInt>("Listener", [](OnValueInt&) {});
  PlayerIdScope as("3");
  c->TryForceClient();  // off: nothing
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(c->lastClient.has_value());
  c->TryRestoreLastClient();  // nothing saved: nothing
  EXPECT_EQ(MnPlayer::CurrentId(), "3");

  c->forceClient = true;
  c->TryForceClient();
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  // The replaced id is kept here between the two calls. Restoring puts it back and empties the
  // field, so a second restore would find nothing to do.
  EXPECT_EQ(c->lastClient, std::optional<std::string>("3"));
  c->TryRestoreLastClient();
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(c->lastClient.has_value());
}

// ---------------------------------------------------------------------------------------------
// Event mapping

TEST_F(OnValueTest, OnValueBoolRaisesValueReverseAndTrueOrFalse) {
  NodeBool* n = engine::Assets::Load<NodeBool>("Flag");
  Log log;
  auto* c = Make<OnValueBool>("Listener", [&](OnValueBool& c) { c.target = {Ref<NodeBool>(n)}; });
  // The tag is captured as a pointer, which works because the callers pass string literals.
  auto onBool = [&log](const char* tag) {
    return engine::Delegate<void(bool)>::Lambda(nullptr, tag,
                                                [&log, tag](bool b) { log.Add(std::string(tag) + (b ? "1" : "0")); });
  };
  c->eventBool.eventBool.AddListener(onBool("value"));
  c->eventBool.eventReverse.AddListener(onBool("reverse"));
  c->eventBool.eventTrue.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, "t", [&log] { log.Add("true"); }));
  c->eventBool.eventFalse.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, "f", [&log] { log.Add("false"); }));
  Frame();
  n->Value(true);
  n->Value(false);
  // Each write raises three events in a fixed order: the value, its reverse, then the one event
  // that matches. True gives value1, reverse0, true; false gives value0, reverse1, false.
  EXPECT_EQ(log.items,
            (std::vector<std::string>{"value1@0", "reverse0@0", "true@0", "value0@0", "reverse1@0", "false@0"}));
}

TEST_F(OnValueTest, PayloadKindsReachTheirEvents) {
  using namespace yNode::NodeObject;
  // The selector must return a reference, hence `-> auto&`: a plain `auto` would copy the event
  // and the listener would be added to the copy. The value 200 lies above 127, so passing it
  // through a signed byte would show.
  EXPECT_EQ((Raised<OnValueByte, NodeByte>(
                "B", [](auto& c) -> auto& { return c.eventByte.eventByte; }, std::uint8_t{200})),
            std::vector<std::uint8_t>{200});
  EXPECT_EQ((Raised<OnValueInt, NodeInt>(
                "I", [](auto& c) -> auto& { return c.eventInt.eventInt; }, -7)),
            std::vector<std::int32_t>{-7});
  // 1 << 40 does not fit in 32 bits, so a narrowing anywhere on the way would change the result.
  EXPECT_EQ((Raised<OnValueLong, NodeLong>(
                "L", [](auto& c) -> auto& { return c.eventLong.eventLong; }, std::int64_t{1} << 40)),
            std::vector<std::int64_t>{std::int64_t{1} << 40});
  EXPECT_EQ((Raised<OnValueFloat, NodeFloat>(
                "F", [](auto& c) -> auto& { return c.eventFloat.eventFloat; }, 2.5f)),
            std::vector<float>{2.5f});
  const engine::Color red(1, 0, 0, 1);
  EXPECT_EQ((Raised<OnValueColor, NodeColor>(
                "C", [](auto& c) -> auto& { return c.eventColor.eventColor; }, red)),
            std::vector<engine::Color>{red});

  auto text = [](auto& c) -> auto& { return c.eventString.eventString; };
  // The node takes an optional text while the event delivers a plain string.
  EXPECT_EQ((Raised<OnValueString, NodeString>("S", text, std::optional<std::string>("abc"))),
            std::vector<std::string>{"abc"});
  // A text node set to none raises the empty text.
  NodeString* s = engine::Assets::Load<NodeString>("S");
  std::vector<std::string> none;
  auto* c = Make<OnValueString>("S2", [&](OnValueString& c) { c.target = {Ref<NodeString>(s)}; });
  Frame();
  c->eventString.eventString.AddListener(
      engine::Delegate<void(std::string)>::Lambda(nullptr, &none, [&none](std::string v) { none.push_back(v); }));
  s->Value(std::nullopt);
  EXPECT_EQ(none, std::vector<std::string>{""});
  EXPECT_STREQ(c->TypeName(), "OnValueString");  // the components come from one list: named after their kind
}

// The nodes are written with a Ref and the events hand out raw pointers, so each comparison checks
// that the very same object arrives.
TEST_F(OnValueTest, ObjectPayloadsReachTheirEventsAsTheObject) {
  using namespace yNode::NodeObject;
  GameObject* go = GameObject::Create("Target");
  EXPECT_EQ((Raised<OnValueGameObject, NodeGameObject>(
                "G", [](auto& c) -> auto& { return c.eventGameObject.eventGameObject; }, Ref<GameObject>(go))),
            std::vector<GameObject*>{go});
  EXPECT_EQ((Raised<OnValueTransform, NodeTransform>(
                "T", [](auto& c) -> auto& { return c.eventTransform.eventTransform; },
                Ref<engine::Transform>(go->transform()))),
            std::vector<engine::Transform*>{go->transform()});
  auto* material = engine::New<engine::Material>();
  EXPECT_EQ((Raised<OnValueMaterial, NodeMaterial>(
                "M", [](auto& c) -> auto& { return c.eventMaterial.eventMaterial; }, Ref<engine::Material>(material))),
            std::vector<engine::Material*>{material});
  auto* clip = engine::New<engine::AudioClip>();
  EXPECT_EQ((Raised<OnValueAudioClip, NodeAudioClip>(
                "A", [](auto& c) -> auto& { return c.eventAudioClip.eventAudioClip; }, Ref<engine::AudioClip>(clip))),
            std::vector<engine::AudioClip*>{clip});
  auto* sheet = engine::New<engine::Texture2D>(2, 2);
  auto* sprite = engine::Sprite::Create(sheet, engine::Rect(0, 0, 2, 2), {0.5f, 0.5f});
  EXPECT_EQ((Raised<OnValueSprite, NodeSprite>(
                "P", [](auto& c) -> auto& { return c.eventSprite.eventSprite; }, Ref<engine::Sprite>(sprite))),
            std::vector<engine::Sprite*>{sprite});
  auto* texture = engine::New<engine::Texture2D>(2, 2);
  // A 2D texture written through its base type, since a texture node holds any kind of texture.
  EXPECT_EQ((Raised<OnValueTexture, NodeTexture>(
                "X", [](auto& c) -> auto& { return c.eventTexture.eventTexture; }, Ref<engine::Texture>(texture))),
            std::vector<engine::Texture*>{texture});
  // A 2D texture is raised on the texture event.
  auto* texture2D = engine::New<engine::Texture2D>(2, 2);
  EXPECT_EQ((Raised<OnValueTexture2D, NodeTexture2D>(
                "Y", [](auto& c) -> auto& { return c.eventTexture.eventTexture; }, Ref<engine::Texture2D>(texture2D))),
            std::vector<engine::Texture*>{texture2D});
}

TEST_F(OnValueTest, OnValueVoidRaisesOnEveryFiring) {
  NodeVoid* asset = engine::Assets::Load<NodeVoid>("Joined");
  GameObject* holder = GameObject::Create("Left");
  auto* mono = holder->AddComponent<MonoVoid>();
  Log log;
  auto* c = Make<OnValueVoid>("Listener", [&](OnValueVoid& c) {
    c.target = {Ref<NodeVoid>(asset)};
    c.targetMono = {Ref<MonoVoid>(mono)};
    c.baseRegister.onRegister = true;
  });
  Record(c->eventUnity, log);
  Frame();
  EXPECT_EQ(log.items.size(), 2u);  // once per node at registration
  // One call on the asset node and one on the scene component take the count from 2 to 4, so both
  // target lists are connected.
  asset->Call();
  mono->Call();
  EXPECT_EQ(log.items.size(), 4u);
  c->gameObject()->SetActive(false);
  asset->Call();
  mono->Call();
  EXPECT_EQ(log.items.size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// OnValueCall

TEST_F(OnValueTest, OnValueCallOnAGroupRaisesWhenAnyMemberChanges) {
  NodeInt* a = Coins(0);
  NodeFloat* b = engine::Assets::Load<NodeFloat>("Speed", [](NodeFloat& n) { n.nodeValue.nodeSetting.key = "speed"; });
  NodeBool* f = engine::Assets::Load<NodeBool>("Flag", [](NodeBool& n) { n.nodeValue.nodeSetting.key = "flag"; });
  NodeGroupBasic* group = engine::Assets::Load<NodeGroupBasic>("State", [&](NodeGroupBasic& g) {
    g.nodeValue.nodeSetting.key = "state";
    // Members of different value types can share the group because they are referenced as plain
    // engine objects.
    g.nodeValue.arrayObject = {Ref<engine::Object>(a), Ref<engine::Object>(b), Ref<engine::Object>(f)};
  });
  Log log;
  auto* c = Make<OnValueCall>("Listener", [&](OnValueCall& c) {
    // Only the group is a target; the component reaches the members through it and subscribes to
    // each of them.
    c.target = {Ref<engine::Object>(group)};
    c.baseRegister.onRegister = true;
  });
  Record(c->eventUnity, log);
  Frame();
  EXPECT_EQ(log.items.size(), 3u);  // once per member at registration
  a->Value(1);
  b->Value(2.0f);
  f->Value(true);
  // One entry per member write: 3 from registration plus 3.
  EXPECT_EQ(log.items.size(), 6u);
  c->gameObject()->SetActive(false);
  // Each of these writes changes its node's value, so the unchanged count comes from the removed
  // subscriptions and not from the gate.
  a->Value(3);
  b->Value(4.0f);
  f->Value(false);
  EXPECT_EQ(log.items.size(), 6u);
}

TEST_F(OnValueTest, OnValueCallTakesTheCallPortsOfSceneObjectsAndNodes) {
  GameObject* holder = GameObject::Create("Holder");
  auto* score = holder->AddComponent<MonoInt>();
  auto* fired = holder->AddComponent<MonoVoid>();
  NodeVoid* joined = engine::Assets::Load<NodeVoid>("Joined");
  auto* material = engine::New<engine::Material>();  // no call port: contributes nothing
  Log log;
  auto* c = Make<OnValueCall>("Listener", [&](OnValueCall& c) {
    // Four entries yield three subscriptions: the holder gives the ports of both its components,
    // the void node gives its own, and the material and the empty reference give none.
    c.target = {Ref<engine::Object>(holder), Ref<engine::Object>(joined), Ref<engine::Object>(material),
                Ref<engine::Object>()};
    c.forceClient = true;
  });
  Record(c->eventUnity, log);
  Frame();
  EXPECT_TRUE(log.items.empty());
  score->Value(1);
  fired->Call();
  {
    PlayerIdScope as("3");
    joined->Call();
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
  }
  // The third entry was fired as player 3 but reads "@0" because forceClient is on; the scope's id
  // is intact once the call returns.
  EXPECT_EQ(log.items, (std::vector<std::string>{"call@0", "call@0", "call@0"}));
  c->gameObject()->SetActive(false);
  // All three sources are fired again, so a port left subscribed would raise the count above 3.
  score->Value(2);
  fired->Call();
  joined->Call();
  EXPECT_EQ(log.items.size(), 3u);
}

}  // namespace
}  // namespace rEri::yValueClass::Listener
