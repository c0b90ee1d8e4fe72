#pragma once
// Engine asset kinds held by links and used as value payloads: materials, audio clips,
// animation curves and colour gradients. The curve and the gradient evaluate; a material holds
// named properties for whatever draws it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Texture;

// Named properties: colours, floats, textures and texture offsets, each kind its own set of
// names; a name never set reads as transparent black, 0, none or (0, 0).
//
// Users: whatever holds a material for drawing (a renderer's material slots) counts itself with
// Retain and Release. A material made at run time with Instance is destroyed when its last user
// lets it go; assets (made any other way) stay, whatever the count.
class Material : public Object {
 public:
  Material() = default;
  // A copy carries every property and has no users.
  Material(const Material& o);
  const char* TypeName() const override { return "Material"; }

  // A run-time copy of `source`, released once unused.
  static Material* Instance(const Material& source);
  bool isInstance() const { return instance_; }

  Color GetColor(const std::string& name) const;
  void SetColor(const std::string& name, Color value);
  float GetFloat(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  Texture* GetTexture(const std::string& name) const;
  void SetTexture(const std::string& name, Texture* value);
  Vector2 GetTextureOffset(const std::string& name) const;
  void SetTextureOffset(const std::string& name, Vector2 value);
  bool HasColor(const std::string& name) const { return colors_.contains(name); }
  bool HasFloat(const std::string& name) const { return floats_.contains(name); }

  // The main colour, the property "_Color".
  Color color() const { return GetColor("_Color"); }
  void color(Color value) { SetColor("_Color", value); }

  int users() const { return users_; }
  void Retain() { ++users_; }
  // A run-time copy whose count reaches 0 is destroyed at the end of the frame.
  void Release();

 private:
  using Names = std::less<>;
  std::map<std::string, Color, Names> colors_;
  std::map<std::string, float, Names> floats_;
  std::map<std::string, Ref<Texture>, Names> textures_;
  std::map<std::string, Vector2, Names> offsets_;
  int users_ = 0;
  bool instance_ = false;
};

class AudioClip : public Object {
 public:
  AudioClip() = default;
  explicit AudioClip(float lengthSeconds) : length_(lengthSeconds) {}
  const char* TypeName() const override { return "AudioClip"; }
  float length() const { return length_; }

 private:
  float length_ = 0;
};

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// Keyframes with in- and out-tangents, evaluated piecewise by cubic Hermite interpolation; before
// the first key and after the last one the curve holds the end values.
class AnimationCurve : public Object {
 public:
  // The default curve runs linearly from (0, 0) to (1, 1).
  AnimationCurve() : keys_{{0, 0, 1, 1}, {1, 1, 1, 1}} {}
  explicit AnimationCurve(std::vector<Keyframe> keys);
  const char* TypeName() const override { return "AnimationCurve"; }

  static AnimationCurve* Linear(float t0, float v0, float t1, float v1);
  const std::vector<Keyframe>& keys() const { return keys_; }
  void keys(std::vector<Keyframe> k);
  int length() const { return static_cast<int>(keys_.size()); }
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

// A colour along 0..1: colour keys and alpha keys, each by time. Blend runs linearly between
// neighbouring keys; Fixed takes the first key at or after the time. Before the first key and
// after the last the end keys hold; a gradient without keys reads opaque white.
enum class GradientMode { Blend, Fixed };

struct GradientColorKey {
  Color color;
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  // Opaque white from 0 to 1.
  Gradient();

  GradientMode mode = GradientMode::Blend;

  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  // The keys are kept sorted by time.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  // The colour at `time`, which is limited to 0..1 (a value that is not a number reads as 0).
  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
