// The throw and the launch: a release throws the loaded bubble after its wind-up, the sun power
// splits two copies off, a refused launch leaves everything in place, and every shot ends.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/platform/physics2d.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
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

class ShotLaunchTest : public aim_support::TutorialWaitsReset {};

bool OnBoard(BubbleBoard* board, const Bubble* b) {
  for (const engine::Ref<Bubble>& x : *board->GetBubbleList()) {
    if (x.get() == b) return true;
  }
  return false;
}

TEST_F(ShotLaunchTest, ReleaseThrowsTheLoadedBubbleAfterItsWindUpAndItLands) {
  PuzzleRig rig({"0 1 2 3 0 1 2 3 0 1 2"});
  GameplayController* c = rig.controller();
  Bubble* loaded = FillLauncher(c, 1);
  engine::LogSink log;

  in::Press(Toward(c, 80));
  rig.Step();
  in::MoveTo(Toward(c, 95));
  rig.Step();
  in::Release(Toward(c, 95));
  rig.Step();
  EXPECT_TRUE(c->isThrowing);
  EXPECT_EQ(c->curState, 2);  // the throw pose
  rig.StepSeconds(0.15f);
  EXPECT_EQ(c->_loadedBubble.get(), loaded) << "still winding up";
  EXPECT_FALSE(log.Contains(engine::LogType::Log, "Sfx-Throw"));
  rig.StepSeconds(0.1f);
  EXPECT_FALSE(c->_loadedBubble);
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "Sfx-Throw"));
  EXPECT_EQ(rig.project()->countBubbleThrow, 1);
  EXPECT_TRUE(c->isShooting);
  EXPECT_EQ(c->State(), 102);
  EXPECT_FALSE(c->touchableArea->enabled());
  EXPECT_NEAR(c->_shootArrow->transform()->eulerAngles().z, 90, 1e-3f);
  EXPECT_TRUE(loaded->isMoving);
  const engine::Vector2 v = GameplayController::GetVelocity(95);
  EXPECT_NEAR(loaded->velocity.x, v.x, 1e-4f);
  EXPECT_NEAR(loaded->velocity.y, v.y, 1e-4f);

  // The flight is in the board's plane: the depth does not change.
  const float z = loaded->transform()->position().z;
  rig.Step(3);
  EXPECT_FLOAT_EQ(loaded->transform()->position().z, z);
  EXPECT_TRUE(rig.StepUntilLanded());
  EXPECT_TRUE(OnBoard(rig.board(), loaded));
  EXPECT_FALSE(c->isThrowing);  // 0.3 s after the launch
  EXPECT_EQ(rig.project()->countBubbleThrow, 1);
}

TEST_F(ShotLaunchTest, SunPowerLaunchesThreeBubblesAlongTheLines) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  Bubble* loaded = FillLauncher(c, 2);
  loaded->UpdateEffectID(8);
  loaded->AttachFire2(8);
  // A bend point at a bumper: the shot carries the small detector, and so do its copies.
  engine::DestroyImmediate(loaded->GetComponent<engine::Collider2D>());
  ArrowController::punchPosition = {1, 2, 0};
  c->CreateBranchArrow();
  engine::Ref<ArrowController> first = c->_shootArrow1;

  ASSERT_TRUE(c->ShootBubble(Toward(c, 150)));
  ASSERT_EQ(c->_flyingBubbles.size(), 3u);
  EXPECT_EQ(c->_flyingBubbles[0].get(), loaded);
  EXPECT_NEAR(first->transform()->eulerAngles().z, 160, 1e-3f);
  const float angles[] = {150, 160, 120};
  for (std::size_t i = 0; i < 3; ++i) {
    Bubble* b = c->_flyingBubbles[i].get();
    const engine::Vector2 v = GameplayController::GetVelocity(angles[i]);
    EXPECT_NEAR(b->velocity.x, v.x, 1e-4f) << i;
    EXPECT_NEAR(b->velocity.y, v.y, 1e-4f) << i;
    EXPECT_TRUE(b->isMoving) << i;
    EXPECT_EQ(b->ID, 2) << i;
    EXPECT_EQ(b->effectID, 8) << i;
    ASSERT_TRUE(b->sunPart) << i;
    EXPECT_NE(b->sunPart.get(), b->ShowingPart.get()) << i;
    auto* detector = b->GetComponent<engine::CircleCollider2D>();
    ASSERT_TRUE(detector) << i;
    EXPECT_FLOAT_EQ(detector->radius(), 0.15f);
    EXPECT_EQ(detector->offset(), (engine::Vector2{0, -0.01f}));
    EXPECT_EQ(b->transform()->position(), Launcher(c)) << i;
    if (i > 0) {
      EXPECT_EQ(b->transform()->parent(), nullptr) << "copies stand at the top level";
    }
  }
  EXPECT_FALSE(c->_shootArrow1);
  EXPECT_FALSE(c->_shootArrow2);
  EXPECT_FALSE(c->_loadedBubble);
  EXPECT_FLOAT_EQ(c->shootDelay, 0.5f);
  EXPECT_TRUE(c->NeedUpdateFlyingBubbles);
  ArrowController::punchPosition = {0, 0, 0};
  // The frame step starts every flight; each copy asks the controller about the walls.
  rig.Step();
  Bubble* copy = c->_flyingBubbles[1].get();
  const engine::Vector3 start = Launcher(c);
  EXPECT_NEAR(copy->transform()->position().y - start.y, GameplayController::GetVelocity(160).y * 1.2f, 1e-4f);
  rig.Step(20);
  EXPECT_TRUE(copy->metWall);
}

TEST_F(ShotLaunchTest, RefusedLaunchLeavesTheBubbleAndCountsNoThrow) {
  struct Case {
    const char* what;
    void (*set)(GameplayController*, Bubble*);
  };
  const Case cases[] = {
      {"nothing loaded", [](GameplayController* c, Bubble*) { c->_loadedBubble = nullptr; }},
      {"loaded bubble moving", [](GameplayController*, Bubble* b) { b->isMoving = true; }},
      // Longer than the throw below: the frame step counts it down.
      {"shot delay", [](GameplayController* c, Bubble*) { c->shootDelay = 5; }},
      {"board scrolling", [](GameplayController* c, Bubble*) { c->bubbleBoard->isMoving = true; }},
  };
  for (const Case& k : cases) {
    PuzzleRig rig({"0 1 2 3"});
    GameplayController* c = rig.controller();
    Bubble* loaded = FillLauncher(c);
    k.set(c, loaded);
    engine::Ref<Bubble> before = c->_loadedBubble;
    EXPECT_FALSE(c->ShootBubble(Toward(c, 90))) << k.what;
    EXPECT_FALSE(c->isShooting) << k.what;
    EXPECT_TRUE(c->_flyingBubbles.empty()) << k.what;
    EXPECT_TRUE(c->touchableArea->enabled()) << k.what;
    EXPECT_EQ(c->State(), 0) << k.what;
    EXPECT_EQ(c->_loadedBubble, before) << k.what;

    // Through the throw: the wind-up runs, no throw is counted. A release sets isThrowing,
    // which keeps the launcher from loading meanwhile.
    c->isThrowing = true;
    c->StartCoroutine(c->WaitThrow(Toward(c, 90)));
    rig.StepSeconds(0.6f);
    EXPECT_EQ(rig.project()->countBubbleThrow, 0) << k.what;
    EXPECT_TRUE(c->_flyingBubbles.empty()) << k.what;
  }
}

TEST_F(ShotLaunchTest, ShotAimedDownwardEnds) {
  // A kid to free keeps the level in play after the first turn.
  PuzzleRig rig({"0/51 1 2 3"});
  GameplayController* c = rig.controller();
  Bubble* loaded = FillLauncher(c);
  // An aim below the launcher is raised; a shot that heads down (after a bumper) falls out.
  ASSERT_TRUE(c->ShootBubble(Toward(c, -70)));
  EXPECT_GT(loaded->velocity.y, 0.0f);
  EXPECT_TRUE(rig.StepUntilLanded(300));
  EXPECT_FALSE(loaded->isForceKill);
  rig.StepSeconds(1);

  Bubble* down = rig.Launch(1, Launcher(c), GameplayController::GetVelocity(-70));
  EXPECT_TRUE(rig.StepUntilLanded(300));
  EXPECT_FALSE(down->isMoving);
  EXPECT_TRUE(down->isForceKill);
  EXPECT_EQ(rig.board()->_lastFlyingBubble.get(), down);
  rig.Step();  // the turn pass, and its glide ends the launch
  EXPECT_FALSE(c->isShooting);
}

}  // namespace
