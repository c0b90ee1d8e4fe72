#include "game/controller/gameplay_controller.h"

// --- booster effects on the launcher ---------------------------------------------------------

void GameplayController::PowerUp(int id) {
  if (id == 2) {
    _arrowUpgraded = true;
    return;
  }
  if (id != 0 && id != 1) return;
  Bubble* b = _loadedBubble ? _loadedBubble.get() : _waitingBubble.get();
  if (b) b->SetBubbleColor(id == 1 ? 26 : 27, 0, false, 0, -1);
}

engine::Routine GameplayController::ToogleBlurBubbles(bool, float) { co_return; }
