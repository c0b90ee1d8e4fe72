// The drop test after a pop: what still hangs from the top row or a cloud stays, the rest falls;
// clouds alone pop later; and dropping the whole board.
#include <algorithm>
#include <string>
#include <vector>

#include "game/board/board_support.h"

namespace board_test {
namespace {

class DropTest : public BoardTest {
 protected:
  // Three reds in the top row's left corner, popped by a red shot at (2, 10).
  void PopTopCorner() {
    Land(2, 10, "0");
    board->UpdateProcessList();
  }
};

TEST_F(DropTest, WhatHangsFromNothingFalls) {
  // A column of seven blues hangs from the two reds only.
  MakeBoard({"0 0 . . . . . . 2", "1", "1", "1", "1", "1", "1", "1"});
  Bubble* held = board->At(8, 10);
  board->drop_time = 5;
  PopTopCorner();
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"8,10"}));
  EXPECT_NEAR(board->drop_time, 0.28f, 1e-6);
  for (int y = 3; y <= 9; ++y) EXPECT_EQ(board->At(0, y), nullptr) << y;
  EXPECT_TRUE(held->isVisited);
}

TEST_F(DropTest, NothingFallsWhenNothingPops) {
  MakeBoard({"0 . . 2", "1"});
  board->drop_time = 0.5f;
  Land(1, 10, "0");
  board->UpdateProcessList();
  EXPECT_EQ(Remaining().size(), 4u);
  EXPECT_FLOAT_EQ(board->drop_time, 0.5f);
}

TEST_F(DropTest, CloudsHoldAndLoneCloudsPop) {
  struct Case {
    const char* what;
    std::vector<std::pair<GridCell, std::string>> bubbles;
    std::vector<std::string> remaining;  // besides the held top-row blue at (8, 10)
    std::vector<std::string> cloudPops;
  };
  const Case cases[] = {
      {"a bubble hanging from a cloud stays", {{{6, 6}, "63"}, {{6, 5}, "1"}}, {"6,6", "6,5"}, {}},
      {"a pair of clouds alone pops", {{{6, 6}, "63"}, {{7, 6}, "63"}}, {}, {"6,6", "7,6"}},
      {"a lone cloud pops", {{{3, 4}, "63"}}, {}, {"3,4"}},
      {"a cloud in the top row stays", {{{11, 10}, "63"}}, {"11,10"}, {}},
      {"a cloud hanging from the top row stays", {{{8, 9}, "63"}}, {"8,9"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard({"0 0 . . . . . . 2"});
    std::vector<Bubble*> clouds;
    for (const auto& [cell, token] : c.bubbles) {
      Bubble* b = Put(cell.x, cell.y, token);
      b->dieDelayCount = 4;
      if (b->ID == 63) clouds.push_back(b);
    }
    ASSERT_EQ(board->_CloudBubbles.size(), clouds.size());
    PopTopCorner();
    std::vector<std::string> remaining{"8,10"};
    remaining.insert(remaining.end(), c.remaining.begin(), c.remaining.end());
    std::vector<std::string> left = Remaining();
    std::sort(left.begin(), left.end());
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(left, remaining);
    std::vector<std::string> popped;
    for (Bubble* cloud : clouds) {
      if (OnBoard(cloud)) continue;
      popped.push_back(std::to_string(cloud->_positionX) + "," + std::to_string(cloud->_positionY));
      EXPECT_EQ(cloud->dieDelayCount, 14);  // ten steps after its old delay
      EXPECT_EQ(board->At(cloud->_positionX, cloud->_positionY), nullptr);
    }
    EXPECT_EQ(popped, c.cloudPops);
    EXPECT_EQ(board->_CloudBubbles.size(), clouds.size() - popped.size());
    EXPECT_FLOAT_EQ(board->drop_time, 0.0f);  // a cloud never falls
    TearDown();
  }
}

// Bubbles destroyed behind the board's back leave dead links in its lists; the pass skips them.
TEST_F(DropTest, DestroyedEntriesAreSkipped) {
  MakeBoard({"0 0 . 63", "1 . . 63"});
  Bubble* gone = board->At(0, 9);
  Bubble* cloud = board->At(3, 9);
  board->ListForPop(gone);
  engine::DestroyImmediate(gone->gameObject());
  engine::DestroyImmediate(cloud->gameObject());
  engine::DestroyImmediate(board->At(3, 10)->gameObject());
  PopTopCorner();
  EXPECT_TRUE(Remaining().empty());
  EXPECT_TRUE(board->_nextProcessList.empty());
}

TEST_F(DropTest, DropEverythingTakesAllButThoseMarkedToPop) {
  MakeBoard({"0 1 2", "3 . 1"});
  Bubble* marked = board->At(1, 10);
  marked->markedToKill = true;
  board->DropEveryThing();
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"1,10"}));
  EXPECT_EQ(board->At(0, 10), nullptr);
  EXPECT_EQ(board->At(1, 9), nullptr);
  EXPECT_EQ(board->At(1, 10), marked);
}

}  // namespace
}  // namespace board_test
