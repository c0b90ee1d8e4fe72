// The contact test and the per-frame flying-shot step.
#include "board_fixture.h"

namespace board_model {
namespace {

using Contact = BoardFixture;

// Each axis is compared on its own and the limit itself misses: 0.24 hits, 0.25 does not. The
// corner probe (0.24, 0.24) is about 0.34 from the centre, so a circle of radius 0.25 would reject
// it, while (0.24, 0.26) misses on y alone.
TEST_F(Contact, HitIsAStrictSquareAroundTheBubble) {
  Level(10);
  Bubble* b = Put(5, 8);
  board->lowestBubblePos = -100;  // probes from below count too
  const engine::Vector3 c = World(5, 8);
  struct Case {
    float dx, dy;
    bool hit;
  } cases[] = {
      {0, 0, true},          {0.24f, 0.24f, true},  {-0.24f, -0.24f, true},
      {0.25f, 0, false},     {-0.25f, 0, false},    {0, 0.25f, false},
      {0, -0.25f, false},    {0.25f, 0.25f, false}, {0.24f, 0.26f, false},
  };
  for (const Case& k : cases) {
    Bubble* met = board->MeetAnyBubble(c + engine::Vector3(k.dx, k.dy, 0), true, nullptr);
    EXPECT_EQ(met, k.hit ? b : nullptr) << k.dx << "," << k.dy;
  }
}

TEST_F(Contact, ProbesBelowTheLowestBubbleAreNotTested) {
  Level(10);
  Bubble* b = Put(5, 8);
  board->lowestBubblePos = World(5, 8).y;  // reach: COLLIDE_RADIUS + reduceY = 0
  const engine::Vector3 c = World(5, 8);
  EXPECT_EQ(board->MeetAnyBubble(c, true, nullptr), b);
  // A drop of 0.01 is still well inside the hit square, so the null here comes from the height
  // limit.
  EXPECT_EQ(board->MeetAnyBubble(c - engine::Vector3(0, 0.01f, 0), true, nullptr), nullptr);
}

TEST_F(Contact, LastListedBubbleWins) {
  Level(10);
  Put(5, 8);
  Bubble* later = Put(5, 9);
  // Row 9 is shifted half a column, so the midpoint lies 0.125 from both centres on each axis and
  // both bubbles qualify.
  const engine::Vector3 between = (World(5, 8) + World(5, 9)) / 2.0f;
  EXPECT_EQ(board->MeetAnyBubble(between, true, nullptr), later);
}

// The aim guide's probes (no root) report the hit and change nothing, bumpers included.
TEST_F(Contact, ProbeWithoutARootChangesNothing) {
  Level(10);
  Bubble* bumper = Put(5, 8, 22);
  Bubble* shot = Shot(1, World(5, 8) - engine::Vector3(0, 0.2f, 0), Step(90));
  const engine::Vector2 v = shot->velocity;
  EXPECT_EQ(board->MeetAnyBubble(World(5, 8), true, nullptr), bumper);
  EXPECT_EQ(shot->velocity, v);
  EXPECT_FALSE(shot->isBounced);
  EXPECT_FALSE(bumper->isBounced);
  EXPECT_EQ(bumper->touchedBubble.get(), nullptr);
}

TEST_F(Contact, ShotReportsEachTouchedBubbleOnce) {
  Level(10);
  Bubble* a = Put(5, 8);
  Bubble* b = Put(7, 8);
  Bubble* shot = Shot(1, World(5, 8), {0, 0});
  EXPECT_EQ(board->MeetAnyBubble(World(5, 8), true, shot), a);
  EXPECT_EQ(shot->touchedBubble.get(), a);
  // The shot still holds a as its touchedBubble, so the same contact is not reported again.
  EXPECT_EQ(board->MeetAnyBubble(World(5, 8), true, shot), nullptr);
  EXPECT_EQ(board->MeetAnyBubble(World(7, 8), true, shot), b);
  // Only the latest touch is remembered: meeting b replaced a, which makes a count as new.
  EXPECT_EQ(board->MeetAnyBubble(World(5, 8), true, shot), a);
}

// --- the per-frame step -----------------------------------------------------------------------

TEST_F(Contact, ShotAboveTheTopRowAttachesWithoutTouchingABubble) {
  Level(10);
  // The board is empty, so only the height can attach the shot. The snap then gives column 2.1 /
  // 0.5 = 4.2, rounded to 4, and clamps the row to 10.
  Bubble* shot = Shot(1, {kOriginX + 2.1f, kOriginY + 0.05f, 0}, {0, 0.25f});
  engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(board->At(4, 10), shot);
  EXPECT_TRUE(controller->_flyingBubbles.empty());
}

TEST_F(Contact, ShotBelowTheLowestBubbleIsNotTested) {
  Level(10);
  Put(5, 6);
  board->lowestBubblePos = World(5, 6).y;
  // Its probe, one step ahead, would meet the bubble; the shot itself is below lowest - R.
  Bubble* shot = Shot(1, World(5, 6) - engine::Vector3(0, kR + 0.01f, 0), {0, kR + 0.02f});
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(InList(controller->_flyingBubbles, shot));
  EXPECT_EQ(shot->touchedBubble.get(), nullptr);
  // The velocity is unchanged and the shot now starts 0.01 inside the limit instead of 0.01
  // outside, so the height test alone makes the difference.
  shot->transform()->position(World(5, 6) - engine::Vector3(0, kR - 0.01f, 0));
  engine::Engine::Step(1.0f / 60);
  EXPECT_FALSE(InList(controller->_flyingBubbles, shot));
  EXPECT_TRUE(InList(board->_bubbleList, shot));
}

TEST_F(Contact, AtMostOneShotAttachesPerFrame) {
  Level(10);
  Put(2, 8);
  Put(8, 8);
  board->lowestBubblePos = -100;
  // Both shots start 0.3 below their bubbles, outside the square, and one step of 0.1 brings each
  // probe to 0.2, so both are due to land in the same frame.
  Bubble* first = Shot(1, World(2, 8) - engine::Vector3(0, 0.3f, 0), {0, 0.1f});
  Bubble* second = Shot(1, World(8, 8) - engine::Vector3(0, 0.3f, 0), {0, 0.1f});
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(InList(board->_bubbleList, first));
  EXPECT_TRUE(InList(controller->_flyingBubbles, second));
  engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(InList(board->_bubbleList, second));
}

TEST_F(Contact, NothingRunsBeforeTheGameStartsOrAfterItEnds) {
  Level(10);
  engine::Engine::Step(0);  // the board's first frame clears its requests
  // The first pass is a game not yet started, the second one that has started and already ended.
  for (const bool started : {false, true}) {
    controller->gameStarted = started;
    controller->gameEnded = started;
    // In a running game this position above the top row attaches the shot within one frame.
    Bubble* shot = Shot(1, {kOriginX + 2.1f, kOriginY + 0.05f, 0}, {0, 0.25f});
    board->needUpdateBoard = true;
    engine::Engine::Step(1.0f / 60);
    EXPECT_TRUE(InList(controller->_flyingBubbles, shot));
    EXPECT_TRUE(board->needUpdateBoard);
    // Empties the list so that the second pass starts without the first pass's shot.
    controller->_flyingBubbles.clear();
  }
}

}  // namespace
}  // namespace board_model
