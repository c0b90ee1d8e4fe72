#include "game/controller/gameplay_controller.h"

void GameplayController::InitPoolingBubble() {}
Bubble* GameplayController::CreateQueueBubble() { return nullptr; }
void GameplayController::CreateBubbleBullet(int) {}
void GameplayController::UpdateBarrel() {}
void GameplayController::LoadBubbleBullet() {}
void GameplayController::UpdateBulletBubbles() {}
bool GameplayController::ExistInBubbleBoard(int) const { return false; }
void GameplayController::UpdateHUD() {}
void GameplayController::InitBubbles() {}
engine::Routine GameplayController::SwappingBubble() { co_return; }
void GameplayController::SwapShowingPartChild(engine::GameObject*) {}
