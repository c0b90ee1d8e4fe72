/*
 * Implements small independent helpers; what they share across calls is held in statics, the
 * MnSpace instance and the last published camera. Colour setters write one side and recompute the
 * other straight into the fields, so no setter triggers another. A shift of the origin tells the
 * listeners first and moves the origin object afterwards, while the ExtSpace functions read that
 * object's current position. Pointer samples and object switching depend on the order of their
 * steps.
 */
#include "core/utilities.h"

#include "core/ext.h"
#include "engine/engine.h"
#include "engine/platform/random.h"

namespace rEri {

// ---- ColorHSVA ------------------------------------------------------------------------------

void ColorHSVA::Color(const engine::Color& value) {
  if (color == value) return;
  color = value;
  ToHSV();
}

void ColorHSVA::HSV(const engine::Vector3& value) {
  if (hsv == value) return;
  hsv = value;
  ToRGB();
}

void ColorHSVA::R(float value) {
  if (color.r == value) return;
  color.r = value;
  ToHSV();
}

void ColorHSVA::G(float value) {
  if (color.g == value) return;
  color.g = value;
  ToHSV();
}

void ColorHSVA::B(float value) {
  if (color.b == value) return;
  color.b = value;
  ToHSV();
}

// Alpha has no HSV counterpart, so nothing is recomputed. Set it after any HSV change, since ToRGB
// replaces the whole colour.
void ColorHSVA::A(float value) {
  if (color.a != value) color.a = value;
}

void ColorHSVA::H(float value) {
  if (hsv.x == value) return;
  hsv.x = value;
  ToRGB();
}

void ColorHSVA::S(float value) {
  if (hsv.y == value) return;
  hsv.y = value;
  ToRGB();
}

void ColorHSVA::V(float value) {
  if (hsv.z == value) return;
  hsv.z = value;
  ToRGB();
}

// The hsv fields keep their values whichever way the flag goes, so brightness cut off while it is
// false comes back once it is true.
void ColorHSVA::Hdr(bool value) {
  if (hdr == value) return;
  hdr = value;
  ToRGB();
}

void ColorHSVA::Random() {
  hsv.x = engine::Random::value();
  hsv.y = engine::Random::value();
  hsv.z = engine::Random::value();
  ToRGB();
}

void ColorHSVA::ToRGB() { color = engine::Color::HSVToRGB(hsv.x, hsv.y, hsv.z, hdr); }

void ColorHSVA::ToHSV() { engine::Color::RGBToHSV(color, hsv.x, hsv.y, hsv.z); }

// ---- MnSpace and ExtSpace -------------------------------------------------------------------

void MnSpace::Listener(const Callback& call, bool addition) {
  MnSpace* s = ins.get();
  if (!s) return;
  detail::Guarded(s, "Listener", [&] {
    if (addition)
      s->listener.Add(call);
    else
      s->listener.RemoveLast(call);
  });
}

void MnSpace::Translate(const engine::Vector3& value) {
  MnSpace* s = ins.get();
  if (!s) return;
  if (!s->trans) {
    yDebug::LogExceptionFormat(s, "{0}:Translate:{1}", detail::ObjectName(s), "the origin object is missing");
    return;
  }
  // Listeners may destroy this manager; self shows afterwards whether s may still be used.
  engine::Ref<MnSpace> self(s);
  engine::PassCount met;
  {
    // The list as it was at the start: listeners may add or remove listeners.
    const engine::ListenerList<Callback>::Snapshot calls(s->listener);
    met = calls.Call(&detail::ReportCurrentException, "MnSpace:Translate", value);
  }
  // A listener may have destroyed the manager or its origin object.
  if (!self) return;
  // Pruning waits until the calls are done and runs only when the snapshot met mostly dead
  // receivers, so an ordinary shift skips that work.
  if (met.MostlyDead()) detail::Guarded(s, "Translate", [&] { s->listener.Prune(); });
  if (s->trans) s->trans->Translate(value, engine::Transform::Space::Self);
}

engine::Vector3 ExtSpace::Origin() {
  const MnSpace* s = MnSpace::ins.get();
  if (!s || !s->trans) return engine::Vector3::zero;
  return s->trans->position();
}

engine::Vector3 ExtSpace::SpacePositionGet(const engine::Transform* trans) {
  if (!trans || !trans->IsAlive()) return engine::Vector3::zero;
  return trans->position() - Origin();
}

engine::Vector3 ExtSpace::SpacePositionGet(const engine::Rigidbody* body) {
  if (!body || !body->IsAlive()) return engine::Vector3::zero;
  return body->position() - Origin();
}

// Inverse of SpacePositionGet: with the origin at (100, 0, 0), a value of (5, 0, 0) places the
// transform at (105, 0, 0), and reading it back gives (5, 0, 0).
void ExtSpace::SpacePositionSet(engine::Transform* trans, const engine::Vector3& value) {
  if (!trans || !trans->IsAlive()) return;
  trans->position(Origin() + value);
}

void ExtSpace::SpacePositionMove(engine::Rigidbody* body, const engine::Vector3& value) {
  if (!body || !body->IsAlive()) return;
  body->MovePosition(Origin() + value);
}

// ---- PointerData ----------------------------------------------------------------------------

void PointerData::SetPosition(const engine::Vector2& value) {
  time = engine::Time::realtimeSinceStartup();
  if (lastPosition == engine::Vector2::zero) lastPosition = value;
  // Old minus new, so the sign is opposite to the movement: going from (10, 10) to (13, 10) gives
  // (-3, 0). This must run before lastPosition is overwritten.
  deltaPosition = lastPosition - value;
  lastPosition = value;
}

engine::Vector2 PointerData::DeltaPosition() {
  // Clears the stored delta as well, so it stays (0, 0) until the next SetPosition.
  if (time != engine::Time::realtimeSinceStartup()) deltaPosition = engine::Vector2::zero;
  return deltaPosition;
}

// ---- MainCamera -----------------------------------------------------------------------------

bool MainCamera::Register(bool on) {
  if (on) value = target;
  return on;
}

// ---- RefGameObject --------------------------------------------------------------------------

namespace RefGroup {

namespace {
void SetAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
  // A copy: switching an object may run wiring that edits the list.
  const auto objects = list;
  // Each reference is resolved just before its switch, so an object destroyed by an earlier one is
  // skipped.
  for (const auto& o : objects)
    if (engine::GameObject* go = o.get()) go->SetActive(active);
}
}  // namespace

// For an object in several lists the last list applied wins: on activation one in both False and
// True ends active, and one in both Inverse and Equal follows Equal. Deactivation leaves False and
// True untouched.
void RefGameObject::SetActive(bool value) {
  if (value) {
    SetAll(False, false);
    SetAll(True, true);
  }
  SetAll(Inverse, !value);
  SetAll(Equal, value);
}

}  // namespace RefGroup

}  // namespace rEri
