// Grid geometry, neighbour links, the cell test and grid growth.
#include <string>

#include "board_fixture.h"

namespace board_model {
namespace {

using Grid = BoardFixture;

TEST_F(Grid, CellCentresFollowTheRowShift) {
  Level(10);
  struct Case {
    int x, y;
    float lx, ly;
  } cases[] = {
      {0, 10, 0.0f, 0.0f},      // top row, unshifted
      {3, 10, 1.5f, 0.0f},      //
      {0, 9, 0.25f, -0.25f},    // odd rows are shifted half a cell
      {10, 9, 5.25f, -0.25f},   //
      {11, 8, 5.5f, -0.5f},     //
      {2, -4, 1.0f, -3.5f},     // the lowest array row
      {1, -3, 0.75f, -3.25f},   // negative odd rows shift too
  };
  for (const Case& c : cases) {
    const engine::Vector3 p = board->IndexToPosition(c.x, c.y);
    EXPECT_EQ(p.x, c.lx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ly) << c.x << "," << c.y;
    EXPECT_EQ(p.z, -1.0f);
  }
  board->mapData.isStartWithLeft = false;  // even rows shifted instead
  EXPECT_EQ(board->IndexToPosition(0, 10).x, 0.25f);
  EXPECT_EQ(board->IndexToPosition(0, 9).x, 0.0f);
}

TEST_F(Grid, CreatedBubblesSitAtTheirCellWithTheBoardScale) {
  Bubble::BUBBLE_SCALE = 0.75f;
  Level(10);
  Bubble* normal = Put(3, 9, 1);
  Bubble* element = Put(4, 10, 6);
  ASSERT_TRUE(normal && element);
  EXPECT_EQ(normal->transform()->localPosition(), engine::Vector3(1.75f, -0.25f, -0.5f));
  EXPECT_EQ(normal->transform()->localScale(), engine::Vector3(0.75f, 0.75f, 1));
  EXPECT_EQ(element->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(normal->transform()->parent(), board->transform());
  EXPECT_EQ(normal->_positionX, 3);
  EXPECT_EQ(normal->_positionY, 9);
  EXPECT_EQ(board->At(3, 9), normal);
  ASSERT_EQ(board->_bubbleList.size(), 2u);
  EXPECT_EQ(board->_bubbleList[0].get(), normal);
}

// The last bubble placed links its neighbours in link order; edges and missing rows are absent.
TEST_F(Grid, LinksFollowLinkOrderAndStopAtTheEdges) {
  struct Case {
    const char* what;
    GridCell centre;
    std::vector<GridCell> neighbours;  // placed first, listed in the expected link order
    std::vector<GridCell> outside;     // cells that must not link (placed when inside the grid)
  } cases[] = {
      {"shifted row", {5, 9}, {{4, 9}, {5, 10}, {6, 10}, {6, 9}, {6, 8}, {5, 8}}, {{4, 10}, {4, 8}}},
      {"unshifted row", {5, 8}, {{4, 8}, {4, 9}, {5, 9}, {6, 8}, {5, 7}, {4, 7}}, {{6, 9}, {6, 7}}},
      {"top-left corner", {0, 10}, {{1, 10}, {0, 9}}, {}},
      {"left edge, shifted row", {0, 9}, {{0, 10}, {1, 10}, {1, 9}, {1, 8}, {0, 8}}, {}},
      {"right edge, shifted row", {10, 9}, {{9, 9}, {10, 10}, {11, 10}, {11, 8}, {10, 8}}, {}},
      {"lowest array row", {3, -4}, {{2, -4}, {2, -3}, {3, -3}, {4, -4}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Level(10);
    std::vector<Bubble*> expected;
    for (const GridCell& n : c.neighbours) expected.push_back(Put(n.x, n.y));
    for (const GridCell& n : c.outside) Put(n.x, n.y);
    Bubble* centre = Put(c.centre.x, c.centre.y);
    ASSERT_TRUE(centre);
    ASSERT_EQ(centre->linkedBubbles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(centre->linkedBubbles[i].get(), expected[i]) << "link " << i;
      // Both ways, once.
      int back = 0;
      for (const auto& r : expected[i]->linkedBubbles) back += r.get() == centre ? 1 : 0;
      EXPECT_EQ(back, 1) << "back link " << i;
    }
  }
}

// x = 11 is refused on the rows that really are shifted, whatever the array row's parity.
TEST_F(Grid, CellTestUsesTheRowsShiftAndTheArrayBounds) {
  Level(9);  // odd top row: array row 0 is shifted, array row 1 is not
  Put(4, 5);
  struct Case {
    int x, y;
    bool valid;
  } cases[] = {
      {11, 9, false},  // shifted top row
      {10, 9, true},   //
      {11, 8, true},   // unshifted row on an odd array row
      {11, 7, false},  //
      {-1, 8, false},  {12, 8, false},  //
      {0, 10, false},  // above the top row
      {0, -4, true},   // the lowest array row (lengthY = 14)
      {0, -5, false},  // beyond the array
      {4, 5, false},   // occupied
      {5, 5, true},    //
  };
  for (const Case& c : cases) EXPECT_EQ(board->IsValidPosition(c.x, c.y), c.valid) << c.x << "," << c.y;
}

TEST_F(Grid, GridGrowsByTwoRowsKeepingEveryCell) {
  Level(10, {{{2, 0, 1, 0, -1}}, {{5, -4, 2, 0, -1}}});
  EXPECT_EQ(board->lengthY, 15);
  for (int y = -1; y >= -4; --y) EXPECT_TRUE(board->IsValidPosition(0, y)) << y;
  EXPECT_FALSE(board->IsValidPosition(0, -5));
  Bubble* kept = board->At(5, -4);
  ASSERT_TRUE(kept);

  Bubble* shot = Shot(1, World(3, -5), {0, -0.25f});
  board->AddFlyingBubble(shot, 3, -5);
  EXPECT_EQ(board->lengthY, 17);
  EXPECT_EQ(board->_bubblesArray.size(), 17u);
  EXPECT_EQ(board->At(5, -4), kept);
  EXPECT_EQ(board->At(2, 0)->_positionX, 2);
  EXPECT_EQ(board->At(3, -5), shot);
  EXPECT_TRUE(board->IsValidPosition(0, -6));
  EXPECT_FALSE(board->IsValidPosition(0, -7));
}

}  // namespace
}  // namespace board_model
