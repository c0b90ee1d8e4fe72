#include "game/map/mn_bar_star.h"

#include "toolkit/tween/tween.h"

void MnBarStar::SetupNewGame() {}
void MnBarStar::SetupStar(int) {}
void MnBarStar::UpdateScore() {}
engine::Routine MnBarStar::StarBarProcess() { co_return; }
void MnBarStar::ScoreChanged() {}
void MnBarStar::ShowStarBar(int) {}
