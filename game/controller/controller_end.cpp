#include "game/controller/gameplay_controller.h"

#include "game/level/global_data.h"

// --- end of the game --------------------------------------------------------------------------

void GameplayController::AnnounceVictory() {
  if (GlobalData::gameMode != GlobalData::GameMode::PUZZLE_MODE) return;
  gameEnded = true;
  ++victoryAnnounced;
}

void GameplayController::AnnounceDefeated() {
  gameEnded = true;
  ++defeatAnnounced;
}

void GameplayController::ShowLoseMenu() { StartCoroutine(ShowLoseMenuSequence()); }
engine::Routine GameplayController::StartVictorySequence() { co_return; }
engine::Routine GameplayController::StartDefeatSequence() { co_return; }
engine::Routine GameplayController::ShowLoseMenuSequence() { co_return; }
void GameplayController::move(engine::GameObject* obj, engine::Vector3 destination, float duration,
                              engine::Vector3 manipulate, float delayTime) {
  StopAllCoroutines();
  StartCoroutine(tweenTo(obj, destination, duration, manipulate, delayTime));
}
engine::Routine GameplayController::tweenTo(engine::Ref<engine::GameObject>, engine::Vector3, float, engine::Vector3,
                                            float) {
  co_return;
}
