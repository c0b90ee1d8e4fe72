// Element processes: the delay values each combination of elements sets, the victims of each area,
// their pop delays, chaining, and the pass that follows.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/board/board_support.h"

namespace board_test {
namespace {

using Cells = std::vector<std::string>;

// The same "x,y" text that Listed() yields, so cells worked out here can be compared directly with
// the process list.
std::string CellOf(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Neighbour steps between two cells of the grid (odd rows shifted right).
int HexSteps(int x1, int y1, int x2, int y2) {
  // Turns offset columns into axial ones by taking off half the row. The parity is folded to 0 or
  // 1 because % gives -1 for odd negative rows: for y = -3 it yields 1, so the shift is (-3 - 1) /
  // 2 = -2 with no remainder lost.
  auto q = [](int x, int y) { return x - (y - (((y % 2) + 2) % 2)) / 2; };
  const int dq = q(x1, y1) - q(x2, y2);
  const int dr = y1 - y2;
  // The three axial differences sum to zero, so half the sum of their sizes is the step count.
  // From (5,5) to (6,6): both q are 3, dq = 0, dr = -1, giving (0 + 1 + 1) / 2 = 1.
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

class SpecialTest : public BoardTest {
 protected:
  // Every cell of rows `from`..`to` holds a red bubble.
  void Fill(int from, int to, int lastCol = 11) {
    // LastColumn trims each row to its own width, so the default lastCol of 11 suits both row
    // lengths. Occupied cells are skipped, so a bubble placed before the fill survives it.
    for (int y = from; y <= to; ++y)
      for (int x = 0; x <= std::min(lastCol, BoardGrid::LastColumn(y, true)); ++x)
        if (!board->At(x, y)) Put(x, y, "0");
  }
  // Replaces the bubble at (x, y).
  Bubble* Replace(int x, int y, const std::string& token) {
    // The old bubble leaves the grid before its object is destroyed, so the board never holds a
    // dead bubble in that cell when the new one goes in.
    if (Bubble* old = board->At(x, y)) {
      board->TakeOffGrid(old);
      engine::DestroyImmediate(old->gameObject());
    }
    return Put(x, y, token);
  }
  // Reuses the bubble already in the cell, which lets a test fill the area first and then pick its
  // root. The effect is written straight into effectID, so any combination can be tried whatever
  // the bubble's token was.
  Bubble* Root(int x, int y, int effectID) {
    Bubble* root = board->At(x, y) ? board->At(x, y) : Put(x, y, "0");
    root->effectID = effectID;
    return root;
  }
  // Collects victims and sets their delays only. The bubbles stay on the board until
  // UpdateProcessList runs, so tests can still read them through At afterwards.
  void Run(Bubble* root) { board->UpdateProccessListForSpecialBubble(root, nullptr, nullptr); }
  Cells Listed() const { return CellsOf(board->_nextProcessList); }
  // The cell must hold a bubble, as the result of At is used unchecked.
  int Delay(int x, int y) const { return board->At(x, y)->dieDelayCount; }
};

// The table holds results, not increments. Effect 1 adds 0.65 to movingDelay (0.5 becomes 1.15),
// while effect 15 gives 4.0 both here and in the test that leaves the starting delay alone, so it
// sets the value instead of adding to it.
TEST_F(SpecialTest, EachCombinationSetsTheDelayValues) {
  struct Case {
    int effectID;
    float movingDelay;
    float dropDelay;
  };
  // From movingDelay 0.5 and DROP_DELAY_TIME 0.25; a lone root has no victims to chain.
  const Case cases[] = {
      {1, 1.15f, 0.8f}, {2, 2.15f, 1.8f}, {3, 2.5f, 2.4f},   {4, 1.7f, 1.45f}, {5, 3.0f, 2.2f},
      {6, 3.0f, 2.8f},  {7, 6.0f, 4.5f},  {8, 0.95f, 0.65f}, {9, 1.0f, 0.25f}, {10, 3.3f, 3.0f},
      {11, 5.5f, 5.0f}, {12, 2.5f, 2.2f}, {13, 6.0f, 5.5f},  {14, 6.0f, 5.5f},  {15, 4.0f, 7.3f},
      {0, 0.5f, 0.25f}, {16, 0.5f, 0.25f}, {-1, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effectID);
    // Each case gets a fresh board, so bubbles and list entries of one combination cannot reach
    // the next.
    SetUp();
    MakeBoard({});
    Bubble* root = Root(5, 5, c.effectID);
    board->movingDelay = 0.5f;
    GameplayController::DROP_DELAY_TIME = 0.25f;
    // A value no case can produce, so the check below proves that the run wrote it. That holds for
    // the ids without a process too, where it must become the unchanged 0.5.
    ctrl->waitToFinishTime = -1;
    Run(root);
    EXPECT_NEAR(board->movingDelay, c.movingDelay, 1e-5);
    EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, c.dropDelay, 1e-5);
    EXPECT_FLOAT_EQ(ctrl->waitToFinishTime, board->movingDelay);
    // Ids outside 1 to 15 leave the list empty; not even the root is entered.
    const bool runs = c.effectID >= 1 && c.effectID <= 15;
    EXPECT_EQ(Listed(), runs ? Cells{"5,5"} : Cells{});
    TearDown();
  }
}

TEST_F(SpecialTest, FireTakesTheRemovablesWithinTwoSteps) {
  MakeBoard({});
  Fill(0, 10);
  // Kinds no process may take, inside the area.
  const std::set<std::string> kept = {CellOf(4, 5), CellOf(6, 6), CellOf(3, 5), CellOf(7, 5), CellOf(5, 3)};
  Replace(4, 5, "10");
  Replace(6, 6, "11");
  Replace(3, 5, "16");
  Replace(7, 5, "65");
  Replace(5, 3, "22");
  Bubble* root = Root(5, 5, 1);
  Run(root);

  // The expected area is worked out from hex distance, independently of how the process walks its
  // cells.
  std::set<std::string> expected;
  for (const auto& r : board->_bubbleList) {
    const int d = HexSteps(5, 5, r->_positionX, r->_positionY);
    if (d <= 2 && !kept.count(CellOf(r->_positionX, r->_positionY))) expected.insert(CellOf(r->_positionX, r->_positionY));
  }
  ASSERT_EQ(expected.size(), 14u);  // the root and 18 cells around it, less the five kept
  const Cells listed = Listed();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  EXPECT_EQ(listed.front(), "5,5");
  // Nearer ring first.
  int last = 0;
  // Only the order of the rings is fixed; within one ring the cells may come in any order.
  for (const auto& r : board->_nextProcessList) {
    const int d = HexSteps(5, 5, r->_positionX, r->_positionY);
    EXPECT_GE(d, last) << CellOf(r->_positionX, r->_positionY);
    last = d;
  }
  for (const auto& r : board->_nextProcessList) {
    if (r.get() == root) continue;
    EXPECT_EQ(r->effectID, -1);
    // The delay counts columns, not hex steps: (5,6) straight above gets 0 + 10 and (7,4) gets 2 +
    // 10.
    EXPECT_EQ(r->dieDelayCount, std::abs(r->_positionX - 5) + 10);
    EXPECT_EQ(r->rootDelay.get(), r.get());
    EXPECT_TRUE(r->isInSpecialList);
  }
  // The 14 listed bubbles less the root itself.
  EXPECT_EQ(root->linkedSpecialList.size(), 13u);
  EXPECT_NEAR(board->movingDelay, 0.65f, 1e-6);
  EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 0.55f, 1e-6);
}

TEST_F(SpecialTest, FireVictimWithWaterRunsWaterOnItsRow) {
  MakeBoard({});
  Bubble* root = Root(5, 5, 1);
  Put(6, 5, "6");  // a level water bubble, one step away
  // These cells are all more than two steps from the root, so only the water can have listed them.
  for (int x : {0, 1, 9, 10}) Put(x, 5, "0");
  // Sits one row up and outside the fire's reach, to show that water stays on its own row.
  Put(0, 6, "0");
  Run(root);
  // Fire's victims are entered first, then the water row from left to right; the water bubble is
  // not entered a second time.
  EXPECT_EQ(Listed(), (Cells{"5,5", "6,5", "0,5", "1,5", "9,5", "10,5"}));
  EXPECT_NEAR(board->movingDelay, 0.65f + 1.65f, 1e-5);
  EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 0.55f + 1.55f, 1e-5);
  // Fire: one column plus 10; water adds the distance from the water bubble, its own count and 18.
  EXPECT_EQ(Delay(6, 5), 11);
  EXPECT_EQ(Delay(0, 5), 6 + 11 + 18);
  EXPECT_EQ(Delay(10, 5), 4 + 11 + 18);
}

// All three fires lie within two steps of each other, so each finds the others as victims. Every
// bubble may still be listed once only, and 3 * 0.65 = 1.95 shows that each fire added its time
// once.
TEST_F(SpecialTest, ChainedFiresRunOnceEach) {
  MakeBoard({});
  Fill(3, 7, 9);
  Replace(4, 5, "5");
  Replace(6, 5, "5");
  Run(Root(5, 5, 1));
  Cells listed = Listed();
  const std::set<std::string> unique(listed.begin(), listed.end());
  EXPECT_EQ(unique.size(), listed.size());
  EXPECT_NEAR(board->movingDelay, 3 * 0.65f, 1e-5);
}

TEST_F(SpecialTest, PlainShotBesideAFireBubbleBurnsAndSeeksNoGroup) {
  MakeBoard({});
  // In the top row, so what stays needs no other hold.
  Bubble* fire = Put(5, 10, "5");
  Put(1, 10, "0");
  Put(2, 10, "0");
  // Makes three reds in a row with columns 1 and 2, which would be a group for an ordinary shot.
  // The fire is two cells away, so it takes the shot; column 2 is three away and stays.
  Bubble* shot = Land(3, 10, "0");
  Run(fire);  // the attach runs the touched bubble's process
  EXPECT_EQ(shot->effectID, -1);
  board->UpdateProcessList();
  EXPECT_FALSE(OnBoard(shot));
  EXPECT_FALSE(OnBoard(fire));
  EXPECT_EQ(Remaining(), (Cells{"1,10", "2,10"}));
}

// Column 3 is missing because its kind cannot be taken. The water bubble in column 8 is taken like
// any other, and movingDelay stays at a single 1.65 because it starts no run of its own.
TEST_F(SpecialTest, WaterTakesItsRowLeftToRightWithoutChainingWater) {
  MakeBoard({});
  Fill(4, 6);
  Replace(8, 5, "6");
  Replace(3, 5, "10");
  Run(Root(5, 5, 2));
  EXPECT_EQ(Listed(), (Cells{"5,5", "0,5", "1,5", "2,5", "4,5", "6,5", "7,5", "8,5", "9,5", "10,5"}));
  EXPECT_NEAR(board->movingDelay, 1.65f, 1e-6);
  EXPECT_EQ(Delay(0, 5), 5 + 18);
}

// With the root in column 0 the left side of both areas falls off the grid. The vine part, joined
// with fire, reaches one column to each side over the six rows above: columns 0 and 1, rows 3 to
// 8.
TEST_F(SpecialTest, FireAndVineInTheFirstColumn) {
  MakeBoard({});
  Fill(0, 10, 3);
  Run(Root(0, 2, 5));
  std::set<std::string> fire, box;
  for (const auto& r : board->_bubbleList) {
    const int x = r->_positionX, y = r->_positionY;
    if (HexSteps(0, 2, x, y) <= 2) fire.insert(CellOf(x, y));
    if (x <= 1 && y >= 3 && y <= 8) box.insert(CellOf(x, y));
  }
  const Cells listed = Listed();
  std::set<std::string> expected = fire;
  expected.insert(box.begin(), box.end());
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  // The fire area comes first.
  for (std::size_t i = 0; i < fire.size(); ++i) EXPECT_TRUE(fire.count(listed[i])) << listed[i];
  EXPECT_EQ(board->At(2, 7)->isInSpecialList, false);
}

// The row below the root is taken across its full width, columns 0 to 11. Above, (4,1) at four
// rows is taken and (6,2) at five is not.
TEST_F(SpecialTest, AllFourPartsNearTheBottomTakeTheRowsThatExist) {
  MakeBoard({});
  Bubble* root = Root(5, -3, 15);
  for (GridCell c : {GridCell{0, -4}, GridCell{11, -4}, GridCell{4, 1}, GridCell{6, 2}}) Put(c.x, c.y, "0");
  Run(root);
  const Cells listed = Listed();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"5,-3", "0,-4", "11,-4", "4,1"}));
  EXPECT_NEAR(board->movingDelay, 4.0f, 1e-6);
}

// Rows 3 to 8 of the root's own column are in reach, so (5,9) and (6,3) stay. The bubble at (5,5)
// that cannot be taken is passed over without stopping the vine below (5,8).
TEST_F(SpecialTest, PureVineTakesTheSixCellsAbove) {
  MakeBoard({});
  Bubble* root = Root(5, 2, 4);
  for (GridCell c : {GridCell{5, 3}, GridCell{5, 8}, GridCell{5, 9}, GridCell{6, 3}}) Put(c.x, c.y, "0");
  Put(5, 5, "10");
  Run(root);
  EXPECT_EQ(Listed(), (Cells{"5,2", "5,3", "5,8"}));
  EXPECT_EQ(Delay(5, 3), 1 + 12);
  EXPECT_EQ(Delay(5, 8), 6 + 12);
}

// Two neighbours stay out: (6,5), whose kind cannot be taken, and (5,6), which carries effect 9.
// The delay is the column distance plus 6, hence 0 + 6 for (5,4).
TEST_F(SpecialTest, SunTakesItsNeighboursWithoutTwoParts) {
  MakeBoard({});
  Bubble* root = Root(5, 5, 8);
  Put(4, 5, "0");
  Put(6, 5, "10");
  Put(5, 6, "0")->effectID = 9;
  Put(6, 6, "0");
  Put(5, 4, "0");
  // Links are made as bubbles are placed; the root's list holds them all.
  Run(root);
  const Cells listed = Listed();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"5,5", "4,5", "6,6", "5,4"}));
  EXPECT_EQ(Delay(4, 5), 1 + 6);
  EXPECT_EQ(Delay(6, 6), 1 + 6);
  EXPECT_EQ(Delay(5, 4), 0 + 6);
}

TEST_F(SpecialTest, SweepsGrowTheirDelayAcrossTheColumns) {
  struct Case {
    int effectID;
    Cells order;
    int left;   // delay of column 0
    int right;  // delay of column 11
  };
  // Effect 13 sweeps from the left at 5 per column, 70 + 11 * 5 = 125; effect 14 sweeps from the
  // right at 4 per column, 70 + 11 * 4 = 114. The list follows the sweep, and (0,9), four rows
  // above the root, is in neither.
  const Case cases[] = {{13, {"5,5", "0,2", "11,2"}, 70, 125}, {14, {"5,5", "11,2", "0,2"}, 114, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effectID);
    SetUp();
    MakeBoard({});
    Bubble* root = Root(5, 5, c.effectID);
    for (GridCell cell : {GridCell{0, 2}, GridCell{11, 2}, GridCell{0, 9}}) Put(cell.x, cell.y, "0");
    Run(root);
    EXPECT_EQ(Listed(), c.order);
    EXPECT_EQ(Delay(0, 2), c.left);
    EXPECT_EQ(Delay(11, 2), c.right);
    TearDown();
  }
}

TEST_F(SpecialTest, DelayedDispatchWaitsItsSeconds) {
  MakeBoard({});
  Bubble* root = Root(5, 5, 8);
  board->StartCoroutine(board->WaitBoardMoving(0.5f, root));
  // 24 frames are 0.4 s, short of the 0.5 s wait; 12 more make 0.6 s, past it. The margin on both
  // sides keeps frame rounding out of the result.
  for (int i = 0; i < 24; ++i) engine::Engine::Step(1.0f / 60);
  EXPECT_TRUE(Listed().empty());
  for (int i = 0; i < 12; ++i) engine::Engine::Step(1.0f / 60);
  EXPECT_EQ(Listed(), Cells{"5,5"});
}

}  // namespace
}  // namespace board_test
