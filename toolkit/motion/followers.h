#pragma once
// Followers copy another object's pose each tick and smoothers move a value or a position toward a
// goal. A `lerp` is a rate per second: a tick moves by lerp × dt of the way, and 100 or more
// snaps. Positions are floating-origin space positions, so an origin shift makes no jump. A
// missing transform or target does nothing, except FollowPosition, which switches itself off.
// CurvedWorld and the sync family are settings holders with no behaviour.
#include <cstdint>

#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/platform/physics3d.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "runtime/tick.h"

namespace rEri::ToolFollow {

namespace detail {
// A transform's world Euler angles, recomputed only when its placement changed: a placement
// stamp is never reused, so one (transform, stamp) pair names one rotation.
struct EulerReading {
  const engine::Transform* of = nullptr;
  std::uint64_t stamp = 0;
  engine::Vector3 euler;
  const engine::Vector3& Read(const engine::Transform* t);
};
}  // namespace detail

// Places `trans` at the target's space position scaled per axis; no smoothing.
class FollowPosition : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Transform> target;
  engine::Vector3 scale{1, 1, 1};

  const char* TypeName() const override { return "FollowPosition"; }
  engine::Transform* Target() const { return target.get(); }
  // Switches the component on exactly when there is a target.
  void Target(engine::Transform* value);
  // The target's world position at once, unscaled.
  void Snap();

 protected:
  void Tick(float dt) override;
};

// Moves and turns `trans` toward the target's space position and Euler angles.
class FollowTransform : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Transform> target;
  float lerp = 1;

  const char* TypeName() const override { return "FollowTransform"; }
  engine::Transform* Target() const { return target.get(); }
  void Target(engine::Transform* value) { target = value; }
  void Snap();

 protected:
  void Tick(float dt) override;

 private:
  detail::EulerReading targetEuler_;
};

// Turns `trans` toward the target's Euler angles, each folded into -180..180 and scaled by
// `multiplier` limited to 0..1.
class FollowEuler : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Transform> target;
  float lerp = 1;
  float multiplier = 1;
  engine::Vector3 valueFinal;  // the last goal angles

  const char* TypeName() const override { return "FollowEuler"; }
  engine::Transform* Target() const { return target.get(); }
  void Target(engine::Transform* value) {
    if (target.get() != value) target = value;
  }
  float Multiplier() const { return multiplier; }
  void Multiplier(float value) { multiplier = value; }
  void Snap();

 protected:
  void Tick(float dt) override;

 private:
  detail::EulerReading targetEuler_;
};

// Puts `trans` at the rigid body's world position and rotation.
class RigidTransform : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Rigidbody> rigid;

  const char* TypeName() const override { return "RigidTransform"; }

 protected:
  void Tick(float dt) override;
};

}  // namespace rEri::ToolFollow

namespace rEri::ToolLerp {

namespace detail {
// The settings a float smoother shares: `from` goes toward multiplier × `to` at `lerp`.
class FloatSmoother : public BaseTick {
 public:
  float from = 0;
  float to = 0;
  float lerp = 4;
  float multiplier = 1;
  ToolEventClass::EventFloat eventFloat;

  float From() const { return from; }
  void From(float value) { from = value; }
  float To() const { return to; }
  void To(float value) { to = value; }
};

// The settings a position smoother shares: `trans` goes toward the target's position scaled
// per axis.
class PositionSmoother : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Transform> target;
  engine::Vector3 scale{1, 1, 1};
  engine::Vector3 scaled;  // the last goal
  float lerp = 1;

  engine::Transform* Value() const { return target.get(); }
  void Value(engine::Transform* value) { target = value; }
};
}  // namespace detail

// `from` toward multiplier × `to`, unclamped: a step above 1 passes the goal. Raises `from`.
class LerpFloat : public detail::FloatSmoother {
 public:
  const char* TypeName() const override { return "LerpFloat"; }

 protected:
  void Tick(float dt) override;
};

// The local position of `trans` toward the target's local position scaled per axis.
class LerpLocalPosition : public detail::PositionSmoother {
 public:
  const char* TypeName() const override { return "LerpLocalPosition"; }
  // The target's local position at once, unscaled.
  void Snap();

 protected:
  void Tick(float dt) override;
};

// The space position of `trans` toward the target's space position scaled per axis.
class LerpPosition : public detail::PositionSmoother {
 public:
  const char* TypeName() const override { return "LerpPosition"; }
  // The target's world position at once, unscaled.
  void Snap();

 protected:
  void Tick(float dt) override;
};

}  // namespace rEri::ToolLerp

namespace rEri::ToolMove {

// As LerpFloat, but `from` steps toward the goal by at most lerp × dt and never passes it.
class MoveFloat : public ToolLerp::detail::FloatSmoother {
 public:
  const char* TypeName() const override { return "MoveFloat"; }

 protected:
  void Tick(float dt) override;
};

}  // namespace rEri::ToolMove

namespace rEri::ToolParty {

// Settings of a bent-world look; nothing reads them.
class CurvedWorld : public BaseM {
 public:
  engine::Ref<engine::Transform> target;  // the pivot
  engine::Ref<yNode::NodeObject::NodeFloat> speed;
  float distMult = 0.001f;
  float mult = 0.05f;

  const char* TypeName() const override { return "CurvedWorld"; }
  engine::Transform* Pivot() const { return target.get(); }
  void Pivot(engine::Transform*) {}  // accepted; the pivot is scene data
};

}  // namespace rEri::ToolParty

namespace rEri::ySync {

// Settings holders of state synchronisation: they register on their tick node and do nothing.
class SyncBase : public BaseTick {
 public:
  const char* TypeName() const override { return "SyncBase"; }
};

class SyncSmooth : public SyncBase {
 public:
  float smooth = 1;
  float approachTime = 1;
  float timeLeft = 0;

  const char* TypeName() const override { return "SyncSmooth"; }
};

class LerpRigidPosition : public SyncSmooth {
 public:
  engine::Ref<engine::Rigidbody> rigid;
  const char* TypeName() const override { return "LerpRigidPosition"; }
};

class LerpRigidVelocity : public SyncSmooth {
 public:
  engine::Ref<engine::Rigidbody> rigid;
  const char* TypeName() const override { return "LerpRigidVelocity"; }
};

class MoveRigidPosition : public SyncSmooth {
 public:
  engine::Ref<engine::Rigidbody> rigid;
  const char* TypeName() const override { return "MoveRigidPosition"; }
};

class MoveRigidVelocity : public SyncSmooth {
 public:
  engine::Ref<engine::Rigidbody> rigid;
  const char* TypeName() const override { return "MoveRigidVelocity"; }
};

class SyncRigidPhysics_P : public SyncSmooth {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Ref<engine::Rigidbody> rigid;
  const char* TypeName() const override { return "SyncRigidPhysics_P"; }
};

}  // namespace rEri::ySync
