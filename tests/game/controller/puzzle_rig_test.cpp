// The puzzle scene driven through the rig: a level loads, a shot flies and lands, nothing leaks
// into the next rig.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/support/puzzle_rig.h"

namespace {

TEST(PuzzleRigTest, ThreeRowLevelLoadsAndTheGameIsInPlay) {
  // The sink is created before the rig so that it also catches what is logged while the level
  // loads.
  engine::LogSink log;
  PuzzleRig rig({"0 1 2 3", " 1/51 1", "2 . 2"}, {.mapSizeY = 10, .level = 3, .moves = 20});
  GameplayController* c = rig.controller();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(rig.board(), nullptr);
  EXPECT_TRUE(c->gameStarted);
  EXPECT_FALSE(c->gameEnded);
  EXPECT_EQ(c->BUBBLE_SHOOT, 20);
  EXPECT_EQ(rig.project()->goalTarget->Value(), 1);
  EXPECT_EQ(rig.project()->selectedLevel->Value(), 3);
  const MapData* data = rig.board()->GetMapData();
  ASSERT_NE(data, nullptr);
  // The rows give 4 + 2 + 2 entries; the "." is a gap and adds none.
  EXPECT_EQ(data->bubbleData.size(), 8u);
  EXPECT_EQ(data->mapSizeY, 10);
  // The first row of text lies at y = mapSizeY = 10 and each later row one lower, so "1/51" (ID 1,
  // subID 51) is found at y 9 and the gap at y 8.
  ASSERT_NE(rig.At(1, 10), nullptr);
  EXPECT_EQ(rig.At(1, 10)->ID, 1);
  ASSERT_NE(rig.At(0, 9), nullptr);
  EXPECT_EQ(rig.At(0, 9)->subID, 51);
  EXPECT_EQ(rig.At(1, 8), nullptr);
  for (auto type : {engine::LogType::Exception, engine::LogType::Error, engine::LogType::Warning}) {
    EXPECT_TRUE(log.Texts(type).empty()) << ::testing::PrintToString(log.Texts(type));
  }
}

TEST(PuzzleRigTest, ShotFliesStraightUpFromTheLauncher) {
  PuzzleRig rig({"0 0 0"});
  GameplayController* c = rig.controller();
  Bubble* shot = rig.Shoot(1, 90);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->ID, 1);
  const float startY = c->LoadedPosition->position().y;
  ASSERT_EQ(c->_flyingBubbles.size(), 1u);
  rig.Step(5);
  EXPECT_GT(shot->transform()->position().y, startY);
  // At 90 degrees the path has no sideways part, so x must stay at the launcher's while y grows.
  EXPECT_NEAR(shot->transform()->position().x, c->LoadedPosition->position().x, 1e-4f);
  EXPECT_TRUE(rig.StepUntilLanded());
  EXPECT_TRUE(c->_flyingBubbles.empty());
}

TEST(PuzzleRigTest, ShotUnderAFullRowAttachesBelowIt) {
  // Twelve bubbles close columns 0 to 11, so the shot cannot slip past the row, and its colour 1
  // matches none of the zeros, so it stays on the board.
  PuzzleRig rig({"0 0 0 0 0 0 0 0 0 0 0 0"});
  Bubble* shot = rig.Shoot(1, 90);
  ASSERT_TRUE(rig.StepUntilLanded());
  int found = 0;
  // The column is left open, but the sum must be exactly 1: the shot is registered in one cell of
  // the row below, neither lost nor entered twice.
  for (int x = 0; x < 12; ++x) found += rig.At(x, 9) == shot;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(rig.board()->_lastFlyingBubble.get(), shot);
  EXPECT_FALSE(shot->isMoving);
}

}  // namespace
