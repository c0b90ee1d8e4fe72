#pragma once
// The booster bar: boosters and the counter-boosters shown for the level's hazards.
#include <set>
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "engine/scene.h"

class BoosterManager : public rEri::SingletonM<BoosterManager> {
 public:
  const char* TypeName() const override { return "BoosterManager"; }

  // ---- scene data ----
  engine::Ref<engine::GameObject> rainBow, superSwap, superAim, dragonBubble, antiVillain, antiDeath,
      antiLaternDrain;

  // Hazard kinds whose counter-booster is shown: 14 minus-two, 13 death, 64 lantern drain.
  std::set<int> activeAntiBoosters;
  bool interactable = true;
  // Designer setting: the launcher keeps a third, post-waiting bubble.
  bool isBubbleQueue = false;

  static void SetActiveAntiBooster(int id);
  static void SetInteractable(bool v);
  static void UpdateColor(int id, const std::string& partName, int effectID);
};
