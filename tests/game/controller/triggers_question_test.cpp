// After a shot's pass the question bubbles re-roll, and the launcher's colours are checked
// against the board once the re-rolls have had their time.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/end_support.h"
#include "game/support/puzzle_rig.h"

namespace {

TEST(TriggersQuestionTest, LauncherColoursAreCheckedJustBeforeTheQuestionBubbleTakesItsNewColour) {
  PuzzleRig rig({"26 0"}, {.moves = 0});
  GameplayController* c = rig.controller();
  ASSERT_EQ(c->lstQuestion.size(), 1u);
  engine::Ref<Bubble> question = c->lstQuestion[0];
  // A loaded colour the board does not hold.
  int missing = 0;
  while (c->ExistInBubbleBoard(missing)) ++missing;
  ASSERT_LE(missing, 3);
  engine::Ref<Bubble> loaded = end_testing::SlotBubble(rig, missing);
  c->_loadedBubble = loaded;
  c->_waitingBubble = end_testing::SlotBubble(rig, 0);
  c->needUpdateBullet = false;  // no check of the frame step's own
  const int questionColour = question->ID;

  c->NeedUpdateQuestionBubble = true;
  rig.Step();
  const float start = engine::Time::time();
  rig.StepSeconds(0.8f + 0.48f - 0.03f);
  EXPECT_EQ(loaded->ID, missing);
  // The launcher check lands within a frame of 0.8 + 0.48 s, before the 0.5 s fade is over.
  while (loaded->ID == missing && engine::Time::time() - start < 1.5f) rig.Step();
  EXPECT_NEAR(engine::Time::time() - start, 0.8f + 0.48f, 0.02f);
  EXPECT_TRUE(c->ExistInBubbleBoard(loaded->ID));
  EXPECT_EQ(question->ID, questionColour);
  rig.StepSeconds(0.05f);
  EXPECT_NE(question->ID, questionColour);
}

}  // namespace
