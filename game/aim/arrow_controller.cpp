#include "game/aim/arrow_controller.h"

void ArrowController::CreateDots() { dotsCreated = true; }

void ArrowController::UpdateArrow(bool upgraded) {
  ++updates;
  lastUpgraded = upgraded;
  lastAngle = transform()->eulerAngles().z;
  // No bend is found yet, so the flight follows no bend point.
  punchPosition = {0, 0, 0};
}

void ArrowController::SetHighlightVisible(bool visible) { highlightVisible = visible; }

void ArrowController::UpdateDotColor(int id, int effectID) {
  dotColorId = id;
  dotEffectId = effectID;
}
