// A hint's life on the game clock: it appears with "Ready Go!", holds back input for 0.8 s, then
// waits for what takes it away; two hints shown at once each keep their own lock and panel.
#include <gtest/gtest.h>

#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "tutorial_support.h"

namespace tutorial_test {
namespace {

TEST(TutorialAddress, LevelsAreAddressedByWorldAndLevelInWorld) {
  const struct {
    int level, world, inWorld;
  } cases[] = {{1, 1, 1}, {10, 1, 10}, {11, 2, 1}, {20, 2, 10}, {21, 3, 1}, {560, 56, 10}};
  for (const auto& k : cases) {
    EXPECT_EQ(TutorialController::WorldOf(k.level), k.world) << k.level;
    EXPECT_EQ(TutorialController::LevelInWorld(k.level), k.inWorld) << k.level;
  }
}

using HintTimeline = TutorialFixture;

TEST_F(HintTimeline, ClickHintIgnoresTouchesDuringItsLockThenTheFirstTouchOnlyDismissesIt) {
  Play({Hint({.dismiss = DismissMethod::afterClick,
              .arrows = {Arrow(Direction::down, 1, 2), Arrow(Direction::left, -1, 0), Arrow(Direction(7), 0, 0)}})});
  ASSERT_TRUE(HelpShown());
  EXPECT_EQ(t()->textHelp->text, "Pop three");
  EXPECT_NEAR(t()->objHelp->transform()->position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(t()->objHelp->transform()->position().y, 1.5f, 1e-5f);
  EXPECT_TRUE(t()->isShowingHelp);
  EXPECT_TRUE(TutorialController::isWaitingClick);
  EXPECT_TRUE(c()->isShooting);
  ASSERT_EQ(t()->ArrowCount(), 3u);
  engine::Transform* layer = t()->objArrow->transform()->parent();
  const engine::Transform* first = layer->GetChild(1);
  EXPECT_NEAR(first->position().x, 1, 1e-5f);
  EXPECT_NEAR(first->position().y, 1.6f, 1e-5f);  // 0.4 below its place
  EXPECT_NEAR(first->eulerAngles().z, 180, 1e-3f);
  EXPECT_NEAR(layer->GetChild(2)->eulerAngles().z, 90, 1e-3f);
  EXPECT_NEAR(layer->GetChild(3)->eulerAngles().z, 359, 1e-3f);  // no direction: -1 degrees

  Tap();  // during the lock: ignored altogether
  EXPECT_TRUE(TutorialController::isWaitingClick);
  StepTo(0.78f);
  EXPECT_TRUE(c()->isShooting);
  StepTo(0.82f);
  EXPECT_FALSE(c()->isShooting);
  EXPECT_FALSE(t()->isShowingHelp);  // dismissing
  StepTo(10);
  EXPECT_TRUE(HelpShown());  // no time limit

  const int aims = c()->SHOOT_COUNT;
  Tap();
  EXPECT_FALSE(TutorialController::isWaitingClick);
  EXPECT_EQ(c()->SHOOT_COUNT, aims);  // the touch began no aim
  EXPECT_FALSE(HelpShown());
  EXPECT_EQ(t()->ArrowCount(), 0u);
  EXPECT_TRUE(t()->objArrow);  // the template stays
}

TEST_F(HintTimeline, PlainHintsGoFiveSecondsAfterTheirLock) {
  for (const DismissMethod m : {DismissMethod::afterFiveSecond, DismissMethod::eitherFiveSecondOrClick}) {
    Play({Hint({.dismiss = m})});
    StepTo(5.78f);
    EXPECT_TRUE(HelpShown()) << static_cast<int>(m);
    StepTo(5.82f);
    EXPECT_FALSE(HelpShown()) << static_cast<int>(m);
    EXPECT_FALSE(TutorialController::isWaitingClick);
    EXPECT_EQ(t()->ShownCount(), 0u);
    rig_.reset();
  }
}

TEST_F(HintTimeline, EitherHintGoesAtTheFirstTouchAfterItsLock) {
  Play({Hint({.dismiss = DismissMethod::eitherFiveSecondOrClick})});
  StepTo(1);
  Tap();
  EXPECT_FALSE(HelpShown());
  StepTo(7);  // the stopped time wait hides nothing later
  EXPECT_EQ(t()->ShownCount(), 0u);
}

TEST_F(HintTimeline, PicturePanelShowsItsPictureAndTheCatPopsIn) {
  Play({Hint({.text = "Locks", .picture = "Lock"})});
  ASSERT_TRUE(PanelShown());
  EXPECT_FALSE(HelpShown());
  EXPECT_EQ(t()->textTutorial->text, "Locks");
  ASSERT_TRUE(t()->imageTutorial->sprite);
  EXPECT_EQ(t()->imageTutorial->sprite->name(), "Lock");
  engine::GameObject* cat = t()->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(cat->activeSelf());
  StepTo(0.32f);
  EXPECT_TRUE(cat->activeSelf());
  StepTo(6);
  EXPECT_FALSE(PanelShown());
}

TEST_F(HintTimeline, UnknownPictureLeavesThePanelWithoutOne) {
  Play({Hint({.picture = "NoSuchPicture"})});
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(t()->imageTutorial->sprite);
}

TEST_F(HintTimeline, EmptyListOnlyClearsTheWaits) {
  Play({});
  TutorialController::isWaitingSwap = true;
  TutorialController::FillLantern = 2;
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  EXPECT_FALSE(TutorialController::isWaitingSwap);
  EXPECT_EQ(TutorialController::FillLantern, 0);
  EXPECT_FALSE(c()->isShooting);
  EXPECT_EQ(t()->ShownCount(), 0u);
}

// An older help hint ends by time while a newer picture hint is still in its lock.
TEST_F(HintTimeline, HidingAnOlderHintKeepsTheNewerHintsLockAndPanel) {
  Play({Hint({.dismiss = DismissMethod::afterFiveSecond, .arrows = {Arrow(Direction::up, 1, 1)}}),
        Hint({.appear = TutorialAppear::afterFirstThrow, .dismiss = DismissMethod::afterClick, .picture = "Ice",
              .arrows = {Arrow(Direction::up, -1, 1), Arrow(Direction::up, -1, 2)}})});
  StepTo(5.5f);
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  ASSERT_TRUE(PanelShown());
  ASSERT_TRUE(HelpShown());
  EXPECT_EQ(t()->ArrowCount(), 3u);

  StepTo(5.85f);  // the older hint has gone, by its own identity
  EXPECT_FALSE(HelpShown());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(t()->ArrowCount(), 2u);
  EXPECT_TRUE(c()->isShooting);  // the newer lock runs on
  EXPECT_TRUE(TutorialController::isWaitingClick);

  StepTo(6.28f);
  EXPECT_TRUE(c()->isShooting);
  StepTo(6.32f);
  EXPECT_FALSE(c()->isShooting);  // ...and ends on time, not stuck
  Tap();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(t()->ArrowCount(), 0u);
}

TEST_F(HintTimeline, LockLeavesAShotsFlagAlone) {
  Play({});
  c()->isShooting = true;  // a turn under way
  GlobalData::lstTutorial = {Hint({.appear = TutorialAppear::afterFirstThrow})};
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  StepTo(1);
  EXPECT_TRUE(c()->isShooting);  // the turn's end clears it, not the lock
}

TEST_F(HintTimeline, TwoLocksHoldTheFlagUntilTheLaterEnds) {
  Play({Hint({})});
  StepTo(0.5f);
  GlobalData::lstTutorial.push_back(Hint({.appear = TutorialAppear::afterFirstThrow}));
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  StepTo(0.85f);
  EXPECT_TRUE(c()->isShooting);
  StepTo(1.35f);
  EXPECT_FALSE(c()->isShooting);
}

}  // namespace
}  // namespace tutorial_test
