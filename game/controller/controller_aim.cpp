#include "game/controller/gameplay_controller.h"

void GameplayController::UpdateTouchInput() {}
void GameplayController::TouchBegan(engine::Vector3) {}
void GameplayController::TouchMoved(engine::Vector3) {}
void GameplayController::TouchEnded(engine::Vector3) {}
void GameplayController::UpdateArrow() {}
float GameplayController::AimAngle(engine::Vector3) const { return 90; }
int GameplayController::GetStateIndex(float) { return 1; }
void GameplayController::SetAnimation(int, int) {}
float GameplayController::GetArrow1Angle(float angle) { return angle; }
float GameplayController::GetArrow2Angle(float angle) { return angle; }
void GameplayController::CreateBranchArrow() {}
void GameplayController::DestroyBranchArrow() {}
