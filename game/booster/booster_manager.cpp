#include "game/booster/booster_manager.h"

void BoosterManager::SetActiveAntiBooster(int id) {
  BoosterManager* bar = ins.get();
  if (!bar) return;
  // A level with several hazards shows each of their counter-boosters; any other kind shows
  // the dragon egg again.
  if (id == 13 || id == 14 || id == 64) {
    bar->activeAntiBoosters.insert(id);
  } else {
    bar->activeAntiBoosters.clear();
  }
}

void BoosterManager::SetInteractable(bool v) {
  if (BoosterManager* bar = ins.get()) bar->interactable = v;
}

void BoosterManager::UpdateColor(int, const std::string&, int) {}
