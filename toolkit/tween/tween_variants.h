#pragma once
// The concrete tweens: each maps its ratio onto one property of one scene element, or raises an
// event with a value made from it. lerp(a, b, r) is never clamped here, so a ratio outside 0..1
// extrapolates unless the tween's isClamped says otherwise. A missing target does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/audio.h"
#include "engine/platform/camera.h"
#include "engine/platform/media.h"
#include "engine/platform/particles.h"
#include "engine/platform/rect_transform.h"
#include "engine/platform/renderer.h"
#include "engine/platform/ui.h"
#include "engine/platform/video.h"
#include "engine/scene.h"
#include "toolkit/tween/tween.h"

namespace rEri::ToolTween {

#define TOVRIN_TWEEN_NAME(Name) \
 public:                        \
  const char* TypeName() const override { return #Name; }

// Raises (r - min) / (max - min) within 0..1; 0 when the limits are equal.
class InverseLerpFloat : public Tween {
  TOVRIN_TWEEN_NAME(InverseLerpFloat)
  float min = 0, max = 0;
  ToolEventClass::EventFloat eventFloat;
  float Min() const { return min; }
  void Min(float v) { min = v; }
  float Max() const { return max; }
  void Max(float v) { max = v; }

 protected:
  void SetRatio(float r) override;
};

// Variants that write lerp(from, to, r) of one type into one target.
#define TOVRIN_TWEEN_LERP(Name, TargetType, ValueType, FromDefault, ToDefault) \
  class Name : public Tween {                                                  \
    TOVRIN_TWEEN_NAME(Name)                                                    \
    engine::Ref<TargetType> target;                                            \
    ValueType from = FromDefault;                                              \
    ValueType to = ToDefault;                                                  \
                                                                               \
   protected:                                                                  \
    void SetRatio(float r) override;                                           \
  };

TOVRIN_TWEEN_LERP(TweenAnchoredPosition, engine::RectTransform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenAudioPitch, engine::AudioSource, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenAudioVolume, engine::AudioSource, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenCameraFov, engine::Camera, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenCanvasAlpha, engine::CanvasGroup, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenGraphicAlpha, engine::Graphic, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenGraphicColor, engine::Graphic, engine::Color, engine::Color(0, 0, 0, 0), engine::Color(0, 0, 0, 0))
TOVRIN_TWEEN_LERP(TweenImageFill, engine::Image, float, 0, 1)
TOVRIN_TWEEN_LERP(TweenLocalEuler, engine::Transform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenLocalEulerShake, engine::Transform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenLocalEulerSlerp, engine::Transform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenLocalPosition, engine::Transform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenLocalPositionShake, engine::Transform, engine::Vector3, {}, {})
TOVRIN_TWEEN_LERP(TweenLocalScale, engine::Transform, engine::Vector3, engine::Vector3(1, 1, 1), engine::Vector3(1, 1, 1))
TOVRIN_TWEEN_LERP(TweenSliderValue, engine::Slider, float, 0, 0)
TOVRIN_TWEEN_LERP(TweenSpriteRendererColor, engine::SpriteRenderer, engine::Color, engine::Color(0, 0, 0, 0), engine::Color(0, 0, 0, 0))
TOVRIN_TWEEN_LERP(TweenVideoPlayerAlpha, engine::VideoPlayer, float, 0, 0)
#undef TOVRIN_TWEEN_LERP

// Adds lerp(min, max, r) at every call.
#define TOVRIN_TWEEN_ADD(Name)                \
  class Name : public Tween {                 \
    TOVRIN_TWEEN_NAME(Name)                   \
    engine::Ref<engine::Transform> target;    \
    engine::Vector3 min, max;                 \
                                              \
   protected:                                 \
    void SetRatio(float r) override;          \
  };
TOVRIN_TWEEN_ADD(TweenLocalEulerAdd)
TOVRIN_TWEEN_ADD(TweenLocalPositionAdd)
#undef TOVRIN_TWEEN_ADD

// Variants that raise an event with lerp(from, to, r).
class TweenFloat : public Tween {
  TOVRIN_TWEEN_NAME(TweenFloat)
  float from = 0, to = 0;
  ToolEventClass::EventFloat eventFloat;
  float From() const { return from; }
  void From(float v) { from = v; }
  float To() const { return to; }
  void To(float v) { to = v; }

 protected:
  void SetRatio(float r) override;
};

// Rounds halves to the even neighbour.
class TweenInt : public Tween {
  TOVRIN_TWEEN_NAME(TweenInt)
  std::int32_t from = 0, to = 0;
  ToolEventClass::EventInt eventInt;
  std::int32_t From() const { return from; }
  void From(std::int32_t v) { from = v; }
  std::int32_t To() const { return to; }
  void To(std::int32_t v) { to = v; }

 protected:
  void SetRatio(float r) override;
};

class TweenVector3 : public Tween {
  TOVRIN_TWEEN_NAME(TweenVector3)
  engine::Vector3 from, to;
  ToolEventClass::EventVector3 eventVector3;
  engine::Vector3 From() const { return from; }
  void From(engine::Vector3 v) { from = v; }
  engine::Vector3 To() const { return to; }
  void To(engine::Vector3 v) { to = v; }

 protected:
  void SetRatio(float r) override;
};

class TweenGradient : public Tween {
  TOVRIN_TWEEN_NAME(TweenGradient)
  engine::Gradient fromTo;
  ToolEventClass::EventColor eventColor;

 protected:
  void SetRatio(float r) override;
};

// Raises the result of r > threshold only when it changes (it starts false).
class TweenBool : public Tween {
  TOVRIN_TWEEN_NAME(TweenBool)
  float threshold = 0;
  bool result = false;
  ToolEventClass::EventBool eventBool;

 protected:
  void SetRatio(float r) override;
};

// Active exactly when (r > threshold) differs from reverse.
class TweenGameObject : public Tween {
  TOVRIN_TWEEN_NAME(TweenGameObject)
  engine::Ref<engine::GameObject> target;
  float threshold = 0;
  bool reverse = false;

 protected:
  void SetRatio(float r) override;
};

// The graphic takes pointer hits exactly while r > threshold.
class TweenGraphicRaycast : public Tween {
  TOVRIN_TWEEN_NAME(TweenGraphicRaycast)
  engine::Ref<engine::Graphic> target;
  float threshold = 0;

 protected:
  void SetRatio(float r) override;
};

class TweenAudioMixerFloat : public Tween {
  TOVRIN_TWEEN_NAME(TweenAudioMixerFloat)
  engine::Ref<engine::AudioMixer> target;
  std::string key;
  float from = 0, to = 0;
  float To() const { return to; }
  // Starts the next transition where the mixer stands: from takes the parameter's value first.
  void To(float v);

 protected:
  void SetRatio(float r) override;
};

class TweenMaterialColor : public Tween {
  TOVRIN_TWEEN_NAME(TweenMaterialColor)
  engine::Ref<engine::Material> material;
  std::string propertyName;
  engine::Color from = engine::Color(0, 0, 0, 0), to = engine::Color(0, 0, 0, 0);

 protected:
  void SetRatio(float r) override;
};

class TweenMaterialOffset : public Tween {
  TOVRIN_TWEEN_NAME(TweenMaterialOffset)
  engine::Ref<engine::Material> material;
  std::string propertyName;
  engine::Vector2 from, to;

 protected:
  void SetRatio(float r) override;
};

class TweenParticleSimulationSpeed : public Tween {
  TOVRIN_TWEEN_NAME(TweenParticleSimulationSpeed)
  engine::Ref<engine::ParticleSystem> target;
  engine::ParticleSystem::MainModule* module = nullptr;  // run time: cached by Prepare
  float from = 0, to = 0;

  void Prepare() override;

 protected:
  void SetRatio(float r) override;

 private:
  engine::Ref<engine::ParticleSystem> moduleOwner_;  // the system the cached module belongs to
};

class TweenRectAnchor : public Tween {
  TOVRIN_TWEEN_NAME(TweenRectAnchor)
  engine::Ref<engine::RectTransform> target;
  engine::Vector2 fromMin, fromMax, toMin, toMax;

 protected:
  void SetRatio(float r) override;
};

class TweenRectOffset : public Tween {
  TOVRIN_TWEEN_NAME(TweenRectOffset)
  engine::Ref<engine::RectTransform> target;
  engine::Vector2 fromMin, fromMax, toMin, toMax;

 protected:
  void SetRatio(float r) override;
};

class TweenRectSize : public Tween {
  TOVRIN_TWEEN_NAME(TweenRectSize)
  engine::Ref<engine::RectTransform> target;
  engine::RectAxis axis = engine::RectAxis::Vertical;
  float from = 0, to = 1;

 protected:
  void SetRatio(float r) override;
};

// At or above the threshold, makes target a child of `to` keeping its world pose, then (unless
// worldPositionStays) resets its local pose; again at every such call.
class TweenSetParent : public Tween {
  TOVRIN_TWEEN_NAME(TweenSetParent)
  engine::Ref<engine::Transform> target, to;
  float threshold = 1;
  bool worldPositionStays = false;
  engine::Transform* To() const { return to.get(); }
  void To(engine::Transform* v) { to = v; }

 protected:
  void SetRatio(float r) override;
};

// World pose between two transforms; rotations interpolate component-wise, then normalised.
#define TOVRIN_TWEEN_POSE(Name)                      \
  class Name : public Tween {                        \
    TOVRIN_TWEEN_NAME(Name)                          \
    engine::Ref<engine::Transform> target, from, to; \
    engine::Transform* From() const { return from.get(); } \
    void From(engine::Transform* v) { from = v; }    \
    engine::Transform* To() const { return to.get(); } \
    void To(engine::Transform* v) { to = v; }        \
                                                     \
   protected:                                        \
    void SetRatio(float r) override;                 \
  };
TOVRIN_TWEEN_POSE(TweenTransform)
TOVRIN_TWEEN_POSE(TweenTransformPosition)
TOVRIN_TWEEN_POSE(TweenTransformRotation)
#undef TOVRIN_TWEEN_POSE

// From the target's own current pose toward `to`: repeated calls approach it step by step.
class TweenTransformTo : public Tween {
  TOVRIN_TWEEN_NAME(TweenTransformTo)
  engine::Ref<engine::Transform> target, to;
  engine::Transform* To() const { return to.get(); }
  void To(engine::Transform* v) { to = v; }

 protected:
  void SetRatio(float r) override;
};

// Holders without behaviour.
class TweenPoint : public BaseM {
  TOVRIN_TWEEN_NAME(TweenPoint)
  float speed = 1;
};

class TweenPivot : public BaseM {
  TOVRIN_TWEEN_NAME(TweenPivot)
};

class TweenPath : public Tween {
  TOVRIN_TWEEN_NAME(TweenPath)
  std::vector<engine::Ref<TweenPoint>> tweenPoints;

 protected:
  void SetRatio(float) override {}
};

#undef TOVRIN_TWEEN_NAME

}  // namespace rEri::ToolTween
