/*
 * Turns level JSON into MapData and checks both the fields and the logged faults. A test varies a
 * well-formed document, writes it with PutLevel, has LoadData read it back by level number, and
 * compares the result. Where reports matter, a LogSink is created before the load and read after
 * it. The last test loads through GlobalData, whose levels are static state, so it depends on the
 * fixture's reset.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/random.h"
#include "level_support.h"

namespace level_test {
namespace {

using engine::LogSink;
using engine::LogType;

// Ten levels make a world, and both numbers start at 1: level 20 gives (20-1)/10+1 = 2 and
// (20-1)%10+1 = 10. Dividing 20 itself would wrongly give world 3.
TEST(LevelPathTest, WorldAndNumberOfLevel) {
  const std::pair<int, const char*> cases[] = {
      {1, "levels/json/Level_1_1"},   {10, "levels/json/Level_1_10"},  {11, "levels/json/Level_2_1"},
      {20, "levels/json/Level_2_10"}, {21, "levels/json/Level_3_1"},   {211, "levels/json/Level_22_1"},
      {559, "levels/json/Level_56_9"}, {560, "levels/json/Level_56_10"},
  };
  for (const auto& [level, path] : cases) EXPECT_EQ(MapData::ResourcePath(level), path) << level;
}

class LevelRecordTest : public AssetsFixture {};

TEST_F(LevelRecordTest, WellFormedFileFillsEveryField) {
  PutLevel(20, GoodLevel());
  LogSink sink;
  MapData m;
  ASSERT_TRUE(m.LoadData(20));
  EXPECT_TRUE(sink.Entries().empty());

  EXPECT_TRUE(m.isStartWithLeft);
  EXPECT_EQ(m.targets, (std::array<int, 3>{1000, 2000, 3000}));
  EXPECT_EQ(m.moves, 30);
  EXPECT_EQ(m.mapSizeY, 2);
  EXPECT_FLOAT_EQ(m.bombFill, 0.25f);
  EXPECT_FLOAT_EQ(m.horzFill, 0.5f);
  EXPECT_FLOAT_EQ(m.snakeFill, 0.125f);
  EXPECT_FLOAT_EQ(m.fireFill, 1.0f);
  EXPECT_EQ(m.forcedFirstBubble, 2);
  EXPECT_EQ(m.forcedSecondBubble, 69);
  EXPECT_EQ(m.target, 1);
  // {grid x, grid y, kind, subID, data value}, in file order.
  const std::vector<std::array<int, 5>> bubbles = {{0, 2, 0, 0, -1}, {1, 2, 1, 51, -1}, {4, 1, 3, 0, 7}};
  EXPECT_EQ(m.bubbleData, bubbles);
  // Record 1 fires blue only; the others fire nothing.
  const std::vector<std::vector<int>> canon = {{3, 2}, {3, 2, 0}, {4, 3}, {4, 3}, {5, 4}, {5, 4}};
  // A row holds the range and frequency of one cannon entry, then the colours whose chance is not
  // 0: entry 1 has range 3, frequency 2 and blue chance 5, which adds colour 0.
  EXPECT_EQ(m.canon, canon);
  const std::vector<std::vector<int>> random = {{70}, {1}};
  EXPECT_EQ(m.randomlist, random);
  EXPECT_TRUE(m.listY.empty());
  EXPECT_EQ(m.gift, "12|-1|1,1|51|0");
  EXPECT_EQ(m.cannonRange, "3,3,4,4,5,5");
  EXPECT_EQ(m.cannonFreq, "2,2,3,3,4,4");
  EXPECT_EQ(m.cannonBlueChance, "0,5,0,0,0,0");
  EXPECT_EQ(m.cannonPinkChance, "0,0,0,0,0,0");
  EXPECT_EQ(m.randomRedChance, "0,3");
  EXPECT_EQ(m.randomPinkChance, "1,0");
}

// mapSizeY is the highest grid y wherever it stands in the list. The target counts subtype 51
// across bubble types: three here, as the fourth has subtype 0.
TEST_F(LevelRecordTest, KidCountAndTopRowComeFromTheBubbleList) {
  Json doc = GoodLevel();
  doc["Level"]["Bubble"] = Json::array({Bubble(0, 2, 0, 51), Bubble(3, 7, 1, 51), Bubble(5, 5, 2, 51), Bubble(6, 5, 2)});
  PutLevel(1, doc);
  MapData m;
  ASSERT_TRUE(m.LoadData(1));
  EXPECT_EQ(m.target, 3);
  EXPECT_EQ(m.mapSizeY, 7);

  doc["Level"]["Bubble"] = Json::array({Bubble(4, 0, 0)});
  PutLevel(1, doc);
  // Loads into the same object, so the 7 and 3 of the first load must be replaced, not added to.
  ASSERT_TRUE(m.LoadData(1));
  EXPECT_EQ(m.mapSizeY, 0);  // a single row; rows below 0 are refused
  EXPECT_EQ(m.target, 0);
}

// Authored values 0 to 4, 69 and 70 are kept; 5, 68 and 71 lie just past them. Note that 4 is
// accepted but lies outside the drawn range.
TEST_F(LevelRecordTest, ForcedColoursOutsideTheKnownOnesAreDrawn) {
  struct Case {
    const char* authored;
    int kept;  // -2: drawn from 0..3
  };
  const Case cases[] = {{"0", 0},   {"3", 3},   {"4", 4},   {"69", 69}, {"70", 70},
                        {"5", -2}, {"68", -2}, {"71", -2}, {"-1", -2}, {"999", -2}};
  for (const auto& c : cases) {
    std::set<int> drawn;
    Json doc = GoodLevel();
    doc["Level"]["@forcedFirstBubble"] = c.authored;
    doc["Level"]["@forcedSecondBubble"] = c.authored;
    PutLevel(1, doc);
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
      // Seeded before the load because LoadData makes the draw. Eight seeds and two fields give
      // sixteen draws per case.
      engine::Random::InitState(seed);
      MapData m;
      ASSERT_TRUE(m.LoadData(1)) << c.authored;
      for (int forced : {m.forcedFirstBubble, m.forcedSecondBubble}) {
        if (c.kept == -2) {
          EXPECT_GE(forced, 0) << c.authored;
          EXPECT_LE(forced, 3) << c.authored;
          drawn.insert(forced);
        } else {
          EXPECT_EQ(forced, c.kept) << c.authored;
        }
      }
    }
    if (c.kept == -2) {
      // A fixed fallback such as 0 would pass the range check above; differing draws show that the
      // value is random.
      EXPECT_GT(drawn.size(), 1u) << c.authored;
    }
  }
  engine::Random::InitState(0);
}

// The pink text sets the number of lists: "1" beside a red "1,1,1" gives one list. Within it, red
// (1) comes before pink (70).
TEST_F(LevelRecordTest, ColourListsTakeEveryEntryButZero) {
  struct Case {
    const char* pink;
    const char* red;
    std::vector<std::vector<int>> lists;
  };
  const Case cases[] = {
      {"1,0", "0,3", {{70}, {1}}},
      {"0", "x", {{1}}},            // any text but "0" picks the colour
      {"0,0,0", "0,0,0", {{}, {}, {}}},
      {"1", "1,1,1", {{1, 70}}},   // longer texts than the pink one are fine
  };
  for (const auto& c : cases) {
    Json doc = GoodLevel();
    for (const char* name : {"@randomBlueChance", "@randomGreenChance", "@randomYellowChance", "@randomPurpleChance"}) {
      doc["Level"][name] = "0,0,0";
    }
    doc["Level"]["@randomPinkChance"] = c.pink;
    doc["Level"]["@randomRedChance"] = c.red;
    PutLevel(1, doc);
    MapData m;
    ASSERT_TRUE(m.LoadData(1)) << c.pink;
    EXPECT_EQ(m.randomlist, c.lists) << c.pink;
  }
}

// The first bubble on a cell wins and the load still succeeds. A cell is x and y together, so
// (3,4) and (2,6) stay although they share a coordinate with (2,4).
TEST_F(LevelRecordTest, SecondBubbleOnACellIsReportedAndLeftOut) {
  Json doc = GoodLevel();
  doc["Level"]["Bubble"] =
      Json::array({Bubble(2, 4, 0), Bubble(3, 4, 1), Bubble(2, 4, 3, 51), Bubble(2, 6, 1), Bubble(2, 4, 2)});
  PutLevel(7, doc);
  LogSink sink;
  MapData m;
  ASSERT_TRUE(m.LoadData(7));
  const std::vector<std::array<int, 5>> kept = {{2, 4, 0, 0, -1}, {3, 4, 1, 0, -1}, {2, 6, 1, 0, -1}};
  EXPECT_EQ(m.bubbleData, kept);
  EXPECT_EQ(m.target, 0);  // the kid of the left-out bubble does not count
  EXPECT_EQ(sink.Count(LogType::Exception), 2u);
  // Indexes count positions in the file, not kept bubbles, and both duplicates point back to the
  // one that stayed.
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MapData:LoadData:levels/json/Level_1_7:Bubble[2]:Cell:2,4:FirstAt:Bubble[0]"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MapData:LoadData:levels/json/Level_1_7:Bubble[4]:Cell:2,4:FirstAt:Bubble[0]"));
}

TEST_F(LevelRecordTest, LoadingAllLevelsRunsOnce) {
  PutLevel(1, GoodLevel());
  PutLevel(560, GoodLevel());
  {
    LogSink sink;
    GlobalData::LoadLevelData();
    EXPECT_EQ(sink.Count(LogType::Exception), 558u);  // one per missing file
  }
  EXPECT_TRUE(GlobalData::DataLoaded);
  ASSERT_EQ(GlobalData::PreloadedMapData.size(), 2u);
  EXPECT_EQ(GlobalData::PreloadedMapData.at(560).moves, 30);

  Json changed = GoodLevel();
  changed["Level"]["@remainingBubble"] = "5";
  PutLevel(560, changed);
  PutLevel(2, changed);
  LogSink sink;
  // Another read would give level 560 five moves and add level 2. The empty log also shows that
  // the 558 missing files were not tried again.
  GlobalData::LoadLevelData();
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_EQ(GlobalData::PreloadedMapData.size(), 2u);
  EXPECT_EQ(GlobalData::PreloadedMapData.at(560).moves, 30);
}

}  // namespace
}  // namespace level_test
