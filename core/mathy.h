#pragma once
// Stateless math helpers grouped by operand kind. Angles are degrees; all arithmetic is 32-bit
// float with the engine's helpers (Mathf), so results match the engine bit for bit.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace rEri::Mathy {

class MathAngle final {
 public:
  MathAngle() = delete;

  // `angle` when it lies in [min, max]; otherwise the turn of it (angle + k * 360, the one
  // nearest to `angle`) that lies in the range; when no turn does, the bound reached by the
  // shorter turn (a tie gives max). Works for ranges on either side of 0 or across it.
  static float ClampAngle(float angle, float min, float max);
  // Direction of target - center counter-clockwise from +x: -180..180 (90 when they coincide).
  static float Angle180(engine::Vector2 center, engine::Vector2 target);
  // The same direction as 0..360.
  static float Angle360(engine::Vector2 center, engine::Vector2 target);
  // cur - prev folded once by 360: a difference beyond 540 either way stays outside -180..180.
  static float DeltaAngle(float prevAngle, float curAngle);
};

// Element-wise sums and offsets on byte and 16-bit arrays, wrapping to the element's width.
class MathArray final {
 public:
  MathArray() = delete;

  // Grows target to source's length (new elements 0), then adds source element-wise (mod 256).
  static void SumArray(std::vector<std::uint8_t>& target, const std::vector<std::uint8_t>& source);
  static void SumArray(std::optional<std::vector<std::uint8_t>>& target, const std::vector<std::uint8_t>& source);
  // A missing source does nothing.
  static void SumArray(std::optional<std::vector<std::uint8_t>>& target,
                       const std::optional<std::vector<std::uint8_t>>& source);

  // Each element + value, to 0 when stayPositive and the sum is negative, else wrapped.
  static void AddToAll(std::vector<std::uint16_t>& target, int value, bool stayPositive);
  static void AddToAll(std::optional<std::vector<std::uint16_t>>& target, int value, bool stayPositive);
  static void AddToAll(std::vector<std::uint8_t>& target, int value, bool stayPositive);
  static void AddToAll(std::optional<std::vector<std::uint8_t>>& target, int value, bool stayPositive);
};

class MathByte final {
 public:
  MathByte() = delete;
  // value wrapped into 0..lenght; a lenght of 0 gives 0.
  static std::uint8_t Repeat(std::uint8_t value, std::uint8_t lenght);
};

class MathInt final {
 public:
  MathInt() = delete;
  // a + (b - a) * t in float, to the nearest integer (halves to even), saturating at the int range.
  static int LerpUnclamped(int a, int b, float t);
  // value wrapped into 0..lenght - 1 (also for negative values); a lenght of 0 gives 0.
  static int Repeat(int value, int lenght);
};

class MathFloat final {
 public:
  MathFloat() = delete;

  // Clamps value into [min, max]; true when it had to.
  static bool IsClamp(float& value, float min, float max);
  // input rounded to the nearest multiple of step, halves to the even multiple. A step of 0
  // leaves input as it is.
  static float Step(float input, float step);
  static float Repeat(float value, float lenght);
  // Where input falls in [minInput, maxInput], 0..1 (0 for an empty range).
  static float Normalize(float minInput, float maxInput, float input);
  static float Normalize01(float minInput, float maxInput, float input);
  // The input range mapped onto the output range, clamped at both ends.
  static float Normalize(float minOutput, float maxOutput, float minInput, float maxInput, float input);
  // Two segments through a middle point: medOutput exactly at medInput.
  static float Normalize(float minOutput, float medOutput, float maxOutput, float minInput, float medInput,
                         float maxInput, float input);
};

class MathVector2 final {
 public:
  MathVector2() = delete;

  static engine::Vector2 Clamp(engine::Vector2 value, float min, float max);
  static engine::Vector2 Clamp(engine::Vector2 value, engine::Vector2 min, engine::Vector2 max);
  // Clamps each component in place; true when any changed.
  static bool IsClamp(engine::Vector2& value, engine::Vector2 min, engine::Vector2 max);
  static engine::Vector2 LerpAngle(engine::Vector2 from, engine::Vector2 to, float t);
  // The engine's angle smooth-damp per component over the frame's scaled delta time.
  static engine::Vector2 SmoothDampAngle(engine::Vector2 current, engine::Vector2 target, engine::Vector2& vel,
                                         float t);
};

class MathVector3 final {
 public:
  MathVector3() = delete;

  static engine::Vector3 Clamp(engine::Vector3 value, float min, float max);
  static engine::Vector3 Clamp(engine::Vector3 value, engine::Vector3 min, engine::Vector3 max);
  static bool IsClamp(engine::Vector3& value, engine::Vector3 min, engine::Vector3 max);
  static engine::Vector3 LerpAngle(engine::Vector3 from, engine::Vector3 to, float t);
  static engine::Vector3 SmoothDampAngle(engine::Vector3 current, engine::Vector3 target, engine::Vector3& vel,
                                         float t);
  // Component-wise IEEE division: a zero component of valueB gives an infinite or NaN component.
  static engine::Vector3 Divide(engine::Vector3 valueA, engine::Vector3 valueB);
  static engine::Vector3 ClampAngle(engine::Vector3 value, engine::Vector3 min, engine::Vector3 max);
  // Unclamped, one rate per axis.
  static engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, engine::Vector3 t);
  // Projection of value on the line a (0) to b (1), unclamped; 0 when a equals b.
  static float InverseLerp(engine::Vector3 a, engine::Vector3 b, engine::Vector3 value);
};

}  // namespace rEri::Mathy
