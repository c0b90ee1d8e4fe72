/*
 * Lets events drive single settings of audio sources, sliders, sprites, animators and objects, and
 * defines plain records that describe assets. Each wrapper method forwards its value straight to
 * the referenced component and does nothing when that reference is empty. The wrappers keep no
 * state of their own beyond their settings, so calls may come in any order.
 */
#pragma once
// Thin wrappers that expose one setting of a scene component to events, and the asset
// description holders scene wiring reads.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/animation.h"
#include "engine/platform/audio.h"
#include "engine/platform/renderer.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

namespace rEri {

// Volume and pitch as a linear map of the event's value, unlimited here: the source limits them.
class yAudioSource : public BaseM {
 public:
  engine::Ref<engine::AudioSource> target;
  float volumeMin = 0, volumeMax = 1;
  float pitchMin = 0, pitchMax = 1;
  const char* TypeName() const override { return "yAudioSource"; }

  void Volume(float v) {
    // With a range of 0.2 to 0.8, an input of 0.5 gives 0.5, and an input of 2 passes 1.4 on to
    // the source.
    if (target) target->volume(volumeMin + (volumeMax - volumeMin) * v);
  }
  void Pitch(float v) {
    // A minimum above the maximum reverses the direction: from 2 to 1, an input of 0.25 gives
    // 1.75.
    if (target) target->pitch(pitchMin + (pitchMax - pitchMin) * v);
  }
};

class yGameObject : public BaseM {
 public:
  engine::Ref<engine::GameObject> target;
  const char* TypeName() const override { return "yGameObject"; }

  void ToggleActive();
};

// Only holds the reference; it has no operation of its own.
class yImage : public BaseM {
 public:
  engine::Ref<engine::Image> target;
  const char* TypeName() const override { return "yImage"; }
};

class ySlider : public BaseM {
 public:
  engine::Ref<engine::Slider> target;
  const char* TypeName() const override { return "ySlider"; }

  // The slider keeps the sum within its own range.
  void AddValue(float d) {
    // Relative to the slider's present value, so repeated events add up; a negative `d` lowers it.
    if (target) target->value(target->value() + d);
  }
};

class ySpriteRenderer : public BaseM {
 public:
  engine::Ref<engine::SpriteRenderer> target;
  const char* TypeName() const override { return "ySpriteRenderer"; }

  void SetColor(engine::Color c) {
    if (target) target->color(c);
  }
};

class AnimatorSetBool : public BaseM {
 public:
  engine::Ref<engine::Animator> animator;
  // Must name a bool parameter of the animator's controller.
  std::string key;
  const char* TypeName() const override { return "AnimatorSetBool"; }

  void Set(bool value) {
    if (animator) animator->SetBool(key, value);
  }
};

class AnimatorSetFloat : public BaseM {
 public:
  engine::Ref<engine::Animator> animator;
  // Must name a float parameter of the animator's controller.
  std::string key;
  const char* TypeName() const override { return "AnimatorSetFloat"; }

  void Set(float value) {
    if (animator) animator->SetFloat(key, value);
  }
};

namespace yAsset {

// Descriptive data with no behaviour; the fields are public and nothing here checks their values.
class AssetBaseM : public BaseM {
 public:
  std::uint8_t id = 0;
  std::string key;
  std::string assetName;
  std::uint8_t type0 = 0;
  std::uint8_t type1 = 0;
  std::int32_t price = 0;
  std::uint8_t tier = 0;
  engine::Ref<engine::Sprite> sprite;
  const char* TypeName() const override { return "AssetBaseM"; }
};

// Adds no data to its base; only the type and its reported name differ.
class AssetMainM : public AssetBaseM {
 public:
  const char* TypeName() const override { return "AssetMainM"; }
};

}  // namespace yAsset

namespace AssetOld {

// A plain struct rather than a component, with the same first three fields as yAsset::AssetBaseM.
// The two types are unrelated, so a change to one does not carry over.
struct AssetBase {
  std::uint8_t id = 0;
  std::string key;
  std::string assetName;
};

}  // namespace AssetOld
}  // namespace rEri
