/*
 * Runs keys through Define and Get against the node registry. The first test takes the accepted
 * path: a node is made, its value changes, and an equal Define or a Get must return the same
 * pointer. The second runs a table of rejected calls, each expecting a null result and one logged
 * exception. Nodes are found again by name, so the table is reset before each row to keep one
 * row's node out of the next.
 */
#include "nodes/node_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/log.h"
#include "node_support.h"

namespace rEri {
namespace {

using yNode::EventSettings;
using yNode::NodeKey;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeVoid;

// The keys are compile-time constants and make no node themselves; a test has to call Define
// before Get can find one.
constexpr NodeKey<NodeFloat> kSpeed{"speed"};
constexpr NodeKey<NodeBool> kFlag{"flag"};

using NodeKeyTest = nodes_testing::NodeTest;

TEST_F(NodeKeyTest, DefineMakesTheNodeWithItsSettingsAndFindsItAgain) {
  NodeFloat* n = kSpeed.Define({.value = 2.5f, .isCompare = false, .setting = {.key = "speedKey", .isMulti = true}});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->name(), "speed");
  EXPECT_FLOAT_EQ(n->Value(), 2.5f);
  EXPECT_FALSE(n->nodeValue.isCompare);
  EXPECT_EQ(n->Key(), "speedKey");
  EXPECT_TRUE(n->nodeValue.nodeSetting.isMulti);
  // Opened after the first Define, so the empty check at the end covers the repeated definitions
  // below.
  engine::LogSink sink;
  n->Value(4);  // the payload changes; the authored settings stay
  EXPECT_EQ(kSpeed.Define({.value = 2.5f, .isCompare = false, .setting = {.key = "speedKey", .isMulti = true}}), n);
  EXPECT_EQ(kSpeed.Get(), n);
  constexpr NodeKey<NodeVoid> kHit{"hit"};
  NodeVoid* hit = kHit.Define(EventSettings{.setting = {.useRpc = true}});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->nodeValue.nodeSetting.useRpc);
  EXPECT_EQ(kHit.Define(EventSettings{.setting = {.useRpc = true}}), hit);
  // A NaN payload is the same setting as itself.
  constexpr NodeKey<NodeFloat> kNan{"nan"};
  // NaN never equals itself under ==, so a plain comparison of payloads would refuse the second
  // Define and return null.
  NodeFloat* nan = kNan.Define({.value = std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(kNan.Define({.value = std::numeric_limits<float>::quiet_NaN()}), nan);
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(NodeKeyTest, EveryMistakeIsReportedWithTheKeysNameAndGivesNoNode) {
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<engine::Object*()> act;
    const char* report;
  };
  // The "defined again" rows each change a single setting from the first definition, so the report
  // can name only that one.
  const Case cases[] = {
      {"read, never defined", [] {}, [] { return NodeKey<NodeFloat>{"tickSecnd"}.Get(); },
       "tickSecnd:Get:no NodeFloat of this name was defined"},
      {"read as another kind", [] { kFlag.Define(); }, [] { return NodeKey<NodeFloat>{"flag"}.Get(); },
       "flag:Get:is a NodeBool, not a NodeFloat"},
      {"defined as another kind", [] { kFlag.Define(); }, [] { return NodeKey<NodeInt>{"flag"}.Define(); },
       "flag:Define:is a NodeBool, not a NodeInt"},
      {"defined again, other value", [] { kSpeed.Define({.value = 1}); }, [] { return kSpeed.Define({.value = 2}); },
       "speed:Define:defined again with another value"},
      {"defined again, other gate", [] { kSpeed.Define(); }, [] { return kSpeed.Define({.isCompare = false}); },
       "speed:Define:defined again with another isCompare"},
      {"defined again, other key", [] { kSpeed.Define(); },
       [] { return kSpeed.Define({.setting = {.key = "k"}}); }, "speed:Define:defined again with another key"},
      {"defined again, other target", [] { kSpeed.Define(); },
       [] { return kSpeed.Define({.setting = {.rpcTarget = yRpcTarget::Others}}); },
       "speed:Define:defined again with another rpcTarget"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodes_testing::ResetFramework();
    c.before();
    // Opened after the row's setup, so only the call under test is counted.
    engine::LogSink sink;
    EXPECT_EQ(c.act(), nullptr);
    // ASSERT, because the next lines index entry 0; a failure here also ends the remaining rows.
    ASSERT_EQ(sink.Entries().size(), 1u);
    EXPECT_EQ(sink.Entries()[0].type, engine::LogType::Exception);
    EXPECT_NE(sink.Entries()[0].text.find(c.report), std::string::npos) << sink.Entries()[0].text;
  }
  // Nothing was made for the misspelt name, and the first definitions kept their settings.
  EXPECT_EQ(engine::Assets::Find<engine::Asset>("tickSecnd"), nullptr);
  nodes_testing::ResetFramework();
  kSpeed.Define({.value = 1});
  // Refused as another value, so the node still holds 1.
  kSpeed.Define({.value = 2});
  EXPECT_FLOAT_EQ(kSpeed.Get()->Value(), 1);
}

}  // namespace
}  // namespace rEri
