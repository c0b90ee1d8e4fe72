/*
 * Returns the level's status to its starting values whenever the component is enabled. The score
 * and goal live in MnProject's nodes, so each is reset only if the project and that link exist.
 */
#include "game/controller/game_manager.h"

#include "game/controller/mn_project.h"

void GameManager::ResetStatus() {
  MnProject* project = MnProject::ins.get();
  if (project && project->scoreCurrent) project->scoreCurrent->Value(0);
  if (project && project->scoreHighStamp) project->scoreHighStamp->Value(false);
  forcedSecondBubble = -1;
  ComboCount = 0;
  CurrentResource = 0;
  RequiredResource = 1;
  bombFill = 0;
  horzFill = 0;
  snakeFill = 0;
  fireFill = 0;
  forcedFirstBubble = -1;
  if (project && project->goalCurrent) project->goalCurrent->Value(0);
  if (project && project->goalTarget) project->goalTarget->Value(0);
  sui.clear();
  StarTargets = {};
}

void GameManager::OnEnable() { ResetStatus(); }
