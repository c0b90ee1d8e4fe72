// Real shots on small boards in the puzzle scene, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/platform/physics2d.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/support/puzzle_rig.h"

namespace {

bool Holds(const std::vector<engine::Ref<Bubble>>& list, const Bubble* b) {
  return std::any_of(list.begin(), list.end(), [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
}

bool Links(const Bubble* a, const Bubble* b) { return Holds(a->linkedBubbles, b) && Holds(b->linkedBubbles, a); }

const char* kFullRow = "1 1 1 1 1 1 1 1 1 1 1 1";

TEST(FlightShot, StraightShotSnapsUnderTheRowAndTheTurnFollows) {
  PuzzleRig rig({kFullRow});
  BubbleBoard* board = rig.board();
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(shot);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_EQ(shot->_positionY, 9);
  EXPECT_EQ(rig.At(shot->_positionX, 9), shot);
  EXPECT_TRUE(Holds(board->_bubbleList, shot));
  EXPECT_FALSE(shot->isMoving);
  EXPECT_EQ(shot->transform()->parent(), board->transform());
  EXPECT_EQ(shot->transform()->localPosition(), board->CellCentre(shot->_positionX, 9, -0.5f));
  // A shifted row under an unshifted one: the cells x and x + 1 above.
  EXPECT_TRUE(Links(shot, rig.At(shot->_positionX, 10)));
  EXPECT_TRUE(Links(shot, rig.At(shot->_positionX + 1, 10)));
  EXPECT_EQ(board->_lastFlyingBubble.get(), shot);
  EXPECT_TRUE(board->needUpdateBoard);
  rig.Step();
  EXPECT_FALSE(board->needUpdateBoard);  // the turn pass ran
  EXPECT_EQ(shot->gameObject()->GetComponent<engine::CircleCollider2D>(), nullptr);
  EXPECT_EQ(shot->gameObject()->GetComponent<engine::Rigidbody2D>(), nullptr);
}

TEST(FlightShot, ShotOffTheSideWallLandsOnTheBoard) {
  PuzzleRig rig({kFullRow});
  Bubble* shot = rig.Shoot(2, 160);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_TRUE(shot->metWall);
  EXPECT_EQ(rig.At(shot->_positionX, shot->_positionY), shot);
  EXPECT_FALSE(shot->isForceKill);
}

// A flat bumper sends a straight shot back down; below the board it falls out and pops.
TEST(FlightShot, BumperSendsTheShotBackAndItFallsOut) {
  PuzzleRig rig({"22 22 22 22 22 22 22 22 22 22 22 22"});
  GameplayController* c = rig.controller();
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_TRUE(shot->isBounced);
  EXPECT_LT(shot->velocity.y, 0);
  EXPECT_TRUE(shot->isForceKill);
  EXPECT_FALSE(Holds(rig.board()->_bubbleList, shot));
  EXPECT_TRUE(Holds(c->KillList, shot) || shot->markedToKill);
}

TEST(FlightShot, ShotBesideSpikesOnlyPopsItself) {
  PuzzleRig rig({"11 11 11 11 11 11 11 11 11 11 11 11"});
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  BubbleBoard* board = rig.board();
  EXPECT_TRUE(Holds(board->_nextProcessList, shot));
  int marked = 0;
  for (const auto& r : shot->linkedBubbles) marked += r && r->markedToKill ? 1 : 0;
  EXPECT_EQ(marked, 2);
  rig.Step();
  EXPECT_TRUE(shot->markedToKill);
}

TEST(FlightShot, TwoLanternDrainsBesideTheShotDrainOnce) {
  PuzzleRig rig({"64 64 64 64 64 64 64 64 64 64 64 64"});
  Bottle* bottle = Bottle::ins.get();
  ASSERT_TRUE(bottle);
  const int before = bottle->drainCount;
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_EQ(shot->linkedBubbles.size(), 2u);
  EXPECT_EQ(bottle->drainCount, before + 1);
}

// Death bubbles without a normal colour beside the shot start their routine; the turn waits.
TEST(FlightShot, ShotBesideOnlyDeathBubblesLeavesTheTurnWaiting) {
  PuzzleRig rig({"13 13 13 13 13 13 13 13 13 13 13 13"});
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_EQ(rig.board()->_lastFlyingBubble.get(), nullptr);
  EXPECT_TRUE(Holds(rig.board()->_bubbleList, shot));
}

// Bumper 34 in column 0 of an odd row, beside the left wall: the shot goes into the cell below.
TEST(FlightShot, WallCornerBumperPutsTheShotBelowIt) {
  PuzzleRig rig({kFullRow, "34"});
  BubbleBoard* board = rig.board();
  Bubble* bumper = rig.At(0, 9);
  ASSERT_TRUE(bumper);
  ASSERT_EQ(bumper->ID, 34);
  // From below and a little left of the bumper, straight up along the wall.
  const engine::Vector3 from = bumper->transform()->position() - engine::Vector3(0.1f, 0.7f, 0);
  Bubble* shot = rig.Launch(2, from, {0, 0.2f});
  ASSERT_TRUE(rig.StepUntilLanded(60));
  EXPECT_EQ(rig.At(0, 8), shot);
  EXPECT_TRUE(Holds(board->_bubbleList, shot));
  EXPECT_TRUE(shot->isBounced);
  EXPECT_EQ(shot->velocity, engine::Vector2(0, 0.2f));  // attached at once, not turned
}

}  // namespace
