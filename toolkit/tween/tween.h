#pragma once
// The ratio-driven animation base: a tween maps one number, its ratio, onto one thing in the
// scene. Every driver sets the ratio through SetBaseRatio, which honours the work switch and the
// clamp.
#include "core/base.h"

namespace rEri::ToolTween {

class Tween : public BaseWork {
 public:
  bool isClamped = false;

  void SetBaseRatio(float value);
  virtual void Prepare() {}

 protected:
  virtual void SetRatio(float ratio) = 0;
};

}  // namespace rEri::ToolTween
