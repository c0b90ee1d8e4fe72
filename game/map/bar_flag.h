#pragma once
// A star flag on the score bar: its ratio places the object between the bar's two ends.
#include "engine/math.h"
#include "toolkit/tween/tween.h"

class BarFlag : public rEri::ToolTween::Tween {
 public:
  const char* TypeName() const override { return "BarFlag"; }

  engine::Vector3 from{0, 0, 0};
  engine::Vector3 to{1, 0, 0};
  float ratio = 0;  // the last ratio applied

 protected:
  void SetRatio(float r) override;
};
