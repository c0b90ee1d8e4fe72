// Turns played with real shots through the puzzle scene: the pass on the frame after the landing,
// pops and falls handed to the controller, and the win and loss test of that frame.
#include <gtest/gtest.h>

#include "game/board/play_support.h"
#include "game/controller/mn_project.h"
#include "game/map/select_level.h"

namespace {

using board_play::KeepAShotLoaded;

// Row 8 is green; a green shot straight up lands under it at (5, 7). The blue at (0, 7) hangs
// from the greens only.
const std::vector<std::string> kRows = {"3/51 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1",
                                        "2 2 2 2 2 2 2 2 2 2 2 2", "1"};

TEST(MatchPlay, TheFrameAfterALandingPopsTheGroupAndDropsWhatHungFromIt) {
  PuzzleRig rig(kRows);
  KeepAShotLoaded(rig);
  GameplayController* c = rig.controller();
  BubbleBoard* board = rig.board();
  Bubble* hanging = rig.At(0, 7);
  Bubble* shot = rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  ASSERT_EQ(rig.At(5, 7), shot);
  EXPECT_TRUE(board->needUpdateBoard);
  EXPECT_TRUE(c->KillList.empty());

  rig.Step();
  EXPECT_EQ(c->KillList.size(), 13u);  // the row and the shot
  ASSERT_EQ(c->DropList.size(), 1u);
  EXPECT_EQ(c->DropList[0].get(), hanging);
  EXPECT_NEAR(board->drop_time, 0.04f, 1e-6);
  EXPECT_EQ(c->shootScoredCount, 1);
  EXPECT_EQ(c->shootDropedCount, 1);
  EXPECT_EQ(rig.At(3, 8), nullptr);
  EXPECT_NE(rig.At(3, 9), nullptr);
  EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 13 * 0.02f, 1e-5);
  EXPECT_FALSE(c->gameEnded);
}

TEST(MatchPlay, FreeingTheLastKidWinsAtThatFramesTest) {
  PuzzleRig rig({"3 3 3 3 3 3 3 3 3 3 3 3", "1 1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2/51 2 2 2 2 2 2"});
  KeepAShotLoaded(rig);
  GameplayController* c = rig.controller();
  ASSERT_EQ(rig.project()->goalTarget->Value(), 1);
  rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_EQ(c->victoryAnnounced, 0);
  rig.Step();
  EXPECT_EQ(rig.project()->goalCurrent->Value(), 1);
  EXPECT_EQ(c->victoryAnnounced, 1);
  EXPECT_TRUE(c->gameEnded);
  EXPECT_TRUE(SelectLevel::autoNextLevel);
}

TEST(MatchPlay, TheLastShotLandingWithoutTheKidLoses) {
  PuzzleRig rig(kRows, {.moves = 0});  // nothing in the launcher after this shot
  GameplayController* c = rig.controller();
  rig.Shoot(2, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  EXPECT_EQ(c->defeatAnnounced, 0);
  rig.Step();
  EXPECT_EQ(c->defeatAnnounced, 1);
  EXPECT_EQ(c->victoryAnnounced, 0);
  EXPECT_TRUE(c->gameEnded);
}

}  // namespace
