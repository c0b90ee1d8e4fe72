/*
 * Copies the live board, launcher, lanterns and boosters into a BoardModel, and gives that model
 * its cell access. The capture from a controller runs the capture from a board first, then adds
 * the launch point, the two launcher kinds and the button states; the board capture alone leaves
 * those at their defaults. Reads and writes of a cell go through the same conversion from board
 * row to array row. Bubbles put in later continue the list numbering that the capture began, so
 * they rank after the captured ones.
 */
#include "tools/autoplay/board_model.h"

#include <unordered_map>

#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/configurations.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "engine/platform/ui.h"

namespace autoplay {

// Null means either outside the grid or an empty cell. With 12 columns and mapSizeY 10, cell (3,
// 8) is array row 2 and index 2 * 12 + 3 = 27. The pointer leads into `cells`, so a Put that grows
// the grid can leave it dangling.
const ModelBubble* BoardModel::At(int x, int y) const {
  const int row = BoardGrid::ArrayRow(mapSizeY, y);
  if (x < 0 || x >= BoardGrid::kColumns || row < 0 || row >= LengthY()) return nullptr;
  const auto& c = cells[static_cast<std::size_t>(row * BoardGrid::kColumns + x)];
  return c ? &*c : nullptr;
}

ModelBubble* BoardModel::At(int x, int y) {
  return const_cast<ModelBubble*>(static_cast<const BoardModel*>(this)->At(x, y));
}

// A column out of range or a row above the top is ignored, while a row below the end adds two rows
// at a time: with 10 rows, array row 10 grows the grid to 12. Emptying a cell down there grows it
// too.
void BoardModel::Put(int x, int y, std::optional<ModelBubble> b) {
  const int row = BoardGrid::ArrayRow(mapSizeY, y);
  if (x < 0 || x >= BoardGrid::kColumns || row < 0) return;
  while (row >= LengthY()) cells.resize(cells.size() + 2 * BoardGrid::kColumns);
  // The place and order the caller set are overwritten here; only the kind fields are kept.
  if (b) {
    const auto c = BoardGrid::CellCentre(x, y, mapSizeY, isStartWithLeft, radius, Pitch());
    b->x = originX + c.x;
    b->y = originY + c.y;
    b->order = nextOrder++;
  }
  cells[static_cast<std::size_t>(row * BoardGrid::kColumns + x)] = b;
}

int BoardModel::Count() const {
  int n = 0;
  for (const auto& c : cells) n += c ? 1 : 0;
  return n;
}

std::pair<float, float> BoardModel::ToLocal(float x, float y) const {
  // Subtracted step by step, outermost first, because one summed offset could round differently
  // from the transform chain. Only offsets are undone, not rotation or scale.
  for (const auto& [ox, oy] : originChain) {
    x = x - ox;
    y = y - oy;
  }
  return {x, y};
}

namespace {

bool Tappable(const engine::GameObject* go) {
  const engine::Button* b = go ? const_cast<engine::GameObject*>(go)->GetComponent<engine::Button>() : nullptr;
  return b && b->interactable && b->enabled() && go->activeInHierarchy();
}

// The lanterns and boosters as their buttons show them.
void CaptureButtons(const GameplayController& controller, BoardModel& m) {
  // Without a lantern bar the entries keep `valid` false, so Spendable() refuses them.
  if (const Bottle* bar = Bottle::ins.get()) {
    for (int type = 1; type <= 4; ++type) {
      ModelLantern& l = m.lanterns[static_cast<std::size_t>(type - 1)];
      l.bit = Bottle::ButtonBit(type);
      l.fill = bar->Fill(Bottle::ButtonColour(type));
      l.valid = Tappable(bar->ButtonObject(type)) && bar->CheckValid(type);
    }
  }
  const MnProject* p = MnProject::ins.get();
  const BoosterManager* bar = BoosterManager::ins.get();
  if (!p || !bar) return;
  // Both tables must follow BoosterIndex, since one index pairs a count with its button and names
  // the model's slot.
  const engine::Ref<rEri::yNode::NodeObject::NodeInt>* counts[kBoosterCount] = {
      &p->itemRainbow, &p->itemSuperAim, &p->itemSuperSwap, &p->itemDragonEgg, &p->itemAntiVillain, &p->itemAntiDeath,
      &p->itemAntiDrain};
  const engine::Ref<engine::GameObject>* buttons[kBoosterCount] = {&bar->rainBow,     &bar->superAim,  &bar->superSwap,
                                                                   &bar->dragonBubble, &bar->antiVillain, &bar->antiDeath,
                                                                   &bar->antiLaternDrain};
  const int state = controller.State();
  const bool partInUse = state == static_cast<int>(Configurations::State::USINGBOOSTER) ||
                         state == static_cast<int>(Configurations::State::USINGLANTERN);
  for (int i = 0; i < kBoosterCount; ++i) {
    const auto& node = *counts[i];
    // A missing count node reads as 0, which also makes the booster not ready.
    m.boosterCount[static_cast<std::size_t>(i)] = node ? node->Value() : 0;
    bool ready = m.boosterCount[static_cast<std::size_t>(i)] > 0 && Tappable(buttons[i]->get());
    // The presses the bar turns away.
    if ((i == kRainbow || i == kDragonEgg) && partInUse) ready = false;
    if (i == kSuperAim && controller.IsSuperAim()) ready = false;
    if (i == kSuperSwap && bar->pointBubble2 && bar->pointBubble2->activeSelf()) ready = false;
    m.boosterReady[static_cast<std::size_t>(i)] = ready;
  }
}

}  // namespace

BoardModel CaptureModel(const BubbleBoard& board) {
  BoardModel m;
  m.mapSizeY = board.mapData.mapSizeY;
  m.isStartWithLeft = board.mapData.isStartWithLeft;
  m.radius = Bubble::BUBBLE_RADIUS;
  m.collideRadius = Bubble::BUBBLE_COLLIDE_RADIUS;
  m.reduceY = board.reduceY;
  m.lowestBubblePos = board.lowestBubblePos;
  m.leftWall = GameplayController::LeftWall;
  m.rightWall = GameplayController::RightWall;
  m.topWall = GameplayController::TopWall;
  m.botWall = GameplayController::BotWall;
  if (engine::Transform* t = board.BoardTransform()) {
    const engine::Vector3 at = t->position();
    m.originX = at.x;
    m.originY = at.y;
    std::vector<std::pair<float, float>> chain;
    // Collected from the board up to the root, then reversed, since ToLocal takes off the root's
    // offset first.
    for (engine::Transform* p = t; p; p = p->parent()) chain.emplace_back(p->localPosition().x, p->localPosition().y);
    m.originChain.assign(chain.rbegin(), chain.rend());
  }
  // Maps each bubble to its list index once, so the grid loop needs no search per cell. If a
  // bubble were listed twice, emplace would keep the first index.
  std::unordered_map<const Bubble*, int> order;
  for (std::size_t i = 0; i < board._bubbleList.size(); ++i) order.emplace(board._bubbleList[i].get(), static_cast<int>(i));
  m.nextOrder = static_cast<int>(board._bubbleList.size());
  const int rows = static_cast<int>(board._bubblesArray.size());
  m.cells.assign(static_cast<std::size_t>(rows * BoardGrid::kColumns), std::nullopt);
  for (int row = 0; row < rows; ++row) {
    const auto& line = board._bubblesArray[static_cast<std::size_t>(row)];
    // A line shorter than the grid leaves its remaining columns empty.
    for (int x = 0; x < BoardGrid::kColumns && x < static_cast<int>(line.size()); ++x) {
      const Bubble* b = line[static_cast<std::size_t>(x)].get();
      if (!b) continue;
      ModelBubble mb{b->ID, b->subID, b->dataValue, b->effectID, 0, 0, 0};
      // The bubble's actual position is taken, not its computed cell centre as in Put, so a bubble
      // off its centre is modelled where it really is.
      const engine::Vector3 at = const_cast<Bubble*>(b)->transform()->position();
      mb.x = at.x;
      mb.y = at.y;
      const auto it = order.find(b);
      // A bubble on the grid but not in the list is never met by the contact test.
      mb.order = it == order.end() ? -1 : it->second;
      m.cells[static_cast<std::size_t>(row * BoardGrid::kColumns + x)] = mb;
    }
  }
  return m;
}

std::optional<BoardModel> CaptureModel(const GameplayController& controller) {
  const BubbleBoard* board = controller.bubbleBoard.get();
  if (!board) return std::nullopt;
  BoardModel m = CaptureModel(*board);
  // With no launch transform, the launch point stays at (0, 0).
  if (const engine::Transform* launch = controller.LoadedPosition.get()) {
    const engine::Vector3 at = const_cast<engine::Transform*>(launch)->position();
    m.launchX = at.x;
    m.launchY = at.y;
  }
  // An empty slot gives no kind; with nothing loaded, ChooseShot returns a plan that is not valid.
  auto kindOf = [](const engine::Ref<Bubble>& r) -> std::optional<ShotKind> {
    if (const Bubble* b = r.get()) return ShotKind{b->ID, b->effectID};
    return std::nullopt;
  };
  m.loaded = kindOf(controller._loadedBubble);
  m.waiting = kindOf(controller._waitingBubble);
  CaptureButtons(controller, m);
  return m;
}

}  // namespace autoplay
