// Touch aiming: the pointer read each frame, the three touch phases and the aim lines they turn.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/input.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"

namespace {

using aim_support::FillLauncher;
using aim_support::Launcher;
using aim_support::Toward;
namespace in = input_driver;

class AimTouchTest : public aim_support::TutorialWaitsReset {};

float LineAngle(const ArrowController* line) { return line->transform()->eulerAngles().z; }

TEST_F(AimTouchTest, AimAngleAndDirectionIndex) {
  struct Case {
    float angle;
    int index;
  };
  for (const Case& k : {Case{90, 2}, Case{84.9f, 3}, Case{85, 2}, Case{105, 2}, Case{105.1f, 1}, Case{170, 1},
                        Case{10, 3}, Case{-60, 3}}) {
    EXPECT_EQ(GameplayController::GetStateIndex(k.angle), k.index) << k.angle;
  }
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  // A level or lower aim is raised to the minimum elevation on its side.
  const float low = GameplayController::kMinAimElevation;
  for (const auto& [toward, aim] : {std::pair{90.0f, 90.0f}, {30.0f, 30.0f}, {150.0f, 150.0f}, {0.0f, low},
                                    {-60.0f, low}, {-120.0f, 180 - low}}) {
    EXPECT_NEAR(c->AimAngle(Toward(c, toward)), aim, 1e-3f) << toward;
  }
}

TEST_F(AimTouchTest, BranchAnglesStayBetween20And160) {
  struct Case {
    float angle, first, second;
  };
  for (const Case& k : {Case{150, 160, 120}, Case{40, 70, 20}, Case{90, 120, 60}, Case{130, 160, 100},
                        Case{50, 80, 20}, Case{-60, -30, 20}}) {
    EXPECT_FLOAT_EQ(GameplayController::GetArrow1Angle(k.angle), k.first) << k.angle;
    EXPECT_FLOAT_EQ(GameplayController::GetArrow2Angle(k.angle), k.second) << k.angle;
  }
  // A touch turns both branch lines by that rule.
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  FillLauncher(c);
  c->CreateBranchArrow();
  for (const Case& k : {Case{150, 160, 120}, Case{40, 70, 20}}) {
    c->TouchBegan(Toward(c, k.angle));
    EXPECT_NEAR(LineAngle(c->_shootArrow.get()), k.angle, 1e-3f);
    EXPECT_NEAR(LineAngle(c->_shootArrow1.get()), k.first, 1e-3f) << k.angle;
    EXPECT_NEAR(LineAngle(c->_shootArrow2.get()), k.second, 1e-3f) << k.angle;
    EXPECT_NEAR(c->_shootArrow1->lastAngle, k.first, 1e-3f) << "recomputed at the begin";
  }
}

TEST_F(AimTouchTest, AimFollowsTheFingerAndLinesAreRecomputedOncePerFrame) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  FillLauncher(c);
  ArrowController* line = c->_shootArrow.get();
  EXPECT_FALSE(line->gameObject()->activeSelf());

  in::Touch(0, engine::TouchPhase::Began, Toward(c, 100));
  rig.Step();
  EXPECT_TRUE(line->gameObject()->activeSelf());
  EXPECT_EQ(c->SHOOT_COUNT, 1);
  EXPECT_TRUE(c->_usingArrow);
  EXPECT_EQ(c->stateIdx, 2);
  EXPECT_EQ(c->curIdx, 2);
  // Once at the begin in the plain form, once by the frame's refresh.
  EXPECT_EQ(line->updates, 2);
  EXPECT_TRUE(line->highlightVisible);

  c->_arrowUpgraded = true;
  in::Touch(0, engine::TouchPhase::Moved, Toward(c, 60));
  rig.Step();
  EXPECT_NEAR(LineAngle(line), 60, 1e-3f);
  EXPECT_EQ(c->stateIdx, 3);
  EXPECT_EQ(line->updates, 3);
  EXPECT_TRUE(line->lastUpgraded);
  rig.Step();  // no move, no recompute
  EXPECT_EQ(line->updates, 3);

  // Out of the play area the lines hide; back in they show again.
  in::Touch(0, engine::TouchPhase::Moved, Launcher(c) + engine::Vector3{3.5f, 2, 0});
  rig.Step();
  EXPECT_FALSE(c->_displayingArrow);
  EXPECT_FALSE(line->highlightVisible);
  in::Touch(0, engine::TouchPhase::Moved, Toward(c, -30, 0.8f));  // below the launcher, still inside
  rig.Step();
  EXPECT_TRUE(line->highlightVisible);
  EXPECT_NEAR(LineAngle(line), GameplayController::kMinAimElevation, 1e-3f) << "raised to the lowest aim";
}

TEST_F(AimTouchTest, EndOutsideThePlayAreaCancelsTheAim) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  Bubble* loaded = FillLauncher(c);
  in::Touch(0, engine::TouchPhase::Began, Toward(c, 60));
  rig.Step();
  in::Touch(0, engine::TouchPhase::Ended, Launcher(c) + engine::Vector3{3.5f, 2, 0});
  rig.Step();
  EXPECT_FALSE(c->_usingArrow);
  EXPECT_FALSE(c->isThrowing);
  EXPECT_FALSE(c->_shootArrow->highlightVisible);
  EXPECT_NEAR(LineAngle(c->_shootArrow.get()), 90, 1e-3f);
  rig.StepSeconds(1);
  EXPECT_EQ(c->_loadedBubble.get(), loaded);
  EXPECT_FALSE(loaded->isMoving);
  EXPECT_EQ(rig.project()->countBubbleThrow, 0);
}

TEST_F(AimTouchTest, BeginInTheSwapAreaSwapsAndDoesNotAim) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  // The loaded bubble's own collider lies at the same point; the area is still found.
  FillLauncher(c);
  in::Press(Launcher(c));
  rig.Step();
  EXPECT_TRUE(c->bubbleSwapping);
  EXPECT_EQ(c->SHOOT_COUNT, 0);
  EXPECT_FALSE(c->_usingArrow);
  EXPECT_FALSE(c->_shootArrow->gameObject()->activeSelf());
  in::Release(Launcher(c));
  rig.Step();
  // During the swap a tap in the play area does nothing either.
  in::Press(Toward(c, 90));
  rig.Step();
  EXPECT_EQ(c->SHOOT_COUNT, 0);
  EXPECT_FALSE(c->_usingArrow);

  // Without a waiting bubble there is nothing to swap.
  c->bubbleSwapping = false;
  c->_waitingBubble = nullptr;
  c->TouchBegan(Launcher(c));
  EXPECT_FALSE(c->bubbleSwapping);
}

// A tap on the swap area between the release and the launch would swap the slots under the
// throw: the shot would leave from the middle of the swap, without the loaded bubble's part.
TEST_F(AimTouchTest, ASwapTapWhileTheThrowWaitsIsRefused) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  Bubble* loaded = FillLauncher(c);
  loaded->effectID = 16;
  const engine::Vector3 start = Launcher(c);
  in::Press(Toward(c, 90));
  rig.Step();
  in::Release(Toward(c, 90));
  rig.Step();
  ASSERT_TRUE(c->isThrowing);
  ASSERT_FALSE(c->isShooting);
  in::Press(Launcher(c));
  rig.Step();
  EXPECT_FALSE(c->bubbleSwapping);
  in::Release(Launcher(c));
  rig.StepSeconds(0.25f);
  ASSERT_FALSE(c->_flyingBubbles.empty());
  const Bubble* shot = c->_flyingBubbles.front().get();
  EXPECT_EQ(shot, loaded);
  EXPECT_EQ(shot->effectID, 16);
  EXPECT_NEAR(shot->transform()->position().x, start.x, 0.3f);
}

TEST_F(AimTouchTest, BeginIsIgnoredWhileSomethingElseHoldsTheInput) {
  struct Case {
    const char* what;
    void (*set)(GameplayController*, MnProject*);
  };
  const Case cases[] = {
      {"menu open", [](GameplayController*, MnProject* p) { p->menuCount->Value(1); }},
      {"shot under way", [](GameplayController* c, MnProject*) { c->isShooting = true; }},
      {"tutorial waits for a click", [](GameplayController*, MnProject*) { TutorialController::isWaitingClick = true; }},
      {"tutorial waits for a swap", [](GameplayController*, MnProject*) { TutorialController::isWaitingSwap = true; }},
      {"tutorial waits for coins", [](GameplayController*, MnProject*) { TutorialController::isWaitingCoin = true; }},
      {"tutorial waits for lanterns", [](GameplayController*, MnProject*) { TutorialController::FillLantern = 1; }},
  };
  for (const Case& k : cases) {
    PuzzleRig rig({"0 1 2 3"});
    GameplayController* c = rig.controller();
    FillLauncher(c);
    k.set(c, rig.project());
    in::Press(Toward(c, 90));
    rig.Step();
    EXPECT_EQ(c->SHOOT_COUNT, 0) << k.what;
    EXPECT_FALSE(c->_usingArrow) << k.what;
    EXPECT_FALSE(c->_shootArrow->gameObject()->activeSelf()) << k.what;
    // Only the click wait is used up by the touch.
    EXPECT_FALSE(TutorialController::isWaitingClick) << k.what;
    Clear();
  }
}

TEST_F(AimTouchTest, MousePathTakesPrecedenceOverTouches) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  in::Press(Toward(c, 60));
  rig.Step();
  EXPECT_EQ(c->SHOOT_COUNT, 1);
  // Button held: a touch that begins elsewhere is not read.
  in::Touch(0, engine::TouchPhase::Began, Toward(c, 120));
  rig.Step();
  EXPECT_EQ(c->SHOOT_COUNT, 1);
  EXPECT_NEAR(LineAngle(c->_shootArrow.get()), 60, 1e-3f);
  // The mouse moves: followed, and the touch moving meanwhile is not.
  in::MoveTo(Toward(c, 70));
  in::Touch(0, engine::TouchPhase::Moved, Toward(c, 130));
  rig.Step();
  EXPECT_NEAR(LineAngle(c->_shootArrow.get()), 70, 1e-3f);
  // Released: touches are read again.
  in::Release(Toward(c, 70));
  rig.Step();
  EXPECT_EQ(c->SHOOT_COUNT, 1);
  in::Touch(1, engine::TouchPhase::Began, Toward(c, 120));
  rig.Step();
  EXPECT_EQ(c->SHOOT_COUNT, 2);
  EXPECT_NEAR(LineAngle(c->_shootArrow.get()), 120, 1e-3f);
}

}  // namespace
