// The resource count: reaching the requirement in the puzzle game lets everything on the board
// fall.
#include <gtest/gtest.h>

#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/global_data.h"
#include "game/support/puzzle_rig.h"

namespace {

// Raises the resource count one step at a time and looks at DropList on both sides of the
// requirement, once per mode. With a requirement of 2, the first increase gives 1 and an empty
// list; the second gives 2 and fills the list in the puzzle mode.
TEST(ScoreResourceTest, ReachingTheRequiredResourceDropsTheBoardOnlyInThePuzzleGame) {
  for (const auto mode : {GlobalData::GameMode::PUZZLE_MODE, GlobalData::GameMode::ENDLESS_MODE}) {
    PuzzleRig rig({"0 1 2"});
    GlobalData::gameMode = mode;
    GameplayController* c = rig.controller();
    GameManager* m = GameManager::ins.get();
    m->CurrentResource = 0;
    m->RequiredResource = 2;
    c->needUpdateHUD = false;
    c->IncreaseResource();
    EXPECT_EQ(m->CurrentResource, 1);
    EXPECT_TRUE(c->needUpdateHUD);
    EXPECT_TRUE(c->DropList.empty());
    c->IncreaseResource();
    // The row "0 1 2" holds three bubbles, so 3 means the whole board.
    EXPECT_EQ(c->DropList.size(), mode == GlobalData::GameMode::PUZZLE_MODE ? 3u : 0u);
  }
}

}  // namespace
