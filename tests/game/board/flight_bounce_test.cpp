// The bounce off bumper bubbles and the wall-corner attach of the angled ones.
#include "board_fixture.h"

namespace board_model {
namespace {

using Bounce = BoardFixture;

constexpr float kTolerance = 1e-5f;

TEST_F(Bounce, EveryBumperKindTurnsTheShotByItsRule) {
  struct Case {
    int id;
    float angle;    // the shot's direction before the bounce
    bool bounced;   // the shot has bounced before
    bool collider;  // another collider overlaps the shot
    float out;      // direction after; NAN for the straight mirror cases below
    int mirror;     // 1 mirrors y, 2 mirrors x (with out NAN)
  } cases[] = {
      {22, 60, false, false, NAN, 1},
      {22, 250, true, true, NAN, 1},
      {23, 60, false, false, NAN, 1},
      {23, 60, false, true, NAN, 2},
      {41, 300, true, false, NAN, 1},
      {41, 300, true, true, NAN, 2},
      // axis 120, first bounce: upward shots turn by twice their angle to the axis
      {29, 60, false, false, 180, 0},
      {29, 100, false, false, 140, 0},
      {29, 150, false, false, 90, 0},  // past 180: the other way
      {33, 100, false, true, 140, 0},
      {42, 150, false, false, 90, 0},
      {29, 300, false, false, 300, 0},  // downward: unchanged
      // axis 60, first bounce
      {30, 100, false, false, 180, 0},
      {30, 45, false, false, 75, 0},
      {34, 45, false, false, 75, 0},
      {43, 150, false, false, -30, 0},
      {30, 200, false, false, 200, 0},
      // axis 120, later bounces
      {29, 20, true, false, 220, 0},
      {29, 25, true, false, 215, 0},
      {29, 60, true, false, 180, 0},
      {42, 150, true, false, 30, 0},
      {33, 240, true, false, 360, 0},
      {29, 300, true, false, 300, 0},
      // axis 60, later bounces
      {30, 30, true, false, 90, 0},
      {34, 150, true, false, 390, 0},
      {43, 170, true, false, 330, 0},
      {30, 200, true, false, 280, 0},
      {30, 300, true, false, 180, 0},
  };
  Level(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " angle " << c.angle << " bounced " << c.bounced
                                    << " collider " << c.collider);
    Bubble* bumper = Put(5, 5, c.id);
    const engine::Vector3 at = World(5, 5) + engine::Vector3(0, -0.5f, 0);
    Bubble* shot = Shot(1, at, Step(c.angle));
    shot->isBounced = c.bounced;
    if (c.collider) Wall({at.x + 0.25f, at.y}, {0.1f, 0.1f});
    const engine::Vector2 v = shot->velocity;
    board->CalculateVelocity(shot, bumper);
    engine::Vector2 want = c.mirror == 1 ? engine::Vector2{v.x, -v.y}
                           : c.mirror == 2 ? engine::Vector2{-v.x, v.y}
                                           : Step(c.out);
    EXPECT_NEAR(shot->velocity.x, want.x, kTolerance);
    EXPECT_NEAR(shot->velocity.y, want.y, kTolerance);
    EXPECT_EQ(shot->isBounced, c.bounced);  // the contact test sets it, not the bounce
    EXPECT_TRUE(InList(controller->_flyingBubbles, shot));
    TearDown();
    SetUp();
    Level(10);
  }
}

// Bumpers 34 and 42 in columns 0 and 10 of odd rows, beside a wall, put the shot into the cell
// below them at once.
TEST_F(Bounce, WallCornerBumpersAttachTheShotBelowThem) {
  struct Case {
    const char* what;
    int id, x, y;
    bool wall;
    bool occupied;      // the corner cell below is taken
    bool attached;      // the shot joined the board
    GridCell cell;      // where, when attached at the corner
  } cases[] = {
      {"34 in column 0", 34, 0, 9, true, false, true, {0, 8}},
      {"42 in column 10", 42, 10, 9, true, false, true, {11, 8}},
      {"34 in column 10", 34, 10, 7, true, false, true, {11, 6}},
      {"even row", 34, 0, 8, true, false, false, {}},
      {"negative odd row", 42, 0, -1, true, false, false, {}},
      {"another angled bumper", 30, 0, 9, true, false, false, {}},
      {"column 1", 42, 1, 9, true, false, false, {}},
      {"no wall", 34, 0, 9, false, false, false, {}},
      {"corner cell taken", 34, 0, 9, true, true, true, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Level(10);
    Bubble* bumper = Put(c.x, c.y, c.id);
    Bubble* below = c.occupied ? Put(c.x == 10 ? 11 : 0, c.y - 1, 2) : nullptr;
    const bool right = c.x >= 5;
    const engine::Vector3 near = World(c.x, c.y) + engine::Vector3(right ? 0.15f : -0.15f, -0.1f, 0);
    if (c.wall) Wall({right ? kRightWall + 0.1f : GameplayController::LeftWall - 0.1f, near.y}, {0.2f, 20});
    // Not quite at the wall: only the wall, not the shot's own collider, is within 0.2.
    const engine::Vector3 at{right ? kRightWall - 0.15f : GameplayController::LeftWall + 0.15f, near.y, 0};
    Bubble* shot = Shot(1, at, Step(right ? 80 : 100));
    const engine::Vector2 v = shot->velocity;
    board->CalculateVelocity(shot, bumper);
    EXPECT_EQ(InList(board->_bubbleList, shot), c.attached);
    EXPECT_EQ(InList(controller->_flyingBubbles, shot), !c.attached);
    if (!c.attached) {
      EXPECT_FALSE(shot->velocity == v);  // an ordinary angled bounce
      continue;
    }
    EXPECT_EQ(shot->velocity, v);
    if (c.cell.x >= 0) {
      EXPECT_EQ(shot->_positionX, c.cell.x);
      EXPECT_EQ(shot->_positionY, c.cell.y);
    } else {
      EXPECT_EQ(board->At(c.x == 10 ? 11 : 0, c.y - 1), below);  // the snap found another cell
      EXPECT_EQ(board->At(shot->_positionX, shot->_positionY), shot);
    }
  }
}

// Through the contact test a bumper bounces the shot, marks it bounced and keeps it flying.
TEST_F(Bounce, ContactWithABumperBouncesAndTheFlightGoesOn) {
  Level(10);
  Bubble* bumper = Put(5, 8, 22);
  // Coming down onto the bumper, the lowest bubble, from above.
  Bubble* shot = Shot(1, World(5, 8) + engine::Vector3(0, 0.4f, 0), Step(270));
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(shot->isBounced);
  EXPECT_NEAR(shot->velocity.y, 0.25f, kTolerance);
  EXPECT_TRUE(InList(controller->_flyingBubbles, shot));
  EXPECT_FALSE(InList(board->_bubbleList, shot));
  EXPECT_EQ(shot->touchedBubble.get(), nullptr);
  (void)bumper;
}

}  // namespace
}  // namespace board_model
