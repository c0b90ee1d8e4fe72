#include "game/controller/mn_project.h"

#include <string>

#include "core/ext.h"
#include "game/level/global_data.h"

void MnProject::LoadJsonData() {
  GlobalData::LoadLevelData();
  GlobalData::LoadTutorial();
}

void MnProject::MovesUpdated() {
  if (monoMoves) GlobalData::MovesUpdate(monoMoves->Value().value_or(std::string()));
}

// The game has no endless scene: the choice is refused and the puzzle game stays selected.
void MnProject::SetModeEndless() {
  rEri::yDebug::LogExceptionFormat(this, "MnProject:SetModeEndless:unavailable: the endless mode is not part of this game");
}
