// The random player's fixed sample: the first level of every bubble kind and accessory in the
// committed levels, on two seeds of careless hands, meets nothing a player would call broken;
// and the hands really do what the sample claims to cover.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level/global_data.h"
#include "tools/autoplay/random_player.h"

namespace autoplay {
namespace {

constexpr std::uint32_t kSeeds[] = {1, 2};

// The first level showing each kind and each accessory, and the first whose hint waits for a
// swap or for a lantern (the lanterns fill there): new kinds added to the levels join the sample
// by themselves.
std::vector<int> FirstLevelOfEachKind() {
  GlobalData::Reset();
  GlobalData::LoadLevelData();
  std::map<int, int> firstKind, firstSub;
  for (const auto& [level, record] : GlobalData::PreloadedMapData) {
    for (const auto& b : record.bubbleData) {
      firstKind.emplace(b[MapData::kTypeID], level);
      if (b[MapData::kSubID] >= 0) firstSub.emplace(b[MapData::kSubID], level);
    }
  }
  std::set<int> levels;
  for (const auto& m : {firstKind, firstSub})
    for (const auto& [kind, level] : m) levels.insert(level);
  GlobalData::LoadTutorial();
  std::map<DismissMethod, int> firstRequest;
  for (const TutorialItem& h : GlobalData::lstTutorial) {
    if (h.dismissMethod == DismissMethod::swapClick || h.dismissMethod == DismissMethod::laternToFill)
      firstRequest.emplace(h.dismissMethod, 10 * (h.world - 1) + h.level);
  }
  for (const auto& [method, level] : firstRequest) levels.insert(level);
  return {levels.begin(), levels.end()};
}

std::string Describe(const RandomPlayResult& r) {
  std::string text = r.won ? "won" : r.lost ? "lost" : "unfinished";
  text += " after " + std::to_string(static_cast<int>(r.seconds)) + " s, " + std::to_string(r.stats.launches) + " launches";
  for (const std::string& f : r.faults) text += "\n  " + f;
  return text;
}

// The sample is also worth what the hands did in it: every kind of careless input shows up, and
// spending is watched.
TEST(RandomSample, TheFirstLevelOfEachKindPlaysToItsEndWithoutFaults) {
  const std::vector<int> levels = FirstLevelOfEachKind();
  ASSERT_GE(levels.size(), 15u);
  RandomPlayStats total;
  for (const int level : levels) {
    for (const std::uint32_t seed : kSeeds) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      const RandomPlayResult r = PlayRandomLevel(level, {.seed = seed});
      ASSERT_TRUE(r.loaded);
      EXPECT_TRUE(r.faults.empty()) << Describe(r);
      EXPECT_TRUE(r.won || r.lost) << Describe(r);
      const RandomPlayStats& s = r.stats;
      for (auto [sum, one] : {std::pair{&total.levelAims, s.levelAims}, {&total.verticalAims, s.verticalAims},
                              {&total.belowAims, s.belowAims}, {&total.swapTaps, s.swapTaps},
                              {&total.boosterTaps, s.boosterTaps}, {&total.lanternTaps, s.lanternTaps},
                              {&total.panelTaps, s.panelTaps}, {&total.accepts, s.accepts}, {&total.declines, s.declines},
                              {&total.pauses, s.pauses}, {&total.tapsInMotion, s.tapsInMotion},
                              {&total.boostersSpent, s.boostersSpent}, {&total.lanternsSpent, s.lanternsSpent},
                              {&total.purchases, s.purchases}, {&total.boostersBought, s.boostersBought}})
        *sum += one;
    }
  }
  const std::map<std::string, int> covered{
      {"level aims", total.levelAims},       {"vertical aims", total.verticalAims},   {"aims below", total.belowAims},
      {"swap taps", total.swapTaps},         {"booster taps", total.boosterTaps},     {"lantern taps", total.lanternTaps},
      {"panel taps", total.panelTaps},       {"offers taken", total.accepts},         {"offers declined", total.declines},
      {"pauses", total.pauses},              {"taps in motion", total.tapsInMotion},  {"boosters spent", total.boostersSpent},
      {"lanterns spent", total.lanternsSpent}, {"boosters bought", total.boostersBought}};
  for (const auto& [name, count] : covered) EXPECT_GT(count, 0) << name;
}

// The same level and seed give the same game: a fault found once can be played again.
TEST(RandomPlayer, PlaysTheSameGameTwice) {
  const RandomPlayResult a = PlayRandomLevel(12, {.seed = 7});
  const RandomPlayResult b = PlayRandomLevel(12, {.seed = 7});
  EXPECT_EQ(a.seconds, b.seconds);
  EXPECT_EQ(a.stats.launches, b.stats.launches);
  EXPECT_EQ(a.stats.aims, b.stats.aims);
  EXPECT_EQ(a.faults, b.faults);
  EXPECT_EQ(a.won, b.won);
}

// A limit outlasted is reported with what the game was doing, and ends the game: a turn takes
// longer than 0.1 s, and the start phases refuse input for more than a second.
TEST(RandomPlayer, ReportsWhatOutlastsItsLimits) {
  struct Case {
    RandomPlayOptions options;
    const char* fault;
  };
  for (const Case& k : {Case{{.seed = 7, .launchLimit = 0.1f}, "not resolved after"},
                        Case{{.seed = 7, .inputLimit = 1}, "no input accepted for"}}) {
    SCOPED_TRACE(k.fault);
    const RandomPlayResult r = PlayRandomLevel(12, k.options);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find(k.fault), std::string::npos) << r.faults[0];
    EXPECT_NE(r.faults[0].find("isShooting"), std::string::npos) << r.faults[0];
    EXPECT_FALSE(r.won || r.lost);
  }
}

}  // namespace
}  // namespace autoplay
