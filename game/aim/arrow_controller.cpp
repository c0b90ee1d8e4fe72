#include "game/aim/arrow_controller.h"

void ArrowController::CreateDots() { dotsCreated = true; }

void ArrowController::UpdateArrow(bool upgraded) {
  ++updates;
  lastUpgraded = upgraded;
}

void ArrowController::SetHighlightVisible(bool visible) { highlightVisible = visible; }

void ArrowController::UpdateDotColor(int id, int effectID) {
  dotColorId = id;
  dotEffectId = effectID;
}
