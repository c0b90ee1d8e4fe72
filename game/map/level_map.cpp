#include "game/map/level_map.h"

#include "game/controller/mn_project.h"
#include "game/map/progress_save.h"
#include "game/map/select_level.h"

void LevelMap::Awake() {
  Show();
  shownAtCreation_ = true;
}

void LevelMap::OnEnable() {
  if (shownAtCreation_) {
    shownAtCreation_ = false;
    return;
  }
  Show();
}

void LevelMap::Show() {
  if (ProgressSave* p = progress.get()) {
    p->Load();
    p->Save();
  }
}
