/*
 * Differentiates a transform's position tick by tick, feeds the result to ratio and stillness
 * readers, and separately passes on the velocity of physics bodies. yTransformBody::Tick derives
 * velocity from position and then acceleration from velocity, so its steps must keep their order.
 * The readers pull the stored vectors in their own Tick, so one that ticks before the body works
 * with the values of the tick before.
 */
#include "toolkit/motion/transform_body.h"

#include "core/utilities.h"

namespace rEri {

using engine::Vector3;

bool yTransformBody::Register(bool value) {
  if (value) {
    if (!trans) trans = transform();
    // Current and previous start equal, so the first tick measures just the movement since
    // registration, with no jump from an old position.
    position = positionPrevious = ExtSpace::SpacePositionGet(trans.get());
    velocity = velocityPrevious = acceleration = accelerationPrevious = Vector3::zero;
  }
  return BaseTick::Register(value);
}

void yTransformBody::Tick(float dt) {
  engine::Transform* t = trans.get();
  // Written as !(dt > 0) so that a NaN is rejected too; dt <= 0 would let it through.
  if (!t || !(dt > 0)) return;
  positionPrevious = position;
  position = ExtSpace::SpacePositionGet(t);
  velocityPrevious = velocity;
  velocity = (position - positionPrevious) / dt;
  if (lerp < 100) velocity = Vector3::Lerp(velocityPrevious, velocity, lerp * dt);
  velocityLocal = t->InverseTransformDirection(velocity);
  accelerationPrevious = acceleration;
  // Taken from the velocity after smoothing, so with lerp below 100 the acceleration is smoothed
  // twice.
  acceleration = velocity - velocityPrevious;
  if (lerp < 100) acceleration = Vector3::Lerp(accelerationPrevious, acceleration, lerp * dt);
  accelerationLocal = t->InverseTransformDirection(acceleration);
}

void yRigidBody::FixedUpdate() {
  const engine::Rigidbody* body = target.get();
  if (!body) return;
  localVelocity = transform()->InverseTransformDirection(body->velocity()) * 3.77f;
}

}  // namespace rEri

namespace rEri::ToolTransformBody {

void BodyRatio::Tick(float dt) {
  const rEri::yTransformBody* body = yTransformBody.get();
  if (!body) return;
  const float sqr = engine::Vector3::Dot(scale, scale);
  // Projection onto scale: with scale (0, 0, 2) and a reading of (5, 0, 1) the ratio is 2 / 4 =
  // 0.5, and the sideways 5 does not count.
  value = sqr > 0 ? engine::Vector3::Dot(Read(*body), scale) / sqr : 0.0f;
  valueSmooth = lerp < 100 ? engine::Mathf::Lerp(valueSmooth, value, lerp * dt) : value;
  eventFloat.Invoke(valueSmooth);
  for (const engine::Ref<ToolTween::Tween>& t : tween) {
    if (ToolTween::Tween* tw = t.get()) tw->SetBaseRatio(valueSmooth);
  }
}

void OnStationary::Tick(float dt) {
  const rEri::yTransformBody* body = target.get();
  if (!body) return;
  // Time is added before the speed test, so a moving tick leaves 0 and not dt. With time 0.5 and
  // ticks of 0.25 the flag turns on at the third still tick, at 0.75.
  timeCurrent += dt;
  if (body->Velocity().sqrMagnitude() > sqrMagnitude) timeCurrent = 0;
  const bool s = timeCurrent > time;
  if (s == isStationary) return;
  isStationary = s;
  eventBool.Invoke(s);
}

}  // namespace rEri::ToolTransformBody

namespace rEri::ToolRigidbody {

engine::Vector3 RigidbodyVelocity::Velocity() const {
  const engine::Rigidbody* body = target.get();
  return body ? body->velocity() : engine::Vector3::zero;
}

void RigidbodyVelocity::Velocity(const engine::Vector3& value) {
  if (engine::Rigidbody* body = target.get()) body->velocity(value);
}

void RigidbodyVelocity::Axis(int axis, float value) {
  engine::Rigidbody* body = target.get();
  if (!body) return;
  velocity = body->velocity();
  velocity[axis] = value;
  body->velocity(velocity);
}

}  // namespace rEri::ToolRigidbody
