#include "game/aim/gameplay_scaler.h"

#include <cmath>

#include "core/ext.h"
#include "engine/platform/device.h"

void GameplayScaler::Call() {
  if (!CanWork() || !trans) return;
  const float height = static_cast<float>(engine::Screen::height());
  const float refWidth = originalX / originalY * height;
  // A screen or reference with no size would scale by infinity: keep the old scale.
  if (!(refWidth > 0) || !std::isfinite(refWidth)) {
    rEri::yDebug::LogExceptionFormat(this, "GameplayScaler:Call:NoReferenceWidth:{0}", refWidth);
    return;
  }
  float factor = 1;
  if (scaleX) factor = static_cast<float>(engine::Screen::width()) / refWidth;
  if (scaleY) factor = height / refWidth;
  trans->localScale({originalScale.x * factor, originalScale.y * factor, originalScale.z});
}
