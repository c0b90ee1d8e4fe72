// The start of a level: walls and bubble size from the screen, the camera pan with its tap
// short-cut, "Ready Go!" and the moment play begins, on the deterministic clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/puzzle_rig.h"

namespace {

constexpr float kDt = 0.01f;

long ShownGameScene(const engine::LogSink& log) {
  const std::vector<std::string> texts = log.Texts(engine::LogType::Log);
  return std::count(texts.begin(), texts.end(), "ShowGameScene");
}

TEST(StartWalls, FieldFollowsANarrowScreenAndKeepsItsWidthOnAWideOne) {
  struct Case {
    int w, h;
    float x;  // half the field's width: min(w / h, 0.5) x the camera's half-height 5
  };
  for (const Case& k : {Case{1080, 1920, 2.5f}, Case{1000, 2000, 2.5f}, Case{800, 2000, 2.0f}, Case{2000, 1000, 2.5f}}) {
    SCOPED_TRACE(::testing::Message() << k.w << "x" << k.h);
    PuzzleRig rig({"0 1"}, {.play = false, .screenWidth = k.w, .screenHeight = k.h});
    GameplayController* c = rig.controller();
    EXPECT_FLOAT_EQ(GameplayController::LeftWall, 0.1f - k.x);
    EXPECT_FLOAT_EQ(GameplayController::RightWall, k.x - 0.1f);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, 2 * k.x / 12);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_SCALE, 2 * k.x / 12 / 0.6f);
    EXPECT_FLOAT_EQ(Bubble::BUBBLE_COLLIDE_RADIUS, 2 * k.x / 12 - 0.14f);
    EXPECT_FLOAT_EQ(c->LeftWallObject->position().x, -k.x);
    EXPECT_FLOAT_EQ(c->RightWallObject->position().x, k.x);
  }
}

TEST(StartWalls, RegainedFocusRecomputesTheWallsALostOneDoesNot) {
  PuzzleRig rig({"0 1"}, {.play = false});
  const float radius = Bubble::BUBBLE_RADIUS;
  engine::Device().screenWidth = 800;
  engine::Device().screenHeight = 2000;
  engine::Engine::SetFocus(false);
  EXPECT_FLOAT_EQ(GameplayController::RightWall, 2.4f);
  engine::Engine::SetFocus(true);
  EXPECT_FLOAT_EQ(GameplayController::LeftWall, -1.9f);
  EXPECT_FLOAT_EQ(GameplayController::RightWall, 1.9f);
  EXPECT_FLOAT_EQ(Bubble::BUBBLE_RADIUS, radius);  // the bubbles keep the size the game began with
}

// When each step of the start happened, in game seconds from the first frame.
struct Timeline {
  float phase1End = -1, readyGo = -1, started = -1, cameraDown = -1;
};

// Steps the start through, feeding a tap at `tapAt` (none when negative).
Timeline RunStart(PuzzleRig& rig, float tapAt, bool touch = false) {
  GameplayController* c = rig.controller();
  MnProject* p = rig.project();
  const engine::Transform* camera = engine::Camera::main()->transform();
  const float t0 = engine::Time::time();
  Timeline line;
  bool tapped = false;
  for (int i = 0; i < 1000 && line.started < 0; ++i) {
    const float now = engine::Time::time() - t0;
    if (!tapped && tapAt >= 0 && now >= tapAt) {
      tapped = true;
      if (touch) engine::Input::TouchEvent(0, engine::TouchPhase::Began, {500, 500});
      else engine::Input::MouseDown(0, {500, 500});
    }
    rig.Step(1, kDt);
    const float at = engine::Time::time() - t0;
    if (line.phase1End < 0 && c->startGamePhase1Ended) line.phase1End = at;
    if (line.cameraDown < 0 && camera->position().y == 0) line.cameraDown = at;
    if (line.readyGo < 0 && p->messageBar->Value() == "Ready Go!") {
      line.readyGo = at;
      EXPECT_FALSE(BoosterManager::ins->interactable);
      EXPECT_FALSE(c->gameStarted);
    }
    if (line.started < 0 && c->gameStarted) line.started = at;
  }
  return line;
}

TEST(StartPhases, TheLoadedBoardStartsThePanThatEndsInReadyGoAndPlay) {
  engine::LogSink log;
  PuzzleRig rig({"0 1 2 3"}, {.mapSizeY = 10, .play = false});
  GameplayController* c = rig.controller();
  // The first frame built the level and saw the board loaded.
  EXPECT_TRUE(c->callStarted);
  EXPECT_TRUE(c->allLoadingDone);
  EXPECT_FALSE(c->gameStarted);
  EXPECT_EQ(ShownGameScene(log), 1);
  const engine::Transform* camera = engine::Camera::main()->transform();
  const float top = camera->position().y;
  ASSERT_GT(top, 0);  // the board put the camera at the level's top

  rig.StepSeconds(0.45f, kDt);
  EXPECT_FLOAT_EQ(camera->position().y, top);  // the half-second wait before the pan
  const Timeline line = RunStart(rig, -1);
  EXPECT_FLOAT_EQ(c->camMoveTime, 10 * 0.15f);
  // 0.5 s wait and the 1.5 s pan, then 0.6 s to "Ready Go!" and 1 s more to play.
  EXPECT_NEAR(line.phase1End + 0.45f, 2.0f, 0.03f);
  EXPECT_NEAR(line.cameraDown + 0.45f, 2.0f, 0.03f);
  EXPECT_NEAR(line.readyGo + 0.45f, 2.6f, 0.05f);
  EXPECT_NEAR(line.started + 0.45f, 3.6f, 0.06f);
  EXPECT_EQ(camera->position().x, 0);
  EXPECT_TRUE(BoosterManager::ins->interactable);
  EXPECT_EQ(ShownGameScene(log), 1);
}

TEST(StartPhases, ATapDuringPhaseOneRunsTheRestOfThePanThreeAndAHalfTimesFaster) {
  struct Case {
    const char* what;
    float tapAt;   // seconds after the first frame
    bool touch;
    float cameraDown;  // when the camera reaches height 0
  };
  const float pan = 1.5f;
  for (const Case& k : {
           Case{"no tap", -1, false, 0.5f + pan},
           Case{"click in the wait", 0.2f, false, 0.2f + pan / 3.5f},
           Case{"touch in the wait", 0.2f, true, 0.2f + pan / 3.5f},
           Case{"click mid-pan", 1.0f, false, 1.0f + (pan - 0.5f) / 3.5f},
           Case{"click after the pan", 2.2f, false, 0.5f + pan},
       }) {
    SCOPED_TRACE(k.what);
    PuzzleRig rig({"0 1 2 3"}, {.mapSizeY = 10, .play = false});
    const Timeline line = RunStart(rig, k.tapAt, k.touch);
    EXPECT_NEAR(line.cameraDown, k.cameraDown, 0.04f);
    EXPECT_NEAR(line.readyGo, k.cameraDown + 0.6f, 0.06f);
    EXPECT_NEAR(line.started, k.cameraDown + 1.6f, 0.08f);
  }
}

TEST(StartPhases, ATapBeforeTheBoardHasLoadedDoesNothing) {
  engine::LogSink log;
  PuzzleRig rig({"0 1"}, {.play = false});
  GameplayController* c = rig.controller();
  // Back to before the load: phase 1 not begun, the board still busy.
  c->StopAllCoroutines();
  c->allLoadingDone = false;
  rig.board()->didFinishLoading = false;
  log.Clear();
  engine::Input::MouseDown(0, {10, 10});
  rig.Step(1, kDt);
  EXPECT_FALSE(c->allLoadingDone);
  EXPECT_FALSE(c->startGamePhase1Ended);
  rig.StepSeconds(1, kDt);
  EXPECT_FALSE(c->startGamePhase1Ended);
  EXPECT_TRUE(log.Texts(engine::LogType::Log).empty());

  rig.board()->didFinishLoading = true;
  rig.Step(1, kDt);
  EXPECT_TRUE(c->allLoadingDone);
  EXPECT_EQ(log.Texts(engine::LogType::Log), std::vector<std::string>{"ShowGameScene"});
  EXPECT_TRUE(rig.StepUntilPlaying());
}

TEST(StartPhases, TheFirstLoadWaitsForPlay) {
  PuzzleRig rig({"0 1"}, {.play = false});
  GameplayController* c = rig.controller();
  ASSERT_TRUE(c->_waitingBubble);
  rig.StepSeconds(1, kDt);
  EXPECT_FALSE(c->_loadedBubble);  // loading waits for play
  ASSERT_TRUE(rig.StepUntilPlaying());
  rig.Step();
  EXPECT_TRUE(c->_loadedBubble);
}

}  // namespace
