#pragma once
// The numbers a level can be played with, read by the level reader (which refuses the rest) and so
// by the validator. The generated levels use at most 23 rows, 247 bubbles and 102 moves; the
// bounds leave room above that and keep the board's row arithmetic far from overflow.
#include <string>

#include "game/board/grid.h"

namespace level_limits {

inline constexpr int kMinMoves = 1;
inline constexpr int kMaxMoves = 999;
inline constexpr int kLastRow = 99;

// Every cell of rows 0..kLastRow: a longer list must repeat a cell or leave the grid.
inline constexpr int CellCount() {
  int cells = 0;
  for (int y = 0; y <= kLastRow; ++y) cells += BoardGrid::LastColumn(y, true) + 1;
  return cells;
}
inline constexpr int kMaxBubbles = CellCount();

inline constexpr bool MovesPlayable(int moves) { return moves >= kMinMoves && moves <= kMaxMoves; }
inline constexpr bool RowPlayable(int y) { return y >= 0 && y <= kLastRow; }
// Every level starts with its left row unshifted (isStartWithLeft).
inline constexpr bool ColumnPlayable(int x, int y) { return x >= 0 && x <= BoardGrid::LastColumn(y, true); }

inline std::string MovesRange() { return "Moves:" + std::to_string(kMinMoves) + ".." + std::to_string(kMaxMoves); }
inline std::string RowRange() { return "Rows:0.." + std::to_string(kLastRow); }
inline std::string ColumnRange(int y) { return "Columns:0.." + std::to_string(BoardGrid::LastColumn(y, true)); }

}  // namespace level_limits
