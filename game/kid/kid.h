#pragma once
// A freed kid: walks beside the nearer screen edge and completes the level once the goal is met.
#include "core/base.h"
#include "engine/routine.h"

class Kid : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "Kid"; }
  bool moved = false;
  void Move();
};
