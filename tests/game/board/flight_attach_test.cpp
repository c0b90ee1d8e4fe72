// A landing shot joins the grid and reacts with its new neighbours.
#include "board_fixture.h"
#include "game/lantern/bottle.h"

namespace board_model {
namespace {

// The shot lands at (5, 8), an unshifted row; its neighbours in link order:
constexpr GridCell kAround[] = {{4, 8}, {4, 9}, {5, 9}, {6, 8}, {5, 7}, {4, 7}};
constexpr int kNone = -1;

class Attach : public BoardFixture {
 protected:
  // Neighbour kinds in link order (kNone leaves the cell empty); returns them.
  std::vector<Bubble*> Around(std::vector<int> ids) {
    std::vector<Bubble*> out;
    for (std::size_t i = 0; i < ids.size(); ++i) out.push_back(ids[i] == kNone ? nullptr : Put(kAround[i].x, kAround[i].y, ids[i]));
    return out;
  }
  Bubble* Land(int effectID = 0) {
    Bubble* shot = Shot(1, World(5, 8) - engine::Vector3(0, 0.3f, 0), {0, 0.25f});
    shot->effectID = effectID;
    board->AddFlyingBubble(shot, 5, 8);
    return shot;
  }
  std::vector<Bubble*> Pops() const {
    std::vector<Bubble*> out;
    for (const auto& r : board->_nextProcessList) out.push_back(r.get());
    return out;
  }
};

TEST_F(Attach, SpikeWithoutANormalNeighbourPopsTheShot) {
  Level(10);
  const auto n = Around({11, kNone, kNone, 22});
  Bubble* shot = Land();
  EXPECT_EQ(Pops(), std::vector<Bubble*>{shot});
  EXPECT_TRUE(n[0]->markedToKill);
  EXPECT_FALSE(shot->markedToKill);
}

TEST_F(Attach, SpikeBesideANormalNeighbourOnlyGetsNudged) {
  Level(10);
  const auto n = Around({11, 2});
  Land();
  EXPECT_TRUE(Pops().empty());
  EXPECT_FALSE(n[0]->markedToKill);
  EXPECT_NE(n[0]->transform()->localPosition(), board->CellCentre(4, 8, -0.5f));
}

// Cloud, smoke and bad bubbles and lantern drains pop with the turn; two drains drain once.
TEST_F(Attach, SpecialNeighboursJoinTheTurnsPopsAndDrainTheLanternsOnce) {
  Level(10);
  Bottle* bottle = engine::GameObject::Create("Bottle")->AddComponent<Bottle>();
  const auto n = Around({63, 72, 999, 64, 64, 77});
  Land();
  EXPECT_EQ(Pops(), n);
  for (Bubble* b : n) {
    EXPECT_TRUE(b->markedToKill) << b->ID;
    EXPECT_TRUE(b->isInSpecialList) << b->ID;
  }
  EXPECT_EQ(bottle->drainCount, 1);
}

TEST_F(Attach, DeathWithoutANormalNeighbourEndsTheWalkAndTheTurnWaits) {
  Level(10);
  const auto n = Around({13, kNone, kNone, 72});
  Bubble* shot = Land();
  EXPECT_FALSE(n[3]->markedToKill);  // after the death bubble nothing reacts
  EXPECT_TRUE(Pops().empty());
  EXPECT_EQ(board->_lastFlyingBubble.get(), nullptr);
  EXPECT_TRUE(board->needUpdateBoard);
  EXPECT_EQ(n[0]->transform()->localPosition(), board->CellCentre(4, 8, -0.5f));  // not nudged
  (void)shot;
}

TEST_F(Attach, DeathBesideANormalNeighbourIsOnlyNudged) {
  Level(10);
  const auto n = Around({13, 0, kNone, 72});
  Bubble* shot = Land();
  EXPECT_TRUE(n[3]->markedToKill);
  EXPECT_EQ(board->_lastFlyingBubble.get(), shot);
  EXPECT_NE(n[0]->transform()->localPosition(), board->CellCentre(4, 8, -0.5f));
}

// Every neighbour but bumpers and smoke is pushed away twice, 0.03 s apart, then put back.
TEST_F(Attach, NeighboursAreNudgedAwayAndPutBackExceptBumpersAndSmoke) {
  Level(10);
  const auto n = Around({1, 22, 72, 11, 13, 63});
  const bool nudged[] = {true, false, false, true, true, true};
  Land();
  const engine::Vector2 away = Step(180) / 6.0f;  // the left neighbour lies at 180 degrees
  EXPECT_NEAR(n[0]->transform()->localPosition().x, board->CellCentre(4, 8, 0).x + away.x, 1e-6f);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const engine::Vector3 home = board->CellCentre(kAround[i].x, kAround[i].y, -0.5f);
    EXPECT_EQ(n[i]->transform()->localPosition() != home, nudged[i]) << n[i]->ID;
  }
  engine::Engine::Step(0.035f);
  EXPECT_NEAR(n[0]->transform()->localPosition().x, board->CellCentre(4, 8, 0).x + 2 * away.x, 1e-6f);
  engine::Engine::Step(0.035f);
  for (std::size_t i = 0; i < n.size(); ++i) {
    EXPECT_EQ(n[i]->transform()->localPosition(), board->CellCentre(kAround[i].x, kAround[i].y, -0.5f)) << n[i]->ID;
  }
}

TEST_F(Attach, ElementShotLandingAboveTheTopWallAsksForAScroll) {
  struct Case {
    int effectID;
    float distance;
    bool scroll;
    float scale;
  } cases[] = {
      {0, 0, false, 0.75f},
      {16, 1.0f, true, 0.75f},  // the rainbow shot counts as an element but takes the board scale
      {1, 1.0f, true, 2.0f},  // the top row lies 1 above the wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effectID);
    TearDown();
    SetUp();
    Bubble::BUBBLE_SCALE = 0.75f;
    Level(10);
    Bubble* shot = Shot(1, World(2, 10), {0, 0.25f});
    shot->transform()->localScale({2, 2, 2});
    shot->effectID = c.effectID;
    board->distance = 5;
    board->AddFlyingBubble(shot, 2, 10);
    EXPECT_FLOAT_EQ(board->distance, c.distance);
    EXPECT_EQ(BubbleBoard::needUpdateMoving, c.scroll);
    EXPECT_EQ(shot->transform()->localScale().x, c.scale);
  }
}

TEST_F(Attach, CannonShotsJoinTheGridWithoutReactions) {
  Bubble::BUBBLE_SCALE = 0.75f;
  Level(10);
  const auto n = Around({72, 11});
  engine::GameObject* go = engine::Instantiate(bubbleTemplate);
  go->SetActive(true);
  go->transform()->position({1, 1, 0});
  Bubble* b = go->GetComponent<Bubble>();
  board->AddCannonBubble(b, 5, 8);
  EXPECT_EQ(board->At(5, 8), b);
  EXPECT_TRUE(InList(board->_bubbleList, b));
  EXPECT_EQ(b->transform()->parent(), board->transform());
  EXPECT_EQ(b->transform()->position(), engine::Vector3(1, 1, 0));  // the cannon moves it
  EXPECT_EQ(b->transform()->localScale(), engine::Vector3(0.75f, 0.75f, 1));
  ASSERT_EQ(b->linkedBubbles.size(), 2u);
  EXPECT_FALSE(n[0]->markedToKill);
  EXPECT_TRUE(Pops().empty());
  EXPECT_FALSE(board->needUpdateBoard);

  engine::LogSink sink;
  board->AddCannonBubble(b, 12, 8);
  board->AddCannonBubble(b, 0, 11);
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:AddCannonBubble:OutsideGrid:12:8"));
}

}  // namespace
}  // namespace board_model
