// The snap of a landing shot into the nearest free cell, and its back-step.
#include "board_fixture.h"

namespace board_model {
namespace {

using Snap = BoardFixture;

engine::Vector3 Local(float x, float y) { return {kOriginX + x, kOriginY + y, 0}; }

TEST_F(Snap, NearestCellRoundsHalvesToEven) {
  struct Case {
    float lx, ly;  // board-local position of the shot
    GridCell cell;
  } cases[] = {
      {1.25f, -0.125f, {2, 10}},  // 2.5 columns, half a row down: both to even
      {1.75f, -0.125f, {4, 10}},  // 3.5 -> 4
      {1.25f, -0.375f, {2, 8}},   // 1.5 rows -> 2
      {0.75f, -0.625f, {2, 8}},   // 2.5 rows -> 2, 1.5 columns -> 2
      {1.5f, -0.75f, {2, 7}},     // shifted row: (1.5 - 0.25) / 0.5 = 2.5 -> 2
      {-0.6f, 0.3f, {0, 10}},     // above the top row and left of column 0: clamped
      {5.9f, 0.0f, {11, 10}},     // right of column 11
      {5.9f, -0.25f, {10, 9}},    // a shifted row ends at column 10
      {2.0f, -4.0f, {4, -6}},     // below the array: the grid grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly);
    TearDown();
    SetUp();
    Level(10);
    Bubble* shot = Shot(1, Local(c.lx, c.ly), {0, 0});
    board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
    EXPECT_EQ(shot->_positionX, c.cell.x);
    EXPECT_EQ(shot->_positionY, c.cell.y);
    EXPECT_EQ(board->At(c.cell.x, c.cell.y), shot);
    EXPECT_EQ(board->_indY, 10 - c.cell.y);
    EXPECT_EQ(shot->transform()->localPosition(), board->CellCentre(c.cell.x, c.cell.y, -0.5f));
  }
}

TEST_F(Snap, LandingLeavesTheFlightAndJoinsTheBoard) {
  Level(10);
  controller->waitToFinishTime = 2;
  GameplayController::DROP_DELAY_TIME = 1;
  board->movingDelay = 3;
  Bubble* shot = Shot(1, Local(1.0f, 0.0f), {0, 0.25f});
  Bubble* other = Shot(2, Local(3.0f, -2.0f), {0, 0.25f});
  board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
  EXPECT_FALSE(shot->isMoving);
  EXPECT_EQ(shot->gameObject()->tag(), "bubble");
  EXPECT_EQ(shot->transform()->parent(), board->transform());
  EXPECT_EQ(controller->waitToFinishTime, 0);
  EXPECT_EQ(GameplayController::DROP_DELAY_TIME, 0);
  EXPECT_EQ(board->movingDelay, 0);
  EXPECT_TRUE(board->needUpdateBoard);
  EXPECT_FALSE(InList(controller->_flyingBubbles, shot));
  EXPECT_EQ(board->_lastFlyingBubble.get(), nullptr);  // another shot still flies
  board->AddFlyingBubble(other, static_cast<Bubble*>(nullptr));
  EXPECT_EQ(board->_lastFlyingBubble.get(), other);
  engine::Engine::Step(0);
  EXPECT_EQ(shot->gameObject()->GetComponent<engine::CircleCollider2D>(), nullptr);
}

// An occupied cell sends the shot back along its path a tenth of a step at a time; the back-step
// turns at the walls.
TEST_F(Snap, BackStepRetracesTheFlightAndTurnsAtTheWall) {
  Level(10);
  Put(0, 10);
  Put(0, 9);
  // Moving up and to the right, so the back-step runs down and left into the wall, then right.
  Bubble* shot = Shot(1, Local(0, 0), {0.2f, 0.1f});
  board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
  EXPECT_EQ(shot->_positionX, 1);
  EXPECT_EQ(shot->_positionY, 9);
}

// Every cell the back-step can reach is taken: the shot pops as one that fell out below.
TEST_F(Snap, NoFreeCellOnTheWayBackTreatsTheShotAsFallen) {
  struct Case {
    const char* what;
    engine::Vector2 velocity;
  } cases[] = {
      {"falling shot under a full top row", {0, -0.25f}},
      {"standing shot", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Level(10);
    for (int x = 0; x < 12; ++x) Put(x, 10);
    controller->isShooting = true;
    Bubble* shot = Shot(1, Local(2.0f, 0.0f), c.velocity);
    board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
    EXPECT_TRUE(shot->isForceKill);
    EXPECT_FALSE(shot->isMoving);
    EXPECT_FALSE(InList(board->_bubbleList, shot));
    EXPECT_FALSE(InList(controller->_flyingBubbles, shot));
    EXPECT_TRUE(InList(controller->KillList, shot));
    EXPECT_FALSE(controller->isShooting);
    EXPECT_TRUE(controller->NeedExecutingBubbleList);
    EXPECT_TRUE(board->needUpdateBoard);
    EXPECT_EQ(board->_lastFlyingBubble.get(), shot);
    EXPECT_EQ(board->_bubbleList.size(), 12u);
  }
}

}  // namespace
}  // namespace board_model
