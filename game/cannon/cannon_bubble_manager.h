#pragma once
// A cannon on the board: every `freq` shots it fires a bubble of one of its colours into the
// nearest free cell around itself.
#include <optional>
#include <vector>

#include "core/base.h"
#include "engine/routine.h"
#include "game/board/grid.h"

class BubbleBoard;

// One grid cell (column, row) of the cannon's search.
using V2 = GridCell;

class CannonBubbleManager : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "CannonBubbleManager"; }

  int _OrgPositionX = 0;
  int _OrgPositionY = 0;
  int range = 0;
  int freq = 0;
  std::vector<int> randomrange;
  int count = 0;    // shots counted since the last firing
  int firings = 0;  // shots fired so far

  // One shot of the player has happened: every `freq` shots (every shot for 0 or 1) the cannon
  // fires. When it cannot (no free cell, no colour) it stays due and tries again after the next
  // shot.
  void Randomchance();
  // Searches the target cell and fires; false when nothing was fired.
  bool SetBubbleLinks();
  // Creates the cannon's bubble of colour `id` and sends it to cell (x, y).
  void CreateBubbleCannonShot(int id, int x, int y);
  // Waits a frame and works out one tenth of the turn toward `angle`, without applying it.
  engine::Routine RotateCannon(float angle);
  float rotateStep = 0;  // the last step RotateCannon worked out

  // The nearest cell from (x, y) in neighbour steps that `isFree` accepts, ties broken by link
  // order; the search spreads only through cells `inGrid` accepts, so it always ends.
  template <class InGrid, class IsFree>
  static std::optional<V2> NearestFreeCell(V2 from, bool isStartWithLeft, InGrid inGrid, IsFree isFree);

 private:
  BubbleBoard* Board() const;
};

template <class InGrid, class IsFree>
std::optional<V2> CannonBubbleManager::NearestFreeCell(V2 from, bool isStartWithLeft, InGrid inGrid, IsFree isFree) {
  std::vector<V2> visit{from};
  for (std::size_t i = 0; i < visit.size(); ++i) {
    for (const GridCell& n : BoardGrid::LinkOrder(visit[i].x, visit[i].y, isStartWithLeft)) {
      if (!inGrid(n)) continue;
      bool seen = false;
      for (const V2& v : visit) seen = seen || v == n;
      if (seen) continue;
      visit.push_back(n);
      if (isFree(n)) return n;
    }
  }
  return std::nullopt;
}
