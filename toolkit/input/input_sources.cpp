/*
 * Turns devices and touch widgets into numbers held in shared float nodes. Sources such as the
 * accelerometer, microphone and engine axes write their own nodes and then offer them to
 * InputFinal, which matches them by key to its own list. The touch widgets write straight to their
 * nodes, and InputTouch forwards its listed nodes in the same way. At the far end, AvatarInput
 * reads nodes on each tick and drives the avatar.
 */
#include "toolkit/input/input_sources.h"

#include <algorithm>
#include <cmath>

#include "core/mathy.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "nodes/node_value.h"

namespace rEri {

namespace {

float Lim(float v) { return engine::Mathf::Clamp(v, -1.0f, 1.0f); }

// An unassigned node is skipped, so a widget may drive just one of its axes.
void Write(const engine::Ref<NodeFloat>& node, float value) {
  if (NodeFloat* n = node.get()) n->Value(value);
}

// Prefers the camera that handled the press, then the main camera. With neither, the screen
// position itself serves as the world position.
engine::Vector3 WorldUnder(const engine::PointerEventData& e) {
  const engine::Camera* camera = e.pressEventCamera.get();
  if (!camera) camera = engine::Camera::main();
  if (!camera) return {e.position.x, e.position.y, 0};
  engine::Vector3 w = camera->ScreenToWorldPoint({e.position.x, e.position.y, 0});
  return w;
}

}  // namespace

// ---- yMicrophone ----------------------------------------------------------------------------

void yMicrophone::Init(bool) { dataSample.assign(static_cast<std::size_t>(std::max(countSample, 0)), 0.0f); }

void yMicrophone::Calculate() {
  valueMax = 0;
  float sum = 0;
  for (float s : dataSample) {
    const float sq = s * s;
    valueMax = std::max(valueMax, sq);
    sum += sq;
  }
  valueAverage = countSample > 0 ? sum / static_cast<float>(countSample) : 0;
  valueOutput = useMax ? valueMax : valueAverage;
}

// Uses valueMax from the latest Calculate. Sound restarts the timer, and 5 seconds of silence
// clear isRecording. The flag is set before the restart, so after a long silence the first sound
// shows on the next call. Unscaled time keeps this running while the game is paused.
void yMicrophone::CheckState() {
  timer += engine::Time::unscaledDeltaTime();
  isRecording = timer < 5;
  if (valueMax > 0) timer = 0;
}

namespace yInput {

// ---- InputFinal ------------------------------------------------------------------------------

void InputFinal::Awaked() {
  BaseTick::Awaked();
  // Rebuilt from the list; when two nodes share a key, the later one receives the cached values.
  dictionary.clear();
  for (const engine::Ref<NodeFloat>& n : axis)
    if (n) dictionary[n->Key()] = n;
}

void InputFinal::Cache(NodeFloat* node) {
  if (!node || node->Key().empty()) return;
  const float v = node->Value();
  // A zero is not passed on, so an idle source offers nothing to a node that another source may be
  // feeding.
  if (v == 0) return;
  auto it = dictionary.find(node->Key());
  if (it == dictionary.end()) return;
  if (NodeFloat* f = it->second.get()) f->ValueCache(v);
}

void InputFinal::Tick(float) {
  for (const engine::Ref<NodeFloat>& n : axis)
    if (NodeFloat* f = n.get()) f->Consume();
}

// ---- InputAcceleration ------------------------------------------------------------------------

bool InputAcceleration::Register(bool value) {
  const bool r = BaseTick::Register(value);
  if (value) {
    Calibrate(false);
  } else {
    // Zeroes the axes on switching off, so the last tilt does not stay in the nodes.
    valueCurrent = {};
    valueSmooth = {};
    WriteAxes();
  }
  return r;
}

void InputAcceleration::Calibrate(bool calibrateForced) {
  if (!calibrateAuto && !calibrateForced) return;
  // The present tilt becomes the rest position, and smoothing restarts from the centre.
  valueZero = engine::Sensors::acceleration();
  valueSmooth = {};
}

void InputAcceleration::Tick(float dt) {
  const float m = multiplier ? multiplier->Value() : 1.0f;
  const engine::Vector3 a = engine::Sensors::acceleration();
  // Each axis is measured from rest, scaled, then limited to -1..1: a reading of 0.3 with rest 0.1
  // and multiplier 2 gives 0.4.
  valueCurrent = {Lim((a.x - valueZero.x) * m), Lim((a.y - valueZero.y) * m), Lim((a.z - valueZero.z) * m)};
  // A rate of 100 or more means no smoothing, and a missing node counts as 100. Below that, rate 5
  // with a tick of 0.02 closes a tenth of the gap.
  const float rate = lerp ? lerp->Value() : 100.0f;
  if (rate < 100) {
    const float t = rate * dt;
    valueSmooth = {engine::Mathf::Lerp(valueSmooth.x, valueCurrent.x, t), engine::Mathf::Lerp(valueSmooth.y, valueCurrent.y, t),
                   engine::Mathf::Lerp(valueSmooth.z, valueCurrent.z, t)};
  } else {
    valueSmooth = valueCurrent;
  }
  WriteAxes();
}

void InputAcceleration::WriteAxes() {
  Write(axisX, valueSmooth.x);
  Write(axisY, valueSmooth.y);
  Write(axisZ, valueSmooth.z);
  // Runs after the writes because Cache reads the values back from the nodes.
  if (InputFinal* f = inputFinal.get()) {
    f->Cache(axisX.get());
    f->Cache(axisY.get());
    f->Cache(axisZ.get());
  }
}

// ---- InputMicrophone ------------------------------------------------------------------------

bool InputMicrophone::Register(bool value) {
  const bool r = BaseTick::Register(value);
  if (value) {
    Calibrate(false);
  } else {
    valueCurrent = 0;
    WriteAxis();
  }
  return r;
}

void InputMicrophone::Calibrate(bool calibrateForced) {
  if (!calibrateAuto && !calibrateForced) return;
  // The present output is taken as background level and subtracted in Tick, so calibrate while it
  // is quiet.
  valueZero = microphone ? microphone->valueOutput : 0.0f;
  valueSmooth = 0;
}

void InputMicrophone::Tick(float dt) {
  const float out = microphone ? microphone->valueOutput : 0.0f;
  valueSmooth = engine::Mathf::Lerp(valueSmooth, out - valueZero, lerp * dt);
  const float v = valueSmooth * multiplier;
  // The threshold applies after the multiplier: a smoothed 0.02 times 10 is 0.2, which a threshold
  // of 0.3 turns to 0. Values that pass are cut to 0..1, not rescaled.
  valueCurrent = v < threshold ? 0.0f : engine::Mathf::Clamp01(v);
  WriteAxis();
}

void InputMicrophone::WriteAxis() {
  Write(axis, valueCurrent);
  if (InputFinal* f = inputFinal.get()) f->Cache(axis.get());
}

// ---- InputTouch, InputUnity -------------------------------------------------------------------

void InputTouch::Tick(float) {
  InputFinal* f = inputFinal.get();
  if (!f) return;
  for (const engine::Ref<NodeFloat>& n : axis) f->Cache(n.get());
}

void InputUnity::Tick(float) {
  for (const engine::Ref<NodeFloat>& n : axis) {
    NodeFloat* node = n.get();
    if (!node) continue;
    // The node's key doubles as the engine's axis name, so the two must match.
    node->Value(engine::Input::GetAxis(node->Key()));
    if (InputFinal* f = inputFinal.get()) f->Cache(node);
  }
}

}  // namespace yInput

namespace yTool::yInput {

void InputGetAxis::Update() { eventFloat.Invoke(engine::Input::GetAxis(key)); }

void InputGetKeyDown::Update() {
  // The press is tested first, so a press and release within one frame report just the press.
  if (engine::Input::GetKeyDown(key)) {
    eventBool.Invoke(true);
  } else if (engine::Input::GetKeyUp(key)) {
    eventBool.Invoke(false);
  }
}

void InputGetKeyUp::Update() {
  if (engine::Input::GetKeyDown(key)) {
    eventBool.Invoke(false);
  } else if (engine::Input::GetKeyUp(key)) {
    eventBool.Invoke(true);
  }
}

// ---- TouchInputSmooth -------------------------------------------------------------------------

void TouchInputSmooth::Target(float value) {
  // Returning early leaves ticking off when nothing changes; a new target switches it on until
  // Tick arrives there.
  if (value == target) return;
  target = value;
  IsActive(true);
}

void TouchInputSmooth::TargetAdd(float d) {
  // Catches a zero step and also one too small to change the float.
  if (target + d == target) return;
  target += d;
  IsActive(true);
}

void TouchInputSmooth::Tick(float dt) {
  NodeFloat* node = axis.get();
  if (!node) return;
  // Moves at a constant speed and stops at the target without overshooting, so the equality test
  // below can succeed. With lerp 2 and a tick of 0.02 the step is 0.04.
  const float v = engine::Mathf::MoveTowards(node->Value(), target, lerp * dt);
  node->Value(v);
  if (node->Value() == target) IsActive(false);
}

// ---- TouchJoystick ----------------------------------------------------------------------------

void TouchJoystick::OnDrag(const engine::PointerEventData& e) {
  engine::Transform* h = handle.get();
  if (!h || !(range > 0)) return;
  // Placing the handle in world space and reading back its local position gives the offset from
  // its parent, whatever the parent's place or scale.
  h->position(WorldUnder(e));
  engine::Vector3 local = h->localPosition();
  local.z = 0;
  const float length = std::hypot(local.x, local.y);
  // Limits the handle to a circle and keeps its direction: with range 50, an offset of (60, 80)
  // has length 100, becomes (30, 40) and is output as (0.6, 0.8).
  if (length > range) {
    local.x *= range / length;
    local.y *= range / length;
  }
  h->localPosition(local);
  vectorOutput = {local.x / range, local.y / range};
  Write(axisX, vectorOutput.x);
  Write(axisY, vectorOutput.y);
}

void TouchJoystick::OnPointerUp(const engine::PointerEventData&) {
  if (engine::Transform* h = handle.get()) h->localPosition({0, 0, 0});
  vectorOutput = {0, 0};
  Write(axisX, 0);
  Write(axisY, 0);
}

// ---- TouchRect --------------------------------------------------------------------------------

void TouchRect::OnPointerDown(const engine::PointerEventData& e) {
  // Snapping comes before OnDrag: if the handle is a child of the visual, moving the visual
  // afterwards would carry the handle away from the pointer.
  if (canSnap)
    if (engine::Transform* v = visual.get()) v->position(WorldUnder(e));
  OnDrag(e);
}

void TouchRect::OnDrag(const engine::PointerEventData& e) {
  engine::Transform* h = handle.get();
  if (!h) return;
  h->position(WorldUnder(e));
  const engine::Vector3 p = h->localPosition();
  // Limits each axis separately, so the reach is a box and a corner can give 1 on both axes.
  const engine::Vector3 c{engine::Mathf::Clamp(p.x, -range.x, range.x), engine::Mathf::Clamp(p.y, -range.y, range.y),
                          engine::Mathf::Clamp(p.z, -range.z, range.z)};
  if (!(p == c)) {
    // The visual takes up the overshoot: with range.x 50 and the handle at 70, it shifts by 20 and
    // the handle goes back to 50.
    if (canMove)
      if (engine::Transform* v = visual.get()) v->localPosition(v->localPosition() + (p - c));
    h->localPosition(c);
  }
  const engine::Vector3 k = h->localPosition();
  Write(axisX, range.x != 0 ? k.x / range.x : 0.0f);
  Write(axisY, range.y != 0 ? k.y / range.y : 0.0f);
}

void TouchRect::Release() {
  // The visual is reset only in the modes that can have moved it.
  if (canSnap || canMove)
    if (engine::Transform* v = visual.get()) v->localPosition({0, 0, 0});
  if (engine::Transform* h = handle.get()) h->localPosition({0, 0, 0});
  Write(axisX, 0);
  Write(axisY, 0);
}

// ---- TouchWheel -------------------------------------------------------------------------------

void TouchWheel::OnPointerDown(const engine::PointerEventData& e) {
  NodeFloat* node = axis.get();
  // Inverts the formula in Refresh, so grabbing the wheel continues from the node's value: with
  // rangeAngle 90, a value of 0.5 gives -45, which Refresh writes back as 0.5.
  angleTarget = -rangeAngle * (node ? node->Value() : 0.0f);
  Refresh();
  const engine::Camera* camera = e.pressEventCamera.get();
  if (!camera) camera = engine::Camera::main();
  if (camera && pivot) {
    const engine::Vector3 s = camera->WorldToScreenPoint(pivot->position());
    pivotScreenPos = {s.x, s.y};
  }
  anglePrevious = Mathy::MathAngle::Angle360(pivotScreenPos, e.position);
}

void TouchWheel::OnDrag(const engine::PointerEventData& e) {
  angleCurrent = Mathy::MathAngle::Angle360(pivotScreenPos, e.position);
  // Sums the turn from event to event instead of using the pointer's angle directly, so rangeAngle
  // may exceed a full turn. Clamping the sum means that turning back from the limit responds at
  // once.
  angleTarget = engine::Mathf::Clamp(angleTarget + Mathy::MathAngle::DeltaAngle(anglePrevious, angleCurrent), -rangeAngle, rangeAngle);
  anglePrevious = angleCurrent;
  Refresh();
}

void TouchWheel::OnPointerUp(const engine::PointerEventData&) {
  angleTarget = 0;
  Refresh();
}

void TouchWheel::Refresh() {
  // Guards the division; without a positive range the node keeps its value.
  if (!(rangeAngle > 0)) return;
  Write(axis, engine::Mathf::Clamp(-angleTarget / rangeAngle, -1.0f, 1.0f));
}

}  // namespace yTool::yInput

namespace ToolControl {

void AvatarInput::Tick(float) {
  AvatarEngine* e = avatarEngine.get();
  if (!e) return;
  // A missing node sends 0 rather than skipping the call, so the avatar does not keep an old
  // value.
  e->Horizontal(horizontal ? horizontal->Value() : 0.0f);
  e->Vertical(vertical ? vertical->Value() : 0.0f);
  e->Jump(jump ? jump->Value() : 0.0f);
  e->Sprint(sprint);
}

}  // namespace ToolControl
}  // namespace rEri
