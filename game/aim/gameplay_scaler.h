#pragma once
// Fits a node to the screen: rescales it by how the screen compares with a 400 x 800 reference,
// on activation, when the application regains focus and on demand.
#include "core/base.h"
#include "engine/math.h"
#include "engine/scene.h"

class GameplayScaler : public rEri::BaseWork {
 public:
  const char* TypeName() const override { return "GameplayScaler"; }

  engine::Ref<engine::Transform> trans;  // scene data
  engine::Vector3 originalScale{1, 1, 1};
  float originalX = 400;
  float originalY = 800;
  bool scaleX = false;  // scene data
  bool scaleY = false;  // scene data; wins over scaleX

  // Rescales `trans` now; nothing while the work switch is off.
  void Call();

  void OnEnable() override { Call(); }
  void OnApplicationFocus(bool focus) override {
    if (focus) Call();
  }
};
