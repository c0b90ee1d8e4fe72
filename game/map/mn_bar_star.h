#pragma once
// The level's score gauge: a bar filling toward the third star's score, three flags at the star
// targets and three stars that light as the score reaches them.
#include <array>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace rEri::ToolTween {
class Tween;
}

class MnBarStar : public rEri::SingletonM<MnBarStar> {
 public:
  const char* TypeName() const override { return "MnBarStar"; }

  // Fill added per frame while the bar is below its target (per frame, not per second).
  static constexpr float kFillStep = 0.006f;

  engine::Ref<engine::Image> barStar;
  std::array<engine::Ref<rEri::ToolTween::Tween>, 3> StarTargetFlags;
  std::array<engine::Ref<engine::GameObject>, 3> StarDisplayGame;
  float scale = 0;
  bool isRunningStarBar = false;

  void SetupNewGame();
  void SetupStar(int index);
  void UpdateScore();
  engine::Routine StarBarProcess();
  void ScoreChanged();
  void ShowStarBar(int index);
};
