#include "game/controller/mn_project.h"

#include <string>

#include "game/level/global_data.h"

void MnProject::LoadJsonData() {
  GlobalData::LoadLevelData();
  GlobalData::LoadTutorial();
}

void MnProject::MovesUpdated() {
  if (monoMoves) GlobalData::MovesUpdate(monoMoves->Value().value_or(std::string()));
}

void MnProject::SetModeEndless() {
  GlobalData::gameMode = GlobalData::GameMode::ENDLESS_MODE;
  if (selectedLevel) selectedLevel->Value(1);
  if (loadSceneIndex) loadSceneIndex->Value(4);
}
