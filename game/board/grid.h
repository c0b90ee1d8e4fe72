#pragma once
// The board's hexagonal offset grid as pure arithmetic: twelve columns, rows counting upward to
// the top row `mapSizeY`, array row = mapSizeY - y, some rows shifted half a cell to the right.
// The board, the validator and the level generator all read the grid through these functions.
#include <array>
#include <cmath>
#include <cstddef>

struct GridCell {
  int x = 0;
  int y = 0;
  bool operator==(const GridCell&) const = default;
};

// The random kinds, in the order of a level's random lists: kind kRandomKindIds[k] draws its
// colour from list k. 51 is the kid accessory, not a random kind.
inline constexpr std::array<int, 13> kRandomKindIds = {27, 28, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61};

struct BoardGrid {
  static constexpr int kColumns = 12;
  // Array rows below the level's lowest possible row at set-up: grid rows mapSizeY .. -4.
  static constexpr int kExtraRows = 5;

  // Row y is shifted when (1 - (y mod 2)) differs from isStartWithLeft; with isStartWithLeft
  // true (every level) the odd rows are shifted. Negative rows follow the same parity.
  static constexpr bool IsShifted(int y, bool isStartWithLeft) {
    const int odd = ((y % 2) + 2) % 2;
    return (1 - odd) != (isStartWithLeft ? 1 : 0);
  }
  static constexpr int Shift(int y, bool isStartWithLeft) { return IsShifted(y, isStartWithLeft) ? 1 : 0; }
  static constexpr int ArrayRow(int mapSizeY, int y) { return mapSizeY - y; }
  static constexpr int RowOf(int mapSizeY, int arrayRow) { return mapSizeY - arrayRow; }

  // Columns a row can hold: 0..11 on unshifted rows, 0..10 on shifted ones (the twelfth shifted
  // cell would stick out past the right wall).
  static constexpr int LastColumn(int y, bool isStartWithLeft) { return IsShifted(y, isStartWithLeft) ? 10 : 11; }

  // Neighbours in link order: left, upper-left, upper-right, right, lower-right, lower-left.
  // Cells may lie outside the grid; callers test bounds.
  static constexpr std::array<GridCell, 6> LinkOrder(int x, int y, bool isStartWithLeft) {
    const int s = Shift(y, isStartWithLeft);
    return {{{x - 1, y},
             {x - 1 + s, y + 1},
             {x + s, y + 1},
             {x + 1, y},
             {x + s, y - 1},
             {x - 1 + s, y - 1}}};
  }
  // Neighbours in the special processes' order: left, up-left, up-right, right, down-left,
  // down-right.
  static constexpr std::array<GridCell, 6> AreaOrder(int x, int y, bool isStartWithLeft) {
    const int s = Shift(y, isStartWithLeft);
    return {{{x - 1, y},
             {x - 1 + s, y + 1},
             {x + s, y + 1},
             {x + 1, y},
             {x - 1 + s, y - 1},
             {x + s, y - 1}}};
  }

  // One side of a lock's line for the chain walk: the neighbour taken at each step (index into
  // LinkOrder), the two chain kinds that side holds, and +1 when it goes up, -1 down (the downward
  // sides stop above row 0), 0 along the row.
  struct ChainWalkSide {
    int step;
    std::array<int, 2> chains;
    int vertical;
  };
  // The two sides of lock level 1 (the row), 3 (up-left, down-right) or 2 (up-right, down-left),
  // walked alternately from the lock, first side first; null for any other level.
  static const std::array<ChainWalkSide, 2>* ChainWalk(int lockLevel) {
    static constexpr std::array<ChainWalkSide, 2> kRow{{{0, {35, 16}, 0}, {3, {38, 16}, 0}}};
    static constexpr std::array<ChainWalkSide, 2> kUpLeft{{{1, {36, 17}, 1}, {4, {39, 17}, -1}}};
    static constexpr std::array<ChainWalkSide, 2> kUpRight{{{2, {40, 18}, 1}, {5, {37, 18}, -1}}};
    switch (lockLevel) {
      case 1: return &kRow;
      case 3: return &kUpLeft;
      case 2: return &kUpRight;
      default: return nullptr;
    }
  }
  // Whether a walk step lands on a cell the chain walk may search.
  static constexpr bool ChainWalkInside(const ChainWalkSide& side, GridCell at, int mapSizeY) {
    return at.x >= 0 && at.x < kColumns && at.y <= mapSizeY && (side.vertical >= 0 || at.y >= 1);
  }

  // The chain walk of a lock of level `lockLevel` at `lock`: both sides alternately, first side
  // first, each taking the next cell while it holds one of its side's chains. `idAt(cell)` gives
  // the kind at a cell (-1 for none); `take(cell)` gets every chain reached.
  template <class IdAt, class Take>
  static void WalkChains(int lockLevel, GridCell lock, int mapSizeY, bool isStartWithLeft, IdAt idAt, Take take) {
    const auto* walk = ChainWalk(lockLevel);
    if (!walk) return;
    struct Side {
      const ChainWalkSide* rule;
      GridCell at;
      bool open;
    };
    Side sides[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const ChainWalkSide& rule = (*walk)[i];
      sides[i] = {&rule, LinkOrder(lock.x, lock.y, isStartWithLeft)[static_cast<std::size_t>(rule.step)], true};
    }
    while (sides[0].open || sides[1].open) {
      for (Side& side : sides) {
        if (!side.open) continue;
        const int id = ChainWalkInside(*side.rule, side.at, mapSizeY) ? idAt(side.at) : -1;
        if (id < 0 || (id != side.rule->chains[0] && id != side.rule->chains[1])) {
          side.open = false;
          continue;
        }
        const GridCell at = side.at;
        side.at = LinkOrder(at.x, at.y, isStartWithLeft)[static_cast<std::size_t>(side.rule->step)];
        take(at);
      }
    }
  }

  // Cell centre in board-local units: column pitch r, row pitch `pitch` (r + reduceY).
  struct Centre {
    float x;
    float y;
  };
  static Centre CellCentre(int x, int y, int mapSizeY, bool isStartWithLeft, float r, float pitch) {
    const float half = IsShifted(y, isStartWithLeft) ? r / 2 : 0.0f;
    return {static_cast<float>(x) * r + half, static_cast<float>(y - mapSizeY) * pitch};
  }

  // Nearest integer, halves to the even neighbour (the snap's rounding). Far-off and non-finite
  // values are held to a bound the int can take; callers clamp to the grid anyway.
  static int RoundHalfEven(float v) {
    constexpr float kBound = 1e6f;
    if (!(v > -kBound)) return -static_cast<int>(kBound);
    if (!(v < kBound)) return static_cast<int>(kBound);
    return static_cast<int>(std::nearbyint(v));
  }
};
