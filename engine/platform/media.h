#pragma once
// Engine asset kinds held by links and used as value payloads: materials, audio clips and
// animation curves. Rendering and audio output come later; the curve already evaluates.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Material : public Object {
 public:
  const char* TypeName() const override { return "Material"; }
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

}  // namespace engine
