#pragma once
// The puzzle rig with hints in the tutorial list: the game runs its start phases, and the hints
// for the moment "Ready Go!" appear in the frame the game comes into play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/prefs.h"
#include "engine/scene.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/global_data.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"
#include "game/tutorial/tutorial_controller.h"

namespace tutorial_test {

constexpr float kDt = 1.0f / 60.0f;

struct HintSpec {
  TutorialAppear appear = TutorialAppear::afterReadyGo;
  DismissMethod dismiss = DismissMethod::afterFiveSecond;
  std::string text = "Pop three";
  std::string picture{};  // empty: a help text
  std::vector<TutorialArrowItem> arrows{};
  std::string sui{};
  int level = 1;
  float x = 0.5f, y = 1.5f;
};

inline TutorialItem Hint(const HintSpec& h) {
  return TutorialItem(TutorialController::WorldOf(h.level), TutorialController::LevelInWorld(h.level), h.appear,
                      h.dismiss, h.x, h.y, false, false, false, false, false, h.text, h.picture, h.arrows, h.sui);
}

inline TutorialArrowItem Arrow(Direction d, float x, float y) { return {"", "", d, x, y}; }

class TutorialFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::PlayerPrefs::DeleteAll(); }
  void TearDown() override { engine::PlayerPrefs::DeleteAll(); }

  // Builds the level, puts `hints` in the list and steps until the game is in play.
  void Play(std::vector<TutorialItem> hints, RigOptions options = {}) {
    options.play = false;
    rig_ = std::make_unique<PuzzleRig>(std::vector<std::string>{"0 1 2 3", "0 1 2 3"}, options);
    GlobalData::lstTutorial = std::move(hints);
    ASSERT_TRUE(rig_->StepUntilPlaying());
    shownAt_ = engine::Time::time();
  }
  // Steps until `seconds` after the hints of "Ready Go!" appeared.
  void StepTo(float seconds) { rig_->StepSeconds(shownAt_ + seconds - engine::Time::time(), kDt); }
  // A tap in the play area, pressed and released over two frames.
  void Tap() {
    const engine::Vector3 at = c()->LoadedPosition->position() + engine::Vector3{0, 2, 0};
    input_driver::Press(at);
    rig_->Step(1, kDt);
    input_driver::Release(at);
    rig_->Step(1, kDt);
  }

  TutorialController* t() const { return TutorialController::ins.get(); }
  GameplayController* c() const { return rig_->controller(); }
  bool HelpShown() const { return t()->objHelp->activeSelf(); }
  bool PanelShown() const { return t()->objTutorial->activeSelf(); }

  std::unique_ptr<PuzzleRig> rig_;
  float shownAt_ = 0;
};

}  // namespace tutorial_test
