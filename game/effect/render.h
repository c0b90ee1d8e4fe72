#pragma once
// Switched on only while its object's renderer is seen by some camera.
#include "engine/scene.h"

class Render : public engine::Component {
 public:
  const char* TypeName() const override { return "Render"; }
  void Start() override {}
  void OnBecameVisible() override { enabled(true); }
  void OnBecameInvisible() override { enabled(false); }
};

// Runs `animator` only while the object is on screen; without one it ignores visibility.
class VisibleController : public engine::Component {
 public:
  const char* TypeName() const override { return "VisibleController"; }
  engine::Ref<engine::Component> animator;  // scene data
  void OnBecameVisible() override {
    if (animator) animator->enabled(true);
  }
  void OnBecameInvisible() override {
    if (animator) animator->enabled(false);
  }
};
