/*
 * Feeds the launcher from a queue of bubbles created in advance. They wait inactive in
 * lstQueueBubble, get a colour when drawn, and pass through the waiting slot to the loaded slot;
 * in three-slot mode another slot comes before the waiting one. InitBubbles fills the queue and
 * makes the first draw, and LoadBubbleBullet moves the line forward. SwappingBubble exchanges
 * slots across several frames and checks them again after its waits. UpdateHUD turns slots and
 * queue into the remaining count once a change has been flagged.
 */
#include "game/controller/gameplay_controller.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/ext.h"
#include "engine/platform/renderer.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// Arcs of the launcher moves: up into the loaded slot, down out of it.
const engine::Vector3 kArcUp{0, 2.5f, 0};
const engine::Vector3 kArcDown{0, -2.5f, 0};
const engine::Vector3 kNoArc{0, 0, 0};
// Bounds the redraw of a colour the board could not give.
constexpr int kColourDraws = 100;

bool ThreeSlotQueue() { return BoosterManager::ins && BoosterManager::ins->isBubbleQueue; }

engine::Vector3 At(const engine::Ref<engine::Transform>& anchor) {
  return anchor ? anchor->position() : engine::Vector3{0, 0, 0};
}

engine::SpriteRenderer* ShownRenderer(const Bubble& b) {
  return b.ShowingPart ? b.ShowingPart->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// A part field that is empty or holds the shown part itself means the bubble has no such part.
bool HasPart(const Bubble& b, const engine::Ref<engine::GameObject>& part) {
  return part && part != b.ShowingPart;
}

// Empty references met on the way are discarded, so a queue holding nothing else ends up empty and
// yields null.
Bubble* TakeLast(std::vector<engine::Ref<Bubble>>& queue) {
  while (!queue.empty()) {
    engine::Ref<Bubble> b = queue.back();
    queue.pop_back();
    if (b) return b.get();
  }
  return nullptr;
}

}  // namespace

// --- queue ------------------------------------------------------------------------------------

void GameplayController::InitPoolingBubble() {
  if (BUBBLE_SHOOT <= 0) return;
  lstQueueBubble = {};
  lstQueueBubble.reserve(static_cast<std::size_t>(BUBBLE_SHOOT));
  // Set before the prefab check, so the HUD can still report a count, here zero, when no bubble
  // can be made.
  hasQueue = true;
  // One report for the whole queue, not one per bubble.
  if (!BubblePrefab) {
    rEri::yDebug::LogExceptionFormat(this, "GameplayController:InitPoolingBubble:NoBubblePrefab");
    return;
  }
  for (int i = 0; i < BUBBLE_SHOOT; ++i) CreateQueueBubble();
}

Bubble* GameplayController::CreateQueueBubble() {
  if (!BubblePrefab) {
    rEri::yDebug::LogExceptionFormat(this, "GameplayController:CreateQueueBubble:NoBubblePrefab");
    return nullptr;
  }
  // A copy of the (inactive) template stays out of sight until a draw activates it.
  engine::GameObject* go = engine::Instantiate(BubblePrefab.get());
  if (!go) return nullptr;
  go->transform()->localScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
  Bubble* b = go->GetComponent<Bubble>();
  if (!b) {
    rEri::yDebug::LogExceptionFormat(this, "GameplayController:CreateQueueBubble:NoBubble");
    engine::Destroy(go);
    return nullptr;
  }
  if (BoardAttachPoint) go->transform()->SetParent(BoardAttachPoint.get(), false);
  lstQueueBubble.emplace_back(b);
  return b;
}

// Launcher bubbles follow the board's scale so both match in size: a board at half scale halves
// them too.
float GameplayController::LauncherScale() const {
  const float board = bubbleBoard ? bubbleBoard->transform()->localScale().x : 1.0f;
  return board * Bubble::BUBBLE_SCALE;
}

void GameplayController::GiveLauncherCallback(Bubble& b) {
  engine::Ref<GameplayController> self = this;
  // The reference is checked at each call because the bubble may outlive the controller; 0 then
  // means that no wall was met.
  b.MotionDelegate([self](const engine::Vector3& p, Bubble* shot) { return self ? self->onBubbleMove(p, shot) : 0; });
}

int GameplayController::DrawColour() {
  // The queue size tells which draw this is, so the colour must be chosen before a bubble is
  // taken. With BUBBLE_SHOOT at 30, a size of 30 selects the first forced entry and 29 the second;
  // -2 means nothing is forced.
  const int queued = static_cast<int>(lstQueueBubble.size());
  GameManager* manager = GameManager::ins.get();
  int forced = -2;
  if (manager && queued == BUBBLE_SHOOT) forced = manager->forcedFirstBubble;
  else if (manager && queued == BUBBLE_SHOOT - 1) forced = manager->forcedSecondBubble;
  if (forced != -2) {
    // A forced entry that names no colour (-1, 4) takes one from the board.
    if (Bubble::IsNormalID(forced) || !bubbleBoard) return forced;
    return bubbleBoard->GetForcedColor(forced);
  }
  // A bubble already in the third slot lends its colour; otherwise the board chooses, and without
  // a board the result is -1.
  if (_postWaitingBubble) return _postWaitingBubble->ID;
  return bubbleBoard ? bubbleBoard->GetRandomColor() : -1;
}

void GameplayController::CreateBubbleBullet(int) {
  if (!hasQueue) return;
  if (!lstQueueBubble.empty()) {
    const int c = DrawColour();
    // No colour to give: the waiting slot is emptied and the queue keeps its bubble.
    if (c == -1) {
      _waitingBubble.reset();
    } else if (Bubble* b = TakeLast(lstQueueBubble)) {
      _waitingBubble = b;
      b->gameObject()->SetActive(true);
      b->transform()->position(At(WaitingPosition));
      GiveLauncherCallback(*b);
      b->SetBubbleColor(c, 0, false, 0, -1);
      b->UpdateEffectID(c);
      b->gameObject()->tag("flyingbubble");
      b->isMoving = true;
      b->moveTo(At(WaitingPosition), 0.2f, kNoArc);
      if (BoardAttachPoint) b->transform()->SetParent(BoardAttachPoint.get(), false);
      const float s = LauncherScale();
      b->transform()->localScale({s, s, 1});
    }
  }
  if (!lstQueueBubble.empty()) UpdateBarrel();
  needUpdateRemainBubble = true;
  needUpdateHUD = true;
}

void GameplayController::UpdateBarrel() {
  if (ThreeSlotQueue()) FillPostWaitingSlot();
  needUpdateRemainBubble = true;
  needUpdateHUD = true;
}

bool GameplayController::FillPostWaitingSlot() {
  Bubble* b = TakeLast(lstQueueBubble);
  if (!b) return false;
  _postWaitingBubble = b;
  int c = bubbleBoard ? bubbleBoard->GetRandomColor() : 0;
  // Tries again while the board answers -1, up to kColourDraws more times. Without a board c is 0,
  // so the pointer is not used here when it is null.
  for (int i = 0; c == -1 && i < kColourDraws; ++i) c = bubbleBoard->GetRandomColor();
  b->gameObject()->SetActive(true);
  b->transform()->position(At(PosWaitingPosition));
  const float s = LauncherScale();
  b->transform()->localScale({s, s, 1});
  GiveLauncherCallback(*b);
  b->SetBubbleColor(c, 0, false, 0, -1);
  b->UpdateEffectID(c);
  return true;
}

void GameplayController::LoadBubbleBullet() {
  if (!_waitingBubble) return;
  // The three-slot shift applies while the queue can refill the last slot. Once the queue is
  // empty, the other branch moves the third bubble up and leaves its slot empty.
  if (ThreeSlotQueue() && !lstQueueBubble.empty()) {
    _loadedBubble = _waitingBubble;
    _loadedBubble->moveTo(At(LoadedPosition), 0.2f, kArcUp);
    if (_postWaitingBubble) {
      _waitingBubble = _postWaitingBubble;
      _waitingBubble->moveTo(At(WaitingPosition), 0.2f, kNoArc);
      _postWaitingBubble.reset();
      UpdateBarrel();
    } else {
      _waitingBubble.reset();
    }
  } else {
    // The waiting bubble must be handed over first, because CreateBubbleBullet overwrites the
    // waiting slot.
    _loadedBubble = _waitingBubble;
    _loadedBubble->moveTo(At(LoadedPosition), 0.3f, kArcUp);
    _waitingBubble.reset();
    if (!lstQueueBubble.empty()) {
      CreateBubbleBullet(-1);
    } else if (_postWaitingBubble) {
      _waitingBubble = _postWaitingBubble;
      _postWaitingBubble.reset();
      _waitingBubble->moveTo(At(WaitingPosition), 0.2f, kNoArc);
    }
  }
  if (_shootArrow && _loadedBubble) _shootArrow->UpdateDotColor(_loadedBubble->ID, _loadedBubble->effectID);
  needUpdateBullet = true;
}

void GameplayController::UpdateBulletBubbles() {
  std::vector<engine::Ref<Bubble>>* list = bubbleBoard ? bubbleBoard->GetBubbleList() : nullptr;
  // Returns with needUpdateBullet still set, so the request stands until the board has bubbles.
  if (!list || list->empty()) return;
  for (engine::Ref<Bubble>* slot : {&_postWaitingBubble, &_waitingBubble, &_loadedBubble}) {
    Bubble* b = slot->get();
    // A colour that has vanished from the board is replaced by one the board offers; a colour
    // still present is kept.
    if (b && !ExistInBubbleBoard(b->ID)) b->SetBubbleColor(bubbleBoard->GetRandomColor(), 0, false, 0, -1);
  }
  if (_shootArrow && _loadedBubble) _shootArrow->UpdateDotColor(_loadedBubble->ID, _loadedBubble->effectID);
  needUpdateBullet = false;
}

bool GameplayController::ExistInBubbleBoard(int ID) const {
  const std::vector<engine::Ref<Bubble>>* list = bubbleBoard ? bubbleBoard->GetBubbleList() : nullptr;
  if (!list) return false;
  for (const engine::Ref<Bubble>& b : *list) {
    if (b && b->ID == ID) return true;
  }
  return false;
}

void GameplayController::UpdateHUD() {
  if (!hasQueue || !needUpdateRemainBubble) return;
  // Bubbles in the slots have left the queue but are still to be shot: 27 queued and three filled
  // slots give 30. Shots in flight are not counted.
  int moves = static_cast<int>(lstQueueBubble.size());
  moves += _loadedBubble ? 1 : 0;
  moves += _waitingBubble ? 1 : 0;
  moves += _postWaitingBubble ? 1 : 0;
  if (MnProject* project = MnProject::ins.get(); project && project->remainingBubble)
    project->remainingBubble->Value(moves);
  needUpdateRemainBubble = false;
}

void GameplayController::InitBubbles() {
  InitPoolingBubble();
  CreateBubbleBullet(-1);
  shootDelay = 0;
}

// --- swap -------------------------------------------------------------------------------------

engine::Routine GameplayController::SwappingBubble() {
  engine::Ref<Bubble> waiting = _waitingBubble;
  engine::Ref<Bubble> old = _loadedBubble;
  // A three-way swap rotates the line: loaded A, waiting B and third C become loaded B, waiting C
  // and third A. Otherwise A and B trade places. The slots change before the first wait, and the
  // bubbles move to match afterwards.
  const bool threeWay = ThreeSlotQueue() && !lstQueueBubble.empty() && _postWaitingBubble;
  if (threeWay) {
    _waitingBubble = _postWaitingBubble;
    _postWaitingBubble = old;
  } else {
    _waitingBubble = old;
  }
  _loadedBubble = waiting;
  // A minus-two or a defeat may empty slots while the swap waits; then the swap ends, and what
  // is left of it goes straight to its own slot.
  const engine::Ref<Bubble> waitingAfter = _waitingBubble, postAfter = _postWaitingBubble;
  // The third slot is compared only in a three-way swap, since a two-way swap does not touch it.
  auto slotsKept = [&] {
    return _loadedBubble == waiting && _waitingBubble == waitingAfter && (!threeWay || _postWaitingBubble == postAfter);
  };
  auto endEarly = [&] {
    PlaceSwapLeftovers({waiting, old, postAfter});
    EndSwapHold();
    // The player did swap; a hint that waits for a swap must not wait on a swap now impossible.
    TutorialController::isWaitingSwap = false;
  };
  co_await engine::WaitForSeconds{0.2f};
  if (!slotsKept()) {
    endEarly();
    co_return;
  }

  // The bubble that left the loaded slot shows its plain colour.
  if (old) {
    if (engine::SpriteRenderer* r = ShownRenderer(*old)) r->enabled(true);
    if (old->ShowingPart) {
      engine::Transform* shown = old->ShowingPart->transform();
      // The children include the lantern parts moved here by SwapShowingPartChild; those that pass
      // to the new loaded bubble are switched on again below.
      for (int i = 0; i < shown->childCount(); ++i) shown->GetChild(i)->gameObject()->SetActive(false);
    }
  }
  if (threeWay) {
    if (_waitingBubble) _waitingBubble->moveTo(At(WaitingPosition), 0.2f, kNoArc);
    if (_loadedBubble) _loadedBubble->moveTo(At(LoadedPosition), 0.2f, kArcUp);
    if (old) old->moveTo(At(PosWaitingPosition), 0.2f, kArcDown);
  } else {
    if (old) old->moveTo(At(WaitingPosition), 0.12f, kArcDown);
    if (_loadedBubble) _loadedBubble->moveTo(At(LoadedPosition), 0.12f, kArcUp);
  }
  MnSfx::Swap();
  engine::Vector3 oldScale{1, 1, 1};
  if (old) {
    oldScale = old->transform()->localScale();
    // The two bubbles trade scales in two steps: the old one takes its new size as the moves
    // start, the loaded one after the wait.
    if (_loadedBubble) old->transform()->localScale(_loadedBubble->transform()->localScale());
  }
  // Longer than the 0.2 and 0.12 second moves, so both bubbles should have arrived before the
  // powers change hands.
  co_await engine::WaitForSeconds{0.25f};
  if (!slotsKept()) {
    endEarly();
    co_return;
  }

  Bubble* loaded = _loadedBubble.get();
  if (loaded) loaded->transform()->localScale(oldScale);
  if (old && loaded) {
    // The lantern powers belong to the loaded slot.
    for (engine::Ref<engine::GameObject> Bubble::*field :
         {&Bubble::waterPart, &Bubble::firePart, &Bubble::vinePart, &Bubble::sunPart, &Bubble::rainbowPart,
          &Bubble::dragonPart}) {
      // Each part the old bubble owns moves to the loaded one. The old field is then pointed at
      // its own shown part, which HasPart reads as having none.
      engine::Ref<engine::GameObject> part = (*old).*field;
      if (!HasPart(*old, part)) continue;
      SwapShowingPartChild(part.get());
      (*old).*field = old->ShowingPart;
      loaded->*field = part;
    }
    // The effect moves together with its parts; left behind, it would no longer match what either
    // bubble shows.
    loaded->effectID = old->effectID;
    old->effectID = 0;
  }
  if (loaded) {
    if (_shootArrow) _shootArrow->UpdateDotColor(loaded->ID, loaded->effectID);
    if (loaded->effectID != 0) {
      // With a power active, its parts replace the plain sprite, as in UpdateLoadedBubble.
      if (engine::SpriteRenderer* r = ShownRenderer(*loaded)) r->enabled(false);
    }
    if (IsSuperAim() && loaded->ShowingPart)
      BoosterManager::UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
  }
  // Reached on the early exits too, through endEarly, so the hold ends however the swap finishes.
  EndSwapHold();
  TutorialController::isWaitingSwap = false;
}

void GameplayController::PlaceSwapLeftovers(std::initializer_list<engine::Ref<Bubble>> swapped) {
  const std::pair<engine::Ref<Bubble>*, const engine::Ref<engine::Transform>*> slots[] = {
      {&_loadedBubble, &LoadedPosition}, {&_waitingBubble, &WaitingPosition}, {&_postWaitingBubble, &PosWaitingPosition}};
  for (const auto& [slot, place] : slots) {
    Bubble* b = slot->get();
    if (!b || !*place || !b->gameObject()->activeInHierarchy()) continue;
    // Bubbles that took no part in the swap are left alone, since another move may be bringing
    // them in. Empty entries in the list do no harm, because empty slots were skipped above.
    if (std::find(swapped.begin(), swapped.end(), *slot) == swapped.end()) continue;
    const engine::Vector3 to = At(*place);
    if (b->transform()->position() != to) b->moveTo(to, 0.12f, kNoArc);
  }
}

void GameplayController::SwapShowingPartChild(engine::GameObject* obj) {
  // Relies on the slots having been exchanged already: the part goes to whichever bubble is loaded
  // now.
  if (!obj || !_loadedBubble || !_loadedBubble->ShowingPart) return;
  obj->SetActive(true);
  // Reparenting with the world placement kept can change the local scale, so it is saved here and
  // restored at the end, giving the part the same size relative to its new parent.
  const engine::Vector3 scale = obj->transform()->localScale();
  obj->transform()->SetParent(_loadedBubble->ShowingPart->transform(), true);
  obj->transform()->localPosition({0, 0, 0});
  obj->transform()->localScale(scale);
}
