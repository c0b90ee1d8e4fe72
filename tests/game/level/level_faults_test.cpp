/*
 * Feeds damaged and extreme level files to the loader and checks both the outcome and the log. The
 * table-driven test writes a faulty level 2 between two good neighbours, runs
 * GlobalData::LoadLevelData and expects only level 2 to be left out, with a report naming the
 * place and the reason. The other tests call MapData::LoadData directly, to show that the largest
 * allowed numbers load and that one pass reports several faults. Each test starts from GoodLevel
 * and changes only what it is about, and a LogSink must be alive before the load for its reports
 * to be seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_support.h"

namespace level_test {
namespace {

using engine::LogSink;
using engine::LogType;

class LevelFaultTest : public AssetsFixture {};

// Each faulty file of level 2 is reported by file and attribute; levels 1 and 3 still load.
TEST_F(LevelFaultTest, FaultyFileIsReportedAndTheOthersLoad) {
  struct Case {
    const char* name;
    std::function<std::string()> text;  // empty: no file
    const char* report;
  };
  // Turns a change to the "Level" object into a function that gives the file's text. The change is
  // captured by value because the returned function outlives this call. Each call starts from a
  // fresh GoodLevel, so changes never add up between cases.
  auto with = [](std::function<void(Json&)> change) {
    return [change] {
      Json doc = GoodLevel();
      change(doc["Level"]);
      return doc.dump();
    };
  };
  // Far longer than the 400 characters allowed for a log entry below, so the report has to give
  // the value's size in place of its full text.
  const std::string huge(5000, '7');
  // Each report is matched as a part of a log entry. Entries such as "NotJson:" end at the colon,
  // which leaves the parser's own wording free to change.
  const Case cases[] = {
      {"missing file", [] { return std::string(); }, "Level_1_2:Missing"},
      {"not JSON", [] { return std::string("{\"Level\": {"); }, "Level_1_2:NotJson:"},
      {"trailing text", [] { return GoodLevel().dump() + " x"; }, "Level_1_2:NotJson:"},
      {"no Level object", [] { return std::string("{\"level\": {}}"); }, "Level_1_2:Level:NoLevelObject"},
      {"Level not an object", [] { return std::string("{\"Level\": []}"); }, "Level_1_2:Level:NoLevelObject"},
      {"root an array", [] { return std::string("[1]"); }, "Level_1_2:Level:NoLevelObject"},
      {"missing star", with([](Json& l) { l.erase("@star2"); }), "Level_1_2:@star2:Missing"},
      {"missing gift text", with([](Json& l) { l.erase("@giftBubbleDatabase"); }), "Level_1_2:@giftBubbleDatabase:Missing"},
      {"missing forced", with([](Json& l) { l.erase("@forcedSecondBubble"); }), "Level_1_2:@forcedSecondBubble:Missing"},
      {"number not text", with([](Json& l) { l["@remainingBubble"] = 30; }), "Level_1_2:@remainingBubble:NotText"},
      {"bad integer", with([](Json& l) { l["@star1"] = "12a"; }), "Level_1_2:@star1:NotAnInteger:\"12a\""},
      {"bad number", with([](Json& l) { l["@bombFill"] = "0,5x"; }), "Level_1_2:@bombFill:NotANumber:\"0,5x\""},
      {"short cannon text", with([](Json& l) { l["@cannonFreq"] = "1,2,3,4,5"; }), "Level_1_2:@cannonFreq:Entries:5"},
      {"short cannon colour", with([](Json& l) { l["@cannonRedChance"] = ""; }), "Level_1_2:@cannonRedChance:Entries:1"},
      {"bad cannon range", with([](Json& l) { l["@cannonRange"] = "1,2,x,4,5,6"; }),
       "Level_1_2:@cannonRange:Entry2:NotAnInteger:\"x\""},
      {"short random text", with([](Json& l) { l["@randomRedChance"] = "0"; }),
       "Level_1_2:@randomRedChance:Entries:1:Pink:2"},
      {"missing random text", with([](Json& l) { l.erase("@randomPinkChance"); }), "Level_1_2:@randomPinkChance:Missing"},
      {"no bubble list", with([](Json& l) { l.erase("Bubble"); }), "Level_1_2:Bubble:Missing"},
      {"bubble list not an array", with([](Json& l) { l["Bubble"] = Bubble(0, 0, 0); }), "Level_1_2:Bubble:NotAnArray"},
      {"bubble not an object", with([](Json& l) { l["Bubble"][0] = "0"; }), "Level_1_2:Bubble[0]:NotAnObject"},
      {"bubble lacks column", with([](Json& l) { l["Bubble"][1].erase("@grid_x"); }), "Level_1_2:Bubble[1]:@grid_x:Missing"},
      {"bubble bad kind", with([](Json& l) { l["Bubble"][2]["@typeID"] = "red"; }),
       "Level_1_2:Bubble[2]:@typeID:NotAnInteger:\"red\""},
      {"huge value", with([huge](Json& l) { l["@star3"] = huge; }), "(5000 bytes)"},
      {"line break in value", with([](Json& l) { l["@star3"] = "1\nMapData:LoadData:forged"; }), "\"1\\nMapData"},
      // Numbers the game cannot play: each is refused by attribute before the board sees it.
      {"no moves", with([](Json& l) { l["@remainingBubble"] = "0"; }), "Level_1_2:@remainingBubble:OutOfRange:0:Moves:1..999"},
      {"endless moves", with([](Json& l) { l["@remainingBubble"] = "10000"; }),
       "Level_1_2:@remainingBubble:OutOfRange:10000:Moves:1..999"},
      {"largest int moves", with([](Json& l) { l["@remainingBubble"] = "2147483647"; }),
       "Level_1_2:@remainingBubble:OutOfRange:2147483647"},
      {"row far above the grid", with([](Json& l) { l["Bubble"][2]["@grid_y"] = "2147483647"; }),
       "Level_1_2:Bubble[2]:@grid_y:Row:2147483647:Rows:0..99"},
      {"lowest int row", with([](Json& l) { l["Bubble"][2]["@grid_y"] = "-2147483648"; }),
       "Level_1_2:Bubble[2]:@grid_y:Row:-2147483648:Rows:0..99"},
      {"row one past the last", with([](Json& l) { l["Bubble"][2]["@grid_y"] = "100"; }),
       "Level_1_2:Bubble[2]:@grid_y:Row:100:Rows:0..99"},
      {"negative column", with([](Json& l) { l["Bubble"][0]["@grid_x"] = "-1"; }),
       "Level_1_2:Bubble[0]:@grid_x:UnshiftedRow:Column:-1:Columns:0..11"},
      {"column past a shifted row", with([](Json& l) { l["Bubble"][2]["@grid_x"] = "11"; }),
       "Level_1_2:Bubble[2]:@grid_x:ShiftedRow:Column:11:Columns:0..10"},
      {"largest int column", with([](Json& l) { l["Bubble"][0]["@grid_x"] = "2147483647"; }),
       "Level_1_2:Bubble[0]:@grid_x:UnshiftedRow:Column:2147483647"},
      {"more bubbles than cells", with([](Json& l) {
         // Keeps every added bubble on a legal cell, so that only the count is at fault: i = 13
         // gives column 1, row 2. The rows are even, 0 to 98, where all 12 columns exist. With the
         // three bubbles of GoodLevel the list comes to 1203.
         for (int i = 0; i < 1200; ++i) l["Bubble"].push_back(Bubble(i % 12, 2 * (i / 12 % 50), 1));
       }),
       "Level_1_2:Bubble:Count:1203:Max:1150"},
  };
  for (const auto& c : cases) {
    // Without the reset, levels 1 and 3 of the previous case would still be loaded and hide a
    // failure in this one.
    GlobalData::Reset();
    PutLevel(1, GoodLevel());
    PutLevel(3, GoodLevel());
    const std::string text = c.text();
    // The file of the previous case is still there. It has to go first, or the case with no text
    // would load that one and not find the file missing.
    engine::FileIO::Delete(root_ + "/" + MapData::ResourcePath(2) + ".json");
    if (!text.empty()) PutLevel(2, text);

    // A new sink for each case, so a report from an earlier case cannot satisfy this one.
    LogSink sink;
    GlobalData::LoadLevelData();
    EXPECT_TRUE(GlobalData::PreloadedMapData.contains(1)) << c.name;
    EXPECT_FALSE(GlobalData::PreloadedMapData.contains(2)) << c.name;
    EXPECT_TRUE(GlobalData::PreloadedMapData.contains(3)) << c.name;
    EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << c.name;
    for (const auto& e : sink.Entries()) {
      // The good neighbours must not be blamed. The colon belongs to the search: without it,
      // Level_1_1 would also match Level_1_10 and the like.
      EXPECT_EQ(e.text.find("Level_1_1:"), std::string::npos) << c.name << ": " << e.text;
      EXPECT_EQ(e.text.find("Level_1_3:"), std::string::npos) << c.name << ": " << e.text;
      EXPECT_LT(e.text.size(), 400u) << c.name;
      // A line break inside a value must be written in escaped form, or text from a level file
      // could pass for a log line of its own.
      EXPECT_EQ(e.text.find('\n'), std::string::npos) << c.name;
    }
  }
}

// The edges of the playable ranges load.
TEST_F(LevelFaultTest, LargestPlayableNumbersLoad) {
  Json doc = GoodLevel();
  doc["Level"]["@remainingBubble"] = "999";
  doc["Level"]["Bubble"].push_back(Bubble(10, 99, 1));  // the last row is shifted: column 10 is its last
  doc["Level"]["Bubble"].push_back(Bubble(11, 98, 2));
  PutLevel(4, doc);
  MapData m;
  LogSink sink;
  // Loading checks numbers, not the board as a whole: a top row of 99 is odd, which CheckLevel
  // would report as map-size-even, yet it loads here.
  ASSERT_TRUE(m.LoadData(4));
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  EXPECT_EQ(m.moves, 999);
  EXPECT_EQ(m.mapSizeY, 99);

  // A full grid of the last row number is the largest list.
  Json full = GoodLevel();
  // Even rows hold 12 cells and odd rows 11, so rows 0 to 99 give 50 * 12 + 50 * 11 = 1150,
  // exactly the largest list allowed.
  full["Level"]["Bubble"] = Json::array();
  for (int y = 0; y <= 99; ++y)
    for (int x = 0; x <= (y % 2 == 1 ? 10 : 11); ++x) full["Level"]["Bubble"].push_back(Bubble(x, y, 1));
  ASSERT_EQ(full["Level"]["Bubble"].size(), 1150u);
  PutLevel(5, full);
  ASSERT_TRUE(m.LoadData(5));
  // The record is the one filled by level 4 above, so the exact size also shows that a second load
  // replaces the old list and does not add to it.
  EXPECT_EQ(m.bubbleData.size(), 1150u);
}

// Reading must go on after a fault, so that one run names all that is wrong with a file, both on
// the level and inside a bubble.
TEST_F(LevelFaultTest, EveryMissingAttributeOfAFileIsNamed) {
  Json doc = GoodLevel();
  doc["Level"].erase("@star1");
  doc["Level"].erase("@fireFill");
  doc["Level"]["Bubble"][0].erase("@dataValue");
  PutLevel(4, doc);
  LogSink sink;
  MapData m;
  EXPECT_FALSE(m.LoadData(4));
  // The exact count also rules out follow-on reports, such as a second one for the same missing
  // attribute.
  EXPECT_EQ(sink.Count(LogType::Exception), 3u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MapData:LoadData:levels/json/Level_1_4:@star1:Missing"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MapData:LoadData:levels/json/Level_1_4:@fireFill:Missing"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MapData:LoadData:levels/json/Level_1_4:Bubble[0]:@dataValue:Missing"));
}

}  // namespace
}  // namespace level_test
