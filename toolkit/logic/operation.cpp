/*
 * Evaluates small value blocks that pass their results on through output events. The integer
 * operations compute from two stored operands and keep no result. The counting, stepping,
 * toggling, normalizing and clamping blocks store theirs before raising, so the field already
 * holds the new value during the event. Where a setter tests for a change, it returns before both
 * the store and the event.
 */
#include "toolkit/logic/operation.h"

#include <algorithm>

#include "engine/math.h"

namespace rEri {
namespace {

// Signed overflow is undefined; unsigned arithmetic wraps, and the conversion back is modular.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

namespace ToolOperation {

void CeilToInt::FromFloat(float f) { eventInt.Invoke(engine::Mathf::CeilToInt(f)); }

// The explicit type selects the integer overload; a bool argument would call this function again
// without end.
void CountInt::Add(bool up) { Add(std::int32_t{up ? 1 : -1}); }
void CountInt::Add(std::int32_t n) {
  if (n == 0) return;
  valueCurrent = WrapAdd(valueCurrent, n);
  Report();
}
void CountInt::Set(std::int32_t n) {
  if (n == valueCurrent) return;
  valueCurrent = n;
  Report();
}
bool CountInt::Register(bool value) {
  if (value) Report();
  return value;
}
void CountInt::Report() const {
  // With the default ends 0 and 1, counting up from 0 raises eventMax at 1, then eventMid at 2.
  if (valueCurrent == valueMin) {
    eventMin.Invoke();
  } else if (valueCurrent == valueMax) {
    eventMax.Invoke();
  } else {
    eventMid.Invoke();
  }
}

void OperationInt::LeftAdd(std::int32_t v) { left = WrapAdd(left, v); }
void OperationInt::RightAdd(std::int32_t v) { right = WrapAdd(right, v); }
void OperationInt::Op_Add() { eventInt.Invoke(WrapAdd(left, right)); }
void OperationInt::Op_Substract() { eventInt.Invoke(WrapSub(left, right)); }
void OperationInt::Op_Multiply() { eventInt.Invoke(WrapMul(left, right)); }
void OperationInt::Op_Divide() {
  // Dividing as floats avoids undefined integer division for a right of 0 and for the lowest int
  // by -1. 7 / 2 raises 4, 5 / 2 raises 2.
  eventInt.Invoke(engine::Mathf::RoundToInt(static_cast<float>(left) / static_cast<float>(right)));
}
void OperationInt::Op_Repeat() {
  const auto l = static_cast<float>(left);
  const auto r = static_cast<float>(right);
  // By 0 the remainder is NaN, which the conversion turns into 0.
  const float rest = l - engine::Mathf::Floor(l / r) * r;
  // -1 by 3 floors the quotient to -1 and leaves 2; 1 by -3 leaves -2. Ordering the bounds with
  // min and max keeps the clamp range valid for a negative r.
  eventInt.Invoke(engine::Mathf::ToIntSaturated(engine::Mathf::Clamp(rest, std::min(0.0f, r), std::max(0.0f, r))));
}
void OperationInt::Op_Greater() { eventInt.Invoke(std::max(left, right)); }

void StepFloat::Value(float v) {
  if (v == value) return;
  // With step 0.1, 0.26 becomes 2.6 steps, rounds to 3 and is stored as about 0.3.
  value = step == 0 ? v : engine::Mathf::Round(v / step) * step;
  eventFloat.Invoke(value);
}

void ToggleBool::Value(bool b) {
  if (b == value) return;
  value = b;
  eventBool.Invoke(b);
}

}  // namespace ToolOperation

namespace ToolNormalize {

void Normalize::Value(float t) {
  // For the range 10..20, a t of 0.25 gives 12.5 and a t of 1.5 gives 25.
  value = min + (max - min) * t;
  eventFloat.Invoke(value);
}

}  // namespace ToolNormalize

namespace ToolClamp {

void ClampFloat::Value(float v) {
  if (v == value) return;
  value = engine::Mathf::Clamp(v, min, max);
  eventFloat.Invoke(value);
}

void ClampInt::Value(std::int32_t v) {
  // Tested before clamping: if max drops to 5 while 8 is stored, Value(8) returns here and keeps
  // 8, whereas Value(9) stores 5.
  if (v == value) return;
  value = engine::Mathf::Clamp(v, min, max);
  eventInt.Invoke(value);
}
void ClampInt::ValueAdd(std::int32_t d) { Value(WrapAdd(value, d)); }

}  // namespace ToolClamp
}  // namespace rEri
