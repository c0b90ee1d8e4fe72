#pragma once
// The typed value classes: each binds the observable value and one of its change gates to a
// payload kind and supplies what depends on that kind: equality, the default and threshold
// tests, additive writes, the analytics label and value, the plain text, and the token form
// with its read-back.
//
// Payload kinds: bool, std::uint8_t, std::int32_t, std::int64_t, float, engine::Color, text
// (std::optional<std::string>, none being nullopt), arrays (std::shared_ptr<std::vector<E>>:
// an array is an object, so a new array with the same elements is a change), and engine
// object links (engine::Ref<O>).
//
// Reading back (SerializedObject set): null and the empty text are ignored; a token or text
// that does not convert throws ConvertError having stored nothing, and the operation that
// supplied it (a load, a received peer message, a group read) reports it and stops.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/platform/camera.h"
#include "engine/platform/json_text.h"
#include "engine/object.h"
#include "engine/platform/media.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"


namespace rEri::yValueClass {

using BoolArray = std::shared_ptr<std::vector<bool>>;
using FloatArray = std::shared_ptr<std::vector<float>>;
using IntArray = std::shared_ptr<std::vector<std::int32_t>>;

namespace detail {

// The hash code of an object link: 0 for none, else the object's instance id, which a
// destroyed object keeps (so a destroyed object is not none).
template <class O>
int RefHash(const engine::Ref<O>& r) {
  return r.IsNone() ? 0 : r.control()->id;
}

// Equal when both are none or both are the same object; a destroyed object equals itself only.
template <class O>
bool RefEqual(const engine::Ref<O>& a, const engine::Ref<O>& b) {
  return RefHash(a) == RefHash(b) && a == b;
}

// Every reference kind but text: compared as objects.
template <class T>
class yValueReference : public yValueEqual<T> {
 protected:
  bool IsEqual(const T& v) const override {
    if constexpr (requires { v.control(); })
      return RefEqual(v, this->Value());
    else
      return v == this->Value();  // arrays: the same array object
  }
};

// Arrays: the token is a JSON array; an array's text form (indented JSON) reads back too, so a
// received broadcast and the node's own save file restore it.
template <class E>
class yValueArray : public yValueReference<std::shared_ptr<std::vector<E>>> {
 public:
  using Array = std::shared_ptr<std::vector<E>>;
  using yValueReference<Array>::SerializedObject;
  void SerializedObject(const Token& x) override;
};

// Textures: the token is the Base64 text of the PNG encoding, "" for none.
template <class Tex>
class yValueTexture : public yValueReference<engine::Ref<Tex>> {
 public:
  using yValueReference<engine::Ref<Tex>>::SerializedObject;
  std::string ValueToString() const override { return std::to_string(RefHash(this->Value())); }
  Token SerializedObject() const override;
  // Decodes the Base64 text into a new texture (compressed, applied with mipmaps) and writes
  // it. Text that is not Base64, or Base64 of something that is not an image, converts to
  // nothing: ConvertError, and the value keeps its texture.
  void SerializedObject(const Token& x) override;
};

// Engine objects that are held and compared but never read back from text.
template <class O>
class yValueObject : public yValueReference<engine::Ref<O>> {
 public:
  using yValueReference<engine::Ref<O>>::SerializedObject;
  // Every input is ignored, so a group holding such a node still reads its other members.
  void SerializedObject(const Token& x) override { (void)x; }
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
class ValueBool final : public yValueEqual<bool> {
 public:
  std::string AnalyticLabel() const override { return ""; }
  std::string AnalyticValue() const override { return Value() ? "1" : "0"; }

 protected:
  bool IsEqual(const bool& v) const override { return v == Value(); }
};

class ValueByte final : public yValueThreshold<std::uint8_t> {
 public:
  // Wraps modulo 256.
  void ValueAdd(const std::uint8_t& v) override { Value(static_cast<std::uint8_t>(Value() + v)); }
  std::string AnalyticLabel() const override { return ""; }
  std::string AnalyticValue() const override { return ValueToString(); }

 protected:
  bool IsEqual(const std::uint8_t& v) const override { return v == Value(); }
  bool IsDefault(const std::uint8_t& v) const override { return v == ValueDefault(); }
  bool IsThreshold(const std::uint8_t& v) const override;
};

class ValueInt final : public yValueThreshold<std::int32_t> {
 public:
  // Wraps in 32 bits.
  void ValueAdd(const std::int32_t& v) override;
  std::string AnalyticLabel() const override { return ""; }
  std::string AnalyticValue() const override { return ValueToString(); }

 protected:
  bool IsEqual(const std::int32_t& v) const override { return v == Value(); }
  bool IsDefault(const std::int32_t& v) const override { return v == ValueDefault(); }
  // The difference is taken in 64 bits: the extremes are far apart, not near.
  bool IsThreshold(const std::int32_t& v) const override;
};

class ValueLong final : public yValueThreshold<std::int64_t> {
 public:
  // Wraps in 64 bits.
  void ValueAdd(const std::int64_t& v) override;
  std::string AnalyticLabel() const override { return ""; }
  std::string AnalyticValue() const override { return ValueToString(); }

 protected:
  bool IsEqual(const std::int64_t& v) const override { return v == Value(); }
  bool IsDefault(const std::int64_t& v) const override { return v == ValueDefault(); }
  // The distance (exact, without wrapping) and the threshold, each as a float.
  bool IsThreshold(const std::int64_t& v) const override;
};

class ValueFloat final : public yValueThreshold<float> {
 public:
  // A cache write must be larger in magnitude than the cached payload.
  bool cacheGreater = false;

  void ValueAdd(const float& v) override { Value(Value() + v); }
  std::string AnalyticLabel() const override { return "100x"; }
  // Hundredths of the payload as a whole number.
  std::string AnalyticValue() const override;

 protected:
  // Approximately equal, relative to the larger magnitude.
  bool IsEqual(const float& v) const override;
  bool IsDefault(const float& v) const override { return v == ValueDefault(); }
  bool IsThreshold(const float& v) const override;
  bool CanCache(const float& v) const override;
};

class ValueColor final : public yValueEqual<engine::Color> {
 public:
  using yValueEqual<engine::Color>::SerializedObject;
  // "#RRGGBBAA", upper-case hex.
  Token SerializedObject() const override;
  // HTML colour text; a text the parser rejects is ignored without a message.
  void SerializedObject(const Token& x) override;

  // The colour hash: float bit patterns mixed by shifts.
  static int ColorHash(const engine::Color& c);

 protected:
  bool IsEqual(const engine::Color& v) const override;
};

class ValueString final : public yValueEqual<std::optional<std::string>> {
 public:
  // Appends; a none side counts as empty.
  void ValueAdd(const std::optional<std::string>& v) override;

 protected:
  // Both none, or the same characters; none and "" differ.
  bool IsEqual(const std::optional<std::string>& v) const override { return v == Value(); }
};

class ValueBoolArray final : public detail::yValueArray<bool> {};
class ValueFloatArray final : public detail::yValueArray<float> {};
class ValueIntArray final : public detail::yValueArray<std::int32_t> {};

class ValueTexture final : public detail::yValueTexture<engine::Texture> {
 protected:
  // Carries the default texture's sampling settings over to the new one.
  void KeepProperties(const engine::Ref<engine::Texture>& v) override;
};

class ValueTexture2D final : public detail::yValueTexture<engine::Texture2D> {
 protected:
  // Carries the default's filter and anisotropy over, then compresses and applies the texture.
  void KeepProperties(const engine::Ref<engine::Texture2D>& v) override;
};

// A sprite has no token form: it neither saves, loads nor travels as text.
class ValueSprite final : public detail::yValueReference<engine::Ref<engine::Sprite>> {
 public:
  using detail::yValueReference<engine::Ref<engine::Sprite>>::SerializedObject;
  // The hash code of the sprite's texture, 0 without one.
  std::string ValueToString() const override;
  // A null token, whose text is "".
  Token SerializedObject() const override { return Token(); }
  void SerializedObject(const Token& x) override { (void)x; }
};

class ValueAnimationCurve final : public detail::yValueObject<engine::AnimationCurve> {};
class ValueAudioClip final : public detail::yValueObject<engine::AudioClip> {};
class ValueCamera final : public detail::yValueObject<engine::Camera> {};
class ValueGameObject final : public detail::yValueObject<engine::GameObject> {};
class ValueMaterial final : public detail::yValueObject<engine::Material> {};
class ValueTransform final : public detail::yValueObject<engine::Transform> {};

// ---------------------------------------------------------------------------------------------
template <class E>
void detail::yValueArray<E>::SerializedObject(const Token& x) {
  if (!x.is_string()) {
    yValueReference<Array>::SerializedObject(x);
    return;
  }
  const std::string& text = x.get_ref<const std::string&>();
  if (text.empty()) return;
  std::optional<Token> parsed = engine::json::Parse(text);
  if (!parsed || !parsed->is_array())
    throw ConvertError(rEri::detail::ConvertFailure(x, std::string(Payload<E>::kType) + "[]"));
  yValueReference<Array>::SerializedObject(*parsed);
}

}  // namespace rEri::yValueClass
