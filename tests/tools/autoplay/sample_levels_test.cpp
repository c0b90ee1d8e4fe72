// Every tenth level of the committed content is won by the automatic player with the committed
// moves (seed 1, as the calibration played them), and wins with at least the two stars its
// thresholds were measured for. Shards of seven levels run as separate tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/board/grid.h"
#include "game/level/global_data.h"
#include "tools/autoplay/player.h"

namespace autoplay {
namespace {

constexpr int kShardLevels = 7;

class SampleLevels : public ::testing::TestWithParam<int> {};

TEST_P(SampleLevels, EveryTenthLevelIsWonWithItsCommittedMoves) {
  for (int i = 0; i < kShardLevels; ++i) {
    const int level = 10 * (GetParam() * kShardLevels + i + 1);
    SCOPED_TRACE("level " + std::to_string(level));
    const PlayResult r = PlayLevel(level, {.seed = 1});
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.won) << "shots " << r.shots << ", score " << r.score;
    EXPECT_GE(r.stars, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SampleLevels, ::testing::Range(0, 560 / 10 / kShardLevels));

// The first level that shows each late mechanic is won the same way: cannons firing, death
// bubbles, the lantern drain, question bubbles, kinds drawn at the start, element bubbles on the
// board, metal, spikes and lantern signs.
TEST(LateMechanics, TheFirstLevelOfEachIsWonThroughThePointer) {
  struct Case {
    const char* name;
    bool (*has)(int id, int sub);
  };
  const Case cases[] = {
      {"question", [](int id, int) { return id == 26; }},
      {"random", [](int id, int) { return std::find(kRandomKindIds.begin(), kRandomKindIds.end(), id) != kRandomKindIds.end(); }},
      {"cannon", [](int id, int) { return id == 78; }},
      {"death", [](int id, int) { return id == 13; }},
      {"lantern drain", [](int id, int) { return id == 64; }},
      {"fire", [](int id, int) { return id == 5; }},
      {"water", [](int id, int) { return id == 6; }},
      {"vine", [](int id, int) { return id == 7; }},
      {"sun", [](int id, int) { return id == 8; }},
      {"metal", [](int id, int) { return id == 10; }},
      {"spike", [](int id, int) { return id == 11; }},
      {"lantern sign", [](int, int sub) { return sub == MapData::kLanternFillSubID; }},
  };
  GlobalData::Reset();
  GlobalData::LoadLevelData();
  const auto records = GlobalData::PreloadedMapData;
  for (const Case& k : cases) {
    int first = 0;
    for (const auto& [level, record] : records) {
      const bool shows = std::any_of(record.bubbleData.begin(), record.bubbleData.end(),
                                     [&](const auto& b) { return k.has(b[MapData::kTypeID], b[MapData::kSubID]); });
      if (shows) {
        first = level;
        break;
      }
    }
    SCOPED_TRACE(std::string(k.name) + " at level " + std::to_string(first));
    ASSERT_GT(first, 0) << "no level shows it";
    const PlayResult r = PlayLevel(first, {.seed = 1});
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.won) << "shots " << r.shots << ", score " << r.score;
  }
}

// Hints that hold aiming back until the player swaps or spends the lantern they filled: the
// player does what they ask, and the level is still won.
TEST(TutorialRequests, LevelsWhoseHintsWaitForASwapOrALanternAreWon) {
  GlobalData::Reset();
  GlobalData::LoadTutorial();
  const std::vector<TutorialItem> hints = GlobalData::lstTutorial;
  std::vector<std::pair<int, DismissMethod>> levels;
  for (const TutorialItem& h : hints) {
    if (h.dismissMethod == DismissMethod::swapClick || h.dismissMethod == DismissMethod::laternToFill)
      levels.emplace_back(10 * (h.world - 1) + h.level, h.dismissMethod);
  }
  ASSERT_GE(levels.size(), 5u);
  for (const auto& [level, method] : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const PlayResult r = PlayLevel(level, {.seed = 1});
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.won) << "shots " << r.shots;
    // The lantern hint shows after the first shot; a level won by that shot never needs it.
    if (method == DismissMethod::laternToFill && r.shots > 1) {
      const bool element = std::any_of(r.log.begin(), r.log.end(), [](const ShotReport& s) { return s.kind.effect > 0; });
      EXPECT_TRUE(element) << "no shot carried the lantern's part";
    }
  }
}

}  // namespace
}  // namespace autoplay
