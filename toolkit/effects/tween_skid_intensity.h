#pragma once
// The tween that drives a skid point's intensity, so a mark can fade in and out.
#include "engine/object.h"
#include "toolkit/effects/skidmark.h"
#include "toolkit/tween/tween.h"

namespace rEri::ToolTween {

class TweenSkidIntensity : public Tween {
 public:
  TweenSkidIntensity() = default;
  TweenSkidIntensity(const TweenSkidIntensity&) = default;
  const char* TypeName() const override { return "TweenSkidIntensity"; }

  engine::Ref<ToolSkidmark::PointSkidmark> target;
  float from = 0;
  float to = 0;

 protected:
  // Unclamped: only isClamped limits the ratio.
  void SetRatio(float r) override {
    if (ToolSkidmark::PointSkidmark* p = target.get()) p->Intensity(from + (to - from) * r);
  }
};

}  // namespace rEri::ToolTween
