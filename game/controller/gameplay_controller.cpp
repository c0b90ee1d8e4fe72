#include "game/controller/gameplay_controller.h"

engine::Vector2 GameplayController::GetVelocity(float) { return {}; }
int GameplayController::onBubbleMove(const engine::Vector3&, Bubble*) { return 0; }
void GameplayController::AddBubbleToKillList(Bubble*) {}
void GameplayController::AddBubbleToDropList(Bubble*) {}
engine::Routine GameplayController::ExecuteBubbleLists() { co_return; }
void GameplayController::GiveBubblePoint(int) {}
void GameplayController::AddRescuedKidBubble() {}
void GameplayController::AddToLstSmokeBubble(Bubble*) {}
void GameplayController::RemoveToLstSmokeBubble(Bubble*) {}
void GameplayController::AddToListCannon(CannonBubbleManager*) {}
void GameplayController::RemoveToListCannon(CannonBubbleManager*) {}
void GameplayController::UpdateBottleStatus(int, bool) {}
void GameplayController::PopLanternFill(int, engine::Vector3) {}
engine::Routine GameplayController::ReduceShootTrigger(engine::Vector3) { co_return; }
engine::Routine GameplayController::AddShootTrigger(engine::Vector3) { co_return; }
engine::Routine GameplayController::UpdateQuestionBubble(engine::Ref<Bubble>) { co_return; }
void GameplayController::UpdateFlyingBubbles() {}
bool GameplayController::HasAnyChance() const { return false; }
void GameplayController::AnnounceVictory() {}
void GameplayController::AnnounceDefeated() {}
