#pragma once
// The level map's selection; autoNextLevel makes it select the next level on its return.
#include "core/base.h"

class SelectLevel : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "SelectLevel"; }
  static inline bool autoNextLevel = false;
};
