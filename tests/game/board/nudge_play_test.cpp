// The nudge of a landing shot's neighbours, played with real shots through the puzzle scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/board/play_support.h"

namespace {

using board_play::KeepAShotLoaded;

bool Linked(const Bubble* a, const Bubble* b) {
  return std::any_of(a->linkedBubbles.begin(), a->linkedBubbles.end(),
                     [b](const engine::Ref<Bubble>& n) { return n.get() == b; });
}

// Two shots land beside one bubble a frame apart, inside each other's nudge: the bubble ends on
// its own cell, not where the first nudge had pushed it when the second began.
TEST(NudgePlay, OverlappingNudgesOfOneNeighbourEndOnItsCell) {
  PuzzleRig rig({"3 3 3 3 3 3 3 3 3 3 3 3", ". . . . . 1"});
  KeepAShotLoaded(rig);
  BubbleBoard* board = rig.board();
  Bubble* target = rig.At(5, 9);
  ASSERT_NE(target, nullptr);
  const engine::Vector3 home = board->CellCentre(5, 9, target->transform()->localPosition().z);
  ASSERT_EQ(target->transform()->localPosition(), home);

  // From below on either side, both flying at the target's centre.
  const engine::Vector3 at = target->transform()->position();
  Bubble* shots[2];
  for (int side = 0; side < 2; ++side) {
    const engine::Vector3 from = at + engine::Vector3{side == 0 ? -0.45f : 0.45f, -1.5f, 0};
    const float angle = std::atan2(at.y - from.y, at.x - from.x) * 57.29578f;
    shots[side] = rig.Launch(side == 0 ? 0 : 2, from, GameplayController::GetVelocity(angle));
  }
  ASSERT_TRUE(rig.StepUntilLanded());
  ASSERT_TRUE(Linked(shots[0], target));
  ASSERT_TRUE(Linked(shots[1], target));
  EXPECT_NE(target->transform()->localPosition(), home);  // the nudges are under way

  rig.StepSeconds(1.0f);
  EXPECT_EQ(rig.At(5, 9), target);
  EXPECT_EQ(target->transform()->localPosition(), home);
}

}  // namespace
