#pragma once
// The video-player stand-in: what a player shows over a camera. No frames are decoded; the
// settings are state that scene code and tests read.
#include "engine/platform/camera.h"
#include "engine/scene.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  const char* TypeName() const override { return "VideoPlayer"; }

  // The camera whose picture the video covers.
  Ref<Camera> targetCamera;

  // How opaque the video lies over the camera's picture.
  float targetCameraAlpha() const { return alpha_; }
  // Kept within 0..1; a value that is not a number is ignored.
  void targetCameraAlpha(float value);

 private:
  float alpha_ = 1;
};

}  // namespace engine
