/*
 * Tests and projects positions through the main camera, which is looked up again on each call
 * rather than kept. The two watchers compare a fresh test with the stored flag, and store the new
 * flag before raising it. Since that flag starts as true, an object that begins near or in view
 * raises nothing until it leaves.
 */
#include "toolkit/motion/camera_probes.h"

#include "engine/platform/camera.h"

namespace rEri::ToolTransform {

bool InDistance::ValueNext() const {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return value;
  // Comparing squares needs no square root, so a radius of 5 is set as 25.
  return (transform()->position() - cam->transform()->position()).sqrMagnitude() < sqrMagnitude;
}

void InDistance::Tick(float) {
  if (!engine::Camera::main()) return;
  const bool next = ValueNext();
  if (next == value) return;
  value = next;
  eventBool.Invoke(value);
}

bool InView::ValueNext() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return value;
  const engine::Vector3 v = cam->WorldToViewportPoint(transform()->position());
  bool inside = true;
  for (int axis = 0; axis < 3; ++axis) {
    // The loop runs on after a failed axis because mid needs all three. With the default box,
    // (1.3, 0.5, 10) fails and leaves mid at (1.1, 0.5, 10).
    inside = inside && v[axis] >= min[axis] && v[axis] <= max[axis];
    mid[axis] = engine::Mathf::Clamp(v[axis], min[axis], max[axis]);
  }
  valueNext = inside;
  return inside;
}

void InView::Tick(float) {
  if (!engine::Camera::main()) return;
  const bool next = ValueNext();
  if (next == value) return;
  value = next;
  eventBool.Invoke(value);
}

}  // namespace rEri::ToolTransform

namespace rEri::ToolCamera {

void WorldToScreenPoint::Target(engine::Transform* value) {
  target = value;
  enabled(target.get() != nullptr);
}

void WorldToScreenPoint::Update() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam || !target) return;
  position = cam->WorldToScreenPoint(target->position());
  // The z of the screen point is scaled too; a multiplier.z of 0 keeps it out of the local
  // position.
  transform()->localPosition(engine::Vector3::Scale(position, multiplier));
}

void WorldToViewportPoint::Target(engine::Transform* value) {
  target = value;
  enabled(target.get() != nullptr);
}

void WorldToViewportPoint::Update() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam || !target) return;
  viewportPoint = cam->WorldToViewportPoint(target->position());
  viewportPointEvent2.Invoke(viewportPoint.x, viewportPoint.y);
}

}  // namespace rEri::ToolCamera
