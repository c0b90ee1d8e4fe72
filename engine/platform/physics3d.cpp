#include "engine/platform/physics3d.h"

#include "engine/engine.h"

namespace engine {

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), velocity_(o.velocity_), isKinematic_(o.isKinematic_), useGravity_(o.useGravity_) {}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::position(const Vector3& p) { transform()->position(p); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::rotation(const Quaternion& q) { transform()->rotation(q); }

void Rigidbody::OnEnable() {
  if (hook_ != 0) return;
  // The control block, not a Ref: copying a Ref while a tree is being copied would re-point it.
  hook_ = Engine::AddFixedHook([ctl = control()] {
    if (ctl->object) static_cast<Rigidbody*>(ctl->object)->FixedStep(Time::fixedDeltaTime());
  });
}

// The engine runs the disable entry before every destruction of an enabled component, so the
// hook never outlives the body.
void Rigidbody::OnDisable() { Unhook(); }

void Rigidbody::Unhook() {
  if (hook_ == 0) return;
  Engine::RemoveFixedHook(hook_);
  hook_ = 0;
}

void Rigidbody::FixedStep(float dt) {
  Transform* t = transform();
  if (!t) return;
  if (moveRotation_) {
    t->rotation(*moveRotation_);
    moveRotation_.reset();
  }
  bool moved = false;
  if (movePosition_) {
    t->position(*movePosition_);
    movePosition_.reset();
    moved = true;
  }
  if (isKinematic_) return;
  if (!moved) t->position(t->position() + velocity_ * dt);
  if (useGravity_) velocity_ += kGravity * dt;
}

}  // namespace engine
