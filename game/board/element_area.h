#pragma once
// The element processes as pure grid arithmetic: which processes a bubble's element bits run, and
// the cells each covers, in the order the board visits them. The board and the automatic
// player's model both read the areas here, so a prediction covers exactly what the board lists.
#include <algorithm>
#include <array>
#include <vector>

#include "game/board/grid.h"

namespace element_area {

enum class Proc { Fire, Water, Vine, Sun, FVS, WVS };

// One process of an element kind; rows and columns are relative to the root's cell unless the
// columns are the whole width.
struct ProcStep {
  Proc proc;
  int fromRow = 0;
  int toRow = 0;
  int fromCol = 0;
  int toCol = 0;
  bool wholeWidth = false;
};

struct ProcRow {
  std::array<ProcStep, 2> steps;
  int stepCount;
};

// The processes of element bits 1..15 (1 fire, 2 water, 4 vine, 8 sun and their sums).
inline constexpr std::array<ProcRow, 15> kProcRows = {{
    /* fire */ {{{{Proc::Fire}}}, 1},
    /* water */ {{{{Proc::Water, 0, 0}}}, 1},
    /* fire+water */ {{{{Proc::Fire}, {Proc::Water, -1, 1}}}, 2},
    /* vine */ {{{{Proc::Vine, 1, 6, 0, 0}}}, 1},
    /* fire+vine */ {{{{Proc::Fire}, {Proc::Vine, 1, 6, -1, 1}}}, 2},
    /* water+vine */ {{{{Proc::Water, -1, 1}, {Proc::Vine, 1, 6, -1, 1}}}, 2},
    /* fire+water+vine */ {{{{Proc::Vine, -3, 3, 0, 11, true}}}, 1},
    /* sun */ {{{{Proc::Sun}}}, 1},
    /* fire+sun */ {{{{Proc::Fire}}}, 1},
    /* water+sun */ {{{{Proc::Sun}, {Proc::Water, 0, 1}}}, 2},
    /* fire+water+sun */ {{{{Proc::Vine, -3, 3, 0, 11, true}}}, 1},
    /* vine+sun */ {{{{Proc::Sun}, {Proc::Vine, 1, 6, 0, 0}}}, 2},
    /* fire+vine+sun */ {{{{Proc::FVS}}}, 1},
    /* water+vine+sun */ {{{{Proc::WVS}}}, 1},
    /* all four */ {{{{Proc::Vine, -4, 4, 0, 11, true}}}, 1},
}};

// The row of element bits `effect`; null outside 1..15.
inline const ProcRow* RowOf(int effect) {
  return effect >= 1 && effect <= 15 ? &kProcRows[static_cast<std::size_t>(effect - 1)] : nullptr;
}

// The grid's extent: the columns and the array rows that exist now.
struct Extent {
  int mapSizeY = 0;
  int lengthY = 0;
  bool isStartWithLeft = true;
  bool Contains(int x, int y) const {
    const int row = BoardGrid::ArrayRow(mapSizeY, y);
    return x >= 0 && x < BoardGrid::kColumns && row >= 0 && row < lengthY;
  }
};

// Fire: two rings of neighbour cells around the root, in visiting order; empty cells are expanded
// too, cells outside the grid are not.
inline std::vector<GridCell> FireCells(GridCell root, const Extent& g) {
  std::vector<GridCell> cells;
  auto visit = [&](GridCell from) {
    for (const GridCell& c : BoardGrid::AreaOrder(from.x, from.y, g.isStartWithLeft)) {
      if (!g.Contains(c.x, c.y) || std::find(cells.begin(), cells.end(), c) != cells.end()) continue;
      cells.push_back(c);
    }
  };
  visit(root);
  const std::size_t firstRing = cells.size();
  for (std::size_t i = 0; i < firstRing; ++i) visit(cells[i]);
  return cells;
}

// Water: whole rows fromRow..toRow, row by row from the left.
inline std::vector<GridCell> RowCells(int fromRow, int toRow, const Extent& g) {
  std::vector<GridCell> cells;
  for (int y = fromRow; y <= toRow; ++y) {
    if (!g.Contains(0, y)) continue;
    for (int x = 0; x < BoardGrid::kColumns; ++x) cells.push_back({x, y});
  }
  return cells;
}

// Vine: the box of columns fromCol..toCol (clamped to the grid) and rows fromRow..toRow, column
// by column.
inline std::vector<GridCell> BoxCells(int fromCol, int toCol, int fromRow, int toRow, const Extent& g) {
  std::vector<GridCell> cells;
  for (int x = std::max(fromCol, 0); x <= std::min(toCol, BoardGrid::kColumns - 1); ++x) {
    for (int y = fromRow; y <= toRow; ++y) {
      if (g.Contains(x, y)) cells.push_back({x, y});
    }
  }
  return cells;
}

// The combined sweeps: three rows either side of the root's, column by column from the left or
// from the right.
inline std::vector<GridCell> SweepCells(GridCell root, bool leftToRight, const Extent& g) {
  std::vector<GridCell> cells;
  for (int i = 0; i < BoardGrid::kColumns; ++i) {
    const int x = leftToRight ? i : BoardGrid::kColumns - 1 - i;
    for (int y = root.y - 3; y <= root.y + 3; ++y) {
      if (g.Contains(x, y)) cells.push_back({x, y});
    }
  }
  return cells;
}

// The vine box of one step for a root at `root`.
inline std::vector<GridCell> VineCells(const ProcStep& s, GridCell root, const Extent& g) {
  if (s.wholeWidth) return BoxCells(s.fromCol, s.toCol, root.y + s.fromRow, root.y + s.toRow, g);
  return BoxCells(root.x + s.fromCol, root.x + s.toCol, root.y + s.fromRow, root.y + s.toRow, g);
}

}  // namespace element_area
