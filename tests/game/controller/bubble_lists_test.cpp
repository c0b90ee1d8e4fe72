// The turn's kill and drop lists: who enters them, the hold while the board scrolls, the playing
// order, the lowest position and the delay between pops and falls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/media_record.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

// The "Burst" (pop) and "Break" (fall) plays, as "<name>:<state>", in call order.
std::vector<std::string> Plays(const engine::MediaSink& sink) {
  std::vector<std::string> out;
  for (const auto& e : sink.entries()) {
    const std::string text = e.call.Text();
    for (const char* state : {"Burst", "Break"}) {
      if (text == std::string("Play(") + state + ")") out.push_back(e.source + ":" + state);
    }
  }
  return out;
}

class BubbleListsTest : public ::testing::Test {
 protected:
  BubbleListsTest() : rig({"0 1 2 3", "0 1 2 3"}) { c = rig.controller(); }

  // The board bubble at (x, y), its shown part renamed so its plays can be told apart.
  Bubble* Named(int x, int y, const std::string& name) {
    Bubble* b = rig.At(x, y);
    if (b && b->ShowingPart) b->ShowingPart->name(name);
    return b;
  }

  PuzzleRig rig;
  GameplayController* c = nullptr;
};

TEST_F(BubbleListsTest, PopsStartTogetherInListOrderAndFallsAfterTheDelayFromTheLast) {
  c->AddBubbleToKillList(Named(0, 10, "K0"));
  c->AddBubbleToKillList(Named(1, 10, "K1"));
  c->AddBubbleToKillList(Named(2, 10, "K2"));
  c->AddBubbleToDropList(Named(0, 9, "D0"));
  c->AddBubbleToDropList(Named(1, 9, "D1"));
  GameplayController::DROP_DELAY_TIME = 0.5f;
  engine::MediaSink sink;
  c->NeedExecutingBubbleList = true;
  rig.Step();
  EXPECT_FALSE(c->NeedExecutingBubbleList);
  EXPECT_TRUE(c->KillList.empty());
  EXPECT_EQ(c->DropList.size(), 2u);
  rig.Step();  // the pops' own delay of 0 ends a frame later
  EXPECT_EQ(Plays(sink), (std::vector<std::string>{"K0:Burst", "K1:Burst", "K2:Burst"}));

  rig.StepSeconds(0.4f);
  EXPECT_EQ(c->DropList.size(), 2u);
  EXPECT_FLOAT_EQ(GameplayController::DROP_DELAY_TIME, 0.5f);
  rig.StepSeconds(0.15f);
  EXPECT_TRUE(c->DropList.empty());
  EXPECT_EQ(GameplayController::DROP_DELAY_TIME, 0);
  sink.Clear();
  rig.StepSeconds(0.9f);
  // Falls run from the last listed to the first.
  EXPECT_EQ(Plays(sink), (std::vector<std::string>{"D1:Break", "D0:Break"}));
}

TEST_F(BubbleListsTest, PopsWithoutFallsLeaveTheDropDelayAsTheBoardSetIt) {
  c->AddBubbleToKillList(Named(0, 10, "K0"));
  GameplayController::DROP_DELAY_TIME = 0.7f;
  c->NeedExecutingBubbleList = true;
  rig.StepSeconds(1);
  EXPECT_TRUE(c->KillList.empty());
  EXPECT_FLOAT_EQ(GameplayController::DROP_DELAY_TIME, 0.7f);
}

TEST_F(BubbleListsTest, PopsWaitWhileTheBoardHoldsThem) {
  c->AddBubbleToKillList(Named(0, 10, "K0"));
  GameplayController::WAIT_TO_KILL = true;
  engine::MediaSink sink;
  c->NeedExecutingBubbleList = true;
  rig.StepSeconds(2);
  EXPECT_EQ(c->KillList.size(), 1u);
  EXPECT_TRUE(Plays(sink).empty());
  // A bubble listed during the hold is popped with the others.
  c->AddBubbleToKillList(Named(1, 10, "K1"));
  GameplayController::WAIT_TO_KILL = false;
  rig.Step();
  EXPECT_TRUE(c->KillList.empty());
  rig.Step();
  EXPECT_EQ(Plays(sink), (std::vector<std::string>{"K0:Burst", "K1:Burst"}));
}

TEST_F(BubbleListsTest, BubbleGoneBeforeItsTurnIsSkipped) {
  c->AddBubbleToKillList(Named(0, 10, "K0"));
  Bubble* gone = Named(1, 10, "K1");
  c->AddBubbleToKillList(gone);
  c->AddBubbleToDropList(Named(2, 10, "D2"));
  engine::DestroyImmediate(gone->gameObject());
  engine::MediaSink sink;
  c->NeedExecutingBubbleList = true;
  rig.StepSeconds(1);
  EXPECT_EQ(Plays(sink), (std::vector<std::string>{"K0:Burst", "D2:Break"}));
  EXPECT_TRUE(c->KillList.empty());
  EXPECT_TRUE(c->DropList.empty());
}

TEST_F(BubbleListsTest, EachBubbleEntersOneListOnce) {
  Bubble* a = rig.At(0, 10);
  Bubble* b = rig.At(1, 10);
  c->AddBubbleToKillList(a);
  c->AddBubbleToKillList(a);
  c->AddBubbleToDropList(a);
  c->AddBubbleToDropList(b);
  c->AddBubbleToDropList(b);
  c->AddBubbleToKillList(b);
  c->AddBubbleToKillList(nullptr);
  EXPECT_EQ(c->KillList.size(), 1u);
  EXPECT_EQ(c->DropList.size(), 1u);
  EXPECT_TRUE(a->markedToKill);
  EXPECT_TRUE(b->markedToKill);
  EXPECT_FALSE(rig.At(2, 10)->markedToKill);

  // Spent lists take the same bubbles again, each once, wherever it lands in the new list.
  c->KillList.clear();
  c->DropList.clear();
  c->AddBubbleToKillList(rig.At(2, 10));  // where a stood
  c->AddBubbleToKillList(a);
  c->AddBubbleToKillList(a);
  c->AddBubbleToDropList(a);
  c->AddBubbleToDropList(b);
  c->AddBubbleToKillList(b);
  EXPECT_EQ(c->KillList.size(), 2u);
  EXPECT_EQ(c->DropList.size(), 1u);
}

TEST_F(BubbleListsTest, LowestPositionComesFromTheFirstBubbleMoreThanALittleBelow) {
  struct Case {
    std::vector<float> ys;
    float lowestY;
    float x;  // the x of the bubble that set it (bubble i stands at x = i / 2)
  };
  for (const Case& k : {Case{{}, 0, 0}, Case{{1, 1, 1}, 0.8f, 0}, Case{{1, 1, 1, 0.7f}, 0.5f, 1.5f},
                        Case{{1, 1, 1, 0.9f}, 0.8f, 0}, Case{{1, 2}, 0.8f, 0}}) {
    std::vector<engine::Ref<Bubble>> list;
    for (std::size_t i = 0; i < k.ys.size(); ++i) {
      Bubble* b = rig.Launch(0, {0.5f * static_cast<float>(i), k.ys[i], 2}, {0, 0});
      b->isMoving = false;
      list.emplace_back(b);
    }
    const engine::Vector3 lowest = GameplayController::CalculateLowestPosition(list);
    EXPECT_NEAR(lowest.y, k.lowestY, 1e-5f) << k.ys.size();
    EXPECT_FLOAT_EQ(lowest.x, k.x);
    EXPECT_FLOAT_EQ(lowest.z, k.ys.empty() ? 0.0f : 1.0f);
  }
}

}  // namespace
