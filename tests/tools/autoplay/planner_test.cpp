// The planner's choice on boards whose best shot is known: kids before pops, no loss when a safe
// shot exists, and the same choice for the same model.
#include <gtest/gtest.h>

#include <array>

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

TEST(Planner, SpendsOnlyFullSpendableLanternsAndOnlyWhereThePartClearsMore) {
  // Pairs that no plain green shot can pop: any element part clears more.
  const BoardModel base = ModelOf({"0 0 1 1 2 2 0 0 1 1 2 2", " 1 1 2 2 0 0 1 1 2 2 0", "2 2 0 0 1 3 2 2 0 0 1 1"},
                                  {3, 0}, std::nullopt);
  const Plan plain = ChooseShot(base, {.lookahead = false, .spend = false});
  ASSERT_TRUE(plain.valid);
  const auto clears = [](const Plan& p) { return p.outcome.popped.size() + p.outcome.dropped.size(); };
  struct Case {
    const char* name;
    std::array<ModelLantern, 4> lanterns;
    int allowedBits;  // the bits the plan may spend; 0 when it must spend none
  };
  const Case cases[] = {
      {"none full", {{{1, 0.99f, true}, {2, 0.5f, true}, {4, 0, true}, {8, 0.998f, true}}}, 0},
      {"full but already spent", {{{1, 1, false}, {2, 1, false}, {4, 0, true}, {8, 0, true}}}, 0},
      {"red full", {{{1, 1, true}, {2, 0.5f, true}, {4, 0, true}, {8, 0, true}}}, 1},
      {"red and blue full", {{{1, 1, true}, {2, 1, true}, {4, 0, true}, {8, 0.5f, true}}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardModel m = base;
    m.lanterns = c.lanterns;
    const Plan plan = ChooseShot(m, {.lookahead = false});
    ASSERT_TRUE(plan.valid);
    EXPECT_EQ(plan.lanternBits & ~c.allowedBits, 0);
    EXPECT_EQ(plan.kind.effect, plan.lanternBits);
    EXPECT_EQ(plan.booster, -1);
    if (c.allowedBits == 0) {
      EXPECT_EQ(plan.kind, plain.kind);
      EXPECT_EQ(plan.angle, plain.angle);
    } else {
      EXPECT_NE(plan.lanternBits, 0);
      EXPECT_GT(clears(plan), clears(plain));
      EXPECT_FALSE(plan.swap);
    }
  }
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
