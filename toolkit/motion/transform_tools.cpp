/*
 * Changes transforms on request or continuously. The offset and add calls of yTransform end in
 * Write, which checks the target; offsets start from the pose that SetDefault captured, adds from
 * the current one. Repeating an offset therefore gives the same result, while repeated adds
 * accumulate. The components driven by Tick, Update or FixedUpdate read their settings anew on
 * each run, so a changed target or speed takes effect at the next one.
 */
#include "toolkit/motion/transform_tools.h"

#include "core/ext.h"
#include "engine/platform/camera.h"

namespace rEri {

// Without a target the stored defaults stay as they are. A target assigned after Awake needs
// another call here, or the offsets start from values that are not its own.
void yTransform::SetDefault() {
  if (!target) return;
  defaultLocalPosition = target->localPosition();
  defaultLocalEuler = target->localEulerAngles();
  defaultLocalScale = target->localScale();
}

void yTransform::ResetToDefault() {
  if (!target) return;
  target->localPosition(defaultLocalPosition);
  target->localEulerAngles(defaultLocalEuler);
  target->localScale(defaultLocalScale);
}

void yTransform::LocalPositionOffset(const engine::Vector3& v) { Write(Kind::Position, defaultLocalPosition + v); }
void yTransform::LocalEulerOffset(const engine::Vector3& v) { Write(Kind::Euler, defaultLocalEuler + v); }
void yTransform::LocalScaleOffset(const engine::Vector3& v) { Write(Kind::Scale, defaultLocalScale + v); }
void yTransform::LocalPositionAdd(const engine::Vector3& v) {
  // The check has to come before Read, which dereferences the target; the one inside Write would
  // be too late.
  if (target) Write(Kind::Position, Read(Kind::Position) + v);
}
void yTransform::LocalEulerAdd(const engine::Vector3& v) {
  if (target) Write(Kind::Euler, Read(Kind::Euler) + v);
}
void yTransform::LocalScaleAdd(const engine::Vector3& v) {
  if (target) Write(Kind::Scale, Read(Kind::Scale) + v);
}

// Precondition: target is set. Callers check it first.
engine::Vector3 yTransform::Read(Kind kind) const {
  switch (kind) {
    case Kind::Position:
      return target->localPosition();
    case Kind::Euler:
      return target->localEulerAngles();
    case Kind::Scale:
      break;
  }
  return target->localScale();
}

void yTransform::Write(Kind kind, const engine::Vector3& v) {
  if (!target) return;
  switch (kind) {
    case Kind::Position:
      target->localPosition(v);
      return;
    case Kind::Euler:
      target->localEulerAngles(v);
      return;
    case Kind::Scale:
      target->localScale(v);
      return;
  }
}

const engine::Vector3& yTransform::Default(Kind kind) const {
  switch (kind) {
    case Kind::Position:
      return defaultLocalPosition;
    case Kind::Euler:
      return defaultLocalEuler;
    case Kind::Scale:
      break;
  }
  return defaultLocalScale;
}

void yTransform::Axis(Kind kind, int axis, float a, bool offset) {
  if (!target) return;
  vectorTemp = Read(kind);
  // With a default of 2, a current value of 5 and a = 1, an offset gives 3 and an add gives 6. The
  // other two axes keep their current values, unlike the whole-vector offsets, which set all three
  // from the defaults.
  vectorTemp[axis] = (offset ? Default(kind)[axis] : vectorTemp[axis]) + a;
  Write(kind, vectorTemp);
}

}  // namespace rEri

namespace rEri::ToolTransform {

void TransformReset::Reset() { ExtTransform::ResetTransform(transform(), resetScale); }

void FreezePosition::Tick(float) {
  if (!trans) return;
  const engine::Vector3 p = trans->position();
  // The ratio applies per tick, not per second: from 0 toward 10 at 0.5 an axis goes to 5, then
  // 7.5. A ratio of 1 pins the axis and 0 leaves it free.
  trans->position(p + engine::Vector3::Scale(target - p, ratio));
}

}  // namespace rEri::ToolTransform

namespace rEri::yTool::ToolTransform {

void FreezeEuler::Update() {
  if (onUpdate) Freeze();
}

void FreezeEuler::FixedUpdate() {
  if (onFixedUpdate) Freeze();
}

void FreezeEuler::Freeze() {
  // Starting from the current angles lets the axes that are not frozen keep their values.
  temp = transform()->eulerAngles();
  for (int axis = 0; axis < 3; ++axis)
    if (freezeAxis[static_cast<std::size_t>(axis)]) temp[axis] = target[axis];
  transform()->eulerAngles(temp);
}

void LookAt::Update() {
  if (target) transform()->LookAt(target->position());
}

void LookAtMainCam::Update() {
  // The camera is looked up every frame, so a change of main camera is followed; with none, the
  // rotation stays as it is.
  if (const engine::Camera* cam = engine::Camera::main()) transform()->LookAt(cam->transform()->position());
}

void Rotate::Tick(float tickTime) {
  // A speed of 90 and a tick of 0.02 s turn the target by 1.8 degrees.
  if (target) target->Rotate(speed * tickTime, space);
}

void Translate::Tick(float tickTime) {
  if (target) target->Translate(speed * tickTime, space);
}

}  // namespace rEri::yTool::ToolTransform
