/*
 * Drives the score gauge from the current score and the game manager's star targets. SetupNewGame
 * empties the bar, places the flags and hides the stars; each UpdateScore then sets the bar's
 * goal, starts the filling routine if none runs, and lights the stars reached.
 */
#include "game/map/mn_bar_star.h"

#include <algorithm>

#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "toolkit/tween/tween.h"

namespace {

int Target(int index) {
  const GameManager* g = GameManager::ins.get();
  return g ? g->StarTargets[static_cast<std::size_t>(index)] : 0;
}

int Score() {
  const MnProject* p = MnProject::ins.get();
  return p && p->scoreCurrent ? p->scoreCurrent->Value() : 0;
}

// a / the third target as floats; a level without a third target reads as full once scored, so
// no division by zero reaches the bar or the flags.
float ShareOfTop(int value) {
  const int top = Target(2);
  if (top <= 0) return value > 0 ? 1.0f : 0.0f;
  return static_cast<float>(value) / static_cast<float>(top);
}

bool InRange(int index) { return index >= 0 && index < 3; }

}  // namespace

void MnBarStar::SetupNewGame() {
  if (barStar) barStar->fillAmount(0);
  for (int i = 0; i < 3; ++i) SetupStar(i);
}

void MnBarStar::SetupStar(int index) {
  if (!InRange(index)) return;
  const auto i = static_cast<std::size_t>(index);
  if (StarTargetFlags[i]) StarTargetFlags[i]->SetBaseRatio(ShareOfTop(Target(index)));
  if (StarDisplayGame[i]) StarDisplayGame[i]->SetActive(false);
}

void MnBarStar::UpdateScore() {
  if (GlobalData::gameMode == GlobalData::GameMode::PUZZLE_MODE) scale = std::min(ShareOfTop(Score()), 1.0f);
  // A running routine compares against scale on each pass, so it picks up a raised goal without a
  // second one, which would double the speed.
  if (!isRunningStarBar) StartCoroutine(StarBarProcess());
  ScoreChanged();
}

engine::Routine MnBarStar::StarBarProcess() {
  isRunningStarBar = true;
  while (barStar && barStar->fillAmount() < scale) {
    // The last step may overshoot the goal by less than kFillStep. A goal of 0.3 takes about 50
    // frames from empty.
    barStar->fillAmount(barStar->fillAmount() + kFillStep);
    co_await engine::NextFrame();
  }
  isRunningStarBar = false;
  co_await engine::NextFrame();
}

void MnBarStar::ScoreChanged() {
  for (int i = 0; i < 3; ++i) ShowStarBar(i);
}

void MnBarStar::ShowStarBar(int index) {
  if (!InRange(index)) return;
  engine::GameObject* star = StarDisplayGame[static_cast<std::size_t>(index)].get();
  // Stars are only switched on here; SetupStar hides them again.
  if (star && !star->activeSelf() && Score() >= Target(index)) star->SetActive(true);
}
