#pragma once
// The booster bar: seven buttons that spend a booster from the game's counts on the loaded shot
// or the queue, the counter-boosters shown in the dragon egg's place for the level's hazards, and
// the board's tint while the long aim line is on.
#include <set>
#include <string>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "nodes/node_value.h"

class Bubble;
namespace engine {
class Text;
}

class BoosterManager : public rEri::SingletonM<BoosterManager> {
 public:
  const char* TypeName() const override { return "BoosterManager"; }

  // The tints of the long aim: a bubble the loaded colour cannot use, and full colour.
  static constexpr engine::Color32 kDimTint{202, 205, 205, 150};
  static constexpr engine::Color32 kNormalTint{255, 255, 255, 255};
  // The button names, in the order of their indices.
  static constexpr const char* kButtonNames[7] = {"RainbowBubble", "SuperAim",    "SuperSwap",       "DragonEgg",
                                                  "AntiVillain",   "AntiDeath",   "AntiLanternDrain"};

  // ---- scene data ----
  engine::Ref<engine::GameObject> rainBow, superSwap, superAim, dragonBubble, antiVillain, antiDeath,
      antiLaternDrain;
  // The third queue slot's marker, shown while the slot is in use.
  engine::Ref<engine::GameObject> pointBubble2;

  // Hazard kinds whose counter-booster is shown: 14 minus-two, 13 death, 64 lantern drain.
  std::set<int> activeAntiBoosters;
  // The last SetInteractable.
  bool interactable = true;
  // The launcher keeps a third, post-waiting bubble (the super swap sets it, nothing clears it).
  bool isBubbleQueue = false;

  // The press of a booster button; `booster` is the button's object.
  void UseBooster(engine::GameObject* booster);
  // The index 0..6 of a button name, -1 for none.
  static int BoosterIndex(const std::string& name);

  static void SetActiveAntiBooster(int id);
  static void SetInteractable(bool v);
  static void SetInteractableButton(engine::GameObject* button, bool status);
  // Tints the board's bubbles for the loaded shot (kind `id`, shown part `partName`, element bits
  // `effectID`): with an element every bubble in full colour, else the long aim's dimming.
  static void UpdateColor(int id, const std::string& partName, int effectID);
  // The renderer the tint goes to: a lock's or chain's last child of the shown part, else the shown
  // part itself.
  static engine::GameObject* TintedPart(const Bubble& b);

 private:
  // The count node of button `index`.
  rEri::yNode::NodeObject::NodeInt* Count(int index) const;
  // Loads a rainbow (template 9) or dragon (template 15) part on the loaded bubble; false without one.
  bool UseLoadedPart(int templateId, bool dragon);
  void UseSuperAim();
  void UseSuperSwap();
};

// One booster button: its press goes to the bar with this object, and its label shows the count.
class BoosterButton : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "BoosterButton"; }
  using NodeInt = rEri::yNode::NodeObject::NodeInt;
  engine::Ref<NodeInt> count;
  engine::Ref<engine::Text> label;
  void Press();

 protected:
  void Update() override;
};
