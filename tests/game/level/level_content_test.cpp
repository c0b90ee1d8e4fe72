// The committed level files and tutorial list: they keep every rule, load, bring one mechanic in
// at a time, and are exactly what the generator makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/storage.h"
#include "game/board/grid.h"
#include "game/bubble/bubble.h"
#include "game/level/global_data.h"
#include "game/level/level_check.h"
#include "game/level/map_data.h"
#include "tools/level_gen/level_gen.h"

namespace level_test {
namespace {

// Built from the source tree's own path, so the tests read the committed assets and not a copy
// made elsewhere.
const std::string kAssets = std::string(TOVRIN_SOURCE_DIR) + "/assets";

// An unreadable file comes back as an empty string, the same as an empty file. Callers must tell
// the two from real text themselves: the rule test asserts that the text is not empty, and the
// generator test fails when it compares real output with nothing.
std::string Committed(const std::string& rel) {
  const auto text = engine::FileIO::ReadAllText(kAssets + "/" + rel);
  return text ? *text.value : std::string();
}

// The assets root and GlobalData are shared by the whole process, so the fixture sets the root,
// resets the data before each test and undoes both afterwards. Tests that need levels must call
// LoadLevelData themselves, as SetUp loads nothing.
class LevelContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetAssetsRoot(kAssets);
    GlobalData::Reset();
  }
  void TearDown() override {
    GlobalData::Reset();
    engine::Resources::SetAssetsRoot("");
  }
};

// Checks the raw text of each file with CheckLevel, which also covers rules about the board as a
// whole, such as bubbles held by nothing. A missing file ends the test at once, while a broken
// rule is recorded and the loop goes on, so one run names every faulty level.
TEST_F(LevelContentTest, EveryCommittedLevelKeepsEveryRule) {
  int faulty = 0;
  for (int level = 1; level <= GlobalData::kLevelCount; ++level) {
    const std::string text = Committed(level_gen::LevelFile(level));
    ASSERT_FALSE(text.empty()) << level;
    const auto problems = CheckLevel(text);
    if (!problems.empty()) {
      ++faulty;
      // Only the first problem of a level is printed, so further ones may show up once that one is
      // gone.
      ADD_FAILURE() << "level " << level << ": " << problems[0].rule << " " << problems[0].where << " "
                    << problems[0].detail;
    }
  }
  EXPECT_EQ(faulty, 0);
}

TEST_F(LevelContentTest, GlobalDataLoadsEveryLevelAndTheTutorialList) {
  // The sink must exist before the two loads, since their faults are logged and not returned. A
  // faulty level is also left out of PreloadedMapData, which the size check below catches.
  engine::LogSink sink;
  GlobalData::LoadLevelData();
  GlobalData::LoadTutorial();
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
  ASSERT_EQ(GlobalData::PreloadedMapData.size(), static_cast<std::size_t>(GlobalData::kLevelCount));
  for (const auto& [level, m] : GlobalData::PreloadedMapData) {
    EXPECT_GE(m.target, 1) << level;
    // mapSizeY is the number of the top row counted from 0, not a count of rows. Odd rows are
    // shifted and hold 11 columns, so an even number gives the board a full, unshifted top row of
    // 12.
    EXPECT_EQ(m.mapSizeY % 2, 0) << level;
    EXPECT_GT(m.moves, 0) << level;
    // The comparisons are strict, so two equal thresholds fail as well as two in the wrong order.
    EXPECT_LT(m.targets[0], m.targets[1]) << level;
    EXPECT_LT(m.targets[1], m.targets[2]) << level;
  }
  EXPECT_FALSE(GlobalData::lstTutorial.empty());
}

// The launcher deals only colours that are on the board, so a lock of a colour the board lacks
// could never open.
TEST_F(LevelContentTest, EveryLockHasAColourOfTheBoard) {
  GlobalData::LoadLevelData();
  for (const auto& [level, m] : GlobalData::PreloadedMapData) {
    // The set is filled in a pass of its own because a lock may stand in the list before the only
    // bubble of its colour. It takes colours from the kind field alone, so a colour found only
    // inside locks does not count as being on the board.
    std::set<int> colours;
    for (const auto& b : m.bubbleData)
      if (Bubble::IsNormalID(b[MapData::kTypeID])) colours.insert(b[MapData::kTypeID]);
    for (const auto& b : m.bubbleData) {
      const int data = b[MapData::kDataValue];
      // A lock whose inner value is not a plain colour, such as a random kind, is passed over, as
      // its colour is not known from the file.
      if (Bubble::IsLockID(b[MapData::kTypeID]) && Bubble::IsNormalID(data)) {
        EXPECT_TRUE(colours.contains(data)) << "level " << level << " lock colour " << data;
      }
    }
  }
}

// The comparison is by bytes, so a change in number format, spacing or attribute order fails as
// surely as a moved bubble. After a deliberate change to the generator, the committed files have
// to be written again.
TEST_F(LevelContentTest, GeneratorGivesTheCommittedBytes) {
  // The first world, the world that brings pink in, and the last one.
  for (const int world : {1, 23, 56}) {
    for (int n = 1; n <= 10; ++n) {
      // A world has ten levels: world 23 with n = 1 gives 10 * 22 + 1 = 221, the level where pink
      // first appears.
      const int level = 10 * (world - 1) + n;
      EXPECT_EQ(level_gen::WriteLevelText(level_gen::GenerateLevel(level)), Committed(level_gen::LevelFile(level)))
          << level;
    }
  }
  EXPECT_EQ(level_gen::WriteTutorialList(), Committed(level_gen::kTutorialFile));
}

// Guards against generator output that depends on anything but level and seed, such as state left
// by an earlier call. Seed 8 must also pass CheckLevel, so the rules hold by construction and not
// just for the committed files.
TEST_F(LevelContentTest, SameSeedSameBytesOtherSeedOtherLevel) {
  for (const int level : {1, 137, 560}) {
    const std::string a = level_gen::WriteLevelText(level_gen::GenerateLevel(level, 7));
    EXPECT_EQ(a, level_gen::WriteLevelText(level_gen::GenerateLevel(level, 7))) << level;
    EXPECT_NE(a, level_gen::WriteLevelText(level_gen::GenerateLevel(level, 8))) << level;
    EXPECT_TRUE(CheckLevel(level_gen::WriteLevelText(level_gen::GenerateLevel(level, 8))).empty()) << level;
  }
}

// Writes a generated record, reads it back and compares the main fields one by one, so that a
// failure names the field that was lost.
TEST_F(LevelContentTest, WrittenTextReadsBackToTheSameRecord) {
  for (const int level : {1, 45, 131, 333, 560}) {
    const MapData made = level_gen::GenerateLevel(level);
    const std::string text = level_gen::WriteLevelText(made);
    MapData read;
    std::vector<LevelProblem> problems;
    ASSERT_TRUE(read.Read(text, problems)) << level;
    EXPECT_EQ(read.bubbleData, made.bubbleData) << level;
    EXPECT_EQ(read.targets, made.targets) << level;
    EXPECT_EQ(read.moves, made.moves) << level;
    EXPECT_EQ(read.mapSizeY, made.mapSizeY) << level;
    EXPECT_EQ(read.target, made.target) << level;
    // The fill passes through decimal text, so it is compared with a small tolerance.
    EXPECT_FLOAT_EQ(read.bombFill, made.bombFill) << level;
    EXPECT_EQ(read.forcedFirstBubble, made.forcedFirstBubble) << level;
    // Writing the record a second time covers the written fields not compared above: one that is
    // dropped or altered by Read changes the text.
    EXPECT_EQ(level_gen::WriteLevelText(read), text) << level;
  }
}

// What a level holds, by the categories the levels bring in one at a time.
bool HasKind(const MapData& m, std::initializer_list<int> kinds) {
  // Looks at the bubble's own kind only. A kind held as the inner value of a lock or chain does
  // not count here, unlike in HasColour and HasRandom.
  return std::any_of(m.bubbleData.begin(), m.bubbleData.end(), [&](const auto& b) {
    return std::find(kinds.begin(), kinds.end(), b[MapData::kTypeID]) != kinds.end();
  });
}
bool HasSub(const MapData& m, int sub) {
  return std::any_of(m.bubbleData.begin(), m.bubbleData.end(), [&](const auto& b) { return b[MapData::kSubID] == sub; });
}
// Counts the inner value as well as the kind, so a lock with purple (69) inside already brings
// purple into the level, even with no purple bubble on the board.
bool HasColour(const MapData& m, int colour) {
  return std::any_of(m.bubbleData.begin(), m.bubbleData.end(), [&](const auto& b) {
    return b[MapData::kTypeID] == colour || b[MapData::kDataValue] == colour;
  });
}
bool HasRandom(const MapData& m) {
  return std::any_of(m.bubbleData.begin(), m.bubbleData.end(), [](const auto& b) {
    const auto& ids = kRandomKindIds;
    // A random kind may be the bubble itself or the inner colour of a lock, so both fields are
    // searched.
    return std::find(ids.begin(), ids.end(), b[MapData::kTypeID]) != ids.end() ||
           std::find(ids.begin(), ids.end(), b[MapData::kDataValue]) != ids.end();
  });
}

// For each thing, finds the lowest level that contains it and demands that this is the planned
// level, that a hint is shown there and that no other thing starts there. Moving a mechanic
// therefore means changing the levels, the tutorial list and this table together.
TEST_F(LevelContentTest, EachThingFirstAppearsAloneWithItsHint) {
  GlobalData::LoadLevelData();
  GlobalData::LoadTutorial();
  ASSERT_EQ(GlobalData::PreloadedMapData.size(), static_cast<std::size_t>(GlobalData::kLevelCount));
  struct Thing {
    const char* name;
    int firstLevel;
    std::function<bool(const MapData&)> in;
  };
  // A row with several kinds is met by any one of them. The lanterns are recognised by a fill
  // value above zero, since they are level settings and not bubbles.
  const Thing things[] = {
      {"kids", 1, [](const MapData& m) { return m.target > 0; }},
      {"plus two", 11, [](const MapData& m) { return HasSub(m, 15); }},
      {"minus two", 21, [](const MapData& m) { return HasSub(m, 14); }},
      {"red lantern", 31, [](const MapData& m) { return m.bombFill > 0; }},
      {"blue lantern", 33, [](const MapData& m) { return m.horzFill > 0; }},
      {"green lantern", 35, [](const MapData& m) { return m.snakeFill > 0; }},
      {"yellow lantern", 37, [](const MapData& m) { return m.fireFill > 0; }},
      {"locks", 41, [](const MapData& m) { return HasKind(m, {19, 20, 21, 44, 45, 46, 47, 48, 49}); }},
      {"chains", 51, [](const MapData& m) { return HasKind(m, {16, 17, 18, 35, 36, 37, 38, 39, 40}); }},
      {"clouds", 61, [](const MapData& m) { return HasKind(m, {63}); }},
      {"ice", 71, [](const MapData& m) { return HasKind(m, {12}); }},
      {"smoke", 81, [](const MapData& m) { return HasKind(m, {72, 73, 76, 77}); }},
      {"bumpers", 91, [](const MapData& m) { return HasKind(m, {22, 23, 29, 30, 33, 34, 41, 42, 43}); }},
      {"gifts", 101, [](const MapData& m) { return HasKind(m, {65, 66, 67, 68}); }},
      {"question", 111, [](const MapData& m) { return HasKind(m, {26}); }},
      {"random", 121, HasRandom},
      {"cannons", 131, [](const MapData& m) { return HasKind(m, {78, 79, 80, 81, 82, 83}); }},
      {"death", 141, [](const MapData& m) { return HasKind(m, {13}); }},
      {"lantern drain", 151, [](const MapData& m) { return HasKind(m, {64}); }},
      {"fire bubbles", 161, [](const MapData& m) { return HasKind(m, {5}); }},
      {"water bubbles", 163, [](const MapData& m) { return HasKind(m, {6}); }},
      {"vine bubbles", 165, [](const MapData& m) { return HasKind(m, {7}); }},
      {"sun bubbles", 167, [](const MapData& m) { return HasKind(m, {8}); }},
      {"metal", 171, [](const MapData& m) { return HasKind(m, {10}); }},
      {"spikes", 181, [](const MapData& m) { return HasKind(m, {11}); }},
      {"lantern fill", 191, [](const MapData& m) { return HasSub(m, 62); }},
      {"purple", 211, [](const MapData& m) { return HasColour(m, 69); }},
      {"pink", 221, [](const MapData& m) { return HasColour(m, 70); }},
  };
  std::set<int> hinted;
  for (const auto& t : GlobalData::lstTutorial) {
    // Only hints shown after the ready-go moment count. World and level are turned into the
    // running number used in the table: world 4, level 1 gives 10 * 3 + 1 = 31, the red lantern's
    // level.
    if (t.tutorialAppear == TutorialAppear::afterReadyGo) hinted.insert(10 * (t.world - 1) + t.level);
  }
  for (const auto& t : things) {
    // Zero is no level number, so a thing found nowhere fails the comparison below. Stopping at
    // the first match needs PreloadedMapData to be walked in ascending level order.
    int first = 0;
    for (const auto& [level, m] : GlobalData::PreloadedMapData) {
      if (t.in(m)) {
        first = level;
        break;
      }
    }
    EXPECT_EQ(first, t.firstLevel) << t.name;
    EXPECT_TRUE(hinted.count(t.firstLevel)) << t.name << " has no hint on level " << t.firstLevel;
  }
  // One new thing at a time: no two share the level that brings them in.
  std::set<int> firsts;
  // insert reports false for a number already in the set, so the second thing to claim a level is
  // the one named.
  for (const auto& t : things) EXPECT_TRUE(firsts.insert(t.firstLevel).second) << t.name << " shares its level";
}

TEST_F(LevelContentTest, LaterWorldsAskMore) {
  GlobalData::LoadLevelData();
  ASSERT_EQ(GlobalData::PreloadedMapData.size(), static_cast<std::size_t>(GlobalData::kLevelCount));
  struct Stats {
    double moves = 0, rows = 0, colours = 0, bubbles = 0;
  };
  // Averages over an inclusive range of levels, so that ranges of different length can be
  // compared. Colours are counted per level as distinct kinds placed on the board, without the
  // inner values.
  const auto stats = [](int firstLevel, int lastLevel) {
    Stats s;
    for (int level = firstLevel; level <= lastLevel; ++level) {
      const MapData& m = GlobalData::PreloadedMapData.at(level);
      std::set<int> colours;
      for (const auto& b : m.bubbleData) {
        const int k = b[MapData::kTypeID];
        if (k <= 3 || k == 69 || k == 70) colours.insert(k);
      }
      s.moves += m.moves;
      // Rows are numbered from 0, so a top row of 12 means 13 rows.
      s.rows += m.mapSizeY + 1;
      s.colours += static_cast<double>(colours.size());
      s.bubbles += static_cast<double>(m.bubbleData.size());
    }
    // Kept as a double so that the averages are not cut to whole numbers.
    const double n = lastLevel - firstLevel + 1;
    return Stats{s.moves / n, s.rows / n, s.colours / n, s.bubbles / n};
  };
  // Compares the first ten worlds with the last ten, 100 levels each.
  const Stats early = stats(1, 100), late = stats(461, 560);
  // The moves are what the automatic player needed, so they measure how much a level asks.
  EXPECT_GT(late.moves, early.moves * 1.5);
  EXPECT_GT(late.rows, early.rows + 4);
  EXPECT_GT(late.colours, early.colours + 0.8);
  // Within a world the last level asks more than the first, on most worlds: it holds more. (Its
  // moves say less here: they leave fewer spare shots towards a world's end.)
  int rising = 0;
  for (int world = 1; world <= 56; ++world) {
    // Pairs of levels smooth out a single odd one: for world 3 these are levels 21 and 22 against
    // 29 and 30.
    const Stats first = stats(10 * world - 9, 10 * world - 8), last = stats(10 * world - 1, 10 * world);
    rising += last.bubbles > first.bubbles;
  }
  // At least 35 of the 56 worlds must rise, so up to 21 may stay level or fall.
  EXPECT_GE(rising, 35);
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// A line holds a level number, its moves and three rising thresholds. Comments, also at the end of
// a line, and blank lines are skipped without a report. A bad line is reported and left out while
// the others are kept, so levels 3 and 560 survive here.
TEST(LevelTuningTest, ReadsGoodLinesReportsBadOnesAndWritesBack) {
  std::vector<std::string> problems;
  const auto table = level_gen::ReadTuning(
      "# comment\n3 24 900 1800 2600\n\n7 0 1 2 3\n8 20 500 400 900\n9 20 100 200 300 4\n560 12 10 20 30  # end\n",
      &problems);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(3).moves, 24);
  EXPECT_EQ(table.at(560).targets[2], 30);
  // Zero moves, thresholds out of order and a sixth number are each refused by line.
  EXPECT_EQ(problems.size(), 3u);
  EXPECT_EQ(level_gen::ReadTuning(level_gen::WriteTuning(table)).size(), 2u);
  // Writing, reading and writing again must settle on the same text, which also compares the
  // values that the size check above does not look at.
  EXPECT_EQ(level_gen::WriteTuning(level_gen::ReadTuning(level_gen::WriteTuning(table))), level_gen::WriteTuning(table));
}

TEST(LevelTuningTest, ATunedLevelTakesItsMovesAndThresholdsAndNothingElse) {
  // An empty table is passed explicitly, so the plain level has the moves and thresholds the
  // generator works out itself.
  const level_gen::TuningTable none;
  level_gen::TuningTable tuned{{5, {33, {100, 200, 300}}}};
  const MapData plain = level_gen::GenerateLevel(5, level_gen::kDefaultSeed, &none);
  MapData made = level_gen::GenerateLevel(5, level_gen::kDefaultSeed, &tuned);
  EXPECT_EQ(made.moves, 33);
  EXPECT_EQ(made.targets, (std::array<int, 3>{100, 200, 300}));
  // With the two tuned fields put back, the texts must match byte for byte. This fails if tuning
  // shifts the generator's random choices and so moves a bubble.
  made.moves = plain.moves;
  made.targets = plain.targets;
  EXPECT_EQ(level_gen::WriteLevelText(made), level_gen::WriteLevelText(plain));
}

}  // namespace
}  // namespace level_test
