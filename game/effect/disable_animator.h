#pragma once
// Called by events of its object's animation clips: turns the object's animation off at the end
// of a clip, or removes the object.
#include "engine/platform/animation.h"
#include "engine/routine.h"
#include "engine/scene.h"

class DisableAnimator : public engine::Component {
 public:
  const char* TypeName() const override { return "DisableAnimator"; }
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> animationA;

  void Awake() override;
  void disableAnimator();
  // Destroys the object 0.1 s of scaled time later.
  void Suicide();
};
