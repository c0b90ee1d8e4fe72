#pragma once
// Motion readings: yTransformBody measures one transform's smoothed velocity and acceleration in
// floating-origin space (a shift of the origin makes no jump), and the readers below turn them
// into a ratio or a stationary flag. The rigid-body pieces read and write a 3D body's velocity.
// A missing body, transform or rigid body does nothing.
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/platform/physics3d.h"
#include "engine/scene.h"
#include "runtime/tick.h"
#include "toolkit/tween/tween.h"

namespace rEri {

// Per tick: the space position of `trans`, its velocity (units per second) and the change of that
// velocity over the tick, both smoothed at `lerp` per second (100 or more: raw), in world axes
// and in the axes of `trans`. Each registration starts afresh from the current position.
class yTransformBody : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;  // unset: the own transform, taken at registration
  float lerp = 4;
  engine::Vector3 position;
  engine::Vector3 velocity;
  engine::Vector3 velocityLocal;
  engine::Vector3 acceleration;
  engine::Vector3 accelerationLocal;
  engine::Vector3 positionPrevious;
  engine::Vector3 velocityPrevious;
  engine::Vector3 accelerationPrevious;

  const char* TypeName() const override { return "yTransformBody"; }

  engine::Vector3 Position() const { return position; }
  engine::Vector3 Velocity() const { return velocity; }
  engine::Vector3 VelocityLocal() const { return velocityLocal; }
  engine::Vector3 Acceleration() const { return acceleration; }
  engine::Vector3 AccelerationLocal() const { return accelerationLocal; }

  bool Register(bool value) override;

 protected:
  // A tick of 0 s or less changes nothing: no velocity is measured over no time.
  void Tick(float dt) override;
};

// On each fixed physics step: the velocity of `target` in the own transform's axes, times 3.77.
class yRigidBody : public BaseM {
 public:
  engine::Ref<engine::Rigidbody> target;
  engine::Vector3 localVelocity;

  const char* TypeName() const override { return "yRigidBody"; }

 protected:
  void FixedUpdate() override;
};

}  // namespace rEri

namespace rEri::ToolTransformBody {

// The reading of a body along `scale`, in units of `scale` (1 when they are equal), smoothed and
// handed to an event and to tweens. A zero scale reads 0.
class BodyRatio : public BaseTick {
 public:
  engine::Ref<rEri::yTransformBody> yTransformBody;  // scene data
  engine::Vector3 scale{1, 1, 1};
  float lerp = 4;
  ToolEventClass::EventFloat eventFloat;
  std::vector<engine::Ref<ToolTween::Tween>> tween;
  float value = 0;        // the last raw ratio
  float valueSmooth = 0;  // the last smoothed ratio

 protected:
  BodyRatio() = default;
  BodyRatio(const BodyRatio&) = default;

  virtual engine::Vector3 Read(const rEri::yTransformBody& body) const = 0;
  void Tick(float dt) override;
};

// The body's local acceleration.
class AccelLocal : public BodyRatio {
 public:
  const char* TypeName() const override { return "AccelLocal"; }

 protected:
  engine::Vector3 Read(const rEri::yTransformBody& body) const override { return body.AccelerationLocal(); }
};

// The body's local velocity.
class VelocityLocal : public BodyRatio {
 public:
  const char* TypeName() const override { return "VelocityLocal"; }

 protected:
  engine::Vector3 Read(const rEri::yTransformBody& body) const override { return body.VelocityLocal(); }
};

// True once the body's squared speed has stayed at or below sqrMagnitude for more than `time`
// seconds of ticks; raised only on a change.
class OnStationary : public BaseTick {
 public:
  engine::Ref<yTransformBody> target;  // scene data
  bool isStationary = false;
  float sqrMagnitude = 0;  // scene data
  float time = 0;          // scene data
  float timeCurrent = 0;
  ToolEventClass::EventBool eventBool;

  const char* TypeName() const override { return "OnStationary"; }

 protected:
  void Tick(float dt) override;
};

}  // namespace rEri::ToolTransformBody

namespace rEri::ToolRigidbody {

// The body's velocity, whole or one axis at a time; an axis write keeps the other two and leaves
// the vector written in `velocity`. Without a body, reads give 0 and writes do nothing.
class RigidbodyVelocity : public BaseM {
 public:
  engine::Ref<engine::Rigidbody> target;
  engine::Vector3 velocity;  // the vector last written by an axis setter

  const char* TypeName() const override { return "RigidbodyVelocity"; }

  engine::Vector3 Velocity() const;
  void Velocity(const engine::Vector3& value);
  float VelocityX() const { return Velocity().x; }
  void VelocityX(float value) { Axis(0, value); }
  float VelocityY() const { return Velocity().y; }
  void VelocityY(float value) { Axis(1, value); }
  float VelocityZ() const { return Velocity().z; }
  void VelocityZ(float value) { Axis(2, value); }

 private:
  void Axis(int axis, float value);
};

}  // namespace rEri::ToolRigidbody
