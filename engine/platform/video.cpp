/*
 * Setter that rejects NaN before clamping, because std::clamp would let NaN through.
 */
#include "engine/platform/video.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VideoPlayer::targetCameraAlpha(float value) {
  if (std::isnan(value)) return;
  alpha_ = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace engine
