#include "game/map/level_map.h"

#include <string>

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
  MnProject* project = MnProject::ins.get();
  if (!project) return;
  // The buttons add their stars as they are enabled: the total starts again at every show.
  if (project->totalStar) project->totalStar->Value(0);
  // After a win of the last level no next button exists to use up the flag.
  if (SelectLevel::autoNextLevel && project->selectedLevel && project->selectedLevel->Value() >= levelCount)
    SelectLevel::autoNextLevel = false;
}

void MapButtonsKeeper::Awake() {
  if (!showAtCreation || !buttons) return;
  buttons->SetActive(true);
  const MnProject* p = MnProject::ins.get();
  if (!p || !p->selectedLevel) return;
  if (engine::Transform* t = buttons->transform()->Find(std::to_string(p->selectedLevel->Value())))
    if (auto* select = t->gameObject()->GetComponent<SelectLevel>()) select->SelectOnly();
}

void MapButtonsKeeper::OnDisable() {
  if (buttons) buttons->SetActive(false);
}
