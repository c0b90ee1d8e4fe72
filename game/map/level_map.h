#pragma once
// The level map's show: every time the map is enabled it loads the stored progress, starts the
// star total from 0 for its buttons to add to, and saves the progress it loaded. It sits on the
// buttons' parent, so its entries run before the buttons' own.
#include "core/base.h"
#include "engine/object.h"
#include "engine/scene.h"

class ProgressSave;

class LevelMap : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "LevelMap"; }

  engine::Ref<ProgressSave> progress;
  // The number of level buttons: a win of the last level leaves no next button.
  int levelCount = 560;

  void Show();

 protected:
  // The buttons select their level at creation, so the first show runs before them.
  void Awake() override;
  void OnEnable() override;

 private:
  bool shownAtCreation_ = false;
};

// On the map, where its buttons would be: the level buttons outlive the map (built once, kept
// across loads), so they leave the screen with it, and a map built again shows them at the point
// of its creation where new ones would be made, with the selected level's button selecting itself
// as a new one does.
class MapButtonsKeeper : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "MapButtonsKeeper"; }

  engine::Ref<engine::GameObject> buttons;
  bool showAtCreation = false;

 protected:
  void Awake() override;
  void OnDisable() override;
};
