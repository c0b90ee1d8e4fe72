// The colour group of a landed shot, the rainbow shot, the removable kinds and the lock's chain
// walk, on boards filled by hand.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/board_support.h"

namespace board_test {
namespace {

using Cells = std::vector<std::string>;

std::string CellOf(const Bubble* b) { return std::to_string(b->_positionX) + "," + std::to_string(b->_positionY); }

// Popped works from a snapshot of raw pointers taken with All before the pass, and reads their
// cells after it. A bubble that left the board must therefore still exist when Popped runs.
class MatchTest : public BoardTest {
 protected:
  // Cells of the bubbles the pass took off the board, sorted.
  Cells Popped(const std::vector<Bubble*>& before) const {
    Cells out;
    for (Bubble* b : before)
      if (!OnBoard(b)) out.push_back(CellOf(b));
    // The cells sort as text, not as numbers, so "0,10" comes before "0,9". Expected lists have to
    // be written in that order.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<Bubble*> All() const {
    std::vector<Bubble*> out;
    for (const auto& r : board->_bubbleList) out.push_back(r.get());
    return out;
  }
};

// The loop calls SetUp and TearDown itself, inside the pair the framework already runs around the
// body. The fixture must therefore bear a second SetUp at the start and a second TearDown at the
// end.
TEST_F(MatchTest, ColourGroupPopsFromThreeAndLocksStopTheFlood) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int x, y;
    std::string shot;
    bool burnFirst;  // the bubble at (0, 10) gets an element part before the shot
    Cells popped;
  };
  // A row string starts at x = 0 and the first row is y = 10; "19:0" is lock 19 holding colour 0.
  // In the fifth case the shot at (0, 9) touches (0, 10) and the lock at (1, 10), which makes
  // three, while the red at (2, 10) stays. With "19:1" only two reds are left and nothing pops.
  const Case cases[] = {
      {"a pair pops nothing", {"0"}, 1, 10, "0", false, {}},
      {"three pop", {"0 0"}, 2, 10, "0", false, {"0,10", "1,10", "2,10"}},
      {"purple (4) is no colour for the group", {"4 4"}, 2, 10, "4", false, {}},
      {"an element neighbour does not join", {"0 0"}, 2, 10, "0", true, {}},
      // The lock joins as its inner colour; the red beyond it touches only the lock.
      {"lock joins, flood stops there", {"0 19:0 0"}, 0, 9, "0", false, {"0,10", "0,9", "1,10"}},
      {"a lock of another colour stays out", {"0 19:1 0"}, 0, 9, "0", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard(c.rows);
    if (c.burnFirst) board->At(0, 10)->effectID = 1;
    Land(c.x, c.y, c.shot);
    // Taken after Land so that the shot is in the snapshot too; that is why its own cell stands in
    // the expected lists.
    const std::vector<Bubble*> before = All();
    board->UpdateProcessList();
    EXPECT_EQ(Popped(before), c.popped);
    // These four hold in the cases without a pop as well: the pass uses up the shot and the list
    // and still asks for the follow-up updates.
    EXPECT_TRUE(board->_nextProcessList.empty());
    EXPECT_FALSE(board->_lastFlyingBubble);
    EXPECT_TRUE(BubbleBoard::needUpdateMoving);
    EXPECT_TRUE(ctrl->NeedExecutingBubbleList);
    TearDown();
  }
}

// Both delays share the 0.02 s a bubble and the 0.6 s a kid, so two kids give 0.06 + 1.2 = 1.26.
// The lantern second goes to movingDelay alone: 1.06 against 0.06.
TEST_F(MatchTest, GroupDelaysCountKidsAndOneLanternFill) {
  struct Case {
    const char* what;
    std::string row;
    float movingDelay;
    float dropDelay;
  };
  // Three listed bubbles: 0.06 s, plus 0.6 s a kid, plus 1 s once for lantern fills.
  const Case cases[] = {
      {"plain", "0 0", 0.06f, 0.06f},
      {"two kids", "0/51 0/51", 1.26f, 1.26f},
      {"two lantern fills", "0/62 0/62", 1.06f, 0.06f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard({c.row});
    // A start value other than zero shows that the pass adds to movingDelay: with two kids it ends
    // at 0.5 + 1.26 = 1.76.
    board->movingDelay = 0.5f;
    GameplayController::DROP_DELAY_TIME = 9;  // replaced, not added to
    Bubble* shot = Land(2, 10, "0");
    Bubble* far = board->At(0, 10);
    board->UpdateProcessList();
    EXPECT_NEAR(board->movingDelay, 0.5f + c.movingDelay, 1e-5);
    EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, c.dropDelay, 1e-5);
    // Pop delays count columns and rows from the shot.
    EXPECT_EQ(shot->dieDelayCount, 0);
    // From the shot at (2, 10) to (0, 10) it is two columns and no rows, hence 2.
    EXPECT_EQ(far->dieDelayCount, 2);
    EXPECT_EQ(far->rootDelay.get(), shot);
    EXPECT_TRUE(far->markedToKill);
    TearDown();
  }
}

TEST_F(MatchTest, RainbowPopsEachNeighbourPairButNotItsOwnColours) {
  struct Case {
    const char* what;
    std::string row;
    Cells popped;
  };
  // The gap in each row is the shot's cell (2, 10), with the pair on its left and the lone blue on
  // its right. A pair and the rainbow make the three that pop; when no pair qualifies, the rainbow
  // leaves alone. Kind 4 counts here although it forms no group for an ordinary shot.
  const Case cases[] = {
      {"a red pair pops, a lone blue stays", "0 0 . 1", {"0,10", "1,10", "2,10"}},
      {"69 never starts a group", "69 69 . 1", {"2,10"}},
      {"4 does", "4 4 . 1", {"0,10", "1,10", "2,10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard({c.row});
    Land(2, 10, "0", 16);
    const std::vector<Bubble*> before = All();
    board->UpdateProcessList();
    EXPECT_EQ(Popped(before), c.popped);
    // The next frame's pass finds no shot and only tests for win and loss again.
    EXPECT_TRUE(board->needUpdateBoard);
    TearDown();
  }
}

TEST_F(MatchTest, RemovableKinds) {
  const std::set<int> removable = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 13, 19, 20, 21, 26, 44, 45, 46, 47,
                                   48, 49, 63, 64, 69, 70, 72, 73, 76, 77, 78, 79, 80, 81, 82, 83};
  // Checks both directions over the range: 12 must be removable and 10 must not. Adding a
  // removable kind means adding it to the set as well.
  for (int id = -1; id <= 100; ++id) EXPECT_EQ(BubbleBoard::CanRemovableID(id), removable.count(id) == 1) << id;
  EXPECT_FALSE(BubbleBoard::CanRemovableID(999));
}

// CanRemovable is more than a query: it writes the bubble's Lock, 3 for kind 20 and 2 for kind 49.
// The level is therefore read only after the call.
TEST_F(MatchTest, RemovableTestSetsALockLevel) {
  MakeBoard({"20:0 49:1 10"});
  EXPECT_TRUE(board->CanRemovable(board->At(0, 10)));
  EXPECT_EQ(board->At(0, 10)->Lock, 3);
  EXPECT_TRUE(board->CanRemovable(board->At(1, 10)));
  EXPECT_EQ(board->At(1, 10)->Lock, 2);
  EXPECT_FALSE(board->CanRemovable(board->At(2, 10)));
  EXPECT_FALSE(board->CanRemovable(nullptr));
}

// Lines through a lock at (4, 6): the chains of each side, nearest first, alternating sides;
// a wrong kind, a gap or an edge ends a side.
TEST_F(MatchTest, ChainWalkAlongTheLocksLine) {
  struct Case {
    const char* what;
    int lockID;
    GridCell lock;
    std::vector<std::pair<GridCell, int>> pieces;
    Cells chain;
  };
  // In the first case the sides take turns: (2, 8), (4, 8), (1, 8), (5, 8); then kind 1 at (0, 8)
  // ends the left side and the right goes on alone to (6, 8). On the slanted lines x changes at
  // every second row because odd rows are shifted: up-left from (4, 6) runs (3, 7), (3, 8), (2,
  // 9), (2, 10). A fitting piece in row 0, such as (7, 0), is not collected.
  const Case cases[] = {
      {"row: left 35/16, right 38/16",
       19,
       {3, 8},
       {{{2, 8}, 16}, {{1, 8}, 35}, {{0, 8}, 1}, {{4, 8}, 16}, {{5, 8}, 38}, {{6, 8}, 38}, {{7, 8}, 0}},
       {"2,8", "4,8", "1,8", "5,8", "6,8"}},
      {"row: the left wall and the far side's own kinds", 44, {0, 8}, {{{1, 8}, 16}, {{2, 8}, 35}}, {"1,8"}},
      {"row: a gap ends a side for good", 47, {5, 8}, {{{4, 8}, 16}, {{2, 8}, 16}, {{6, 8}, 38}}, {"4,8", "6,8"}},
      {"up-left / down-right to the top row and row 1",
       20,
       {4, 6},
       {{{3, 7}, 36}, {{3, 8}, 17}, {{2, 9}, 36}, {{2, 10}, 17},
        {{4, 5}, 39}, {{5, 4}, 17}, {{5, 3}, 39}, {{6, 2}, 39}, {{6, 1}, 17}, {{7, 0}, 39}},
       {"3,7", "4,5", "3,8", "5,4", "2,9", "5,3", "2,10", "6,2", "6,1"}},
      {"up-left / down-right: the other line's kinds stop", 45, {4, 6}, {{{3, 7}, 40}, {{4, 5}, 37}}, {}},
      {"up-right / down-left to the top row and row 1",
       21,
       {4, 6},
       {{{4, 7}, 40}, {{5, 8}, 18}, {{5, 9}, 40}, {{6, 10}, 18},
        {{3, 5}, 37}, {{3, 4}, 18}, {{2, 3}, 37}, {{2, 2}, 18}, {{1, 1}, 37}, {{1, 0}, 37}},
       {"4,7", "3,5", "5,8", "3,4", "5,9", "2,3", "6,10", "2,2", "1,1"}},
      {"up-right into the top corner", 46, {10, 9}, {{{11, 10}, 40}, {{10, 8}, 37}}, {"11,10", "10,8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard({});
    Bubble* lock = Put(c.lock.x, c.lock.y, std::to_string(c.lockID) + ":0");
    for (const auto& [cell, id] : c.pieces) Put(cell.x, cell.y, std::to_string(id));
    // The level is set by hand because the walk is called directly, without the pass around it.
    lock->Lock = Bubble::LockLevelOf(c.lockID);
    board->GetLockedChainList(lock);
    // Compared unsorted, since the alternation between the sides is part of what is tested.
    EXPECT_EQ(CellsOf(lock->ChainList), c.chain);
    TearDown();
  }
}

TEST_F(MatchTest, PoppedLockCollectsItsChains) {
  MakeBoard({"0 19:0 16 16 0"});
  // Fetched before the pass, because the lock can't be looked up by its cell once it has popped.
  Bubble* lock = board->At(1, 10);
  // The shot, the red at (0, 10) and the lock with inner colour 0 make the group of three. The
  // walk then finds the two 16s on the right and ends at the red in (4, 10).
  Land(0, 9, "0");
  board->UpdateProcessList();
  EXPECT_FALSE(OnBoard(lock));
  EXPECT_EQ(lock->Lock, 1);
  EXPECT_EQ(CellsOf(lock->ChainList), (Cells{"2,10", "3,10"}));
}

TEST_F(MatchTest, WithoutAControllerNothingChangesAndTheFailureIsLogged) {
  struct Case {
    const char* text;
    void (*call)(BubbleBoard&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case.
  const Case cases[] = {
      {"BubbleBoard:UpdateProcessList:NoController", [](BubbleBoard& b) { b.UpdateProcessList(); }},
      {"BubbleBoard:DropEveryThing:NoController", [](BubbleBoard& b) { b.DropEveryThing(); }},
      {"BubbleBoard:UpdateWinLose:NoController", [](BubbleBoard& b) { b.UpdateWinLose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    MakeBoard({"0 0"});
    Bubble* shot = Land(2, 10, "0");
    engine::DestroyImmediate(ctrl->gameObject());
    // Cleared after the controller is destroyed, so that the count of one covers the tested call
    // alone.
    log.Clear();
    c.call(*board);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, c.text));
    EXPECT_EQ(board->_bubbleList.size(), 3u);
    // A pass with a controller would have cleared the shot; here it stays in place along with the
    // three bubbles.
    EXPECT_EQ(board->_lastFlyingBubble.get(), shot);
    TearDown();
  }
}

}  // namespace
}  // namespace board_test
