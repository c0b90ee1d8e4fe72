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
  // Collects what the tween drives; drivers call it on every tween they gather, and it runs once
  // when the component is created.
  virtual void Prepare() {}

 protected:
  Tween() = default;
  Tween(const Tween&) = default;

  virtual void SetRatio(float ratio) = 0;

  // The component's own enable shows the end state, its disable the start state; both go
  // through the gate like any other ratio.
  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;
};

}  // namespace rEri::ToolTween
