// The board's glide after turns played with real shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/board/play_support.h"

namespace {

using board_play::BoardHeight;
using board_play::KeepAShotLoaded;

TEST(ScrollPlay, AfterAPopTheBoardWaitsForTheEffectsThenFits) {
  PuzzleRig rig({"3/51 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2 2 2 2 2 2 2"});
  KeepAShotLoaded(rig);
  BubbleBoard* board = rig.board();
  const float start = BoardHeight(rig);
  rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  rig.Step();  // the pass: 13 pops, 0.26 s of effects; two rows are left, so the field hangs
  EXPECT_TRUE(board->IsMoving());
  EXPECT_NEAR(board->movingDelay, 0.26f, 1e-5);
  rig.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(BoardHeight(rig), start);
  rig.StepSeconds(2.0f);
  EXPECT_FALSE(board->IsMoving());
  EXPECT_FLOAT_EQ(BoardHeight(rig), GameplayController::TopLimit);
  EXPECT_FALSE(rig.controller()->isShooting);
  EXPECT_FLOAT_EQ(board->movingDelay, 0.0f);
}

// A fire shot landing above the top wall: the board glides down by the overshoot with the pops
// held, comes back after the effects' time plus 0.3 s, then fits.
TEST(ScrollPlay, AnElementShotAboveTheTopWallGoesOutAndBack) {
  PuzzleRig rig({"3/51 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1"});
  KeepAShotLoaded(rig);
  BubbleBoard* board = rig.board();
  GameplayController* c = rig.controller();
  const float start = BoardHeight(rig);
  rig.Shoot(1, 90, 1);
  ASSERT_TRUE(rig.StepUntilLanded());
  const float overshoot = board->distance;
  ASSERT_GT(overshoot, 0.0f);
  engine::Ref<Bubble> victim = rig.At(5, 9);
  ASSERT_TRUE(victim);

  std::vector<float> heights;
  std::vector<bool> held;
  std::vector<bool> popsWaiting;
  for (int i = 0; i < 200; ++i) {
    rig.Step();
    heights.push_back(BoardHeight(rig));
    held.push_back(GameplayController::WAIT_TO_KILL);
    popsWaiting.push_back(!c->KillList.empty());
  }
  // Out at 0.03 a frame, the pops held the whole way.
  std::size_t out = 0;
  while (out < held.size() && held[out]) ++out;
  const int outFrames = static_cast<int>((overshoot + 0.0299f) / 0.03f);
  EXPECT_EQ(static_cast<int>(out), outFrames);
  for (std::size_t i = 0; i < out; ++i) EXPECT_TRUE(popsWaiting[i]) << i;
  EXPECT_FALSE(popsWaiting[out]);
  EXPECT_FLOAT_EQ(heights[out], start - overshoot);
  // Held at the far point for movingDelay (0.65 for fire) + 0.3 s, then back and a fit in place.
  std::size_t low = out;
  while (low < heights.size() && heights[low] == heights[out]) ++low;
  EXPECT_NEAR(static_cast<float>(low - out), (0.65f + 0.3f) * 60, 3);
  EXPECT_FLOAT_EQ(*std::max_element(heights.begin() + low, heights.end()), start);
  // Two rows are left: the fit hangs the field from the top limit.
  EXPECT_FLOAT_EQ(heights.back(), GameplayController::TopLimit);
  EXPECT_FALSE(board->IsMoving());
  EXPECT_FLOAT_EQ(board->distance, 0.0f);
  EXPECT_FALSE(c->isShooting);
  // Popped once the hold ended.
  EXPECT_TRUE(!victim || victim->markedToKill);
}

}  // namespace
