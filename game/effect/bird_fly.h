#pragma once
// The flight of the dragon's four birds: this one and the three others the effects manager made
// with it fly together and go together.
#include "engine/platform/animation.h"
#include "engine/scene.h"

class BirdFly : public engine::Component {
 public:
  const char* TypeName() const override { return "BirdFly"; }
  // The most recently created bird flight; reads null once its object is gone.
  inline static engine::Ref<BirdFly> instance;
  engine::Ref<engine::Animator> anim;

  void Awake() override { instance = this; }
  void Start() override { anim = GetComponent<engine::Animator>(); }
  // Sets "fly" on this bird's animator and on the other three birds'.
  void FlyGo();
  // Destroys this bird and the other three.
  void disableGo();
};
