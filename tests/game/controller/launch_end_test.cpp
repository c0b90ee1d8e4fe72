// Every launch ends and gives input back: after a death touch whose defeat the player withdraws,
// for a release level with the launcher or below it, for a flight that never meets anything, and
// for a multi-shot launch whose first landing asks the board to glide while others still fly.
#include <gtest/gtest.h>

#include <cmath>

#include "game/aim/arrow_controller.h"
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"

namespace {

using aim_support::Launcher;
using aim_support::Toward;
namespace in = input_driver;

class LaunchEndTest : public aim_support::TutorialWaitsReset {};

// Steps until the launcher holds a bubble at rest; null after `frames`.
Bubble* Ready(PuzzleRig& rig, int frames = 240) {
  for (int i = 0; i < frames; ++i) {
    GameplayController* c = rig.controller();
    Bubble* b = c->_loadedBubble.get();
    if (b && !b->isMoving && !c->isThrowing && c->shootDelay <= 0) return b;
    rig.Step();
  }
  return nullptr;
}

// A press and release at a world point, through the pointer, and the throw's wind-up.
void Release(PuzzleRig& rig, engine::Vector3 at) {
  in::Press(at);
  rig.Step();
  in::Release(at);
  rig.Step();
  rig.StepSeconds(0.3f);
}

void Tap(PuzzleRig& rig, const engine::GameObject* button) {
  const engine::Vector3 at = button->transform()->position();
  in::Press(at);
  rig.Step();
  in::Release(at);
  rig.Step();
}

TEST_F(LaunchEndTest, AfterADeathTouchAndTheOfferTakenTheNextReleaseShoots) {
  // Only death bubbles where the shot lands; the kid far to the side keeps the level open.
  PuzzleRig rig({"0/51 . . 13 13 13 13 13 13 . . ."}, {.moves = 1});
  GameplayController* c = rig.controller();
  MnProject* p = rig.project();
  ASSERT_TRUE(Ready(rig));
  Release(rig, Toward(c, 90));
  ASSERT_EQ(p->countBubbleThrow, 1);
  ASSERT_TRUE(rig.StepUntilLanded());

  rig.StepSeconds(0.9f);
  ASSERT_TRUE(c->gameEnded) << "the death touch ends the game";
  rig.StepSeconds(2.5f);
  ASSERT_TRUE(p->menu10ExtraBubble->Value());
  const engine::GameObject* accept = engine::GameObject::Find("Accept");
  ASSERT_TRUE(accept);
  Tap(rig, accept);
  rig.Step(2);
  ASSERT_FALSE(c->gameEnded);
  EXPECT_FALSE(c->isShooting);

  ASSERT_TRUE(Ready(rig));
  Release(rig, Toward(c, 60));
  EXPECT_EQ(p->countBubbleThrow, 2);
  EXPECT_FALSE(c->_flyingBubbles.empty());
}

TEST_F(LaunchEndTest, AimsBelowTheMinimumElevationAreRaisedToIt) {
  PuzzleRig rig({"0 1 2 3"});
  const GameplayController* c = rig.controller();
  const float low = GameplayController::kMinAimElevation;
  ASSERT_GT(low, 0.0f);
  const struct {
    float toward;
    float aim;
  } cases[] = {{0, low},           {180, 180 - low}, {-30, low}, {-150, 180 - low}, {-90, low},
               {low / 2, low},     {180 - low / 2, 180 - low},   {45, 45},          {90, 90},
               {135, 135},         {low, low}};
  for (const auto& k : cases) {
    EXPECT_NEAR(c->AimAngle(Toward(c, k.toward)), k.aim, 1e-3f) << k.toward;
  }
  // Exactly at the launcher's height, as a whole-pixel row can give.
  const engine::Vector3 from = Launcher(c);
  EXPECT_FLOAT_EQ(c->AimAngle(from + engine::Vector3{1, 0, 0}), low);
  EXPECT_FLOAT_EQ(c->AimAngle(from + engine::Vector3{-1, 0, 0}), 180 - low);
}

TEST_F(LaunchEndTest, AReleaseAtTheLauncherHeightRisesAndLands) {
  for (const float side : {1.0f, -1.0f}) {
    PuzzleRig rig({"0 1 2 3 0 1 2 3 0 1 2 3"});
    GameplayController* c = rig.controller();
    Bubble* shot = Ready(rig);
    ASSERT_TRUE(shot);
    Release(rig, Launcher(c) + engine::Vector3{side * 1.5f, 0, 0});
    ASSERT_TRUE(shot->isMoving) << side;
    EXPECT_GT(shot->velocity.y, 0.0f) << side;
    EXPECT_NEAR(c->_shootArrow->transform()->eulerAngles().z, 90, 1e-3f);
    // At the lowest aim a shot crosses the field in a few seconds.
    ASSERT_TRUE(rig.StepUntilLanded(6 * 60)) << side;
    EXPECT_FALSE(shot->isForceKill) << side;
  }
}

TEST_F(LaunchEndTest, AFlightThatMeetsNothingFallsOutAfterItsBound) {
  PuzzleRig rig({"0/51 1 2 3"});
  GameplayController* c = rig.controller();
  // Level, below the field: it would bounce between the walls for ever.
  Bubble* shot = rig.Launch(1, Launcher(c) + engine::Vector3{0, 0.5f, 0}, {0.25f, 0});
  rig.Step(Bubble::kMaxFlightSteps - 2);
  ASSERT_TRUE(shot->isMoving) << "the bound is not reached yet";
  ASSERT_TRUE(rig.StepUntilLanded(5));
  EXPECT_TRUE(shot->isForceKill);
  EXPECT_EQ(rig.board()->_lastFlyingBubble.get(), shot);
  rig.StepSeconds(1);
  EXPECT_FALSE(c->isShooting);
}

TEST_F(LaunchEndTest, OneCopyFallingOutKeepsTheLaunchUntilTheLastLands) {
  // A kid to free keeps the level in play after the turn.
  PuzzleRig rig({"0/51 1 2 3 0 1 2 3 0 1 2 3"});
  GameplayController* c = rig.controller();
  // Slow: it lands long after the other falls out.
  Bubble* up = rig.Launch(1, Launcher(c), {0, 0.03f});
  Bubble* down = rig.Launch(2, Launcher(c), {0, -0.25f});
  for (int i = 0; i < 60 && !down->isForceKill; ++i) rig.Step();
  ASSERT_TRUE(down->isForceKill);
  ASSERT_TRUE(up->isMoving);
  EXPECT_TRUE(c->isShooting) << "a copy is still in flight";
  ASSERT_TRUE(rig.StepUntilLanded());
  rig.StepSeconds(2);
  EXPECT_FALSE(c->isShooting);
}

// A rainbow shot's turn asks for a second, empty pass while its glides run; it does not keep the
// launch open.
TEST_F(LaunchEndTest, ARainbowTurnEndsTheLaunch) {
  // Four rows hang below the top wall, so the shot lands below it and no out glide runs.
  PuzzleRig rig({"0/51 0 1 1 2 2 0 0 1 1 2 2", " 1 1 2 2 0 0 1 1 2 2 0", "2 2 0 0 1 3 2 2 0 0 1 1",
                 " 0 0 1 1 2 2 0 0 1 1 2"});
  GameplayController* c = rig.controller();
  rig.Shoot(3, 90, 16);
  ASSERT_TRUE(rig.StepUntilLanded());
  rig.StepSeconds(4);
  EXPECT_FALSE(rig.board()->IsMoving());
  EXPECT_FALSE(c->gameEnded);
  EXPECT_FALSE(c->isShooting);
}

// A fire shot landing above the top wall asks for the out glide while a second shot of the same
// launch still flies; the second's landing asks for the fit. The glides run one after another.
TEST_F(LaunchEndTest, ScrollRequestsOfOneLaunchRunOneAfterAnother) {
  PuzzleRig rig({"3/51 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1"});
  GameplayController* c = rig.controller();
  BubbleBoard* board = rig.board();
  const float start = board->transform()->position().y;
  // A slow glide, so that the second shot lands during the first.
  board->movingspeed = 0.003f;
  rig.Shoot(1, 90, 1);
  // Low and slow: it lands well after the fire shot.
  Bubble* late = rig.Shoot(2, 12);
  engine::Ref<Bubble> victim = rig.At(5, 9);
  ASSERT_TRUE(victim);

  bool outSeen = false;
  float lowest = start;
  int frames = 0;
  for (; frames < 30 * 60; ++frames) {
    rig.Step();
    outSeen = outSeen || GameplayController::WAIT_TO_KILL;
    lowest = std::min(lowest, board->transform()->position().y);
    if (!late->isMoving && !board->IsMoving() && !board->needUpdateMoving && !GameplayController::WAIT_TO_KILL &&
        !c->isShooting)
      break;
  }
  ASSERT_LT(frames, 30 * 60) << "the glides never settled";
  EXPECT_TRUE(outSeen);
  EXPECT_LT(lowest, start);
  EXPECT_FLOAT_EQ(board->transform()->position().y, board->FitDestination());
  EXPECT_FALSE(board->needMovingBack);
  EXPECT_FALSE(board->isMovingBack);
  EXPECT_FLOAT_EQ(board->distance, 0.0f);
  EXPECT_TRUE(!victim || victim->markedToKill) << "the held pops played";
}

}  // namespace
