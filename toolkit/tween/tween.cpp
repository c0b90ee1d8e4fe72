#include "toolkit/tween/tween.h"

#include <algorithm>

namespace rEri::ToolTween {

void Tween::SetBaseRatio(float value) {
  if (!CanWork()) return;
  if (isClamped) value = std::clamp(value, 0.0f, 1.0f);
  SetRatio(value);
}

}  // namespace rEri::ToolTween
