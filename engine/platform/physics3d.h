#pragma once
// The 3D rigid body: a velocity integrated in fixed steps, and placement requests that take
// effect in the next fixed step. Contacts and forces are not modelled yet.
//
// Each fixed step, after the FixedUpdate calls, an enabled body on an active object:
//   1. takes a pending MoveRotation, then a pending MovePosition (the target is reached
//      exactly: the velocity does not move the body in that step);
//   2. unless kinematic: position += velocity * dt, then velocity += gravity * dt when
//      useGravity (explicit Euler).
// A body steps from its first enable, before its first frame has started.
#include <optional>

#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

class Rigidbody : public Component {
 public:
  static constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};

  Rigidbody() = default;
  // A copy keeps the switches and the velocity; the original's pending moves stay its own.
  Rigidbody(const Rigidbody& o);

  const char* TypeName() const override { return "Rigidbody"; }

  Vector3 velocity() const { return velocity_; }
  void velocity(const Vector3& v) { velocity_ = v; }
  bool isKinematic() const { return isKinematic_; }
  void isKinematic(bool v) { isKinematic_ = v; }
  bool useGravity() const { return useGravity_; }
  void useGravity(bool v) { useGravity_ = v; }

  // The transform's world placement; setting it moves the transform at once.
  Vector3 position() const;
  void position(const Vector3& p);
  Quaternion rotation() const;
  void rotation(const Quaternion& q);

  // Requests for the next fixed step; a later request replaces an earlier one.
  void MovePosition(const Vector3& p) { movePosition_ = p; }
  void MoveRotation(const Quaternion& q) { moveRotation_ = q; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FixedStep(float dt);
  void Unhook();

  Vector3 velocity_;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  std::optional<Vector3> movePosition_;
  std::optional<Quaternion> moveRotation_;
  int hook_ = 0;  // the fixed hook while enabled
};

}  // namespace engine
