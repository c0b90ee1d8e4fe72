/*
 * Drives transforms and floats toward goals, one step per tick. Each tick reads the target, works
 * out the goal, then either blends from the current state by lerp × dt or, at a lerp of 100 or
 * more, writes the goal directly. Blended world positions are read and written through the
 * ExtSpace pair, so both ends share one coordinate frame. The Snap methods bypass rate and scale.
 */
#include "toolkit/motion/followers.h"

#include "core/mathy.h"
#include "core/utilities.h"

namespace rEri::ToolFollow {

using engine::Vector3;

// The returned reference points into this cache, so the next Read for a changed transform
// overwrites what it shows.
const Vector3& detail::EulerReading::Read(const engine::Transform* t) {
  const std::uint64_t now = t->ChainStamp();
  if (t != of || now != stamp) {
    of = t;
    stamp = now;
    euler = t->eulerAngles();
  }
  return euler;
}

void FollowPosition::Target(engine::Transform* value) {
  target = value;
  enabled(value != nullptr);
}

void FollowPosition::Snap() {
  if (trans && target) trans->position(target->position());
}

void FollowPosition::Tick(float) {
  if (!target) {
    // A target that has gone switches the component off; Target with a new one switches it on
    // again.
    enabled(false);
    return;
  }
  if (!trans) return;
  // Scaling the space position rather than the world position keeps the result independent of
  // where the origin currently stands.
  ExtSpace::SpacePositionSet(trans.get(), Vector3::Scale(ExtSpace::SpacePositionGet(target.get()), scale));
}

void FollowTransform::Snap() {
  if (!trans || !target) return;
  trans->position(target->position());
  trans->eulerAngles(target->eulerAngles());
}

void FollowTransform::Tick(float dt) {
  engine::Transform* t = trans.get();
  const engine::Transform* goal = target.get();
  if (!t || !goal) return;
  if (lerp < 100) {
    // A lerp of 4 at a dt of 0.02 covers 0.08 of the remaining way, so the approach slows near the
    // goal.
    const float f = lerp * dt;
    ExtSpace::SpacePositionSet(
        t, Vector3::Lerp(ExtSpace::SpacePositionGet(t), ExtSpace::SpacePositionGet(goal), f));
    t->eulerAngles(Mathy::MathVector3::LerpAngle(t->eulerAngles(), targetEuler_.Read(goal), f));
  } else {
    t->position(goal->position());
    t->eulerAngles(goal->eulerAngles());
  }
}

void FollowEuler::Snap() {
  if (trans && target) trans->eulerAngles(target->eulerAngles());
}

void FollowEuler::Tick(float dt) {
  engine::Transform* t = trans.get();
  if (!t || !target) return;
  // Blending from zero takes the short way round: a target angle of 350 counts as -10, and a
  // multiplier of 0.5 makes it -5, not 175.
  valueFinal = Mathy::MathVector3::LerpAngle(Vector3::zero, targetEuler_.Read(target.get()), multiplier);
  t->eulerAngles(lerp < 100 ? Mathy::MathVector3::LerpAngle(t->eulerAngles(), valueFinal, lerp * dt) : valueFinal);
}

void RigidTransform::Tick(float) {
  engine::Transform* t = trans.get();
  const engine::Rigidbody* body = rigid.get();
  if (!t || !body) return;
  t->position(body->position());
  t->rotation(body->rotation());
}

}  // namespace rEri::ToolFollow

namespace rEri::ToolLerp {

using engine::Vector3;

void LerpFloat::Tick(float dt) {
  const float goal = multiplier * to;
  // From 0 toward 10 with a lerp of 4, a dt of 0.5 gives a factor of 2 and lands on 20.
  from = lerp < 100 ? engine::Mathf::LerpUnclamped(from, goal, lerp * dt) : goal;
  eventFloat.Invoke(from);
}

void LerpLocalPosition::Snap() {
  // The scale is ignored here, so with a scale other than 1 the next tick moves on toward the
  // scaled goal.
  if (trans && target) trans->localPosition(target->localPosition());
}

void LerpLocalPosition::Tick(float dt) {
  engine::Transform* t = trans.get();
  if (!t || !target) return;
  scaled = Vector3::Scale(target->localPosition(), scale);
  t->localPosition(lerp < 100 ? Vector3::Lerp(t->localPosition(), scaled, lerp * dt) : scaled);
}

void LerpPosition::Snap() {
  if (trans && target) trans->position(target->position());
}

void LerpPosition::Tick(float dt) {
  engine::Transform* t = trans.get();
  if (!t || !target) return;
  scaled = Vector3::Scale(ExtSpace::SpacePositionGet(target.get()), scale);
  ExtSpace::SpacePositionSet(t, lerp < 100 ? Vector3::Lerp(ExtSpace::SpacePositionGet(t), scaled, lerp * dt) : scaled);
}

}  // namespace rEri::ToolLerp

namespace rEri::ToolMove {

void MoveFloat::Tick(float dt) {
  const float goal = multiplier * to;
  // Here lerp is a speed in units per second: from 0 toward 10 at 4, a dt of 0.5 gives 2, and from
  // 9 it stops at 10.
  from = lerp < 100 ? engine::Mathf::MoveTowards(from, goal, lerp * dt) : goal;
  eventFloat.Invoke(from);
}

}  // namespace rEri::ToolMove
