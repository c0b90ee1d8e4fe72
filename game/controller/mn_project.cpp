#include "game/controller/mn_project.h"

void MnProject::LoadJsonData() {}
void MnProject::MovesUpdated() {}
void MnProject::SetModeEndless() {}
