// The score gauge: flags at the star targets, the fill creeping toward the score's share of the
// third target one step per frame, stars lighting as the score reaches them.
#include <gtest/gtest.h>

#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/map/mn_bar_star.h"
#include "game/support/puzzle_rig.h"
#include "toolkit/tween/tween_variants.h"

namespace {

class StarBarTest : public ::testing::Test {
 protected:
  PuzzleRig rig{{"0"}};
  MnBarStar* bar = MnBarStar::ins.get();

  void SetUp() override {
    ASSERT_NE(bar, nullptr);
    GameManager::ins->StarTargets = {1000, 2000, 3000};
    bar->SetupNewGame();
  }
  void Score(int points) {
    rig.project()->scoreCurrent->Value(points);
    bar->UpdateScore();
  }
  float Fill() const { return bar->barStar->fillAmount(); }
  bool Lit(std::size_t i) const { return bar->StarDisplayGame[i]->activeSelf(); }
};

TEST_F(StarBarTest, FlagsSitAtTheTargetsShareOfTheThird) {
  const float expected[] = {1.0f / 3, 2.0f / 3, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* flag = dynamic_cast<rEri::ToolTween::TweenLocalPosition*>(bar->StarTargetFlags[i].get());
    ASSERT_NE(flag, nullptr);
    // The bar runs three units, centred on its object.
    EXPECT_FLOAT_EQ(flag->gameObject()->transform()->localPosition().x, -1.5f + 3 * expected[i]) << i;
    EXPECT_FALSE(Lit(i));
  }
  EXPECT_EQ(Fill(), 0);
}

TEST_F(StarBarTest, ScoreSetsTheTargetAndLightsTheStarsItReached) {
  struct Case {
    int score;
    float scale;
    bool lit[3];
  };
  const Case cases[] = {{999, 0.333f, {false, false, false}},
                        {1500, 0.5f, {true, false, false}},
                        {3000, 1, {true, true, true}},
                        {4000, 1, {true, true, true}}};
  for (const Case& c : cases) {
    bar->SetupNewGame();
    Score(c.score);
    EXPECT_NEAR(bar->scale, c.scale, 1e-3) << c.score;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Lit(i), c.lit[i]) << c.score << " star " << i;
  }
}

TEST_F(StarBarTest, LitStarStaysLitUntilTheNextGame) {
  Score(1500);
  rig.project()->scoreCurrent->Value(0);
  bar->ScoreChanged();
  EXPECT_TRUE(Lit(0));
  bar->SetupNewGame();
  EXPECT_FALSE(Lit(0));
}

TEST_F(StarBarTest, FillMovesOneStepPerFrameAndStopsAtTheTarget) {
  Score(30);  // target 0.01: two steps
  EXPECT_FLOAT_EQ(Fill(), MnBarStar::kFillStep);  // the first step runs at once
  EXPECT_TRUE(bar->isRunningStarBar);
  rig.Step();
  EXPECT_FLOAT_EQ(Fill(), 2 * MnBarStar::kFillStep);
  rig.Step();
  EXPECT_FLOAT_EQ(Fill(), 2 * MnBarStar::kFillStep);
  EXPECT_FALSE(bar->isRunningStarBar);
  // The step does not depend on the frame's length.
  Score(60);
  rig.Step(1, 0.5f);
  EXPECT_FLOAT_EQ(Fill(), 4 * MnBarStar::kFillStep);
}

TEST_F(StarBarTest, TwoAwardsInOneFrameRunOneRoutineTowardTheLaterTarget) {
  Score(30);
  Score(300);  // target 0.1 while the first routine still runs
  EXPECT_FLOAT_EQ(Fill(), MnBarStar::kFillStep);  // no second routine stepped
  int frames = 0;
  while (bar->isRunningStarBar && frames < 100) {
    rig.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 17);  // 17 steps of 0.006 pass 0.1
  EXPECT_GE(Fill(), 0.1f);
  EXPECT_LT(Fill(), 0.1f + MnBarStar::kFillStep);
}

TEST_F(StarBarTest, FullBarFillsInAboutOneHundredSixtySevenFrames) {
  Score(5000);
  int frames = 0;
  while (bar->isRunningStarBar && frames < 400) {
    rig.Step();
    ++frames;
  }
  EXPECT_EQ(Fill(), 1);
  EXPECT_NEAR(frames, 167, 1);
}

}  // namespace
