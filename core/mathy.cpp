/*
 * Implements stateless helpers for angles, arrays, integers, floats and vectors, largely by
 * combining the engine's Mathf calls. The vector clamps, angle lerps and smooth-damps treat each
 * axis on its own and pass it to a scalar routine, so a change to MathFloat::IsClamp or
 * MathAngle::ClampAngle changes the vector forms too. The array overloads likewise end in one
 * shared loop per operation, with the optional forms only deciding what a missing array means.
 * Results come back by value except where an argument is a non-const reference: target arrays,
 * values clamped in place and the velocities of the smooth-damps.
 */
#include "core/mathy.h"

#include <climits>
#include <cstddef>

#include "core/ext.h"
#include "engine/engine.h"

namespace rEri::Mathy {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// ---- MathAngle ----

float MathAngle::ClampAngle(float angle, float min, float max) {
  if (!(angle < min || angle > max)) return angle;  // inside (a NaN angle passes through, as Clamp does)
  // The turn of angle nearest to it that lies in the range: the first one at or above min when
  // angle is below, the first at or below max when it is above.
  const float shifted = angle < min ? angle + 360.0f * Mathf::Ceil((min - angle) / 360.0f)
                                    : angle - 360.0f * Mathf::Ceil((angle - max) / 360.0f);
  // With 350 in -30..30 the shift is 360 * Ceil(320 / 360) = 360, giving -10, which is accepted
  // here. With 100 in 0..50 the shift gives -260, which misses the range, so the nearer bound is
  // chosen below.
  if (shifted >= min && shifted <= max) return shifted;
  // Distances are measured around the circle: 300 against 0..50 is 60 from min and 110 from max,
  // so it becomes 0, although 50 is numerically closer.
  return Mathf::Abs(Mathf::DeltaAngle(angle, min)) < Mathf::Abs(Mathf::DeltaAngle(angle, max)) ? min : max;
}

float MathAngle::Angle180(Vector2 center, Vector2 target) {
  const float angle = Vector2::Angle(Vector2::right, target - center);
  // Vector2::Angle is unsigned, so the sign has to come from the heights: a target straight below
  // the center measures 90 and becomes -90. Equal heights do not negate, so a target straight to
  // the left gives +180.
  return center.y > target.y ? -angle : angle;
}

float MathAngle::Angle360(Vector2 center, Vector2 target) {
  const float angle = Vector2::Angle(Vector2::right, target - center);
  // The lower half turn is counted onward from 180: straight below measures 90 and becomes 270.
  return center.y > target.y ? 360.0f - angle : angle;
}

float MathAngle::DeltaAngle(float prevAngle, float curAngle) {
  // From 350 to 10 the raw difference is -340, which folds to 20; from 10 to 350 it folds to -20.
  // Exactly 180 or -180 is kept, so its sign still tells the direction of the change.
  const float d = curAngle - prevAngle;
  if (d > 180.0f) return d - 360.0f;
  if (d < -180.0f) return d + 360.0f;
  return d;
}

// ---- MathArray ----
// Indices are sizes, so arrays of any length are walked to their end.

void MathArray::SumArray(std::vector<std::uint8_t>& target, const std::vector<std::uint8_t>& source) {
  if (source.empty()) return;
  if (target.size() < source.size()) {
    // The growth call takes the last needed index as an int, so that index must fit before the
    // cast. On this path, or when the growth fails, target gets no partial sum.
    if (source.size() - 1 > static_cast<std::size_t>(INT_MAX)) {
      yDebug::LogExceptionFormat("MathArray:SumArray:{0}", "the source array is too long");
      return;
    }
    if (!ExtArray::IncreaseLenght(target, static_cast<int>(source.size() - 1), std::uint8_t{0}, false)) return;
  }
  // The loop is bounded by source, so the extra elements of a longer target keep their values.
  for (std::size_t i = 0; i < source.size(); ++i) {
    // The sum is made in int and cut to 8 bits: 200 + 100 = 300 is stored as 44.
    target[i] = static_cast<std::uint8_t>(target[i] + source[i]);
  }
}

void MathArray::SumArray(std::optional<std::vector<std::uint8_t>>& target, const std::vector<std::uint8_t>& source) {
  // Leaving early keeps a missing target missing; otherwise the size test at the end would accept
  // an empty array and store it.
  if (source.empty()) return;
  if (target) {
    SumArray(*target, source);
    return;
  }
  std::vector<std::uint8_t> made;
  SumArray(made, source);
  if (made.size() == source.size()) target = std::move(made);  // a failed growth leaves it missing
}

void MathArray::SumArray(std::optional<std::vector<std::uint8_t>>& target,
                         const std::optional<std::vector<std::uint8_t>>& source) {
  if (!source) return;
  SumArray(target, *source);
}

namespace {

template <class T>
void AddToAllImpl(std::vector<T>& target, int value, bool stayPositive) {
  for (std::size_t i = 0; i < target.size(); ++i) {
    // 64-bit so that no value can overflow the sum.
    const std::int64_t s = static_cast<std::int64_t>(target[i]) + value;
    // stayPositive guards only the lower end. For bytes, 3 - 5 gives 0 with it and 254 without it,
    // while 250 + 10 wraps to 4 either way.
    target[i] = stayPositive && s < 0 ? T{0} : static_cast<T>(s);
  }
}

}  // namespace

void MathArray::AddToAll(std::vector<std::uint16_t>& target, int value, bool stayPositive) {
  AddToAllImpl(target, value, stayPositive);
}
void MathArray::AddToAll(std::optional<std::vector<std::uint16_t>>& target, int value, bool stayPositive) {
  if (target) AddToAllImpl(*target, value, stayPositive);
}
void MathArray::AddToAll(std::vector<std::uint8_t>& target, int value, bool stayPositive) {
  AddToAllImpl(target, value, stayPositive);
}
void MathArray::AddToAll(std::optional<std::vector<std::uint8_t>>& target, int value, bool stayPositive) {
  if (target) AddToAllImpl(*target, value, stayPositive);
}

// ---- MathByte, MathInt ----

std::uint8_t MathByte::Repeat(std::uint8_t value, std::uint8_t lenght) {
  // Bytes are exact in float, so the wrap loses nothing: 7 with a lenght of 5 gives 2.
  const float r = Mathf::Repeat(static_cast<float>(value), static_cast<float>(lenght));
  return static_cast<std::uint8_t>(Mathf::ToIntSaturated(r));  // 0..lenght, so it fits
}

int MathInt::LerpUnclamped(int a, int b, float t) {
  // The blend runs in float, which holds each integer exactly only up to 2^24; larger inputs are
  // rounded before the blend.
  return Mathf::RoundToInt(Mathf::LerpUnclamped(static_cast<float>(a), static_cast<float>(b), t));
}

int MathInt::Repeat(int value, int lenght) {
  // The engine's Repeat floors the quotient, so negative values wrap upward: -1 with a lenght of 5
  // gives 4.
  return Mathf::ToIntSaturated(Mathf::Repeat(static_cast<float>(value), static_cast<float>(lenght)));
}

// ---- MathFloat ----

bool MathFloat::IsClamp(float& value, float min, float max) {
  // A value equal to a bound counts as inside. NaN fails both comparisons, so it stays as it is
  // and the result is false.
  if (value < min) {
    value = min;
    return true;
  }
  if (value > max) {
    value = max;
    return true;
  }
  return false;
}

float MathFloat::Step(float input, float step) {
  // Without this exit a zero step would divide by zero and then multiply by zero, giving NaN. With
  // a step of 0.25, 0.7 becomes 2.8, rounds to 3 and gives 0.75.
  if (step == 0.0f) return input;
  // Round rather than floor(x + 0.5): the addition itself rounds, which would send
  // 0.49999997 up to 1 and odd values above 2^23 to the next even one.
  return Mathf::Round(input / step) * step;
}

float MathFloat::Repeat(float value, float lenght) { return Mathf::Repeat(value, lenght); }

float MathFloat::Normalize(float minInput, float maxInput, float input) {
  return Mathf::InverseLerp(minInput, maxInput, input);
}

float MathFloat::Normalize01(float minInput, float maxInput, float input) {
  return Mathf::Clamp01(Mathf::InverseLerp(minInput, maxInput, input));
}

float MathFloat::Normalize(float minOutput, float maxOutput, float minInput, float maxInput, float input) {
  // InverseLerp turns input into a 0..1 share, which is then spread over the output: 15 in 10..20
  // is 0.5, so an output of 0..100 gives 50. The output bounds may run downward.
  return Mathf::Lerp(minOutput, maxOutput, Mathf::InverseLerp(minInput, maxInput, input));
}

float MathFloat::Normalize(float minOutput, float medOutput, float maxOutput, float minInput, float medInput,
                           float maxInput, float input) {
  // The exact test comes first so that the middle value does not depend on lerp rounding or on a
  // segment of zero width. With outputs 0, 10, 100 and inputs 0, 50, 100, an input of 75 gives 55
  // and 25 gives 5.
  if (input == medInput) return medOutput;
  if (input > medInput) return Normalize(medOutput, maxOutput, medInput, maxInput, input);
  return Normalize(minOutput, medOutput, minInput, medInput, input);
}

// ---- MathVector2 ----

Vector2 MathVector2::Clamp(Vector2 value, float min, float max) {
  return {Mathf::Clamp(value.x, min, max), Mathf::Clamp(value.y, min, max)};
}

Vector2 MathVector2::Clamp(Vector2 value, Vector2 min, Vector2 max) {
  return {Mathf::Clamp(value.x, min.x, max.x), Mathf::Clamp(value.y, min.y, max.y)};
}

bool MathVector2::IsClamp(Vector2& value, Vector2 min, Vector2 max) {
  // Both axes are clamped before the results are combined; calling IsClamp inside the || would
  // skip y whenever x had changed.
  const bool x = MathFloat::IsClamp(value.x, min.x, max.x);
  const bool y = MathFloat::IsClamp(value.y, min.y, max.y);
  return x || y;
}

Vector2 MathVector2::LerpAngle(Vector2 from, Vector2 to, float t) {
  // Each axis takes the shorter way round, so halfway from 350 to 10 passes through 0 (as 360) and
  // not through 180.
  return {Mathf::LerpAngle(from.x, to.x, t), Mathf::LerpAngle(from.y, to.y, t)};
}

Vector2 MathVector2::SmoothDampAngle(Vector2 current, Vector2 target, Vector2& vel, float t) {
  // The time step is read once for both axes. vel carries the speed of each axis from call to
  // call, so the caller must keep it between frames.
  const float dt = engine::Time::deltaTime();
  return {Mathf::SmoothDampAngle(current.x, target.x, vel.x, t, dt),
          Mathf::SmoothDampAngle(current.y, target.y, vel.y, t, dt)};
}

// ---- MathVector3 ----

Vector3 MathVector3::Clamp(Vector3 value, float min, float max) {
  return {Mathf::Clamp(value.x, min, max), Mathf::Clamp(value.y, min, max), Mathf::Clamp(value.z, min, max)};
}

Vector3 MathVector3::Clamp(Vector3 value, Vector3 min, Vector3 max) {
  return {Mathf::Clamp(value.x, min.x, max.x), Mathf::Clamp(value.y, min.y, max.y),
          Mathf::Clamp(value.z, min.z, max.z)};
}

bool MathVector3::IsClamp(Vector3& value, Vector3 min, Vector3 max) {
  // Separate locals again, so that a clamped x does not keep y and z from being clamped.
  const bool x = MathFloat::IsClamp(value.x, min.x, max.x);
  const bool y = MathFloat::IsClamp(value.y, min.y, max.y);
  const bool z = MathFloat::IsClamp(value.z, min.z, max.z);
  return x || y || z;
}

Vector3 MathVector3::LerpAngle(Vector3 from, Vector3 to, float t) {
  return {Mathf::LerpAngle(from.x, to.x, t), Mathf::LerpAngle(from.y, to.y, t), Mathf::LerpAngle(from.z, to.z, t)};
}

Vector3 MathVector3::SmoothDampAngle(Vector3 current, Vector3 target, Vector3& vel, float t) {
  const float dt = engine::Time::deltaTime();
  return {Mathf::SmoothDampAngle(current.x, target.x, vel.x, t, dt),
          Mathf::SmoothDampAngle(current.y, target.y, vel.y, t, dt),
          Mathf::SmoothDampAngle(current.z, target.z, vel.z, t, dt)};
}

Vector3 MathVector3::Divide(Vector3 valueA, Vector3 valueB) {
  return {valueA.x / valueB.x, valueA.y / valueB.y, valueA.z / valueB.z};
}

Vector3 MathVector3::ClampAngle(Vector3 value, Vector3 min, Vector3 max) {
  // Each axis picks its own turn or bound, so the result can differ from value by different
  // multiples of 360 per axis.
  return {MathAngle::ClampAngle(value.x, min.x, max.x), MathAngle::ClampAngle(value.y, min.y, max.y),
          MathAngle::ClampAngle(value.z, min.z, max.z)};
}

Vector3 MathVector3::Lerp(Vector3 a, Vector3 b, Vector3 t) {
  return {Mathf::LerpUnclamped(a.x, b.x, t.x), Mathf::LerpUnclamped(a.y, b.y, t.y),
          Mathf::LerpUnclamped(a.z, b.z, t.z)};
}

float MathVector3::InverseLerp(Vector3 a, Vector3 b, Vector3 value) {
  const Vector3 ab = b - a;
  const float len = Vector3::Dot(ab, ab);
  // Equal points give no direction, and the division below would be 0 / 0.
  if (len == 0.0f) return 0.0f;
  // Only the part of value along the line counts: with a at the origin, b = (10, 0, 0) and value =
  // (5, 3, 0), this is 50 / 100 = 0.5.
  return Vector3::Dot(value - a, ab) / len;
}

}  // namespace rEri::Mathy
