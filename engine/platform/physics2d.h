#pragma once
// 2D physics on Box2D: circle and box colliders, rigid bodies, overlap queries and contact events,
// stepped once per fixed step by a Physics hook of the frame loop.
//
// Placement: a body lives in the x-y plane; its angle is the transform's rotation about z.
//   - Before each step (and before each query) the transform is the source: static bodies and
//     colliders without a body follow it, and a dynamic or kinematic body whose transform was
//     moved since the last step is teleported there.
//   - After each step dynamic and kinematic bodies write their position and z rotation back to
//     the transform (z and the transform's scale stay).
// A collider belongs to the Rigidbody2D on its own object, or to a static body of its own when the
// object has none. Shapes are scaled by the transform's lossy scale (a circle by the larger of x
// and y). Contacts need a dynamic body on one side, as in Box2D.
//
// Contact events are collected during the step and delivered after it, to every live component of
// either object that derives from ContactReceiver2D, while the object is active. A collider or
// body removed meanwhile ends its contacts: the exit events arrive after the next step.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2World;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  Vector2 offset() const { return offset_; }
  void offset(Vector2 v);
  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool v);

  // The body the collider belongs to, or null when it stands on its own.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the world point lies inside the collider (its border included); false while the
  // collider is disabled or its object inactive.
  bool OverlapPoint(Vector2 point) const;
  // Whether the circle overlaps the collider (touching counts); false while not in the world.
  bool OverlapCircle(Vector2 center, float radius) const;

 protected:
  Collider2D() = default;
  // Settings only: the copy gets a fixture of its own when it is enabled.
  Collider2D(const Collider2D& o);

  void OnEnable() override;
  void OnDisable() override;
  // The shape changed: rebuilt before the next step or query.
  void ShapeChanged();

  // The shape in the world frame: centre, rotation (radians) and scale. Only while in the world.
  struct Pose {
    Vector2 center;
    float angle = 0;
    Vector2 scale{1, 1};
  };
  Pose WorldPose() const;
  virtual bool ContainsPoint(const Pose& pose, Vector2 point) const = 0;
  virtual bool TouchesCircle(const Pose& pose, Vector2 center, float radius) const = 0;
  // Adds this collider's fixture to `body`; `local` is the offset from the body's origin in the
  // body frame, already scaled.
  virtual b2Fixture* MakeFixture(b2Body* body, Vector2 local, Vector2 scale) = 0;
  b2Fixture* AddFixture(b2Body* body, const b2Shape& shape);

 private:
  friend class Physics2D;
  friend class Rigidbody2D;
  friend struct Physics2DWorld;
  void DropFixture();
  bool InWorld() const;  // brings the world up to date first

  Vector2 offset_;
  bool isTrigger_ = false;
  // World state while enabled.
  b2Fixture* fixture_ = nullptr;
  b2Body* host_ = nullptr;     // the body holding the fixture
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  Vector2 builtScale_{1, 1};
  bool dirty_ = true;
  bool registered_ = false;
  std::size_t slot_ = 0;  // its entry in the world's collider list while registered
  bool badPlacement_ = false;  // warned that the transform is not finite
  // What the last placement read: the transform chain's stamp and the bodies' epoch. While both
  // stand, nothing about the fixture or its place can have changed.
  std::uint64_t placedStamp_ = 0;
  std::uint64_t placedBodies_ = 0;
};

class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() = default;
  CircleCollider2D(const CircleCollider2D&) = default;
  const char* TypeName() const override { return "CircleCollider2D"; }

  float radius() const { return radius_; }
  void radius(float r);  // negative radii count as 0

 protected:
  bool ContainsPoint(const Pose& pose, Vector2 point) const override;
  bool TouchesCircle(const Pose& pose, Vector2 center, float radius) const override;
  b2Fixture* MakeFixture(b2Body* body, Vector2 local, Vector2 scale) override;

 private:
  float WorldRadius(Vector2 scale) const;
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() = default;
  BoxCollider2D(const BoxCollider2D&) = default;
  const char* TypeName() const override { return "BoxCollider2D"; }

  Vector2 size() const { return size_; }
  void size(Vector2 s);  // negative sides count as 0

 protected:
  bool ContainsPoint(const Pose& pose, Vector2 point) const override;
  bool TouchesCircle(const Pose& pose, Vector2 center, float radius) const override;
  b2Fixture* MakeFixture(b2Body* body, Vector2 local, Vector2 scale) override;

 private:
  Vector2 size_{1, 1};
};

enum class RigidbodyType2D : std::uint8_t { Dynamic, Kinematic, Static };
enum class ForceMode2D : std::uint8_t { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  // Settings only (type, gravity scale, mass, drags): the copy starts at rest with a body of its own.
  Rigidbody2D(const Rigidbody2D& o);
  const char* TypeName() const override { return "Rigidbody2D"; }

  // Changing to kinematic or static stops the body where it is.
  RigidbodyType2D bodyType() const { return type_; }
  void bodyType(RigidbodyType2D t);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void isKinematic(bool v) { bodyType(v ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  float gravityScale() const { return gravityScale_; }
  void gravityScale(float g);
  // The mass whatever the colliders' sizes (inertia follows their shapes); at least 0.0001.
  float mass() const { return mass_; }
  void mass(float m);
  float drag() const { return drag_; }
  void drag(float d);                  // negative counts as 0
  float angularDrag() const { return angularDrag_; }
  void angularDrag(float d);           // negative counts as 0

  Vector2 velocity() const;
  void velocity(Vector2 v);
  float angularVelocity() const;       // degrees per second, counter-clockwise
  void angularVelocity(float degPerSec);
  // Force: applied over the next step (velocity += force / mass * dt). Impulse: velocity +=
  // impulse / mass at once. Only dynamic bodies respond.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

  // The body's placement; setting it moves the body and the transform at once.
  Vector2 position() const;
  void position(Vector2 p);
  // Degrees, counter-clockwise, not wrapped (a body that turned one and a half times reads 540).
  float rotation() const;
  void rotation(float deg);
  // Turns the body to `deg` (not wrapped) at the next fixed step, after the world's step, so the
  // target is reached exactly; a later request before that step replaces it.
  void MoveRotation(float deg);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Collider2D;
  friend struct Physics2DWorld;
  void ApplyMass();
  void SyncFromTransform();
  void WriteBack();
  void ApplyMoveRotation();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  // Velocities kept while the body is out of the world.
  Vector2 velocity_;
  float angularVelocity_ = 0;  // degrees per second
  b2Body* body_ = nullptr;
  bool massDirty_ = true;
  // The placement last written to the transform: a different one is a teleport.
  Vector2 written_;
  Quaternion writtenRotation_;
  bool badPlacement_ = false;
  bool moveRotationPending_ = false;
  float moveRotation_ = 0;  // degrees
};

// The contact handed to a receiver: this side's collider and the other side.
struct Contact2D {
  Ref<Collider2D> collider;
  Ref<Collider2D> otherCollider;  // reads absent when it was destroyed before delivery
  Ref<GameObject> otherObject;
};

// Components that want contact events derive from this as well as from Component.
class ContactReceiver2D {
 public:
  virtual ~ContactReceiver2D() = default;
  virtual void OnTriggerEnter2D(const Contact2D&) {}
  virtual void OnTriggerExit2D(const Contact2D&) {}
  virtual void OnCollisionEnter2D(const Contact2D&) {}
  virtual void OnCollisionExit2D(const Contact2D&) {}
};

class Physics2D {
 public:
  static constexpr int kAllLayers = ~0;

  static Vector2 gravity();
  static void gravity(Vector2 g);

  // Queries see every enabled collider on an active object whose layer is in `layerMask`,
  // triggers included. Lists come in creation order; the single forms return the first or null.
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kAllLayers);

  // Test support: the number of Box2D bodies in the world.
  static int bodyCount();
};

}  // namespace engine
