#include "game/controller/game_manager.h"

void GameManager::ResetStatus() {}
void GameManager::OnEnable() {}
