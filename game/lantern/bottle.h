#pragma once
// The four lanterns (blue, red, yellow, green) that element shots are charged from.
#include <array>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/animation.h"
#include "engine/routine.h"
#include "engine/scene.h"

class Bottle : public rEri::SingletonM<Bottle> {
 public:
  const char* TypeName() const override { return "Bottle"; }

  // Element bits chosen for the loaded shot; the launch resets it.
  static inline int EffectID = 0;
  static inline bool isShowed = false;
  static inline int lastLevel = 0;

  // Scene data: the glow objects of the four lanterns (blue, red, yellow, green).
  engine::Ref<engine::GameObject> blueEffect, redEffect, yellowEffect, greenEffect;
  // Scene data: the lantern objects, inactive until the level uses them.
  engine::Ref<engine::GameObject> bottleBlue, bottleRed, bottleYellow, bottleGreen;
  // Scene data: the animations playing each lantern's "<Colour>Appear" and "<Colour>Active".
  engine::Ref<engine::Animation> blueAnim, redAnim, yellowAnim, greenAnim;
  // Fill of each lantern, 0..1, by colour index 0 blue, 1 red, 2 yellow, 3 green.
  std::array<float, 4> fillAmount{};
  int drainCount = 0;

  // Empties every lantern the level uses (its increment above 0), in the order red, yellow,
  // green, blue; no-op without a live lantern bar.
  static void DrainLanterns();
  // Lowers one lantern's fill by 0.02 every 0.02 s until it is empty.
  engine::Routine Reset(int colour);
  void ShowBottles();
  void AppearBottles();
  engine::Routine PopLanternFill(int ID, engine::Vector3 position, engine::Ref<engine::GameObject> effect);
};
