#pragma once
// The aim guide; its class-wide bend point and angle are followed by the shot's flight.
#include "core/base.h"
#include "engine/math.h"

class ArrowController : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ArrowController"; }

  static inline engine::Vector3 punchPosition{0, 0, 0};
  static inline float anglee = 0;
};
