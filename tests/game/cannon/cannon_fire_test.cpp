// A cannon's firing: how often, into which cell, with which colour, and what its shot does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ext.h"
#include "engine/log.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

struct Cannon {
  PuzzleRig& rig;
  int x, y;
  CannonBubbleManager* get() const {
    Bubble* b = rig.At(x, y);
    return b && b->ShowingPart ? b->ShowingPart->GetComponent<CannonBubbleManager>() : nullptr;
  }
};

// A record from rows with cannon 78's record replaced by `canon` (range, freq, colours...).
MapData WithCannon(const std::vector<std::string>& rows, std::vector<int> canon, const RigOptions& o) {
  MapData m = PuzzleRig::MakeRecord(rows, o);
  m.canon[0] = std::move(canon);
  return m;
}

int BubblesOnBoard(PuzzleRig& rig) { return static_cast<int>(rig.board()->_bubbleList.size()); }

TEST(CannonFire, FiresEveryFreqShotsAndKeepsNoCountAfterAFiring) {
  struct Case {
    int freq;
    std::vector<int> firedAfter;  // shots (1..9) after which a bubble was added
  };
  for (const Case& c : {Case{3, {3, 6, 9}}, Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    SCOPED_TRACE(c.freq);
    RigOptions o{.moves = 0};
    PuzzleRig rig(WithCannon({"0 1 78 2 3"}, {3, c.freq, 1}, o), o);
    CannonBubbleManager* cannon = Cannon{rig, 2, 10}.get();
    ASSERT_TRUE(cannon);
    std::vector<int> fired;
    for (int shot = 1; shot <= 9; ++shot) {
      const int before = BubblesOnBoard(rig);
      cannon->Randomchance();
      if (BubblesOnBoard(rig) == before + 1) fired.push_back(shot);
    }
    EXPECT_EQ(fired, c.firedAfter);
    EXPECT_EQ(cannon->firings, static_cast<int>(c.firedAfter.size()));
  }
}

Bubble* OfColour(PuzzleRig& rig, int id) {
  for (const auto& b : rig.board()->_bubbleList)
    if (b && b->ID == id) return b.get();
  return nullptr;
}

TEST(CannonFire, TheShotComesASecondAfterTheLaunchAndGlidesIntoItsCell) {
  PuzzleRig rig(WithCannon({"0 1 78 2 3"}, {3, 1, 4}, {}));
  GameplayController* c = rig.controller();
  aim_support::FillLauncher(c);
  c->ShootBubble(aim_support::Toward(c, 60));
  rig.StepSeconds(0.95f);
  EXPECT_FALSE(OfColour(rig, 4));
  rig.StepSeconds(0.1f);
  Bubble* shot = OfColour(rig, 4);
  ASSERT_TRUE(shot);
  // Listed in its cell before it arrives.
  EXPECT_EQ(rig.At(shot->_positionX, shot->_positionY), shot);
  const engine::Vector3 target = rig.board()->IndexToPosition(shot->_positionX, shot->_positionY);
  EXPECT_GT(engine::Vector3::Distance(shot->transform()->localPosition(), target), 1e-3f);
  rig.StepSeconds(0.25f);
  EXPECT_LT(engine::Vector3::Distance(shot->transform()->localPosition(), target), 1e-4f);
  EXPECT_FALSE(shot->markedToKill);  // a cannon shot starts no turn pass
}

TEST(CannonFire, TargetIsTheNearestFreeCellTiesInLinkOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // top row 10
    int cx, cy;
    GridCell expected;
  };
  const Case cases[] = {
      // In a full row with the cell up-left and the cell right free: up-left comes first.
      {"up-left before right", {"1 1 1 1 . 1 1 1 1 1 1 1", "1 1 1 1 78 . 1 1 1 1 1"}, 4, 9, {4, 10}},
      // Every neighbour taken: the free cell two steps away wins over the one three away.
      {"two steps away",
       {"1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 . 1 78 1 1 . 1 1", "1 1 1 1 1 1 1 1 1 1 1 1"},
       5,
       9,
       {3, 9}},
      // Only a cell far below is free; the search spreads through the taken cells to it.
      {"far away",
       {"2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2", "2 2 2 2 2 2 78 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2",
        "2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2", "2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2",
        "2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2", "2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2",
        "2 2 2 2 2 2 2 2 2 2 2 2", " 2 2 2 2 2 2 2 2 2 2 2", ". 2 2 2 2 2 2 2 2 2 2 2"},
       6,
       8,
       {0, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RigOptions o{.moves = 0, .play = false};
    PuzzleRig rig(WithCannon(c.rows, {3, 1, 2}, o), o);
    CannonBubbleManager* cannon = Cannon{rig, c.cx, c.cy}.get();
    ASSERT_TRUE(cannon);
    cannon->Randomchance();
    Bubble* shot = rig.At(c.expected.x, c.expected.y);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->ID, 2);
    EXPECT_EQ(cannon->firings, 1);
  }
}

TEST(CannonFire, TurnsTowardItsTargetAndDrawsOnlyItsColours) {
  RigOptions o{.moves = 0, .play = false};
  PuzzleRig rig(WithCannon({". . . . . . . . . . . .", "1 1 1 1 78 . 1 1 1 1 1 1"}, {3, 1, 3, 5}, o), o);
  CannonBubbleManager* cannon = Cannon{rig, 4, 9}.get();
  ASSERT_TRUE(cannon);
  cannon->Randomchance();
  // Up-left from the cannon's cell: up and to the left, between 90 and 180 degrees.
  const float turn = cannon->transform()->parent()->localEulerAngles().z;
  EXPECT_GT(turn, 90.0f);
  EXPECT_LT(turn, 180.0f);
  std::vector<int> colours;
  for (int i = 0; i < 40; ++i) cannon->Randomchance();
  for (const auto& b : rig.board()->_bubbleList)
    if (b && b->ID != 1 && b->ID != 78) colours.push_back(b->ID);
  ASSERT_EQ(colours.size(), 41u);
  EXPECT_NE(std::find(colours.begin(), colours.end(), 3), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), 5), colours.end());
  for (int id : colours) EXPECT_TRUE(id == 3 || id == 5) << id;
}

TEST(CannonFire, WithoutAFreeCellOrAColourTheCannonStaysDue) {
  // The whole grid taken, rows 1 down to -4.
  std::vector<std::string> full;
  for (int y = 1; y >= -4; --y) full.push_back(y % 2 != 0 ? " 1 1 1 1 1 1 1 1 1 1 1" : "1 1 1 1 1 1 1 1 1 1 1 1");
  full[1] = "1 1 1 78 1 1 1 1 1 1 1 1";
  RigOptions o{.mapSizeY = 1, .moves = 0, .play = false};
  PuzzleRig rig(WithCannon(full, {3, 2, 1}, o), o);
  CannonBubbleManager* cannon = Cannon{rig, 3, 0}.get();
  ASSERT_TRUE(cannon);
  const int before = BubblesOnBoard(rig);
  for (int i = 0; i < 5; ++i) cannon->Randomchance();
  EXPECT_EQ(BubblesOnBoard(rig), before);
  EXPECT_EQ(cannon->count, 2);
  // A cell freed meanwhile takes the shot at once.
  rig.board()->SetAtArray(BoardGrid::ArrayRow(1, 1), 0, nullptr);
  cannon->Randomchance();
  EXPECT_EQ(cannon->firings, 1);
  EXPECT_EQ(cannon->count, 0);
}

TEST(CannonFire, AnEmptyColourListIsReportedAtLoadAndNeverFires) {
  engine::LogSink sink;
  RigOptions o{.moves = 0, .play = false};
  PuzzleRig rig(WithCannon({"0 1 78 2 3"}, {3, 1}, o), o);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "BubbleBoard:SetUpCannon:NoColour:0"));
  CannonBubbleManager* cannon = Cannon{rig, 2, 10}.get();
  ASSERT_TRUE(cannon);
  const int before = BubblesOnBoard(rig);
  for (int i = 0; i < 4; ++i) cannon->Randomchance();
  EXPECT_EQ(BubblesOnBoard(rig), before);
  EXPECT_EQ(cannon->firings, 0);
}

TEST(CannonSearch, EndsWithinTheGridAndNeverTakesTheCannonsCell) {
  int looked = 0;
  auto inGrid = [&](GridCell c) {
    ++looked;
    return c.x >= 0 && c.x < 4 && c.y >= 0 && c.y < 4;
  };
  EXPECT_EQ(CannonBubbleManager::NearestFreeCell({1, 1}, true, inGrid, [](GridCell) { return false; }), std::nullopt);
  EXPECT_LT(looked, 16 * 6 + 1);
  auto onlyOwn = [](GridCell c) { return c == GridCell{1, 1}; };
  EXPECT_EQ(CannonBubbleManager::NearestFreeCell({1, 1}, true, inGrid, onlyOwn), std::nullopt);
  // Odd rows shifted: up-left of (2, 1) is (2, 2), of (2, 2) it is (1, 3).
  auto at = [](GridCell want) { return [want](GridCell c) { return c == want; }; };
  EXPECT_EQ(CannonBubbleManager::NearestFreeCell({2, 1}, true, inGrid, at({2, 2})), (GridCell{2, 2}));
  EXPECT_EQ(CannonBubbleManager::NearestFreeCell({2, 2}, true, inGrid, at({1, 3})), (GridCell{1, 3}));
}

}  // namespace
