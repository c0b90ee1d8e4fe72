#pragma once
// Chooses the next shot: every angle a player could aim, for the loaded bubble and for the
// waiting one (a swap first), each simulated on the model. The score puts freed kids first, then
// bubbles popped and dropped, then progress toward the nearest kid (landing beside one, uncovering
// one); a loss, a shot lost below and a shot into a bumper rank last. With `lookahead` the best few
// first shots are also judged by the best follow-up with the bubble that comes next. Equal scores
// keep the first candidate in angle order, the loaded bubble before the swap, so the same model
// always gives the same choice.
// Full lanterns and free boosters: the loaded bubble is also judged with each full lantern's part
// and every combination of them, and with a free rainbow or dragon egg; such a plan is taken only
// when it clears strictly more than the plain one (kids first, then bubbles popped and dropped).
#include <vector>

#include "game/controller/gameplay_controller.h"
#include "tools/autoplay/board_model.h"
#include "tools/autoplay/simulate.h"

namespace autoplay {

struct PlanOptions {
  // The game raises every lower aim to its minimum elevation.
  float minAngle = GameplayController::kMinAimElevation;
  float maxAngle = 180.0f - GameplayController::kMinAimElevation;
  float step = 0.5f;
  bool allowSwap = true;
  bool lookahead = true;
  int lookaheadWidth = 3;
  // The follow-up tries every n-th angle of the first shot's.
  int lookaheadStride = 3;
  // The angles to try; empty for the fan minAngle, minAngle + step, ... maxAngle.
  std::vector<float> angles{};
  // Whether full lanterns and free boosters may be spent on this shot.
  bool spend = true;
};

struct Plan {
  bool valid = false;
  float angle = 90.0f;
  bool swap = false;
  ShotKind kind{};
  // The lantern bits to spend and the booster (BoosterIndex) to use on the loaded bubble first;
  // 0 and -1 for a plain shot.
  int lanternBits = 0;
  int booster = -1;
  double score = 0;
  ShotOutcome outcome;
};

// The score of one simulated shot, on its own.
double ScoreShot(const BoardModel& before, const ShotOutcome& outcome);

// The best shot; not valid when nothing is loaded.
Plan ChooseShot(const BoardModel& model, const PlanOptions& options = {});

}  // namespace autoplay
