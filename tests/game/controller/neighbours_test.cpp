// What the board asks of the booster bar and the lantern bar while it builds and plays a level.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "game/booster/booster_manager.h"
#include "game/controller/game_manager.h"
#include "game/lantern/bottle.h"
#include "game/support/puzzle_rig.h"

namespace {

TEST(NeighboursTest, LevelHazardsShowTheirCounterBoosters) {
  struct Case {
    const char* row;
    std::set<int> shown;
  };
  for (const Case& k : {Case{"0 1", {}}, Case{"13 0", {13}}, Case{"64 0/14", {14, 64}}, Case{"13 64 0/14", {13, 14, 64}}}) {
    PuzzleRig rig({k.row});
    EXPECT_EQ(BoosterManager::ins->activeAntiBoosters, k.shown) << k.row;
  }
}

TEST(NeighboursTest, DrainEmptiesOnlyTheLanternsTheLevelUses) {
  MapData m = PuzzleRig::MakeRecord({"0"});
  m.bombFill = 0.2f;
  m.snakeFill = 0.2f;
  PuzzleRig rig(m);
  Bottle* bottle = Bottle::ins.get();
  bottle->SetFills({1, 1, 1, 1});
  Bottle::DrainLanterns();
  EXPECT_EQ(bottle->drainCount, 1);
  rig.StepSeconds(0.5f);
  EXPECT_GT(bottle->Fill(1), 0);  // 0.02 every 0.02 s: about a second from full
  rig.StepSeconds(1.5f);
  // Blue and yellow are not used by the level.
  EXPECT_EQ(bottle->Fills(), (std::array<float, 4>{1, 0, 1, 0}));
}

}  // namespace
