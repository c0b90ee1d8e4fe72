// The plus-two and minus-two texts on their way to the bubble counter, the minus-two defeat,
// both kinds in one shot, and the smoke covers turning over after a shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/end_support.h"
#include "game/support/puzzle_rig.h"

namespace {

using end_testing::SlotBubble;

class TriggerFlightTest : public ::testing::Test {
 protected:
  // No moves: the test sets the queue and the slots itself.
  TriggerFlightTest() : rig({"0 1"}, {.moves = 0}) { c = rig.controller(); }

  PuzzleRig rig;
  GameplayController* c = nullptr;
};

TEST_F(TriggerFlightTest, EachTextAppearsAtTheBubbleFliesToTheCounterAndGoes) {
  struct Case {
    bool plus;
    const char* object;
    const char* text;
    engine::Color colour;
  };
  for (const Case& k : {Case{true, "AddBubbleText(Clone)", "+2", engine::Color{0, 0, 1, 1}},
                        Case{false, "SubBubbleText(Clone)", "-2", engine::Color{1, 0, 0, 1}}}) {
    SCOPED_TRACE(k.text);
    c->lstQueueBubble.clear();
    c->_loadedBubble = SlotBubble(rig, 0);
    c->minusAmount = 0;
    if (k.plus) {
      c->AddedShootBubble = 1;
      c->StartCoroutine(c->AddShootTrigger({1, 2, 0}));
    } else {
      c->ReduedShootBubble = 1;
      c->StartCoroutine(c->ReduceShootTrigger({1, 2, 0}));
    }
    engine::Ref<engine::GameObject> text = engine::GameObject::Find(k.object);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->transform()->position(), (engine::Vector3{1, 2, -3}));
    const auto* mesh = text->GetComponent<engine::TextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->text, k.text);
    EXPECT_EQ(mesh->color, k.colour);

    rig.StepSeconds(0.38f);
    EXPECT_EQ(text->transform()->position(), (engine::Vector3{1, 2, -3}));
    rig.StepSeconds(0.1f);
    EXPECT_NE(text->transform()->position(), (engine::Vector3{1, 2, -3}));
    c->needUpdateRemainBubble = false;
    rig.StepSeconds(0.55f);
    EXPECT_EQ(text->transform()->position(), c->transformBubbleCounter->position());
    EXPECT_TRUE(c->needUpdateRemainBubble);
    ASSERT_TRUE(text);
    rig.StepSeconds(0.12f);
    EXPECT_FALSE(text);
    c->StopAllCoroutines();
    c->gameEnded = false;
  }
}

TEST_F(TriggerFlightTest, AMinusTwoThatLeavesNothingStartsTheDefeatWithItsOffer) {
  rig.project()->menu10ExtraBubble->Value(false);
  c->_loadedBubble = SlotBubble(rig, 0);
  c->waitToFinishTime = 0;
  c->ReduedShootBubble = 1;
  c->StartCoroutine(c->ReduceShootTrigger({0, 1, 0}));
  rig.StepSeconds(0.95f);
  EXPECT_FALSE(c->gameEnded);
  EXPECT_EQ(c->State(), 0);
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->State(), 4);
  EXPECT_FLOAT_EQ(c->waitToFinishTime, 1);
  // The defeat's own wait, then two seconds to the offer.
  rig.StepSeconds(2.85f);
  EXPECT_FALSE(rig.project()->menu10ExtraBubble->Value());
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(rig.project()->menu10ExtraBubble->Value());
}

TEST_F(TriggerFlightTest, APlusTwoAfterAMinusTwoOfTheSameShotRestoresOnlyTheBalance) {
  struct Case {
    int queue;
    bool waiting;
    int balance;
    std::size_t queueAfter;
    bool defeat;
  };
  // No queue: the minus-two takes the loaded bubble (-2) and the plus-two only brings the
  // balance back to 0. One in the queue: it costs that and the waiting bubble (-1), so the
  // plus-two adds two and the loaded bubble is still there.
  for (const Case& k : {Case{0, false, 0, 0, true}, Case{1, true, 1, 2, false}}) {
    SCOPED_TRACE(k.queue);
    PuzzleRig one({"0 1"}, {.moves = 0});
    GameplayController* ctrl = one.controller();
    for (int i = 0; i < k.queue; ++i) ctrl->NewQueueBubble();
    ctrl->_loadedBubble = SlotBubble(one, 0);
    if (k.waiting) ctrl->_waitingBubble = SlotBubble(one, 1);
    ctrl->minusAmount = 0;
    ctrl->ReduedShootBubble = 1;
    ctrl->AddedShootBubble = 1;
    ctrl->StartCoroutine(ctrl->ReduceShootTrigger({0, 1, 0}));
    ctrl->StartCoroutine(ctrl->AddShootTrigger({1, 1, 0}));
    EXPECT_EQ(ctrl->minusAmount, k.balance);
    EXPECT_EQ(ctrl->lstQueueBubble.size(), k.queueAfter);
    one.StepSeconds(1.1f);
    EXPECT_EQ(ctrl->gameEnded, k.defeat);
    EXPECT_EQ(ctrl->State(), k.defeat ? 4 : 0);
  }
}

TEST(SmokeCoverTest, EachShotTurnsTheCoverOverAndTheSmallKindsCoverShrinksFirst) {
  PuzzleRig rig({"76 72 0"});
  GameplayController* c = rig.controller();
  ASSERT_EQ(c->lstSmokeBubble.size(), 2u);
  auto cover = [](const engine::Ref<Bubble>& b) { return b->ShowingPart->transform()->GetChild(0)->gameObject(); };
  engine::Ref<engine::GameObject> small = cover(c->lstSmokeBubble[0]);
  ASSERT_EQ(c->lstSmokeBubble[0]->ID, 76);
  ASSERT_TRUE(small->activeSelf());
  auto* skeleton = small->GetComponent<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);

  // Shown: after 0.5 s it is scaled to 0.7 and fades out for 0.9 s.
  c->StartCoroutine(c->UpdateSmokeBubble());
  rig.StepSeconds(0.45f);
  EXPECT_NEAR(small->transform()->localScale().x, 0.65f, 1e-5f);
  rig.StepSeconds(0.1f);
  EXPECT_EQ(small->transform()->localScale(), (engine::Vector3{0.7f, 0.7f, 0}));
  EXPECT_EQ(skeleton->AnimationName(), "smoke_bubble_fade_out");
  rig.StepSeconds(0.8f);
  EXPECT_TRUE(small->activeSelf());
  rig.StepSeconds(0.1f);
  EXPECT_FALSE(small->activeSelf());

  // Hidden: the next shot shows it, plays it in, then loops it.
  c->StartCoroutine(c->UpdateSmokeBubble());
  rig.StepSeconds(0.55f);
  EXPECT_TRUE(small->activeSelf());
  EXPECT_EQ(skeleton->AnimationName(), "smoke_bubble2");
  rig.StepSeconds(1.2f);
  EXPECT_EQ(skeleton->AnimationName(), "smoke_bubble2");
  rig.StepSeconds(0.2f);
  EXPECT_EQ(skeleton->AnimationName(), "smoke_bubble");

  // A cover on its way out is left alone.
  c->lstSmokeBubble[0]->markedToKill = true;
  c->StartCoroutine(c->UpdateSmokeBubble());
  rig.StepSeconds(2);
  EXPECT_TRUE(small->activeSelf());
}

}  // namespace
