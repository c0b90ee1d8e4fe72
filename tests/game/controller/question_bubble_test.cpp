// Question bubbles re-roll their colour after a shot's pass, except those on their way out.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/media_record.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

// The count covers everything since the sink was created, so later checks see a running total, not
// the fades of the last step.
int Fades(const engine::MediaSink& sink) {
  int n = 0;
  for (const auto& e : sink.entries()) n += e.call.Text() == "Play(Fade)";
  return n;
}

TEST(QuestionBubbleTest, AfterAPassEachQuestionBubbleFadesAndTakesAnotherColour) {
  PuzzleRig rig({"26 26 0"});
  GameplayController* c = rig.controller();
  ASSERT_EQ(c->lstQuestion.size(), 2u);
  Bubble* kept = c->lstQuestion[0].get();
  Bubble* leaving = c->lstQuestion[1].get();
  // One of the two question bubbles is marked as leaving, so a single fade is expected below
  // instead of two.
  c->AddBubbleToDropList(leaving);
  c->DropList.clear();  // marked, not dropped
  const int keptID = kept->ID;
  const int leavingID = leaving->ID;

  engine::MediaSink sink;
  c->NeedUpdateQuestionBubble = true;
  rig.Step();
  EXPECT_FALSE(c->NeedUpdateQuestionBubble);
  // 0.8 s before the fade, then 0.5 s before the new colour.
  rig.StepSeconds(0.75f);
  // The checks fall about 0.75 s, 0.85 s and 1.35 s after the pass: before the fade at 0.8 s, just
  // after it, and past the colour change at 1.3 s.
  EXPECT_EQ(Fades(sink), 0);
  rig.StepSeconds(0.1f);
  EXPECT_EQ(Fades(sink), 1);
  EXPECT_EQ(kept->ID, keptID);
  rig.StepSeconds(0.5f);
  EXPECT_NE(kept->ID, keptID);
  EXPECT_GE(kept->ID, 0);
  EXPECT_LE(kept->ID, 3);
  EXPECT_EQ(leaving->ID, leavingID);
}

TEST(QuestionBubbleTest, ReRollOfABubbleDestroyedMeanwhileDoesNothing) {
  PuzzleRig rig({"26 0"});
  GameplayController* c = rig.controller();
  ASSERT_EQ(c->lstQuestion.size(), 1u);
  engine::Ref<Bubble> b = c->lstQuestion[0];
  // The coroutine runs on the controller, not on the bubble, so it outlives the bubble and wakes
  // after its 0.8 s wait to find the reference empty.
  c->StartCoroutine(c->UpdateQuestionBubble(b));
  engine::DestroyImmediate(b->gameObject());
  rig.StepSeconds(1);
  EXPECT_FALSE(b);
}

}  // namespace
