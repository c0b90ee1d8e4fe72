#pragma once
// 3D physics: rigid bodies (a velocity integrated in fixed steps, and placement requests that take
// effect in the next fixed step), and sphere and box colliders whose overlaps make trigger and
// collision contacts. Bodies do not push each other: contacts are reported, never resolved.
//
// One Physics hook runs every fixed step, after the FixedUpdate calls, while some body or
// collider is enabled:
//   1. each enabled body on an active object, in the order enabled:
//      a. takes a pending MoveRotation, then a pending MovePosition (the target is reached
//         exactly: the velocity does not move the body in that step);
//      b. unless kinematic: position += velocity * dt, then velocity += gravity * dt when
//         useGravity (explicit Euler).
//      A body steps from its first enable, before its first frame has started.
//   2. an overlap pass over the enabled colliders on active objects, placed by their transforms as
//      they stand then: every pair on two different objects that overlaps (touching counts) is in
//      contact; a trigger contact when either collider is a trigger, else a collision contact. A
//      contact that began since the last pass is an enter, one that ended is an exit (a pair that
//      changed kind exits the old kind and enters the new one). Exits are delivered first, then
//      enters, each in the colliders' creation order.
// Contact events go to every live component of either object that derives from ContactReceiver,
// while that object is active, each call guarded like an engine entry.
//
// Disabling or destroying a collider (or deactivating its object) ends its contacts silently: no
// exit reaches either side, as in the engine, and an event still queued for it is dropped. Enabled
// again while overlapping, it enters afresh. Components that keep lists of partners end those
// contacts themselves when they go inactive.
#include <cstdint>
#include <optional>

#include "engine/math.h"
#include "engine/object.h"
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
  friend struct Physics3DWorld;
  void FixedStep(float dt);

  Vector3 velocity_;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  std::optional<Vector3> movePosition_;
  std::optional<Quaternion> moveRotation_;
  bool registered_ = false;  // in the world's step while enabled
};

class Collider : public Component {
 public:
  // The shape's centre in the object's own frame.
  Vector3 center() const { return center_; }
  void center(const Vector3& c);  // not finite: refused with a warning
  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool v) { isTrigger_ = v; }

  // The shape placed in the world: a sphere (centre, radius) or a box (centre, half sides
  // along its three axes).
  struct Placed {
    bool box = false;
    Vector3 centre;
    float radius = 0;
    Vector3 half;
    Vector3 axis[3];
  };
  Placed WorldShape() const;
  // Whether the two shapes overlap, touching included; false when either is not finite.
  static bool Overlap(const Placed& a, const Placed& b);

 protected:
  Collider() = default;
  // Settings only: the copy's contacts begin when it is enabled.
  Collider(const Collider& o);

  void OnEnable() override;
  void OnDisable() override;
  // The shape's size in world units, given the transform's lossy scale.
  virtual void Size(Placed& out, const Vector3& scale) const = 0;

 private:
  friend struct Physics3DWorld;
  Vector3 center_;
  bool isTrigger_ = false;
  bool registered_ = false;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;
  const char* TypeName() const override { return "SphereCollider"; }

  float radius() const { return radius_; }
  void radius(float r);  // negative counts as 0; not finite: refused with a warning

 protected:
  // Scaled by the largest of the three scale factors.
  void Size(Placed& out, const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;
  const char* TypeName() const override { return "BoxCollider"; }

  Vector3 size() const { return size_; }
  void size(const Vector3& s);  // negative sides count as 0; not finite: refused with a warning

 protected:
  void Size(Placed& out, const Vector3& scale) const override;

 private:
  Vector3 size_{1, 1, 1};
};

// The contact handed to a receiver: this side's collider and the other side.
struct Contact {
  Ref<Collider> collider;
  Ref<Collider> otherCollider;
  Ref<GameObject> otherObject;
};

// Components that want 3D contact events derive from this as well as from Component.
class ContactReceiver {
 public:
  virtual ~ContactReceiver() = default;
  virtual void OnTriggerEnter(const Contact&) {}
  virtual void OnTriggerExit(const Contact&) {}
  virtual void OnCollisionEnter(const Contact&) {}
  virtual void OnCollisionExit(const Contact&) {}
};

class Physics3D {
 public:
  // Test support: the pairs in contact after the last pass.
  static int contactCount();
};

}  // namespace engine
