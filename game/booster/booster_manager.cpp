#include "game/booster/booster_manager.h"

void BoosterManager::SetActiveAntiBooster(int) {}
void BoosterManager::SetInteractable(bool) {}
void BoosterManager::UpdateColor(int, const std::string&, int) {}
