#pragma once
// Watchers and projections through the scene's main camera: InDistance and InView raise a flag
// when their object comes near the camera or into its view (only on a change of the result);
// WorldToScreenPoint and WorldToViewportPoint project a target each frame. Without a main camera
// (or a target) they do nothing.
#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "runtime/tick.h"

namespace rEri::ToolTransform {

// Near: the squared distance from the main camera strictly below sqrMagnitude.
class InDistance : public BaseTick {
 public:
  float sqrMagnitude = 0;  // scene data
  bool value = true;       // the last reported result
  ToolEventClass::EventBool eventBool;

  const char* TypeName() const override { return "InDistance"; }
  bool Value() const { return value; }
  // The test now; without a main camera, the last reported result.
  bool ValueNext() const;

 protected:
  void Tick(float tickTime) override;
};

// In view: every axis of the viewport point within [min, max], bounds included.
class InView : public BaseTick {
 public:
  engine::Vector3 min{-0.1f, -0.1f, -10};
  engine::Vector3 max{1.1f, 1.1f, 100};
  bool value = true;  // the last reported result
  ToolEventClass::EventBool eventBool;
  engine::Vector3 mid;     // the last viewport point, limited to the box
  bool valueNext = false;  // the last test result

  const char* TypeName() const override { return "InView"; }
  // Runs the test and keeps mid and valueNext; without a main camera nothing changes and the
  // last reported result is returned.
  bool ValueNext();

 protected:
  void Tick(float tickTime) override;
};

}  // namespace rEri::ToolTransform

namespace rEri::ToolCamera {

// Each frame: `position` = the target's screen point, and the own local position = position
// scaled per axis by `multiplier`.
class WorldToScreenPoint : public BaseM {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 position;
  engine::Vector3 multiplier;  // scene data

  const char* TypeName() const override { return "WorldToScreenPoint"; }
  // Also switches the component on exactly when there is a target.
  void Target(engine::Transform* value);

 protected:
  void Update() override;
};

// Each frame: `viewportPoint` = the target's viewport point, and its x and y are raised.
class WorldToViewportPoint : public BaseM {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 viewportPoint;
  ToolEventClass::EventVector2 viewportPointEvent2;

  const char* TypeName() const override { return "WorldToViewportPoint"; }
  // Also switches the component on exactly when there is a target.
  void Target(engine::Transform* value);

 protected:
  void Update() override;
};

}  // namespace rEri::ToolCamera
