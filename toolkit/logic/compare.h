#pragma once
// Comparison blocks: each compares its input with a stored value and raises the result. They act
// only while their work switch is on. The negated forms (a colour, null or text block with its
// equality flag cleared) warn "<name>:Simplify" at every comparison: the designer should wire
// the other output instead.
#include <cstdint>
#include <optional>
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Texture;
class Transform;
}  // namespace engine

namespace rEri::ToolCompare {

class CompareBool : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareBool"; }
  bool value = false;
  ToolEventClass::EventUnity onEqual;

  bool Value() const { return value; }
  void Value(bool v) { value = v; }
  void Compare(bool b);  // raises only on equality
};

// The relation blocks give true when the input satisfies any of the set flags, so with all three
// clear every input gives false. A NaN satisfies none.
template <class T>
class CompareRelation : public BaseWork {
 public:
  T value{};
  bool isLess = false, isEqual = false, isGreat = false;
  ToolEventClass::EventBool onCompare;

  void Compare(T x) {
    if (!CanWork()) return;
    onCompare.Invoke((isEqual && x == value) || (isLess && x < value) || (isGreat && x > value));
  }

 protected:
  CompareRelation() = default;
};

class CompareByte : public CompareRelation<std::uint8_t> {
 public:
  const char* TypeName() const override { return "CompareByte"; }
};

class CompareInt : public CompareRelation<std::int32_t> {
 public:
  const char* TypeName() const override { return "CompareInt"; }
  std::int32_t Value() const { return value; }
  void Value(std::int32_t v) { value = v; }
};

// Equality is exact.
class CompareFloat : public CompareRelation<float> {
 public:
  const char* TypeName() const override { return "CompareFloat"; }
};

// Colours are equal when their four channels are within the engine's vector tolerance.
class CompareColor : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareColor"; }
  bool onChange = false;  // compare at once when either colour is set
  engine::Color left, right;
  bool isEqual = false;  // cleared: the result is the negation, with the warning
  ToolEventClass::EventBool onCompare;

  engine::Color Left() const { return left; }
  void Left(engine::Color c);
  engine::Color Right() const { return right; }
  void Right(engine::Color c);
  void Compare();
  // Sets Right first, so with onChange the result is raised twice.
  void Compare(engine::Color c);
};

// Identity tests; a destroyed object counts as none, so it matches a stored none.
class CompareGameObject : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareGameObject"; }
  engine::Ref<engine::GameObject> value;
  ToolEventClass::EventBool onCompare;

  void Compare(engine::GameObject* o);
};

class CompareTexture : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareTexture"; }
  engine::Ref<engine::Texture> value;
  ToolEventClass::EventBool onCompare;

  void Compare(engine::Texture* o);
};

class CompareTransform : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareTransform"; }
  engine::Ref<engine::Transform> value;
  ToolEventClass::EventBool onCompare;

  void Compare(engine::Transform* o);
};

class CompareNull : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareNull"; }
  bool isNull = true;  // cleared: true when the object exists, with the warning
  ToolEventClass::EventBool onCompare;

  void Compare(const engine::Object* o);
};

class CompareString : public BaseWork {
 public:
  const char* TypeName() const override { return "CompareString"; }
  std::optional<std::string> value;  // none equals only none
  bool isEqual = true;  // cleared: every input gives false, with the warning
  ToolEventClass::EventBool onCompare;

  // Ordinal and case-sensitive.
  void Compare(const std::optional<std::string>& s);
};

}  // namespace rEri::ToolCompare
