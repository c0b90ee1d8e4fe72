// Element processes: each lists its victims in the turn's pop list with a pop delay and sets how
// long the turn's effects last. Nothing leaves the grid here; the next turn pass pops the list.
#include <algorithm>
#include <cstdlib>

#include "game/board/bubble_board.h"
#include "game/board/element_area.h"
#include "game/board/grid.h"
#include "game/ref_list.h"
#include "game/controller/gameplay_controller.h"

namespace {

using element_area::Proc;
using element_area::ProcStep;

// How a row changes a delay value: add to it, replace it, or leave it.
enum class Op { Keep, Add, Set };

// The delays of an element kind; its processes are element_area's row of the same bits.
struct ElementDelays {
  Op movingOp;
  float moving;
  Op dropOp;
  float drop;
  // The drop delay is written after the first process (fire and water).
  bool dropAfterFirst = false;
};

constexpr ElementDelays kDelays[15] = {
    /* fire */ {Op::Add, 0.65f, Op::Add, 0.55f},
    /* water */ {Op::Add, 1.65f, Op::Add, 1.55f},
    /* fire+water */ {Op::Set, 2.5f, Op::Set, 2.4f, true},
    /* vine */ {Op::Add, 1.2f, Op::Add, 1.2f},
    /* fire+vine */ {Op::Set, 3.0f, Op::Set, 2.2f},
    /* water+vine */ {Op::Set, 3.0f, Op::Set, 2.8f},
    /* fire+water+vine */ {Op::Set, 6.0f, Op::Set, 4.5f},
    /* sun */ {Op::Add, 0.45f, Op::Add, 0.4f},
    /* fire+sun */ {Op::Set, 1.0f, Op::Keep, 0},
    /* water+sun */ {Op::Set, 3.3f, Op::Set, 3.0f},
    /* fire+water+sun */ {Op::Set, 5.5f, Op::Set, 5.0f},
    /* vine+sun */ {Op::Set, 2.5f, Op::Set, 2.2f},
    /* fire+vine+sun */ {Op::Set, 6.0f, Op::Set, 5.5f},
    /* water+vine+sun */ {Op::Set, 6.0f, Op::Set, 5.5f},
    /* all four */ {Op::Set, 4.0f, Op::Set, 7.3f},
};

void Apply(Op op, float value, float& target) {
  if (op == Op::Add) target += value;
  if (op == Op::Set) target = value;
}

Bubble* RefOf(Bubble* root) { return root->rootDelay ? root->rootDelay.get() : root; }

element_area::Extent ExtentOf(const BubbleBoard& board) {
  return {board.mapData.mapSizeY, board.lengthY, board.mapData.isStartWithLeft};
}

int Dx(const Bubble* ref, const Bubble* b) { return std::abs(ref->_positionX - b->_positionX); }
int Dy(const Bubble* ref, const Bubble* b) { return std::abs(ref->_positionY - b->_positionY); }

}  // namespace

bool BubbleBoard::InArray(int x, int y) const { return ExtentOf(*this).Contains(x, y); }

bool BubbleBoard::ListForPop(Bubble* b) {
  if (!b || IsListedForPop(b)) return false;
  ref_list::AppendAt(_nextProcessList, b, b->popSlot);
  return true;
}

void BubbleBoard::AppendForPop(Bubble* b) {
  if (b) ref_list::AppendAt(_nextProcessList, b, b->popSlot);
}

bool BubbleBoard::IsListedForPop(const Bubble* b) const { return ref_list::InSlot(_nextProcessList, b, b->popSlot); }

void BubbleBoard::UpdateProccessListForSpecialBubble(Bubble* root, std::vector<engine::Ref<Bubble>>* /*container*/,
                                                     std::vector<engine::Ref<Bubble>>* /*checkList*/) {
  if (!root) return;
  const engine::Ref<Bubble> keep(root);
  const int effect = root->effectID;
  if (effect >= 1 && effect <= 15) {
    const ElementDelays& row = kDelays[effect - 1];
    const element_area::ProcRow& procs = *element_area::RowOf(effect);
    const int x = root->_positionX;
    const int y = root->_positionY;
    Apply(row.movingOp, row.moving, movingDelay);
    if (!row.dropAfterFirst) Apply(row.dropOp, row.drop, GameplayController::DROP_DELAY_TIME);
    for (int i = 0; i < procs.stepCount && keep; ++i) {
      const ProcStep& s = procs.steps[static_cast<std::size_t>(i)];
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
  // Two rings of neighbour cells; empty and non-removable cells are still expanded.
  std::vector<engine::Ref<Bubble>> taken;
  for (const GridCell& c : element_area::FireCells({root->_positionX, root->_positionY}, ExtentOf(*this))) {
    Bubble* b = At(c.x, c.y);
    if (b && !ref_list::Contains(taken, b) && CanRemovable(b)) taken.emplace_back(b);
  }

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
  for (const GridCell& c : element_area::RowCells(fromRow, toRow, ExtentOf(*this))) {
    Bubble* b = At(c.x, c.y);
    if (!b || ref_list::Contains(taken, b) || !CanRemovable(b) || b->effectID >= 9) continue;
    b->dieDelayCount += Dx(ref, b) + Dy(ref, b);
    b->rootDelay = ref;
    taken.emplace_back(b);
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
  for (const GridCell& c : element_area::BoxCells(fromCol, toCol, fromRow, toRow, ExtentOf(*this))) {
    Bubble* b = At(c.x, c.y);
    if (!b || ref_list::Contains(box, b)) continue;
    b->dieDelayCount += Dx(ref, b) + Dy(ref, b);
    b->rootDelay = ref;
    box.emplace_back(b);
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
  for (const GridCell& c : element_area::SweepCells({root->_positionX, root->_positionY}, leftToRight, ExtentOf(*this))) {
    Bubble* b = At(c.x, c.y);
    if (!b || IsListedForPop(b) || !CanRemovable(b)) continue;
    // The column's place in the sweep.
    const int i = leftToRight ? c.x : BoardGrid::kColumns - 1 - c.x;
    b->isInSpecialList = true;
    b->dieDelayCount += i * perColumn + 70;
    ListForPop(b);
  }
}

void BubbleBoard::FVSBubbleProcess(Bubble* root) { Sweep(root, true, 5); }

void BubbleBoard::WVSBubbleProcess(Bubble* root) { Sweep(root, false, 4); }

engine::Routine BubbleBoard::WaitBoardMoving(float waitBoardMoving, engine::Ref<Bubble> root) {
  co_await engine::WaitForSeconds{waitBoardMoving};
  if (Bubble* b = root.get()) UpdateProccessListForSpecialBubble(b, nullptr, nullptr);
}
