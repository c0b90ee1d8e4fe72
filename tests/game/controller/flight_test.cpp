// The controller's side of a shot's flight: the step vector, the flight callback's five answers,
// the start of the flight routines and the side walls.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/device.h"
#include "engine/platform/physics2d.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

TEST(ControllerFlightTest, VelocityIsTheUnitDirectionOverFour) {
  struct Case {
    float angle;
    float x, y;
  };
  const float d = std::sqrt(0.5f) / 4;
  for (const Case& c : {Case{90, 0, 0.25f}, Case{0, 0.25f, 0}, Case{180, -0.25f, 0}, Case{45, d, d},
                        Case{135, -d, d}, Case{-90, 0, -0.25f}, Case{30, 0.2165064f, 0.125f}}) {
    const engine::Vector2 v = GameplayController::GetVelocity(c.angle);
    EXPECT_NEAR(v.x, c.x, 1e-6f) << c.angle;
    EXPECT_NEAR(v.y, c.y, 1e-6f) << c.angle;
  }
}

TEST(ControllerFlightTest, StartSetsWallsAndBubbleSizeFromTheScreen) {
  PuzzleRig rig({"0"});
  // 1080 x 1920 is wider than half its height: x = 0.5 x orthographic size 5.
  EXPECT_FLOAT_EQ(GameplayController::LeftWall, -2.4f);
  EXPECT_FLOAT_EQ(GameplayController::RightWall, 2.4f);
  EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, 2.5f / 6);
  EXPECT_FLOAT_EQ(Bubble::BUBBLE_SCALE, 2.5f / 6 / 0.6f);
  EXPECT_FLOAT_EQ(Bubble::BUBBLE_COLLIDE_RADIUS, 2.5f / 6 - 0.14f);
  EXPECT_FLOAT_EQ(GameplayController::TopWall, 3);
  EXPECT_FLOAT_EQ(GameplayController::BotWall, 0);

  struct Case {
    int w, h;
    float wall;
  };
  for (const Case& c : {Case{720, 1280, 2.4f}, Case{1080, 2400, 2.15f}, Case{1000, 1000, 2.4f}}) {
    engine::Device().screenWidth = c.w;
    engine::Device().screenHeight = c.h;
    rig.controller()->UpdateWalls();
    EXPECT_FLOAT_EQ(GameplayController::LeftWall, -c.wall) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(GameplayController::RightWall, c.wall) << c.w << "x" << c.h;
    // The side colliders follow: their inner faces are the walls.
    const engine::Vector2 inside{-c.wall - 0.05f, 1};
    const engine::Vector2 outside{-c.wall + 0.05f, 1};
    const auto* left = rig.controller()->LeftWallObject->gameObject()->GetComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(left->OverlapPoint(inside));
    EXPECT_FALSE(left->OverlapPoint(outside));
  }
}

TEST(ControllerFlightTest, FlightCallbackAnswersByTheFirstRuleThatApplies) {
  PuzzleRig rig({"0"});
  GameplayController* c = rig.controller();
  const float r = Bubble::BUBBLE_RADIUS;
  const float left = GameplayController::LeftWall + r / 2;
  const float right = GameplayController::RightWall - r / 2;
  const float top = GameplayController::TopWall - r / 2;
  const float low = GameplayController::BotWall - r / 2;
  struct Case {
    float x, y;
    bool bounced;
    int result;
  };
  for (const Case& k : {
           Case{0, 1, false, 0},
           Case{left, 1, false, 0},            // on the limit is inside
           Case{left - 0.01f, 1, false, 1},
           Case{right + 0.01f, 1, false, 2},
           Case{right, 1, false, 0},
           Case{0, top + 0.01f, false, 3},
           Case{left - 0.01f, top + 1, false, 1},  // the wall comes before the top
           Case{0, low - 0.01f, false, 0},     // below without a bend goes on
           Case{right + 1, low - 1, true, 2},  // the wall comes before the fall
       }) {
    Bubble* b = rig.Launch(0, {0, 1, 0}, {0, 0});
    b->isBounced = k.bounced;
    EXPECT_EQ(c->onBubbleMove({k.x, k.y, 0}, b), k.result) << k.x << "," << k.y;
    EXPECT_TRUE(c->KillList.empty());
    b->isMoving = false;
    c->_flyingBubbles.clear();
  }
}

TEST(ControllerFlightTest, BouncedShotFallingOutBelowIsPoppedOnItsOwn) {
  PuzzleRig rig({"0"});
  GameplayController* c = rig.controller();
  Bubble* first = rig.Launch(1, {0, 1, 0}, {0, 0});
  Bubble* second = rig.Launch(2, {1, 1, 0}, {0, 0});
  second->isBounced = true;
  const engine::Vector3 below{0, GameplayController::BotWall - Bubble::BUBBLE_RADIUS, 0};

  EXPECT_EQ(c->onBubbleMove(below, second), 4);
  EXPECT_FALSE(second->isMoving);
  EXPECT_TRUE(second->isForceKill);
  EXPECT_TRUE(c->isShooting) << "the first shot still flies";
  EXPECT_TRUE(c->NeedExecutingBubbleList);
  EXPECT_TRUE(rig.board()->needUpdateBoard);
  ASSERT_EQ(c->KillList.size(), 1u);
  EXPECT_EQ(c->KillList[0].get(), second);
  ASSERT_EQ(c->_flyingBubbles.size(), 1u);
  EXPECT_EQ(c->_flyingBubbles[0].get(), first);
  // Another shot still flies, so the board's last shot is not this one.
  EXPECT_NE(rig.board()->_lastFlyingBubble.get(), second);

  first->isBounced = true;
  EXPECT_EQ(c->onBubbleMove(below, first), 4);
  EXPECT_EQ(rig.board()->_lastFlyingBubble.get(), first);
  EXPECT_EQ(c->KillList.size(), 2u);
}

TEST(ControllerFlightTest, FrameStepStartsTheFlightOfEveryShotOnce) {
  PuzzleRig rig({"0"});
  GameplayController* c = rig.controller();
  Bubble* b = rig.Launch(1, {0, 1, 0}, {0, 0});
  b->isMoving = false;  // ends the rig's own flight
  rig.Step();
  b->isMoving = true;
  b->velocity = {0, 0.1f};
  c->NeedUpdateFlyingBubbles = true;
  rig.Step();
  EXPECT_FALSE(c->NeedUpdateFlyingBubbles);
  const float y = b->transform()->position().y;
  rig.Step();
  // One flight routine: 1.2 x the velocity per frame.
  EXPECT_NEAR(b->transform()->position().y - y, 0.12f, 1e-5f);
}

}  // namespace
