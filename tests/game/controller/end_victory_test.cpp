// The victory sequence frame by frame: the wait for the last kid, the board's bubbles dropping,
// the leftover shots fired up for points, the level's best score and stars, the win panel and
// its analytics event.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/end_support.h"
#include "game/support/puzzle_rig.h"
#include "nodes/save.h"

namespace {

using end_testing::AnalyticsCapture;
using end_testing::Entry;
using end_testing::SlotBubble;
using IntArray = std::shared_ptr<std::vector<std::int32_t>>;

IntArray Array(std::vector<std::int32_t> v) { return std::make_shared<std::vector<std::int32_t>>(std::move(v)); }

// A win with nothing left to shoot and no board bubbles, run to its panel: only the score
// given counts.
void WinWithScore(PuzzleRig& rig, int score) {
  rig.board()->ClearBubbleList();
  rig.project()->scoreCurrent->Value(score);
  rig.controller()->waitToFinishTime = 0;
  GameManager::ins->isCompleted = true;
  rig.controller()->AnnounceVictory();
  rig.StepSeconds(3.2f);
}

class VictoryTest : public ::testing::Test {
 protected:
  // No moves: the test sets the queue and the slots itself.
  VictoryTest() : rig({"0 1 2", " 3 0"}, {.moves = 0}) {
    c = rig.controller();
    p = rig.project();
    GameManager::ins->StarTargets = {1000, 2000, 3000};
    p->countBubbleThrow = 7;
  }
  void Win() {
    GameManager::ins->isCompleted = true;
    c->AnnounceVictory();
  }

  PuzzleRig rig;
  GameplayController* c = nullptr;
  MnProject* p = nullptr;
  AnalyticsCapture analytics;
};

TEST_F(VictoryTest, LeftoverShotsFlyUpOneEveryTenthOfASecondForFiveHundredEachThenTheWinIsRecorded) {
  for (int i = 0; i < 3; ++i) c->NewQueueBubble();
  const std::vector<engine::Ref<Bubble>> queue = c->lstQueueBubble;
  engine::Ref<Bubble> loaded = SlotBubble(rig, 0);
  engine::Ref<Bubble> waiting = SlotBubble(rig, 1);
  engine::Ref<Bubble> flying = SlotBubble(rig, 2);
  c->_loadedBubble = loaded;
  c->_waitingBubble = waiting;
  c->_flyingBubbles.push_back(flying);
  const std::vector<engine::Ref<Bubble>> board = *rig.board()->GetBubbleList();
  ASSERT_EQ(board.size(), 5u);
  p->scoreCurrent->Value(0);
  c->waitToFinishTime = 0.5f;

  // Until the last kid has landed nothing happens.
  GameManager::ins->isCompleted = false;
  c->AnnounceVictory();
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->State(), 5);
  rig.StepSeconds(1.0f);
  EXPECT_TRUE(flying->gameObject()->activeSelf());
  GameManager::ins->isCompleted = true;
  const float start = engine::Time::time();
  rig.Step();
  // The shot in flight goes; the launcher's bubbles join the queue's end, hidden.
  EXPECT_FALSE(flying->gameObject()->activeSelf());
  EXPECT_TRUE(c->_flyingBubbles.empty());
  EXPECT_FALSE(c->_loadedBubble);
  EXPECT_FALSE(c->_waitingBubble);
  ASSERT_EQ(c->lstQueueBubble.size(), 5u);
  EXPECT_EQ(c->lstQueueBubble[3], loaded);
  EXPECT_EQ(c->lstQueueBubble[4], waiting);
  EXPECT_FALSE(loaded->gameObject()->activeSelf());

  // A second later every board bubble drops, then 0.04 s per bubble passes.
  rig.StepSeconds(0.95f);
  for (const auto& b : board) EXPECT_FALSE(b->markedToKill);
  rig.StepSeconds(0.1f);
  for (const auto& b : board) EXPECT_TRUE(b->markedToKill);
  EXPECT_EQ(c->BigCatState, 5);

  // The former waiting bubble first, then the loaded one, then the queue from its end.
  const std::vector<engine::Ref<Bubble>> expected = {waiting, loaded, queue[2], queue[1], queue[0]};
  std::vector<engine::Ref<Bubble>> order;
  std::vector<float> times;
  std::vector<int> points;
  int score = p->scoreCurrent->Value();
  for (int frame = 0; frame < 120 && order.size() < expected.size(); ++frame) {
    rig.Step();
    for (const auto& b : expected) {
      if (b->gameObject()->activeSelf() && std::find(order.begin(), order.end(), b) == order.end()) {
        order.push_back(b);
        times.push_back(engine::Time::time() - start);
        points.push_back(p->scoreCurrent->Value() - score);
      }
    }
    score = p->scoreCurrent->Value();
  }
  ASSERT_EQ(order, expected);
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR(times[i], 1.0f + 0.04f * 5 + 0.1f * static_cast<float>(i), 0.03f) << i;
    EXPECT_EQ(points[i], 500) << i;
  }
  EXPECT_TRUE(c->lstQueueBubble.empty());
  EXPECT_TRUE(rig.board()->GetBubbleList()->empty());

  // 0.1 s after the last, 1.5 s to the record, 0.5 s to the panel.
  const float panel = 1.0f + 0.2f + 0.5f + 1.5f + 0.5f;
  rig.StepSeconds(panel - 0.05f - (engine::Time::time() - start));
  EXPECT_FALSE(p->menuWin->Value());
  EXPECT_TRUE(analytics.events.empty());
  const int final = p->scoreCurrent->Value();
  EXPECT_EQ(Entry(p->arrayLevelScore->Value(), 1), final);
  EXPECT_EQ(p->scoreHigh->Value(), final);
  EXPECT_TRUE(p->scoreHighStamp->Value());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(p->menuWin->Value());
  EXPECT_EQ(analytics.events, std::vector<std::string>{"Finish|Win|1|7"});
}

TEST_F(VictoryTest, StarsFollowTheSecondAndThirdTargetsAndAWinHasAtLeastOne) {
  struct Case {
    int score;
    int stars;
  };
  for (const Case& k : {Case{0, 1}, Case{999, 1}, Case{1000, 1}, Case{2000, 2}, Case{2999, 2}, Case{3000, 3}}) {
    PuzzleRig one({"0 1"}, {.moves = 0});
    GameManager::ins->StarTargets = {1000, 2000, 3000};
    MnProject* project = one.project();
    WinWithScore(one, k.score);
    EXPECT_EQ(project->selectedLevelStar->Value(), k.stars) << k.score;
    EXPECT_EQ(Entry(project->arrayLevelStar->Value(), 1), k.stars) << k.score;
  }
}

TEST_F(VictoryTest, WithNothingLeftToShootTheResultIsRecordedOneAndAHalfSecondsAfterTheDrops) {
  rig.board()->ClearBubbleList();
  p->scoreCurrent->Value(1500);
  c->waitToFinishTime = 0;
  Win();
  rig.StepSeconds(2.45f);
  EXPECT_EQ(Entry(p->arrayLevelScore->Value(), 1), 0);
  rig.StepSeconds(0.1f);
  EXPECT_EQ(Entry(p->arrayLevelScore->Value(), 1), 1500);
  EXPECT_FALSE(p->menuWin->Value());
  rig.StepSeconds(0.5f);
  EXPECT_TRUE(p->menuWin->Value());
}

TEST_F(VictoryTest, AReplayWithFewerStarsKeepsTheLevelsStars) {
  p->selectedLevelStar->Value(3);
  p->arrayLevelStar->Value(Array({0, 3, 2}));
  WinWithScore(rig, 500);
  EXPECT_EQ(p->selectedLevelStar->Value(), 3);
  EXPECT_EQ(*p->arrayLevelStar->Value(), (std::vector<std::int32_t>{0, 3, 2}));
}

TEST_F(VictoryTest, TheBestScoreIsNeverLost) {
  struct Case {
    int scoreHigh, stored, score;
    int entry;
    bool stamp;
  };
  for (const Case& k : {
           Case{0, 5000, 1200, 5000, false},     // the game started without the stored best
           Case{5000, 5000, 1200, 5000, false},  // a lower score
           Case{5000, 5000, 6000, 6000, true},   // a new best
           Case{0, 0, 1200, 1200, true},         // the first win
       }) {
    PuzzleRig one({"0 1"}, {.moves = 0});
    MnProject* project = one.project();
    project->scoreHigh->Value(k.scoreHigh);
    project->arrayLevelScore->Value(Array({0, k.stored}));
    WinWithScore(one, k.score);
    SCOPED_TRACE(::testing::Message() << "high " << k.scoreHigh << " stored " << k.stored << " score " << k.score);
    EXPECT_EQ(Entry(project->arrayLevelScore->Value(), 1), k.entry);
    EXPECT_EQ(project->scoreHigh->Value(), k.entry);
    EXPECT_EQ(project->scoreHighStamp->Value(), k.stamp);
  }
}

TEST_F(VictoryTest, TheRecordedArraysReachTheirListeners) {
  const IntArray scores = Array({100, 200});
  const IntArray stars = Array({1, 1});
  p->arrayLevelScore->Value(scores);
  p->arrayLevelStar->Value(stars);
  end_testing::ArrayWrites scoreWrites;
  end_testing::ArrayWrites starWrites;
  using Callback = MnProject::MonoIntArray::Callback;
  p->arrayLevelScore->Listener(true, Callback::Bind(&scoreWrites, &end_testing::ArrayWrites::On), false);
  p->arrayLevelStar->Listener(true, Callback::Bind(&starWrites, &end_testing::ArrayWrites::On), false);
  WinWithScore(rig, 3500);
  EXPECT_EQ(scoreWrites.calls, 1);
  EXPECT_EQ(scoreWrites.last, (std::vector<std::int32_t>{100, 3500}));
  EXPECT_EQ(starWrites.calls, 1);
  EXPECT_EQ(starWrites.last, (std::vector<std::int32_t>{1, 3}));
  // The arrays the game held before are left as they were.
  EXPECT_EQ(*scores, (std::vector<std::int32_t>{100, 200}));
}

// The progress file as each array write left it.
struct FileAtWrite {
  void On(std::shared_ptr<std::vector<std::int32_t>>) {
    seen.push_back(rEri::yPersistentData::TryGetString("progress").value_or(""));
  }
  std::vector<std::string> seen;
};

// A win's score and stars reach the progress file in one save, so a kill at any moment keeps
// both or neither.
TEST_F(VictoryTest, AWinSavesScoreAndStarsTogether) {
  p->arrayLevelScore->Value(Array({1, 0}));  // saved: the file is in place
  const std::string before = rEri::yPersistentData::TryGetString("progress").value_or("");
  ASSERT_NE(before, "");
  FileAtWrite atScore, atStars;
  using Callback = MnProject::MonoIntArray::Callback;
  p->arrayLevelScore->Listener(true, Callback::Bind(&atScore, &FileAtWrite::On), false);
  p->arrayLevelStar->Listener(true, Callback::Bind(&atStars, &FileAtWrite::On), false);
  WinWithScore(rig, 3500);
  ASSERT_EQ(atScore.seen.size(), 1u);
  ASSERT_EQ(atStars.seen.size(), 1u);
  EXPECT_EQ(atScore.seen[0], before) << "the score was saved alone";
  EXPECT_EQ(atStars.seen[0], before) << "the stars were saved alone";
  const std::string after = rEri::yPersistentData::TryGetString("progress").value_or("");
  EXPECT_NE(after.find("3500"), std::string::npos) << after;
  EXPECT_NE(after, before);
}

TEST(VictoryPlayTest, FreeingTheLastKidRunsTheWholeVictoryToTheWinPanel) {
  PuzzleRig rig({"3 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2/51 2 2 2 2 2 2"});
  AnalyticsCapture analytics;
  GameplayController* c = rig.controller();
  MnProject* p = rig.project();
  ASSERT_TRUE(end_testing::ShootAndPass(rig, 2, 90));
  ASSERT_EQ(c->victoryAnnounced, 1);
  EXPECT_FALSE(GameManager::ins->isCompleted);
  for (int frame = 0; frame < 60 * 30 && !p->menuWin->Value(); ++frame) rig.Step();
  ASSERT_TRUE(p->menuWin->Value());
  EXPECT_TRUE(GameManager::ins->isCompleted);
  EXPECT_TRUE(c->lstQueueBubble.empty());
  EXPECT_FALSE(c->_loadedBubble);
  const int final = p->scoreCurrent->Value();
  EXPECT_GE(final, 500 * 2);  // at least the launcher's two bubbles fired up
  EXPECT_EQ(Entry(p->arrayLevelScore->Value(), 1), final);
  EXPECT_GE(Entry(p->arrayLevelStar->Value(), 1), 1);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"Finish|Win|1|" + std::to_string(p->countBubbleThrow)});
}

}  // namespace
