// Element processes: each lists its victims in the turn's pop list with a pop delay and sets how
// long the turn's effects last. Nothing leaves the grid here; the next turn pass pops the list.
#include <algorithm>
#include <cstdlib>

#include "game/board/bubble_board.h"
#include "game/board/grid.h"
#include "game/ref_list.h"
#include "game/controller/gameplay_controller.h"

namespace {

enum class Proc { Fire, Water, Vine, Sun, FVS, WVS };

// One process of a dispatch row; rows and columns are relative to the root's cell unless the
// columns are the whole width.
struct ProcStep {
  Proc proc;
  int fromRow = 0;
  int toRow = 0;
  int fromCol = 0;
  int toCol = 0;
  bool wholeWidth = false;
};

// How a row changes a delay value: add to it, replace it, or leave it.
enum class Op { Keep, Add, Set };

struct DispatchRow {
  Op movingOp;
  float moving;
  Op dropOp;
  float drop;
  ProcStep steps[2];
  int stepCount;
  // The drop delay is written after the first process (fire and water).
  bool dropAfterFirst = false;
};

constexpr DispatchRow kDispatch[15] = {
    /* 1 */ {Op::Add, 0.65f, Op::Add, 0.55f, {{Proc::Fire}}, 1},
    /* 2 */ {Op::Add, 1.65f, Op::Add, 1.55f, {{Proc::Water, 0, 0}}, 1},
    /* 3 */ {Op::Set, 2.5f, Op::Set, 2.4f, {{Proc::Fire}, {Proc::Water, -1, 1}}, 2, true},
    /* 4 */ {Op::Add, 1.2f, Op::Add, 1.2f, {{Proc::Vine, 1, 6, 0, 0}}, 1},
    /* 5 */ {Op::Set, 3.0f, Op::Set, 2.2f, {{Proc::Fire}, {Proc::Vine, 1, 6, -1, 1}}, 2},
    /* 6 */ {Op::Set, 3.0f, Op::Set, 2.8f, {{Proc::Water, -1, 1}, {Proc::Vine, 1, 6, -1, 1}}, 2},
    /* 7 */ {Op::Set, 6.0f, Op::Set, 4.5f, {{Proc::Vine, -3, 3, 0, 11, true}}, 1},
    /* 8 */ {Op::Add, 0.45f, Op::Add, 0.4f, {{Proc::Sun}}, 1},
    /* 9 */ {Op::Set, 1.0f, Op::Keep, 0, {{Proc::Fire}}, 1},
    /* 10 */ {Op::Set, 3.3f, Op::Set, 3.0f, {{Proc::Sun}, {Proc::Water, 0, 1}}, 2},
    /* 11 */ {Op::Set, 5.5f, Op::Set, 5.0f, {{Proc::Vine, -3, 3, 0, 11, true}}, 1},
    /* 12 */ {Op::Set, 2.5f, Op::Set, 2.2f, {{Proc::Sun}, {Proc::Vine, 1, 6, 0, 0}}, 2},
    /* 13 */ {Op::Set, 6.0f, Op::Set, 5.5f, {{Proc::FVS}}, 1},
    /* 14 */ {Op::Set, 6.0f, Op::Set, 5.5f, {{Proc::WVS}}, 1},
    /* 15 */ {Op::Set, 4.0f, Op::Set, 7.3f, {{Proc::Vine, -4, 4, 0, 11, true}}, 1},
};

void Apply(Op op, float value, float& target) {
  if (op == Op::Add) target += value;
  if (op == Op::Set) target = value;
}

Bubble* RefOf(Bubble* root) { return root->rootDelay ? root->rootDelay.get() : root; }

int Dx(const Bubble* ref, const Bubble* b) { return std::abs(ref->_positionX - b->_positionX); }
int Dy(const Bubble* ref, const Bubble* b) { return std::abs(ref->_positionY - b->_positionY); }

}  // namespace

bool BubbleBoard::InArray(int x, int y) const {
  const int row = BoardGrid::ArrayRow(mapData.mapSizeY, y);
  return x >= 0 && x < BoardGrid::kColumns && row >= 0 && row < lengthY;
}

bool BubbleBoard::ListForPop(Bubble* b) { return ref_list::AppendOnce(_nextProcessList, b); }

bool BubbleBoard::IsListedForPop(const Bubble* b) const { return ref_list::Contains(_nextProcessList, b); }

void BubbleBoard::UpdateProccessListForSpecialBubble(Bubble* root, std::vector<engine::Ref<Bubble>>* /*container*/,
                                                     std::vector<engine::Ref<Bubble>>* /*checkList*/) {
  if (!root) return;
  const engine::Ref<Bubble> keep(root);
  const int effect = root->effectID;
  if (effect >= 1 && effect <= 15) {
    const DispatchRow& row = kDispatch[effect - 1];
    const int x = root->_positionX;
    const int y = root->_positionY;
    Apply(row.movingOp, row.moving, movingDelay);
    if (!row.dropAfterFirst) Apply(row.dropOp, row.drop, GameplayController::DROP_DELAY_TIME);
    for (int i = 0; i < row.stepCount && keep; ++i) {
      const ProcStep& s = row.steps[i];
      switch (s.proc) {
        case Proc::Fire: FireProcess(root, nullptr); break;
        case Proc::Water: WaterProcess(root, y + s.fromRow, y + s.toRow); break;
        case Proc::Vine:
          if (s.wholeWidth)
            VineBubbleProcess(root, s.fromCol, s.toCol, y + s.fromRow, y + s.toRow);
          else
            VineBubbleProcess(root, x + s.fromCol, x + s.toCol, y + s.fromRow, y + s.toRow);
          break;
        case Proc::Sun: SunBubbleProcess(root); break;
        case Proc::FVS: FVSBubbleProcess(root); break;
        case Proc::WVS: WVSBubbleProcess(root); break;
      }
      if (i == 0 && row.dropAfterFirst) Apply(row.dropOp, row.drop, GameplayController::DROP_DELAY_TIME);
    }
  }
  if (GameplayController* ctrl = GameplayController::ins.get()) ctrl->waitToFinishTime = movingDelay;
}

void BubbleBoard::FireProcess(Bubble* root, std::vector<engine::Ref<Bubble>>* /*checkList*/) {
  if (!root) return;
  ListForPop(root);
  const bool left = mapData.isStartWithLeft;
  // Two rings of neighbour cells; empty and non-removable cells are still expanded.
  std::vector<GridCell> cells;
  std::vector<engine::Ref<Bubble>> taken;
  auto visit = [&](GridCell from) {
    for (const GridCell& c : BoardGrid::AreaOrder(from.x, from.y, left)) {
      if (!InArray(c.x, c.y) || std::find(cells.begin(), cells.end(), c) != cells.end()) continue;
      cells.push_back(c);
      Bubble* b = At(c.x, c.y);
      if (b && !ref_list::Contains(taken, b) && CanRemovable(b)) taken.emplace_back(b);
    }
  };
  visit({root->_positionX, root->_positionY});
  const std::size_t firstRing = cells.size();
  for (std::size_t i = 0; i < firstRing; ++i) visit(cells[i]);

  Bubble* ref = RefOf(root);
  for (const engine::Ref<Bubble>& entry : taken) {
    Bubble* b = entry.get();
    if (!b || IsListedForPop(b)) continue;
    // Burnt: no element, yet no longer a plain bubble for the colour flood.
    if (b->effectID == 0) b->effectID = -1;
    if (b != root) {
      b->dieDelayCount += Dx(ref, b) + root->dieDelayCount + 10;
      b->rootDelay = root->rootDelay ? root->rootDelay.get() : b;
      if (b->effectID >= 1) UpdateProccessListForSpecialBubble(b, nullptr, nullptr);
    }
    b->isInSpecialList = true;
    ListForPop(b);
    if (b != root) ref_list::AppendOnce(root->linkedSpecialList, b);
  }
}

void BubbleBoard::WaterProcess(Bubble* root, int fromRow, int toRow) {
  if (!root) return;
  ListForPop(root);
  Bubble* ref = RefOf(root);
  std::vector<engine::Ref<Bubble>> taken;
  for (int y = fromRow; y <= toRow; ++y) {
    if (!InArray(0, y)) continue;
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      Bubble* b = At(x, y);
      if (!b || ref_list::Contains(taken, b) || !CanRemovable(b) || b->effectID >= 9) continue;
      b->dieDelayCount += Dx(ref, b) + Dy(ref, b);
      b->rootDelay = ref;
      taken.emplace_back(b);
    }
  }
  for (const engine::Ref<Bubble>& entry : taken) {
    Bubble* b = entry.get();
    if (!b || b == root || IsListedForPop(b)) continue;
    b->isInSpecialList = true;
    switch (root->effectID) {
      case 2: b->dieDelayCount += root->dieDelayCount + 18; break;
      case 3: b->dieDelayCount += root->dieDelayCount + 30; break;
      case 6: b->dieDelayCount += root->dieDelayCount + 20; break;
      case 10: b->dieDelayCount = root->dieDelayCount + 50; break;
      default: break;
    }
    // Water reaching a pure water bubble does not run it again.
    if (b->effectID >= 1 && b->effectID != 2) UpdateProccessListForSpecialBubble(b, nullptr, nullptr);
    ListForPop(b);
  }
}

void BubbleBoard::VineBubbleProcess(Bubble* root, int fromCol, int toCol, int fromRow, int toRow) {
  if (!root) return;
  Bubble* ref = RefOf(root);
  std::vector<engine::Ref<Bubble>> box{engine::Ref<Bubble>(root)};
  for (int x = std::max(fromCol, 0); x <= std::min(toCol, BoardGrid::kColumns - 1); ++x) {
    for (int y = fromRow; y <= toRow; ++y) {
      if (!InArray(x, y)) continue;
      Bubble* b = At(x, y);
      if (!b || ref_list::Contains(box, b)) continue;
      b->dieDelayCount += Dx(ref, b) + Dy(ref, b);
      b->rootDelay = ref;
      box.emplace_back(b);
    }
  }
  int extra = 0;
  switch (root->effectID) {
    case 4: extra = 12; break;
    case 5: extra = 32; break;
    case 6: extra = 40; break;
    case 7: extra = 80; break;
    case 11: extra = 85; break;
    case 12: extra = 30; break;
    case 15: extra = 60; break;
    default: break;
  }
  for (const engine::Ref<Bubble>& entry : box) {
    Bubble* b = entry.get();
    if (!b || IsListedForPop(b)) continue;
    if (!CanRemovable(b) && b->effectID < 1) continue;
    if (b != root) {
      b->dieDelayCount += extra;
      UpdateProccessListForSpecialBubble(b, nullptr, nullptr);
    }
    b->isInSpecialList = true;
    ListForPop(b);
  }
}

void BubbleBoard::SunBubbleProcess(Bubble* root) {
  if (!root) return;
  ListForPop(root);
  Bubble* ref = RefOf(root);
  for (const engine::Ref<Bubble>& link : std::vector<engine::Ref<Bubble>>(root->linkedBubbles)) {
    Bubble* n = link.get();
    if (!n || IsListedForPop(n) || !CanRemovable(n) || n->effectID >= 9) continue;
    n->dieDelayCount += Dx(ref, n) + root->dieDelayCount + 6;
    n->rootDelay = root->rootDelay ? root->rootDelay.get() : n;
    n->isInSpecialList = true;
    ListForPop(n);
    UpdateProccessListForSpecialBubble(n, nullptr, nullptr);
  }
}

void BubbleBoard::Sweep(Bubble* root, bool leftToRight, int perColumn) {
  if (!root) return;
  root->isInSpecialList = true;
  ListForPop(root);
  const int y0 = root->_positionY;
  for (int i = 0; i < BoardGrid::kColumns; ++i) {
    const int x = leftToRight ? i : BoardGrid::kColumns - 1 - i;
    for (int y = y0 - 3; y <= y0 + 3; ++y) {
      if (!InArray(x, y)) continue;
      Bubble* b = At(x, y);
      if (!b || IsListedForPop(b) || !CanRemovable(b)) continue;
      b->isInSpecialList = true;
      b->dieDelayCount += i * perColumn + 70;
      ListForPop(b);
    }
  }
}

void BubbleBoard::FVSBubbleProcess(Bubble* root) { Sweep(root, true, 5); }

void BubbleBoard::WVSBubbleProcess(Bubble* root) { Sweep(root, false, 4); }

engine::Routine BubbleBoard::WaitBoardMoving(float waitBoardMoving, engine::Ref<Bubble> root) {
  co_await engine::WaitForSeconds{waitBoardMoving};
  if (Bubble* b = root.get()) UpdateProccessListForSpecialBubble(b, nullptr, nullptr);
}
