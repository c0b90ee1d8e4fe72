// The game's messages reach the player as toasts: "Ready Go!" at the start of every level and
// "10 Moves Left" once the queue runs low, one at a time on the HUD's toast bar.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/puzzle_rig.h"
#include "runtime/kit/tick_rig.h"
#include "services/messages/mn_popup_bar.h"

namespace {

constexpr float kDt = 1.0f / 60;

engine::GameObject* Bar() {
  const rEri::MnPopupBar* popup = rEri::MnPopupBar::ins.get();
  return popup ? popup->text->transform()->parent()->gameObject() : nullptr;
}

// Steps until the bar shows `text` (at most `seconds`); the game seconds it took, or -1.
float UntilShown(PuzzleRig& rig, const std::string& text, float seconds) {
  const float t0 = engine::Time::time();
  while (engine::Time::time() - t0 < seconds) {
    rig.Step(1, kDt);
    const rEri::MnPopupBar* popup = rEri::MnPopupBar::ins.get();
    if (popup && popup->isBusy && popup->text->text == text && Bar()->activeSelf()) return engine::Time::time() - t0;
  }
  return -1;
}

TEST(MessageToast, ReadyGoShowsEveryLevelAndTheLowQueueWarningWaitsItsTurn) {
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    PuzzleRig rig({"0 1 2 3"}, {.level = level, .moves = 8, .play = false});
    rEri::kit::BuildTickRig();  // the toast's motor runs on the tick nodes, as under the boot scene
    ASSERT_NE(rEri::MnPopupBar::ins.get(), nullptr);
    EXPECT_FALSE(Bar()->activeSelf());
    ASSERT_GE(UntilShown(rig, "Ready Go!", 10), 0) << "the start's message shows";
    // Eight moves: the warning comes as play begins, while "Ready Go!" is still up.
    EXPECT_EQ(rEri::MnPopupBar::ins->queue.queue.size(), 0u);
    const float next = UntilShown(rig, "10 Moves Left", 3);
    EXPECT_GT(next, 1.0f) << "one toast at a time";
    EXPECT_LT(next, 1.4f);
    rig.StepSeconds(0.6f, kDt);
    const auto* group = Bar()->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "held in full view";
    rig.StepSeconds(0.7f, kDt);
    EXPECT_FALSE(Bar()->activeSelf());
    EXPECT_FALSE(rEri::MnPopupBar::ins->isBusy);
  }
}

}  // namespace
