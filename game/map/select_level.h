#pragma once
// A level button of the map, named by its level number: open when the level before it has a
// score, shows the level's stars, selects its level when tapped and opens the play dialog a
// second later; after a won level the next level's button selects itself once.
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

class SelectLevel : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "SelectLevel"; }

  // Real-time delays of the tap's dialog and of the self-selection after a win.
  static constexpr float kDialogDelay = 1.0f;
  static constexpr float kAutoSelectDelay = 1.0f;

  int id = 1;
  engine::Ref<engine::GameObject> objLocked;
  engine::Ref<engine::GameObject> objUnlocked;
  engine::Ref<engine::GameObject> objNotPlayed;
  engine::Ref<engine::GameObject> objPlayed;
  engine::Ref<engine::Text> textLevel;
  std::vector<engine::Ref<engine::Image>> imageStar;
  static inline bool autoNextLevel = false;

  void SetStar();
  void CheckAutoSelect();
  void SelectOnly();
  void Select();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void OpenPlayDialog();
};
