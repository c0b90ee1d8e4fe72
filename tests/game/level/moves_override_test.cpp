/*
 * Feeds JSON overrides to GlobalData::MovesUpdate and checks the move counts and reports that
 * follow. SetUp first loads levels 1, 3 and 560 into the static PreloadedMapData, because an
 * override changes only loaded levels. The tests read the counts back through Moves and watch the
 * reports with a LogSink of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "level_support.h"

namespace level_test {
namespace {

using engine::LogSink;
using engine::LogType;

class MovesOverrideTest : public AssetsFixture {
 protected:
  void SetUp() override {
    AssetsFixture::SetUp();
    for (int level : {1, 3, 560}) PutLevel(level, GoodLevel());
    // Alive only during the load, which reports the 557 levels without a file; the tests count
    // their own reports afterwards.
    LogSink quiet;
    GlobalData::LoadLevelData();
  }
  int Moves(int level) const { return GlobalData::PreloadedMapData.at(level).moves; }
};

TEST_F(MovesOverrideTest, OnlyWholeNumbersFromOneTo999AreTaken) {
  struct Case {
    const char* text;
    int moves;           // level 3's moves afterwards (30 as authored)
    const char* report;  // nullptr: none
  };
  // Whole values outside 1 to 999 are OutOfRange, other values NotAWholeNumber. The text "1000" is
  // still out of range, but "99999999999", too large for a 32-bit int, counts as no whole number.
  const Case cases[] = {
      {R"({"3": 25})", 25, nullptr},
      {R"({"3": "25"})", 25, nullptr},
      {R"({"3": " 25 "})", 25, nullptr},
      {R"({"3": 1})", 1, nullptr},
      {R"({"3": 999})", 999, nullptr},
      {R"({"3": 0})", 30, "GlobalData:MovesUpdate:3:OutOfRange:0"},
      {R"({"3": -5})", 30, "GlobalData:MovesUpdate:3:OutOfRange:-5"},
      {R"({"3": 1000})", 30, "GlobalData:MovesUpdate:3:OutOfRange:1000"},
      {R"({"3": "1000"})", 30, "GlobalData:MovesUpdate:3:OutOfRange:1000"},
      {R"({"3": 18446744073709551615})", 30, "GlobalData:MovesUpdate:3:OutOfRange:18446744073709551615"},
      {R"({"3": 2.5})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:2.5"},
      {R"({"3": 1e30})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:"},
      {R"({"3": "2.5"})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:\"2.5\""},
      {R"({"3": "lots"})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:\"lots\""},
      {R"({"3": "99999999999"})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:"},
      {R"({"3": true})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:true"},
      {R"({"3": null})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:null"},
      {R"({"3": [25]})", 30, "GlobalData:MovesUpdate:3:NotAWholeNumber:[25]"},
      {R"({"03": 25, "3.0": 25, "x": 1})", 30, nullptr},  // other member names are ignored
      {R"({"3": 25, "999": 4})", 25, nullptr},
      {R"([{"3": 25}])", 30, "GlobalData:MovesUpdate:NotAnObject"},
      {R"({"3": 25)", 30, "GlobalData:MovesUpdate:NotJson:"},
      {"", 30, nullptr},  // no override yet
  };
  for (const auto& c : cases) {
    // The rows share one loaded level: without this, the row with 0 would find the 999 left by the
    // row before.
    GlobalData::PreloadedMapData.at(3).moves = 30;
    LogSink sink;
    GlobalData::MovesUpdate(c.text);
    EXPECT_EQ(Moves(3), c.moves) << c.text;
    EXPECT_EQ(Moves(1), 30) << c.text;
    EXPECT_EQ(Moves(560), 30) << c.text;
    if (c.report) {
      EXPECT_EQ(sink.Count(LogType::Exception), 1u) << c.text;
      EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << c.text;
    } else {
      EXPECT_TRUE(sink.Entries().empty()) << c.text;
    }
  }
}

// Members are judged one by one, so a bad one does not block the rest. Level 2 has no file and is
// reported, while "999" in the table above, beyond the 560 levels, is ignored.
TEST_F(MovesOverrideTest, GoodMembersApplyBesideBadOnesAndUnloadedLevelsAreNamed) {
  LogSink sink;
  GlobalData::MovesUpdate(R"({"1": 12, "2": 40, "3": "abc", "560": "7"})");
  EXPECT_EQ(Moves(1), 12);
  EXPECT_EQ(Moves(3), 30);
  EXPECT_EQ(Moves(560), 7);
  // An override must not create an entry for a level that was not loaded.
  EXPECT_FALSE(GlobalData::PreloadedMapData.contains(2));
  EXPECT_EQ(sink.Count(LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "GlobalData:MovesUpdate:2:NotLoaded"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "GlobalData:MovesUpdate:3:NotAWholeNumber:\"abc\""));
}

}  // namespace
}  // namespace level_test
