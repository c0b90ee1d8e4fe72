#pragma once
// Arithmetic blocks that designers chain between events: operands arrive through setters and
// operations, results leave through the block's output event. 32-bit integer arithmetic wraps
// (through unsigned arithmetic); float-to-integer results saturate at the int range, NaN giving 0.
#include <cstdint>
#include <limits>

#include "core/base.h"
#include "core/events.h"
#include "core/lifecycle.h"

namespace rEri::ToolOperation {

class CeilToInt : public BaseM {
 public:
  const char* TypeName() const override { return "CeilToInt"; }
  ToolEventClass::EventInt eventInt;

  // The smallest integer not below f.
  void FromFloat(float f);
};

// A counter that says whether it sits at its minimum, its maximum or elsewhere. It is never
// clamped: a count beyond either end reports the middle, and when both ends are equal the
// minimum wins. Becoming active reports too.
class CountInt : public BaseRegister {
 public:
  const char* TypeName() const override { return "CountInt"; }
  std::int32_t valueMin = 0;
  std::int32_t valueMax = 1;
  std::int32_t valueCurrent = 0;
  ToolEventClass::EventUnity eventMin, eventMid, eventMax;

  void Add(bool up);
  void Add(std::int32_t n);  // 0 does nothing
  void Set(std::int32_t n);  // the current value does nothing

 protected:
  bool Register(bool value) override;

 private:
  void Report() const;
};

class OperationFloat : public BaseM {
 public:
  const char* TypeName() const override { return "OperationFloat"; }
  float left = 0, right = 0;
  ToolEventClass::EventFloat eventFloat;

  float Left() const { return left; }
  void Left(float v) { left = v; }
  float Right() const { return right; }
  void Right(float v) { right = v; }

  // Plain floating point: a division by 0 gives an infinity or NaN.
  void Op_Add() { eventFloat.Invoke(left + right); }
  void Op_Substract() { eventFloat.Invoke(left - right); }
  void Op_Multiply() { eventFloat.Invoke(left * right); }
  void Op_Divide() { eventFloat.Invoke(left / right); }
  // These set right first.
  void Op_Add(float v) {
    right = v;
    Op_Add();
  }
  void Op_Substract(float v) {
    right = v;
    Op_Substract();
  }
  void Op_Multiply(float v) {
    right = v;
    Op_Multiply();
  }
  void Op_Divide(float v) {
    right = v;
    Op_Divide();
  }
};

class OperationInt : public BaseM {
 public:
  const char* TypeName() const override { return "OperationInt"; }
  std::int32_t left = 0, right = 0;
  ToolEventClass::EventInt eventInt;

  std::int32_t Left() const { return left; }
  void Left(std::int32_t v) { left = v; }
  std::int32_t Right() const { return right; }
  void Right(std::int32_t v) { right = v; }
  void LeftAdd(std::int32_t v);
  void RightAdd(std::int32_t v);

  void Op_Add();
  void Op_Substract();
  void Op_Multiply();
  // The float quotient to the nearest integer, halves to even; by 0 it saturates (0/0 gives 0).
  void Op_Divide();
  // left wrapped into 0..right-1; a negative right wraps into right+1..0, a right of 0 gives 0.
  void Op_Repeat();
  void Op_Greater();  // the larger operand
  // These set right first, except Op_Repeat, which sets left.
  void Op_Add(std::int32_t v) {
    right = v;
    Op_Add();
  }
  void Op_Substract(std::int32_t v) {
    right = v;
    Op_Substract();
  }
  void Op_Multiply(std::int32_t v) {
    right = v;
    Op_Multiply();
  }
  void Op_Divide(std::int32_t v) {
    right = v;
    Op_Divide();
  }
  void Op_Greater(std::int32_t v) {
    right = v;
    Op_Greater();
  }
  void Op_Repeat(std::int32_t v) {
    left = v;
    Op_Repeat();
  }
};

class ReverseBool : public BaseM {
 public:
  const char* TypeName() const override { return "ReverseBool"; }
  ToolEventClass::EventBool eventBool;

  void Reverse(bool b) { eventBool.Invoke(!b); }
};

// Rounds to a multiple of step, halves to the even multiple; a step of 0 passes values through.
// The change test compares with the stored, stepped value, so a value between steps raises its
// step again at every setting.
class StepFloat : public BaseM {
 public:
  const char* TypeName() const override { return "StepFloat"; }
  float value = 0;
  float step = 0.1f;
  ToolEventClass::EventFloat eventFloat;

  float Value() const { return value; }
  void Value(float v);
  void ValueAdd(float d) { Value(value + d); }
};

class ToggleBool : public BaseM {
 public:
  const char* TypeName() const override { return "ToggleBool"; }
  bool value = false;
  ToolEventClass::EventBool eventBool;

  bool Value() const { return value; }
  void Value(bool b);  // only a change raises
  void Toggle() { Value(!value); }
};

}  // namespace rEri::ToolOperation

namespace rEri::ToolNormalize {

// Maps a ratio onto min..max, unclamped, raising at every setting.
class Normalize : public BaseM {
 public:
  const char* TypeName() const override { return "Normalize"; }
  float min = 0, max = 0;
  float value = 0;  // the last result
  ToolEventClass::EventFloat eventFloat;

  float Value() const { return value; }
  void Value(float t);
  // Feeds the stored result plus d back in as a ratio, so it is mapped again (unchanged only for
  // the range 0..1); scene data relies on that.
  void ValueAdd(float d) { Value(value + d); }
};

}  // namespace rEri::ToolNormalize

namespace rEri::ToolClamp {

// The change test compares with the stored, clamped value, so a value beyond the range raises the
// bound again at every setting. Changing the bounds does not clamp the stored value again.
class ClampFloat : public BaseM {
 public:
  const char* TypeName() const override { return "ClampFloat"; }
  float value = 0;
  float min = std::numeric_limits<float>::lowest();
  float max = std::numeric_limits<float>::max();
  ToolEventClass::EventFloat eventFloat;

  float Value() const { return value; }
  void Value(float v);
  void ValueAdd(float d) { Value(value + d); }
  float Min() const { return min; }
  void Min(float v) { min = v; }
  float Max() const { return max; }
  void Max(float v) { max = v; }
};

class ClampInt : public BaseM {
 public:
  const char* TypeName() const override { return "ClampInt"; }
  std::int32_t value = 0;
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
  ToolEventClass::EventInt eventInt;

  std::int32_t Value() const { return value; }
  void Value(std::int32_t v);
  void ValueAdd(std::int32_t d);  // wraps at 32 bits
  std::int32_t Min() const { return min; }
  void Min(std::int32_t v) { min = v; }
  std::int32_t Max() const { return max; }
  void Max(std::int32_t v) { max = v; }
};

}  // namespace rEri::ToolClamp
