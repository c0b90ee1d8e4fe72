// The defeat sequence frame by frame: the offer of extra bubbles when the queue ran out, its
// refusal (the lose panel) or acceptance (play resumes), a defeat with shots left, and the
// controller's object mover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/support/end_support.h"
#include "game/support/puzzle_rig.h"

namespace {

using end_testing::AnalyticsCapture;
using end_testing::SlotBubble;

class DefeatTest : public ::testing::Test {
 protected:
  // No moves: the test sets the queue and the slots itself.
  DefeatTest() : rig({"0 1 2"}, {.moves = 0}) {
    c = rig.controller();
    p = rig.project();
    p->countBubbleThrow = 12;
    c->waitToFinishTime = 0.5f;
  }
  bool Offered() const { return p->menu10ExtraBubble->Value(); }
  bool Lost() const { return p->menuLose->Value(); }

  PuzzleRig rig;
  GameplayController* c = nullptr;
  MnProject* p = nullptr;
  AnalyticsCapture analytics;
};

TEST_F(DefeatTest, AnEmptyQueueOpensTheOfferTwoSecondsAfterTheWaitAndARefusalShowsTheLosePanel) {
  engine::Ref<Bubble> loaded = SlotBubble(rig, 0);
  engine::Ref<Bubble> flying = SlotBubble(rig, 1);
  c->_loadedBubble = loaded;
  c->_flyingBubbles.push_back(flying);
  c->AnnounceDefeated();
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->State(), 4);

  rig.StepSeconds(0.45f);
  EXPECT_TRUE(loaded->gameObject()->activeSelf());
  rig.StepSeconds(0.1f);
  EXPECT_FALSE(loaded->gameObject()->activeSelf());
  EXPECT_FALSE(flying->gameObject()->activeSelf());
  EXPECT_FALSE(c->_loadedBubble);
  EXPECT_TRUE(c->_flyingBubbles.empty());
  EXPECT_EQ(c->BigCatState, 4);

  rig.StepSeconds(1.9f);
  EXPECT_FALSE(Offered());
  rig.StepSeconds(0.1f);
  ASSERT_TRUE(Offered());
  // The offer stays open as long as the panel leaves the flag set.
  rig.StepSeconds(5);
  EXPECT_FALSE(Lost());

  p->menu10ExtraBubble->Value(false);
  rig.StepSeconds(1.45f);
  EXPECT_FALSE(Lost());
  EXPECT_TRUE(analytics.events.empty());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(analytics.events, std::vector<std::string>{"Finish|Lose|1|12"});
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->State(), 4);
}

TEST_F(DefeatTest, TakingTheOfferFillsTheQueueAndResumesPlay) {
  c->_waitingBubble = SlotBubble(rig, 0);
  c->AnnounceDefeated();
  rig.StepSeconds(2.6f);
  ASSERT_TRUE(Offered());
  // The offer's acceptance.
  c->AddBubbles(10);
  p->menu10ExtraBubble->Value(false);
  rig.Step();
  EXPECT_FALSE(c->gameEnded);
  EXPECT_EQ(c->State(), 0);
  EXPECT_EQ(c->BigCatState, 1);
  EXPECT_EQ(c->lstQueueBubble.size(), 10u);
  rig.StepSeconds(3);
  EXPECT_FALSE(Lost());
  EXPECT_TRUE(analytics.events.empty());
}

TEST_F(DefeatTest, ADefeatWithShotsLeftMakesNoOfferAndShowsThePanelOneAndAHalfSecondsLater) {
  c->NewQueueBubble();
  c->NewQueueBubble();
  c->_loadedBubble = SlotBubble(rig, 0);
  c->AnnounceDefeated();
  rig.StepSeconds(0.5f + 1.45f);
  EXPECT_FALSE(Lost());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(Offered());
  // The queue is not given back to the launcher.
  EXPECT_EQ(c->lstQueueBubble.size(), 2u);
  EXPECT_FALSE(c->_loadedBubble);
}

TEST_F(DefeatTest, TheLosePanelOfTheUnbuiltEndlessModeNeedsNoBoard) {
  GlobalData::gameMode = GlobalData::GameMode::ENDLESS_MODE;
  c->bubbleBoard.reset();
  engine::LogSink log;
  c->ShowLoseMenu();
  rig.StepSeconds(1.45f);
  EXPECT_FALSE(Lost());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(Lost());
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "GameplayController:ShowLoseMenuSequence:NoBoard"));
}

TEST_F(DefeatTest, TheEndlessLosePanelDropsTheBoardFirst) {
  GlobalData::gameMode = GlobalData::GameMode::ENDLESS_MODE;
  const std::vector<engine::Ref<Bubble>> board = *rig.board()->GetBubbleList();
  c->ShowLoseMenu();
  rig.StepSeconds(1.55f);
  for (const auto& b : board) EXPECT_TRUE(!b || b->markedToKill);
  rig.StepSeconds(1.9f);
  EXPECT_FALSE(Lost());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(Lost());
}

class TweenTest : public DefeatTest {
 protected:
  engine::GameObject* Thing(engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create("Thing");
    go->transform()->position(at);
    return go;
  }
};

TEST_F(TweenTest, MovesInStraightLineOrArcAndEndsExactlyAtTheDestination) {
  // Over one second from (0, 0) to (2, 0): the base point is at x = 2t, the arc's offset is the
  // bend times the ping-pong of t over half the duration, highest halfway.
  const engine::Vector3 to{2, 0, 0};
  for (const float bend : {0.0f, 1.0f}) {
    engine::GameObject* go = Thing({0, 0, 0});
    c->StartCoroutine(c->tweenTo(go, to, 1, {0, bend, 0}, 0));
    float highest = 0;
    for (int frame = 0; frame < 50; ++frame) {
      rig.Step();
      const engine::Vector3 at = go->transform()->position();
      const float t = at.x / 2;
      EXPECT_NEAR(at.y, bend * std::min(t, 1 - t), 1e-4f) << "bend " << bend << " frame " << frame;
      highest = std::max(highest, at.y);
    }
    EXPECT_NEAR(highest, bend * 0.5f, 0.02f);
    rig.StepSeconds(0.5f);
    EXPECT_EQ(go->transform()->position(), to);
  }
}

TEST_F(TweenTest, NoDurationPlacesAtOnceADelayHoldsAndANearObjectSnaps) {
  engine::GameObject* now = Thing({0, 0, 0});
  c->StartCoroutine(c->tweenTo(now, {3, 1, 0}, 0, {0, 0, 0}, 0));
  EXPECT_EQ(now->transform()->position(), (engine::Vector3{3, 1, 0}));

  engine::GameObject* later = Thing({0, 0, 0});
  c->StartCoroutine(c->tweenTo(later, {1, 0, 0}, 1, {0, 0, 0}, 0.3f));
  rig.StepSeconds(0.28f);
  EXPECT_EQ(later->transform()->position(), (engine::Vector3{0, 0, 0}));
  rig.StepSeconds(0.05f);
  EXPECT_GT(later->transform()->position().x, 0);

  // Within 0.05 the move is over on its first step.
  engine::Ref<engine::GameObject> near = Thing({1.04f, 0, 0});
  c->StartCoroutine(c->tweenTo(near, {1, 0, 0}, 10, {0, 5, 0}, 0));
  EXPECT_EQ(near->transform()->position(), (engine::Vector3{1, 0, 0}));
}

TEST_F(TweenTest, MoveStopsEveryRoutineOfTheController) {
  c->AnnounceDefeated();
  engine::GameObject* go = Thing({0, 0, 0});
  c->move(go, {1, 0, 0}, 0.5f, {0, 0, 0}, 0);
  rig.StepSeconds(4);
  EXPECT_EQ(go->transform()->position(), (engine::Vector3{1, 0, 0}));
  EXPECT_FALSE(Offered());  // the defeat sequence was stopped
}

}  // namespace
