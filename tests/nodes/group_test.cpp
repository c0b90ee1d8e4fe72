/*
 * Tests the basic node group: the JSON forms it builds from its members, how it applies such text
 * to them, how it hands out single members, and how it gathers and releases them. arrayObject is
 * the authored list of assets and scene objects; initialising turns it into the member arrays that
 * forms, access and listeners then work on. A list changed later therefore has to be initialised
 * again. Failures surface as exception entries in the log sink and as discarded forms or null
 * members, so the tests check both sides.
 */
#include "nodes/group.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nodes/node_support.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "engine/engine.h"
#include "engine/platform/json_text.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"

namespace rEri::yNode::NodeObject {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Object;
using nodes_testing::Calls;

using IntCallback = ActionSortedBase<std::int32_t>::Callback;
using PlainCallback = ICall::Callback;

// Builders for nodes with a name, a key and a start value. The callback given to Load fills in the
// node before it is initialised, so a group has its members gathered when Load returns. The
// members have to be made first.
class GroupTest : public nodes_testing::NodeTest {
 public:
  NodeInt* Int(const std::string& name, const std::string& key, std::int32_t v) {
    return engine::Assets::Load<NodeInt>(name, [&](NodeInt& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = v;
    });
  }
  NodeString* Text(const std::string& name, const std::string& key, const std::string& v) {
    return engine::Assets::Load<NodeString>(name, [&](NodeString& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = v;
    });
  }
  NodeFloat* Float(const std::string& name, const std::string& key, float v) {
    return engine::Assets::Load<NodeFloat>(name, [&](NodeFloat& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = v;
    });
  }
  NodeBool* Bool(const std::string& name, const std::string& key, bool v) {
    return engine::Assets::Load<NodeBool>(name, [&](NodeBool& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = v;
    });
  }
  // The node holds its array through a shared pointer, so each node gets a vector of its own here.
  NodeIntArray* Ints(const std::string& name, const std::string& key, std::vector<std::int32_t> v) {
    return engine::Assets::Load<NodeIntArray>(name, [&](NodeIntArray& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = std::make_shared<std::vector<std::int32_t>>(v);
    });
  }
  // The order of members is the order of the form, of index access and of applying. Duplicate or
  // empty keys are accepted at this point and are noticed only when a form is built.
  NodeGroupBasic* Group(const std::string& name, const std::string& key, std::vector<Object*> members) {
    return engine::Assets::Load<NodeGroupBasic>(name, [&](NodeGroupBasic& g) {
      g.nodeValue.nodeSetting.key = key;
      for (Object* m : members) g.nodeValue.arrayObject.emplace_back(m);
    });
  }

  // Three int members a=1, b=2, c=3.
  NodeGroupBasic* Abc() { return Group("Abc", "abc", {Int("A", "a", 1), Int("B", "b", 2), Int("C", "c", 3)}); }

  static std::string Render(const Token& t) { return engine::json::Render(t); }

  engine::LogSink log;
};

// ---------------------------------------------------------------------------------------------
// Forms

TEST_F(GroupTest, PlainFormHoldsEveryMemberInOrderWithItsOwnForm) {
  NodeGroupBasic* inner = Group("Inner", "inner", {Int("Level", "level", 7)});
  NodeGroupBasic* g = Group("Save", "save",
                            {Int("Coins", "coins", -5), Text("Player", "name", "Zo\xc3\xab \"q\""), Float("Volume", "volume", 1.0f),
                             Bool("Sound", "sound", true), Ints("Stars", "stars", {3, 0}), inner});
  // A whole float keeps its ".0", so that it reads back as a float and not as an int. A nested
  // group brings its own "Values" wrapper along.
  const std::string expected =
      "{\n"
      "  \"Values\": {\n"
      "    \"coins\": -5,\n"
      "    \"name\": \"Zo\xc3\xab \\\"q\\\"\",\n"
      "    \"volume\": 1.0,\n"
      "    \"sound\": true,\n"
      "    \"stars\": [\n"
      "      3,\n"
      "      0\n"
      "    ],\n"
      "    \"inner\": {\n"
      "      \"Values\": {\n"
      "        \"level\": 7\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "}";
  EXPECT_EQ(Render(g->SerializedObjectRaw()), expected);
  // A basic group adds no protection, so its saved form and its plain form are the same text.
  EXPECT_EQ(Render(g->SerializedObject()), expected);

  // Applying the form to a group of other values gives the same values back.
  auto* coins = static_cast<NodeInt*>(g->GetByKey("coins"));
  auto* stars = static_cast<NodeIntArray*>(g->GetByKey("stars"));
  coins->Value(9);
  stars->Value(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1}));
  g->SerializedObjectRaw(Token(expected));
  EXPECT_EQ(coins->Value(), -5);
  EXPECT_EQ(*stars->Value(), (std::vector<std::int32_t>{3, 0}));
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(GroupTest, NameFormIsKeyedByTheMembersNames) {
  NodeGroupBasic* inner = Group("Inner", "inner", {Int("Level", "level", 7)});
  NodeGroupBasic* g = Group("Save", "save", {Int("Coins", "coins", 4), inner});
  // The name form differs in two ways: asset names replace the keys, and there is no "Values"
  // wrapper on either level.
  EXPECT_EQ(Render(g->SerializedObjectName()),
            "{\n  \"Coins\": 4,\n  \"Inner\": {\n    \"Level\": 7\n  }\n}");
}

TEST_F(GroupTest, AnEmptyGroupHasAnEmptyValuesObject) {
  NodeGroupBasic* g = Group("Empty", "empty", {});
  EXPECT_EQ(Render(g->SerializedObjectRaw()), "{\n  \"Values\": {}\n}");
}

// A form that cannot be built is reported once per cause and comes back discarded.
TEST_F(GroupTest, FormsThatCannotBeBuiltAreReportedAndDiscarded) {
  // members is a function so that the objects are made inside the loop, after the reset. The two
  // flags are separate because the forms use different identifiers and can fail independently.
  struct Case {
    std::string what;
    std::function<std::vector<Object*>(GroupTest&)> members;
    bool rawFails;
    bool nameFails;
    std::string report;
  };
  // Equal or missing keys break only the plain form, as the asset names still differ and the name
  // form does not use keys. An event node has no value to write and breaks both.
  const std::vector<Case> cases = {
      {"duplicate key", [](GroupTest& t) { return std::vector<Object*>{t.Int("One", "k", 1), t.Int("Two", "k", 2)}; }, true,
       false, ":SerializedObjectRaw:two members have the key \"k\""},
      {"member without key", [](GroupTest& t) { return std::vector<Object*>{t.Int("One", "", 1)}; }, true, false,
       ":SerializedObjectRaw:member 0 has no key"},
      {"event node",
       [](GroupTest&) {
         return std::vector<Object*>{engine::Assets::Load<NodeVoid>("Ping", [](NodeVoid& v) { v.nodeValue.nodeSetting.key = "ping"; })};
       },
       true, true, ":SerializedObjectRaw:member \"ping\" is an event node"},
      {"duplicate name",
       [](GroupTest& t) {
         // Two components on one object share the object's name while their keys differ, so here
         // only the name form fails. The single entry go brings in both of them.
         GameObject* go = GameObject::Create("Same");
         go->SetActive(false);
         auto* a = go->AddComponent<MonoInt>();
         a->nodeValue.nodeSetting.key = "a";
         auto* b = go->AddComponent<MonoInt>();
         b->nodeValue.nodeSetting.key = "b";
         go->SetActive(true);
         (void)t;
         return std::vector<Object*>{go};
       },
       false, true, ":SerializedObjectName:two members have the name \"Same\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeGroupBasic* g = Group("G", "g", c.members(*this));
    EXPECT_EQ(g->SerializedObjectRaw().is_discarded(), c.rawFails);
    EXPECT_EQ(g->SerializedObjectName().is_discarded(), c.nameFails);
    // One entry for each form that failed: the event node gives two, each of the other cases one.
    EXPECT_EQ(log.Count(LogType::Exception), (c.rawFails ? 1u : 0u) + (c.nameFails ? 1u : 0u));
    EXPECT_TRUE(log.Contains(LogType::Exception, "G" + c.report)) << c.report;
  }
}

TEST_F(GroupTest, AGroupFailsAsTheOuterGroupsFormWhenItsOwnFormFails) {
  NodeGroupBasic* inner = Group("Inner", "inner", {Int("One", "k", 1), Int("Two", "k", 2)});
  NodeGroupBasic* outer = Group("Outer", "outer", {Int("Coins", "coins", 1), inner});
  // The failure climbs outwards. The inner group names the cause, the outer one the member without
  // a form, and no partial form comes back.
  EXPECT_TRUE(outer->SerializedObjectRaw().is_discarded());
  EXPECT_TRUE(log.Contains(LogType::Exception, "Inner:SerializedObjectRaw:two members"));
  EXPECT_TRUE(log.Contains(LogType::Exception, "Outer:SerializedObjectRaw:member \"inner\" has no form"));
}

TEST_F(GroupTest, AGroupInsideItselfIsReportedInsteadOfRecursing) {
  NodeGroupBasic* g = engine::Assets::Load<NodeGroupBasic>("Loop", [](NodeGroupBasic& self) {
    self.nodeValue.nodeSetting.key = "loop";
    self.nodeValue.arrayObject.emplace_back(&self);
  });
  // Gathering accepts a group as its own member. The nesting is noticed only when a form is built
  // or a listener is handed down.
  ASSERT_TRUE(g->isInit);
  EXPECT_TRUE(g->SerializedObjectRaw().is_discarded());
  EXPECT_TRUE(g->SerializedObjectName().is_discarded());
  Calls calls;
  g->ListenerCall(true, PlainCallback::Bind(&calls, &Calls::OnCall), true);
  EXPECT_TRUE(calls.log.empty());
  EXPECT_TRUE(log.Contains(LogType::Exception, "Loop:SerializedObjectRaw:the group is nested in itself"));
  EXPECT_TRUE(log.Contains(LogType::Exception, "Loop:ListenerCall:the group is nested in itself"));

  // Through another group.
  NodeGroupBasic* outer = Group("Outer", "outer", {Int("A", "a", 1)});
  NodeGroupBasic* inner = Group("Inner", "inner", {outer});
  // The ring can be closed only once both groups exist, hence the late entry and the second Init.
  outer->nodeValue.arrayObject.emplace_back(inner);
  outer->nodeValue.Init();
  outer->ListenerCall(true, PlainCallback::Bind(&calls, &Calls::OnCall), true);
  // A stands before the nested group in the list and is an ordinary int, yet even its listener
  // must not have been called.
  EXPECT_TRUE(calls.log.empty());
  EXPECT_TRUE(log.Contains(LogType::Exception, "Outer:ListenerCall:the group is nested in itself"));
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(GroupTest, ReadingAcceptsTheWrappedAndTheFlatForm) {
  struct Case {
    std::string text;
    std::vector<std::int32_t> expected;  // a, b, c afterwards
  };
  // If "Values" is there, it alone is read, even when it is empty: in the fourth case a stays 1
  // although the top level offers 10. Without it the top level itself is taken as the flat form.
  const std::vector<Case> cases = {
      {R"({"Values": {"a": 10, "c": 30}})", {10, 2, 30}},
      {R"({"a": 10, "b": "20"})", {10, 20, 3}},  // a text converts in the invariant culture
      {R"({"Values": {"b": 20}, "a": 10})", {1, 20, 3}},  // other top-level members are ignored
      {R"({"Values": {}, "a": 10})", {1, 2, 3}},
      {R"({"x": 5, "A": 6})", {1, 2, 3}},  // names that match no key, case-sensitively
      {R"({"a": 1, "a": 7})", {7, 2, 3}},  // of a name given twice the last value counts
      {"", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeGroupBasic* g = Abc();
    g->SerializedObjectRaw(Token(c.text));
    std::vector<std::int32_t> got;
    for (int i = 0; i < 3; ++i) got.push_back(static_cast<NodeInt*>(g->GetByIndex(i))->Value());
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
  }
}

TEST_F(GroupTest, ATextThatIsNoObjectIsReportedAndChangesNothing) {
  // The last two texts are objects, but their "Values" is not. That is an error and no reason to
  // fall back to the flat form: a stays 1 although 9 stands beside it.
  for (const std::string text : {"[1, 2]", "5", "{\"a\": ", "\"a\"", R"({"Values": [1], "a": 9})", R"({"Values": 3})"}) {
    SCOPED_TRACE(text);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeGroupBasic* g = Abc();
    g->SerializedObjectRaw(Token(text));
    EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 1);
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    // The entry says SerializedObject:Set although the plain form is being read. Log searches have
    // to expect this label for both ways of reading.
    EXPECT_TRUE(log.Contains(LogType::Exception, "Abc:SerializedObject:Set:"));
  }
}

TEST_F(GroupTest, AMemberThatDoesNotConvertIsReportedAndSkipped) {
  NodeGroupBasic* g = Abc();
  Calls calls;
  for (int i = 0; i < 3; ++i)
    static_cast<NodeInt*>(g->GetByIndex(i))->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  g->SerializedObjectRaw(Token(R"({"Values": {"a": 10, "b": "twelve", "c": 30}})"));
  // c comes after the member that fails and is still applied. One bad value costs only its own
  // member.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"10@0", "30@0"}));
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(1))->Value(), 2);
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_TRUE(log.Contains(LogType::Exception, "Abc:SerializedObject:Set:b:"));
}

TEST_F(GroupTest, MembersApplyInOrderEachWithItsListenersBeforeTheNext) {
  NodeGroupBasic* g = Abc();
  auto* a = static_cast<NodeInt*>(g->GetByIndex(0));
  auto* b = static_cast<NodeInt*>(g->GetByIndex(1));
  std::vector<std::string> seen;
  // Notes the value of b at the moment the listener of a runs, which reveals how far the group has
  // got by then.
  struct Watch {
    std::vector<std::string>* seen;
    NodeInt* other;
    void OnA(std::int32_t v) { seen->push_back("a=" + std::to_string(v) + " b=" + std::to_string(other->Value())); }
  } watch{&seen, b};
  a->Listener(true, IntCallback::Bind(&watch, &Watch::OnA), false);
  g->SerializedObjectRaw(Token(R"({"a": 5, "b": 6})"));
  // b still shows 2, although the same text brings 6 for it. A listener must not count on later
  // members being loaded already.
  EXPECT_EQ(seen, std::vector<std::string>{"a=5 b=2"});
  EXPECT_EQ(b->Value(), 6);
}

TEST_F(GroupTest, AnEqualOrMissingValueRunsNoListener) {
  NodeGroupBasic* g = Abc();
  Calls calls;
  // The callback hangs on all three members and is not called at subscription, so every entry in
  // the log comes from a change.
  g->ListenerCall(true, PlainCallback::Bind(&calls, &Calls::OnCall), false);
  g->SerializedObjectRaw(Token(R"({"a": 1})"));
  g->SerializedObjectRaw(Token());
  g->SerializedObjectRaw(Token(""));
  EXPECT_TRUE(calls.log.empty());
  g->SerializedObjectRaw(Token(R"({"c": 4})"));
  // Only c changed, from 3 to 4, and only its subscription ran.
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(GroupTest, ATokenAppliesLikeItsText) {
  NodeGroupBasic* g = Abc();
  // An object token is read directly, whereas a token holding a text is parsed first. Both lead to
  // the same result.
  g->SerializedObjectRaw(*engine::json::Parse(R"({"Values": {"b": 8}})"));
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(1))->Value(), 8);
}

TEST_F(GroupTest, AGroupHoldingAnEventNodeFiresItOncePerApplication) {
  auto* ping = engine::Assets::Load<NodeVoid>("Ping", [](NodeVoid& v) { v.nodeValue.nodeSetting.key = "ping"; });
  NodeGroupBasic* g = Group("G", "g", {Int("A", "a", 1), ping});
  Calls calls;
  ping->Listener(true, PlainCallback::Bind(&calls, &Calls::OnCall), false);
  g->SerializedObjectRaw(Token(R"({"a": 2})"));
  g->SerializedObjectRaw(Token(R"({"ping": 12})"));
  // The first text does not name ping and still fires it; the second does, and fires it no more
  // than once. An event node thus counts applications, and the 12 given for it plays no part in
  // that.
  EXPECT_EQ(calls.log.size(), 2u);
}

TEST_F(GroupTest, NestedGroupsReadTheirOwnObject) {
  NodeInt* level = Int("Level", "level", 7);
  NodeGroupBasic* inner = Group("Inner", "inner", {level});
  NodeGroupBasic* outer = Group("Outer", "outer", {Int("Coins", "coins", 1), inner});
  // inner stands before coins here, while the group has them the other way round. Members are
  // found by key, not by position.
  outer->SerializedObjectRaw(Token(R"({"Values": {"inner": {"Values": {"level": 9}}, "coins": 2}})"));
  EXPECT_EQ(level->Value(), 9);
  // The flat form is accepted on both levels.
  outer->SerializedObjectRaw(Token(R"({"inner": {"level": 10}})"));
  EXPECT_EQ(level->Value(), 10);
}

// ---------------------------------------------------------------------------------------------
// Peers

TEST_F(GroupTest, ANetworkedGroupOwnedHereSendsInsteadOfApplying) {
  GameObject::Create("Transport")->AddComponent<MnPhoton>();
  NodeGroupBasic* g = Abc();
  g->UseRpc(true);
  NodeSetting::inRoom = true;
  g->SerializedObjectRaw(Token(R"({"a": 5})"));
  // The value stays 1 because the group only sends while it is networked, in a room and not
  // handling a received message.
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 1);
  // With a transport present this has to run without a report; the count at the end covers it.
  g->CallMulti();
  // A received message applies.
  MnRPC::inRpc = true;
  g->SerializedObjectRaw(Token(R"({"a": 5})"));
  MnRPC::inRpc = false;
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 5);
  // Out of the room it applies at once.
  NodeSetting::inRoom = false;
  g->SerializedObjectRaw(Token(R"({"a": 6})"));
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 6);
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(GroupTest, CallMultiWithoutTransportOrFormDoesNothing) {
  // Two equal keys make the form fail with a log entry. The entry serves as a probe that shows
  // whether the form was built at all.
  NodeGroupBasic* g = Group("G", "g", {Int("One", "k", 1), Int("Two", "k", 2)});
  g->CallMulti();  // no transport: the form is not even built
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
  GameObject::Create("Transport")->AddComponent<MnPhoton>();
  // With a transport the form is attempted and fails once.
  g->CallMulti();
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

// ---------------------------------------------------------------------------------------------
// Access

TEST_F(GroupTest, IndexAccessWrapsBothWays) {
  NodeGroupBasic* g = Abc();
  // "index" asks for a position, "order" moves on from the current one. The steps run on one
  // group, so each "order" depends on the step before it and the list must keep its sequence.
  struct Step {
    std::string op;
    int arg;
    std::string key;
    int indexAfter;
  };
  // Three members, so positions wrap by 3. Index -1 gives 2 and index -7 gives -7 + 9 = 2. From 2,
  // order 1 leads to 3 and wraps to 0; from 2, order -4 leads to -2 and wraps to 1. Index 100
  // gives 100 - 99 = 1.
  const std::vector<Step> steps = {
      {"index", -1, "c", 2}, {"index", 3, "a", 0},    {"index", 2, "c", 2},     {"order", 1, "a", 0},
      {"order", -1, "c", 2}, {"order", -4, "b", 1},   {"index", -7, "c", 2},    {"order", INT_MAX, "a", 0},
      {"index", 100, "b", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op + " " + std::to_string(s.arg));
    ISerializableObject* m = s.op == "index" ? g->GetByIndex(s.arg) : g->GetByOrder(s.arg);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Key(), s.key);
    EXPECT_EQ(g->IndexCurrent(), s.indexAfter);
  }
  // Far from zero the wrap stays inside the group, whatever the float arithmetic does.
  for (int v : {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 16777217, -16777217}) {
    SCOPED_TRACE(v);
    // 16777217 is 2 to the power of 24 plus 1, the first whole number a float cannot hold. Which
    // member comes out is left open, but it must be one of the three.
    EXPECT_NE(g->GetByIndex(v), nullptr);
    EXPECT_GE(g->IndexCurrent(), 0);
    EXPECT_LT(g->IndexCurrent(), 3);
    EXPECT_NE(g->GetByOrder(v), nullptr);
    EXPECT_LT(g->IndexCurrent(), 3);
  }
}

TEST_F(GroupTest, KeyAccessFindsTheFirstOrFallsBackToMemberZero) {
  NodeGroupBasic* g = Group("G", "g", {Int("A", "a", 1), Int("B", "b", 2), Int("B2", "b", 3)});
  g->GetByIndex(1);
  // B and B2 share the key b, and the earlier of them is found.
  EXPECT_EQ(g->GetByKey("b"), g->GetByIndex(1));
  EXPECT_EQ(g->IndexCurrent(), 1);
  g->GetByIndex(2);
  // An unknown key gives member zero and also moves the current index there. A caller cannot tell
  // a missing key from the result being non-null.
  EXPECT_EQ(g->GetByKey("missing")->Key(), "a");
  EXPECT_EQ(g->IndexCurrent(), 0);
  EXPECT_EQ(g->GetByKey("B"), g->GetByIndex(0));  // case-sensitive
}

TEST_F(GroupTest, RandomAccessDrawsFromTheEngineStream) {
  NodeGroupBasic* g = Abc();
  for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
    engine::Random::InitState(seed);
    // The upper bound is exclusive, so this gives 0, 1 or 2. The draw reveals the number that
    // follows the seed; after seeding again, GetByRandom has to take that same number as its first
    // draw.
    const int expected = engine::Random::Range(0, 3);
    engine::Random::InitState(seed);
    EXPECT_EQ(g->GetByRandom(), g->nodeValue.iSerializableObject[static_cast<std::size_t>(expected)].get());
    EXPECT_EQ(g->IndexCurrent(), expected);
  }
}

TEST_F(GroupTest, AccessOnAGroupWithoutMembersGivesNoMember) {
  NodeGroupBasic* g = Group("Empty", "empty", {});
  EXPECT_EQ(g->GetByIndex(4), nullptr);
  EXPECT_EQ(g->GetByOrder(1), nullptr);
  EXPECT_EQ(g->GetByRandom(), nullptr);
  // The fallback to member zero has no member to give here, so this access ends in null as well.
  EXPECT_EQ(g->GetByKey("a"), nullptr);
  EXPECT_EQ(g->IndexCurrent(), 0);
  yValueClass::ValueGroup never;  // not initialised: no member arrays yet
  EXPECT_EQ(never.GetByIndex(0), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Gathering and life

TEST_F(GroupTest, ASceneObjectEntryContributesEveryMatchingComponentInOrder) {
  GameObject* go = GameObject::Create("Holder");
  // Kept inactive until the keys are set, because activation initialises the components.
  go->SetActive(false);
  auto* first = go->AddComponent<MonoInt>();
  first->nodeValue.nodeSetting.key = "first";
  go->AddComponent<engine::Camera>();  // no member
  auto* second = go->AddComponent<MonoString>();
  second->nodeValue.nodeSetting.key = "second";
  go->SetActive(true);
  GameObject* none = GameObject::Create("Nothing");
  // An object without a matching component adds no member and does no harm, unlike the unsuitable
  // asset in the next test.
  NodeGroupBasic* g = Group("G", "g", {none, go, Int("Last", "last", 1)});
  ASSERT_EQ(g->nodeValue.iSerializableObject.size(), 3u);
  // Every member enters both arrays, the one for values and the one for calls.
  ASSERT_EQ(g->nodeValue.iCall.size(), 3u);
  EXPECT_EQ(g->GetByIndex(0), first);
  EXPECT_EQ(g->GetByIndex(1), second);
  EXPECT_EQ(g->GetByIndex(2)->Key(), "last");
}

TEST_F(GroupTest, AnEntryThatIsNoMemberLeavesTheGroupWithoutMembers) {
  auto* texture = engine::New<engine::Texture2D>(1, 1);
  NodeGroupBasic* g = Group("G", "g", {Int("A", "a", 1), texture});
  // Entry 0 is a good member, yet it is dropped too: gathering takes all entries or none. The log
  // entry names the position of the bad one.
  EXPECT_TRUE(g->nodeValue.iSerializableObject.empty());
  EXPECT_TRUE(g->nodeValue.iCall.empty());
  EXPECT_TRUE(log.Contains(LogType::Exception, "G:Init:entry 1"));

  log.Clear();
  NodeGroupBasic* missing = engine::Assets::Load<NodeGroupBasic>("Missing", [](NodeGroupBasic& m) {
    m.nodeValue.nodeSetting.key = "missing";
    // Adds an empty reference, as left behind by an entry that was never assigned.
    m.nodeValue.arrayObject.emplace_back();
  });
  EXPECT_TRUE(missing->nodeValue.iSerializableObject.empty());
  EXPECT_TRUE(log.Contains(LogType::Exception, "Missing:Init:entry 0 is missing"));
}

TEST_F(GroupTest, InitialisingTwiceDoesNothingAndDeinitialisingReachesSceneMembersOnly) {
  GameObject* go = GameObject::Create("Scene");
  go->SetActive(false);
  auto* local = go->AddComponent<MonoInt>();
  local->nodeValue.nodeSetting.key = "local";
  local->nodeValue.value = 1;
  auto* group = go->AddComponent<MonoGroupBasic>();
  NodeInt* shared = Int("Shared", "shared", 10);
  group->nodeValue.nodeSetting.key = "scene";
  group->nodeValue.arrayObject = {engine::Ref<Object>(local), engine::Ref<Object>(shared)};
  go->SetActive(true);
  ASSERT_TRUE(group->isInit);
  // A scene node goes by the name of its object.
  EXPECT_EQ(group->Name(), "Scene");

  Calls calls;
  shared->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  local->Value(2);
  shared->Value(11);
  group->Init(true);  // nothing: listeners and values stay
  shared->Value(12);
  EXPECT_EQ(local->Value(), 2);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"11@0", "12@0"}));

  // Unloading the scene resets the scene node but leaves the asset node's state and listeners.
  group->nodeValue.Init(false);
  EXPECT_FALSE(local->isInit);
  // Only the scene member is reset. The asset member lives beyond the scene, so its value 12 and
  // its listener have to outlast this group.
  EXPECT_TRUE(shared->isInit);
  EXPECT_EQ(shared->Value(), 12);
  shared->Value(13);
  EXPECT_EQ(calls.log.back(), "13@0");
}

TEST_F(GroupTest, DestroyingASceneGroupKeepsTheAssetMembersState) {
  NodeInt* shared = Int("Shared", "shared", 10);
  Calls calls;
  shared->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  shared->Value(11);
  GameObject* go = GameObject::Create("Level");
  go->SetActive(false);
  auto* group = go->AddComponent<MonoGroupBasic>();
  group->nodeValue.nodeSetting.key = "level";
  group->nodeValue.arrayObject = {engine::Ref<Object>(shared)};
  go->SetActive(true);
  engine::DestroyImmediate(go);
  EXPECT_FALSE(group->isInit);
  EXPECT_TRUE(shared->isInit);
  // The listener was added before the group existed and still runs after the group is gone, so
  // destroying it neither reset the node nor cleared its subscriptions.
  shared->Value(12);
  EXPECT_EQ(shared->Value(), 12);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"11@0", "12@0"}));
}

TEST_F(GroupTest, ACopiedSceneGroupGathersTheCopysMembers) {
  GameObject* root = GameObject::Create("Template");
  root->SetActive(false);
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  auto* n = child->AddComponent<MonoInt>();
  n->nodeValue.nodeSetting.key = "n";
  n->nodeValue.value = 4;
  auto* group = root->AddComponent<MonoGroupBasic>();
  group->nodeValue.nodeSetting.key = "g";
  group->nodeValue.keyEncrypt = "text";
  // The entry is the child object and not its component, so the member has to be looked up anew
  // for each copy.
  group->nodeValue.arrayObject = {engine::Ref<Object>(child)};
  // Copying the tree redirects the reference from the template's child to the copied child.
  // Otherwise all copies would read and write the values of the template.
  GameObject* copy = engine::Instantiate(root);
  copy->SetActive(true);
  auto* copyGroup = copy->GetComponent<MonoGroupBasic>();
  ASSERT_NE(copyGroup, nullptr);
  ASSERT_TRUE(copyGroup->isInit);
  EXPECT_EQ(copyGroup->nodeValue.keyEncrypt, "text");
  ISerializableObject* member = copyGroup->GetByIndex(0);
  ASSERT_NE(member, nullptr);
  EXPECT_NE(member, n);
  // The member belongs to the copied tree: its object hangs under the copy's root.
  EXPECT_EQ(dynamic_cast<MonoInt*>(member)->gameObject()->transform()->parent(), copy->transform());
  EXPECT_FALSE(group->isInit);  // the template stays inactive
}

TEST_F(GroupTest, AGoneMemberIsSkippedByAccessAndReadingAndFailsTheForm) {
  GameObject* go = GameObject::Create("Temp");
  go->SetActive(false);
  auto* n = go->AddComponent<MonoInt>();
  n->nodeValue.nodeSetting.key = "temp";
  go->SetActive(true);
  NodeGroupBasic* g = Group("G", "g", {Int("A", "a", 1), go});
  // Destroyed only after the group has gathered it, so the group still has a place for a member
  // that is gone.
  engine::DestroyImmediate(go);
  // The place stays reserved. Index 1 gives null, and no later member moves up into it.
  EXPECT_EQ(g->GetByIndex(1), nullptr);
  g->SerializedObjectRaw(Token(R"({"a": 2, "temp": 3})"));
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 2);
  // A form without this member would silently drop its value from the file, so no form is given at
  // all. Reading is more lenient, as a above was still set.
  EXPECT_TRUE(g->SerializedObjectRaw().is_discarded());
  EXPECT_TRUE(log.Contains(LogType::Exception, "G:SerializedObjectRaw:member 1 is gone"));
}

// ---------------------------------------------------------------------------------------------
// Call port

TEST_F(GroupTest, ListenerCallSubscribesToEveryMember) {
  NodeGroupBasic* g = Abc();
  Calls calls;
  // Kept in a variable, because removal needs the same object and method that were subscribed.
  const auto call = PlainCallback::Bind(&calls, &Calls::OnCall);
  g->ListenerCall(true, call, true);
  EXPECT_EQ(calls.log.size(), 3u);  // once per member at subscription
  static_cast<NodeInt*>(g->GetByIndex(1))->Value(20);
  static_cast<NodeInt*>(g->GetByIndex(2))->Value(30);
  // Three calls at subscription and two changes make five.
  EXPECT_EQ(calls.log.size(), 5u);
  // Removal reaches all members as well: the change of a that follows leaves the count at 5.
  g->ListenerCall(false, call, false);
  static_cast<NodeInt*>(g->GetByIndex(0))->Value(10);
  EXPECT_EQ(calls.log.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Pass phrase

TEST_F(GroupTest, KeyEncryptJoinsKeyTextAndTheStringNodesCurrentValues) {
  NodeString* extra1 = Text("Extra1", "e1", "one");
  NodeString* extra2 = Text("Extra2", "e2", "two");
  auto* g = engine::Assets::Load<NodeGroupBasic>("G", [&](NodeGroupBasic& n) {
    n.nodeValue.nodeSetting.key = "g";
    n.nodeValue.keyEncrypt = "text";
    // The middle reference is empty. It is skipped and leaves no gap in the joined text.
    n.nodeValue.nodeEncrypt = {extra1, engine::Ref<NodeString>(), extra2};
  });
  ::unsetenv(yValueClass::ValueGroup::kKeyEncryptVariable);
  EXPECT_EQ(g->nodeValue.KeyExtra(), "onetwo");
  // The parts follow each other without a separator: key g, then the authored text, then one and
  // two.
  EXPECT_EQ(g->nodeValue.KeyEncrypt(), "gtextonetwo");
  // A string node without a value adds nothing, and the change counts at once, since the values
  // are read at each call.
  extra2->Value(std::optional<std::string>());
  EXPECT_EQ(g->nodeValue.KeyEncrypt(), "gtextone");

  // A deployment replaces the built-in text; an empty setting keeps the authored one.
  ::setenv(yValueClass::ValueGroup::kKeyEncryptVariable, "deployed", 1);
  // The variable takes the place of the authored text only. The key before it and the node value
  // after it remain.
  EXPECT_EQ(g->nodeValue.KeyEncrypt(), "gdeployedone");
  ::setenv(yValueClass::ValueGroup::kKeyEncryptVariable, "", 1);
  EXPECT_EQ(g->nodeValue.KeyEncrypt(), "gtextone");
  ::unsetenv(yValueClass::ValueGroup::kKeyEncryptVariable);
}

}  // namespace
}  // namespace rEri::yNode::NodeObject
