// Groups save, load and delete through the save level of single value nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/group.h"
#include "nodes/group_protected.h"
#include "nodes/save.h"
#include "nodes/save_support.h"
#include "engine/log.h"

namespace rEri::nodes_testing {
namespace {

using engine::LogType;
using nodes_testing::Calls;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeGroupBasic;
using yNode::NodeObject::NodeGroupSHA256;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeString;

// A form that cannot be built writes nothing.
class SaveGroupTest : public SaveTest {
 protected:
  // G cannot be deduced from the arguments, so it needs the default; only the hash test names
  // another group class.
  template <class G = NodeGroupBasic>
  G* Group(const std::string& name, const std::string& key, std::vector<engine::Object*> members) {
    return engine::Assets::Load<G>(name, [&](G& g) {
      g.nodeValue.nodeSetting.key = key;
      for (engine::Object* m : members) g.nodeValue.arrayObject.emplace_back(m);
    });
  }
};

// The three values are overwritten between Save and Load, so the equalities at the end can only
// hold if the values came from the file.
TEST_F(SaveGroupTest, AGroupSavesItsPlainFormAndLoadsItBack) {
  auto* coins = Asset<NodeInt>("Coins", "coins", std::int32_t{4});
  auto* name = Asset<NodeString>("Name", "name", std::string("Ann \"A\""));
  auto* speed = Asset<NodeFloat>("Speed", "speed", 1.0f);
  auto* g = Group("Progress", "progress", {coins, name, speed});
  g->Save();
  // Inside a group the text is a quoted, escaped JSON string and the whole float is written as
  // 1.0, whereas a NodeFloat that saves itself writes 3.0f as a bare 3.
  EXPECT_EQ(ReadRaw(File("progress")),
            "{\n  \"Values\": {\n    \"coins\": 4,\n    \"name\": \"Ann \\\"A\\\"\",\n    \"speed\": 1.0\n  }\n}");
  coins->Value(0);
  name->Value(std::string("B"));
  speed->Value(2.0f);
  g->Load();
  EXPECT_EQ(coins->Value(), 4);
  EXPECT_EQ(name->Value(), std::string("Ann \"A\""));
  EXPECT_EQ(speed->Value(), 1.0f);
  g->Delete();
  EXPECT_FALSE(fs::exists(File("progress")));
}

// Both groups use the key g and so aim at the same file. The second has a member with an empty
// key; the unchanged bytes show that its Save gives up before the file is replaced.
TEST_F(SaveGroupTest, AGroupWhoseFormCannotBeBuiltKeepsItsOldFile) {
  auto* coins = Asset<NodeInt>("Coins", "coins", std::int32_t{4});
  auto* unkeyed = Asset<NodeInt>("Unkeyed", "", std::int32_t{1});
  auto* good = Group("Good", "g", {coins});
  good->Save();
  const std::string before = ReadRaw(File("g"));
  auto* bad = Group("Bad", "g", {coins, unkeyed});
  engine::LogSink sink;
  bad->Save();
  EXPECT_GE(sink.Count(LogType::Exception), 1u);
  EXPECT_EQ(ReadRaw(File("g")), before);
}

TEST_F(SaveGroupTest, AHashProtectedGroupRefusesAnEditedFileAndKeepsIt) {
  auto* coins = Asset<NodeInt>("Coins", "coins", std::int32_t{4});
  auto* g = Group<NodeGroupSHA256>("Vault", "vault", {coins});
  g->Save();
  std::string text = ReadRaw(File("vault"));
  // Without a match, find would return npos and the replace below would throw instead of failing
  // the test cleanly.
  ASSERT_NE(text.find("\"coins\": 4"), std::string::npos);
  // The untouched file must load first, taking 5 back to 4, so that the later refusal can be put
  // down to the edit alone.
  coins->Value(5);
  g->Load();
  EXPECT_EQ(coins->Value(), 4);

  // The replaced stretch is 10 characters long: the quoted name takes 7, then come the colon, the
  // blank and the digit. The file now claims 9, so a 9 in the node would mean that the edit was
  // accepted.
  const std::string edited = text.replace(text.find("\"coins\": 4"), 10, "\"coins\": 9");
  WriteRaw(File("vault"), edited);
  engine::LogSink sink;
  g->Load();
  EXPECT_EQ(coins->Value(), 4);
  EXPECT_TRUE(sink.Contains(LogType::Exception, ":HackDetected!!!"));
  EXPECT_EQ(ReadRaw(File("vault")), edited);
}

TEST_F(SaveGroupTest, AGroupFileThatIsNoJsonIsReportedAndChangesNothing) {
  auto* coins = Asset<NodeInt>("Coins", "coins", std::int32_t{4});
  auto* g = Group("Progress", "progress", {coins});
  // The text breaks off before its closing braces, and its 5 differs from the authored 4, so a
  // partly applied read would show.
  WriteRaw(File("progress"), "{\"Values\": {\"coins\": 5");
  engine::LogSink sink;
  g->Load();
  EXPECT_EQ(coins->Value(), 4);
  EXPECT_GE(sink.Count(LogType::Exception), 1u);
}

// A callback run by a subscription may use the group again: save it, subscribe another
// listener. Neither is the group nested in itself.
TEST_F(SaveGroupTest, ACallbackRunBySubscribingMayUseTheGroupAgain) {
  auto* coins = Asset<NodeInt>("Coins", "coins", std::int32_t{4});
  auto* g = Group("Progress", "progress", {coins});
  Calls second;
  struct First {
    NodeGroupBasic* group;
    Calls* second;
    int runs = 0;
    void OnCall() {
      // The second run, caused by coins changing to 5, stops here; otherwise it would save and
      // subscribe second once more.
      if (runs++ > 0) return;
      group->Save();
      group->ListenerCall(true, ICall::Callback::Bind(second, &Calls::OnCall), false);
    }
  } first{g, &second};
  engine::LogSink sink;
  // The last argument, true, runs First::OnCall during the subscription, which makes runs 1. The
  // change to 5 then reaches both listeners: runs becomes 2 and second logs its single entry.
  g->ListenerCall(true, ICall::Callback::Bind(&first, &First::OnCall), true);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  EXPECT_EQ(ReadRaw(File("progress")), "{\n  \"Values\": {\n    \"coins\": 4\n  }\n}");
  coins->Value(5);
  EXPECT_EQ(first.runs, 2);
  EXPECT_EQ(second.log.size(), 1u);
}

}  // namespace
}  // namespace rEri::nodes_testing
