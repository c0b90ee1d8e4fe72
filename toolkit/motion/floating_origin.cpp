/*
 * Keeps watched objects near the world's centre by sending shifts through MnSpace, and applies
 * those shifts to registered objects. The watchers only request a shift and move nothing
 * themselves. A watched object therefore comes back only if something, such as an OriginObject,
 * moves it on that shift.
 */
#include "toolkit/motion/floating_origin.h"

#include "core/ext.h"
#include "core/utilities.h"
#include "engine/delegate.h"

namespace rEri::ToolSpace {

void OriginCube::Tick(float) {
  if (!trans) return;
  const engine::Vector3 p = trans->position();
  const float m = magnitude;
  bool hit = false;
  // At magnitude 1000, (1200, 0, -1500) shifts by (-1000, 0, 0); z waits for a later tick.
  for (int axis = 0; axis < 3 && !hit; ++axis) {
    if (p[axis] > m) {
      translate[axis] = m;
      hit = true;
    } else if (p[axis] < -m) {
      translate[axis] = -m;
      hit = true;
    }
  }
  if (!hit) return;
  const engine::Vector3 shift = -translate;
  // Cleared because the loop writes one axis only; a leftover x would join a later z shift.
  translate = engine::Vector3::zero;
  MnSpace::Translate(shift);
}

void OriginSphere::Tick(float) {
  const engine::Vector3 p = transform()->position();
  if (p.sqrMagnitude() >= sqrMagnitude) MnSpace::Translate(-p);
}

void OriginObject::SetTrans() {
  if (!trans) trans = transform();
}

bool OriginObject::Register(bool value) {
  const auto call = engine::Bind(this, &OriginObject::Shift);
  if (!value) {
    MnSpace::Listener(call, false);
    return false;
  }
  SetTrans();
  if (!MnSpace::ins) {
    if (!reportedNoSpace_) {
      reportedNoSpace_ = true;
      yDebug::LogExceptionFormat(this, "{0}:Register:{1}", detail::ObjectName(this), "no floating origin yet");
    }
    return false;
  }
  MnSpace::Listener(call, true);
  return true;
}

void OriginObject::Shift(engine::Vector3 value) {
  // The shift is given along world axes, so the object's own rotation must not turn it.
  if (trans) trans->Translate(value, engine::Transform::Space::World);
}

}  // namespace rEri::ToolSpace
