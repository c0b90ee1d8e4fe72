/*
 * Passes a ratio on to the subclass only when the tween can work, clamped to 0..1 if asked.
 * Enabling sends 1 and disabling sends 0 through that same gate.
 */
#include "toolkit/tween/tween.h"

#include <algorithm>

namespace rEri::ToolTween {

void Tween::SetBaseRatio(float value) {
  if (!CanWork()) return;
  if (isClamped) value = std::clamp(value, 0.0f, 1.0f);
  SetRatio(value);
}

void Tween::Awake() {
  detail::Guarded(this, "Awake", [&] { Prepare(); });
}

void Tween::OnEnable() {
  detail::Guarded(this, "OnEnable", [&] { SetBaseRatio(1); });
}

void Tween::OnDisable() {
  detail::Guarded(this, "OnDisable", [&] { SetBaseRatio(0); });
}

}  // namespace rEri::ToolTween
