#include "engine/platform/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::fillAmount(float value) {
  if (std::isnan(value)) return;
  fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

void Button::Click() {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace engine
