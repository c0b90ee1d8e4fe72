#pragma once
// The four lanterns (red, blue, green, yellow) beside the board: charged by pops, spent on the
// loaded bubble for an element part, drained by the drain bubble, filled by a fill flight.
// Colour indexes are the normal bubble IDs (0 blue, 1 red, 2 yellow, 3 green); the buttons
// number them 1 red, 2 blue, 3 green, 4 yellow.
#include <array>
#include <string>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/animation.h"
#include "engine/platform/ui.h"
#include "engine/routine.h"
#include "engine/scene.h"

class Bottle : public rEri::SingletonM<Bottle> {
 public:
  const char* TypeName() const override { return "Bottle"; }

  static inline bool isShowed = false;
  static inline int lastLevel = 0;

  // Scene data: the lantern objects, inactive until the level uses them.
  engine::Ref<engine::GameObject> bottleRed, bottleBlue, bottleGreen, bottleYellow;
  // Scene data: the animations playing each lantern's "<Colour>Appear", "Active", "Deactive".
  engine::Ref<engine::Animation> redAnim, blueAnim, greenAnim, yellowAnim;
  // Scene data: the water images; the fill amount (0..1) is the lantern's whole state.
  engine::Ref<engine::Image> redWater, blueWater, greenWater, yellowWater;
  // Scene data: the glow objects.
  engine::Ref<engine::GameObject> redEffect, blueEffect, greenEffect, yellowEffect;
  // Scene data: the particles shown on a lantern while it is spent.
  engine::Ref<engine::GameObject> ParticleRed, ParticleBlue, ParticleYellow, ParticleGreen;
  // Scene data: the explosions shown on a drained lantern.
  engine::Ref<engine::GameObject> RedDrainExplosion, BlueDrainExplosion, GreenDrainExplosion, YellowDrainExplosion;
  // Scene data: shown while a part passes to the loaded bubble.
  engine::Ref<engine::GameObject> lastEffect;
  int drainCount = 0;
  // Element bits of the lanterns spent on the loaded shot (0..15); the launch resets it. Held by
  // the bar, so a level starts with none spent whatever the last one left.
  int EffectID = 0;

  // The water image of a colour index, null for another index or when the scene has none.
  engine::Image* Water(int colour) const;
  // The fill of a colour index (0 without its image) and its change (kept within 0..1).
  float Fill(int colour) const;
  void SetFill(int colour, float value);
  std::array<float, 4> Fills() const;
  void SetFills(const std::array<float, 4>& values);
  // A forced charge: the lantern becomes full and an emptying still running on it stops, so a
  // fill bought or earned while the water falls is kept.
  void Charge(int colour);

  // The lantern buttons: spends a full lantern on the loaded bubble, else offers to fill it.
  void UseBottle(int type);
  // The element bit and the colour index of lantern button `type` (1..4); 0 and -1 for another.
  static int ButtonBit(int type);
  static int ButtonColour(int type);
  // The lantern object of button `type`, null for another.
  engine::GameObject* ButtonObject(int type) const;
  // Whether the lantern of button `type` may be spent now: no booster in use and not yet spent
  // on this shot.
  bool CheckValid(int type) const;
  engine::Routine UseBottleInside(engine::Ref<engine::GameObject> obj, int ID, engine::Ref<engine::Animation> anim,
                                  engine::Ref<engine::GameObject> light, engine::Ref<engine::Image> water,
                                  engine::Ref<engine::GameObject> particle, std::string deactive);
  // Lowers one image's fill by 0.02 every 0.02 s until it is empty or charged.
  engine::Routine Reset(engine::Ref<engine::Image> water);
  // Empties every lantern the level uses (its increment above 0), in the order red, yellow,
  // green, blue; no-op without a live lantern bar.
  static void DrainLanterns();
  engine::Routine DrainLantern(engine::Ref<engine::GameObject> explosion, engine::Ref<engine::Animation> anim,
                               engine::Ref<engine::Image> water, std::string deactive);
  void ShowBottles();
  void AppearBottles();
  engine::Routine PopLanternFill(int ID, engine::Vector3 position, engine::Ref<engine::GameObject> effect);
  // The fill particle of a colour index at `position`, sent to its lantern; null for another
  // index or without its template.
  engine::GameObject* GetParticle(int ID, engine::Vector3 position);

 protected:
  void Awaked() override;

 private:
  // Forced charges per colour index; an emptying stops when its lantern's count moves.
  std::array<int, 4> charges_{};
  // Shows `shown` on the lantern's water, plays its deactive clip and empties the water.
  void Empty(const engine::Ref<engine::GameObject>& shown, const engine::Ref<engine::Animation>& anim,
             const engine::Ref<engine::Image>& water, const std::string& clip);
};
