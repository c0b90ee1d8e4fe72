/*
 * Applies booster effects to bubbles: PowerUp recolours the next bubble to be shot or raises the
 * arrow flag, and ToogleBlurBubbles, after a wait, either clears the blur from the board's bubbles
 * or refreshes one bubble's tint.
 */
#include "engine/platform/renderer.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/gameplay_controller.h"

// --- booster effects on the launcher ---------------------------------------------------------

void GameplayController::PowerUp(int id) {
  if (id == 2) {
    _arrowUpgraded = true;
    return;
  }
  if (id != 0 && id != 1) return;
  // The waiting bubble stands in while the loaded slot is empty; with both slots empty the call
  // changes nothing.
  Bubble* b = _loadedBubble ? _loadedBubble.get() : _waitingBubble.get();
  if (b) b->SetBubbleColor(id == 1 ? 26 : 27, 0, false, 0, -1);
}

engine::Routine GameplayController::ToogleBlurBubbles(bool blur, float wait) {
  engine::Ref<GameplayController> self = this;
  // Taken before the wait, so the tint goes to the bubble loaded at the call even if the slot
  // changes meanwhile.
  const engine::Ref<Bubble> target = _loadedBubble;
  if (wait > 0) {
    co_await engine::WaitForSeconds{wait};
  } else {
    co_await engine::NextFrame();
  }
  if (!self) co_return;
  if (blur) {
    std::vector<engine::Ref<Bubble>>* list = self->bubbleBoard ? self->bubbleBoard->GetBubbleList() : nullptr;
    if (!list) co_return;
    for (const engine::Ref<Bubble>& b : *list) {
      if (!b || !b->IsBlured()) continue;
      engine::GameObject* part = BoosterManager::TintedPart(*b);
      if (auto* r = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr) r->color(BoosterManager::kNormalTint);
      b->IsBlured(false);
    }
  } else if (target && target->ShowingPart) {
    // A remembered shot that is gone by now has nothing to tint for.
    BoosterManager::UpdateColor(target->ID, target->ShowingPart->name(), target->effectID);
  }
}
