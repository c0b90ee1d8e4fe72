// The planner's choice on boards whose best shot is known: kids before pops, no loss when a safe
// shot exists, and the same choice for the same model.
#include <gtest/gtest.h>

#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/board_model.h"
#include "tools/autoplay/planner.h"
#include "tools/autoplay/simulate.h"

namespace autoplay {
namespace {

BoardModel ModelOf(const std::vector<std::string>& rows, ShotKind loaded, std::optional<ShotKind> waiting) {
  PuzzleRig rig(rows, {.mapSizeY = 10});
  BoardModel m = *CaptureModel(*rig.controller());
  m.loaded = loaded;
  m.waiting = waiting;
  return m;
}

TEST(Planner, SwapsToFreeAKidRatherThanPopMore) {
  // Blue (1) frees the kid on the left; red (0) would pop the larger group on the right.
  const BoardModel m = ModelOf({"1 1/51 . . . . . 0 0 0 0 0", " 1 . . . . . . 0 0 0 0"}, {0, 0}, ShotKind{1, 0});
  const Plan plan = ChooseShot(m, {.lookahead = false});
  ASSERT_TRUE(plan.valid);
  EXPECT_TRUE(plan.swap);
  EXPECT_EQ(plan.kind, (ShotKind{1, 0}));
  EXPECT_EQ(plan.outcome.kids, 1);

  const Plan noSwap = ChooseShot(m, {.allowSwap = false, .lookahead = false});
  EXPECT_FALSE(noSwap.swap);
  EXPECT_GE(noSwap.outcome.popped.size(), 3u);
}

TEST(Planner, ASwapKeepsTheLanternPartInTheLauncher) {
  // The loaded red carries a vine part; the swap brings blue in with the vine still on it.
  const BoardModel m = ModelOf({"1 1/51 . . . . . 0 0 0 0 0", " 1 . . . . . . 0 0 0 0"}, {0, 4}, ShotKind{1, 0});
  const Plan plan = ChooseShot(m, {.lookahead = true});
  ASSERT_TRUE(plan.valid);
  if (plan.swap) EXPECT_EQ(plan.kind, (ShotKind{1, 4}));
  else EXPECT_EQ(plan.kind, (ShotKind{0, 4}));
  // Same colours in both slots: with a part loaded, a swap still changes nothing worth a tap.
  const BoardModel same = ModelOf({"0 0 0"}, {0, 4}, ShotKind{0, 0});
  EXPECT_FALSE(ChooseShot(same, {.lookahead = false}).swap);
}

TEST(Planner, TakesTheOneShotThatDoesNotWakeTheDeathBubbles) {
  const BoardModel m = ModelOf({"0 0 0 0 0 0 0 0 0 0 0 0", " 13 13 13 13 13 2 13 13 13 13 13"}, {2, 0}, std::nullopt);
  int deaths = 0;
  for (float a = 8; a <= 172; a += 0.5f) deaths += SimulateShot(m, {2, 0}, a).death ? 1 : 0;
  ASSERT_GT(deaths, 100);  // most lines end beside a death bubble
  const Plan plan = ChooseShot(m);
  ASSERT_TRUE(plan.valid);
  EXPECT_TRUE(plan.outcome.landed);
  EXPECT_FALSE(plan.outcome.death);
}

TEST(Planner, SameModelSameChoice) {
  const BoardModel m = ModelOf({"0 1 2 3 0 1 2 3 0 1 2 3", " 3 2 1 0 3 2 1 0 3 2 1", "0 0 . 1 1 . 2 2 . 3 3 ."}, {2, 0}, ShotKind{3, 0});
  const Plan first = ChooseShot(m);
  const BoardModel copy = m;
  const Plan second = ChooseShot(copy);
  ASSERT_TRUE(first.valid);
  EXPECT_EQ(first.angle, second.angle);
  EXPECT_EQ(first.swap, second.swap);
  EXPECT_EQ(first.outcome.cell, second.outcome.cell);
}

TEST(Planner, NothingLoadedNoPlan) {
  BoardModel m = ModelOf({"0 0 0"}, {0, 0}, std::nullopt);
  m.loaded.reset();
  EXPECT_FALSE(ChooseShot(m).valid);
}

}  // namespace
}  // namespace autoplay
