// The frame step in play: the play area comes back once nothing flies, and a paused or ended
// game stops the launcher while the HUD keeps following.
#include <gtest/gtest.h>

#include "engine/platform/physics2d.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/puzzle_rig.h"

namespace {

TEST(FrameStep, ThePlayAreaReturnsOnlyWhenNoBubbleFlies) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  ASSERT_TRUE(c->touchableArea);
  c->touchableArea->enabled(false);
  c->_flyingBubbles.emplace_back(c->_waitingBubble);
  rig.Step();
  EXPECT_FALSE(c->touchableArea->enabled());
  c->_flyingBubbles.clear();
  rig.Step();
  EXPECT_TRUE(c->touchableArea->enabled());
}

TEST(FrameStep, APausedOrEndedGameStopsTheLauncherButNotTheCount) {
  for (bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "ended");
    PuzzleRig rig({"0 1 2 3"}, {.moves = 10});
    GameplayController* c = rig.controller();
    rig.Step();
    (paused ? c->gamePaused : c->gameEnded) = true;
    const float delay = c->shootDelay;
    engine::Destroy(c->_loadedBubble->gameObject());
    c->_loadedBubble.reset();
    c->needUpdateRemainBubble = true;
    rig.Step(5);
    EXPECT_FALSE(c->_loadedBubble);
    EXPECT_EQ(c->shootDelay, delay);
    EXPECT_EQ(rig.project()->remainingBubble->Value(), 9);
    (paused ? c->gamePaused : c->gameEnded) = false;
    rig.Step();
    EXPECT_TRUE(c->_loadedBubble);
    EXPECT_LT(c->shootDelay, delay);
  }
}

}  // namespace
