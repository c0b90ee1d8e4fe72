/*
 * Brings a level up and then drives it frame by frame. Started resets the per-game flags and calls
 * StartGame, which measures the field, sizes the bubbles, builds the board and gives the launcher
 * its first bubble. From then on Update works through DriveStart until gameStarted is set, and
 * through StepPlay while the game runs. Between the two stand two coroutines: phase 1 pans the
 * camera over the map, phase 2 finishes the pan, announces the start and opens play. The flags
 * callStarted, allLoadingDone, startGamePhase1Ended and gameStarted mark how far this has got.
 */
#include "game/controller/gameplay_controller.h"

#include <algorithm>

#include "core/ext.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/physics2d.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/controller/moving_queue.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/mn_bar_star.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// The pan's speed-up once a tap cuts it short.
constexpr float kPanCutSpeedUp = 3.5f;
// With this many queue bubbles or fewer the launcher warns of the last moves.
constexpr std::size_t kLowQueue = 8;

// Null when there is no main camera or it carries no MovingQueue, so callers have to test the
// result.
MovingQueue* CameraMover() {
  engine::Camera* camera = engine::Camera::main();
  return camera ? camera->GetComponent<MovingQueue>() : nullptr;
}

// The camera glides straight down to height 0 over `duration`.
void PanCamera(MovingQueue& mover, float duration) {
  // Starts from the current position so that x and z stay as they are and only the height changes.
  engine::Vector3 to = mover.transform()->position();
  to.y = 0;
  mover.moveTo(to, duration, {0, 0, 0}, {}, 0);
}

// Counts only a press that begins in this frame; a finger or button already held down does not cut
// the pan.
bool TappedThisFrame() {
  if (engine::Input::GetMouseButtonDown(0)) return true;
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
  }
  return false;
}

// Before play: the board's load starts phase 1; a tap during phase 1 cuts the pan short.
void DriveStart(GameplayController& c) {
  // StartTheGamePhase1 sets allLoadingDone before its first wait, which closes this branch and
  // keeps later frames from starting phase 1 again.
  if (!c.allLoadingDone) {
    if (c.bubbleBoard && c.bubbleBoard->isDoneLoading()) {
      engine::Debug::Log("ShowGameScene");
      c.StartCoroutine(c.StartTheGamePhase1());
      c.UpdateBulletBubbles();
    }
  } else if (!c.startGamePhase1Ended && TappedThisFrame()) {
    // The flag goes up first so that a second tap cannot start phase 2 again. Stopping the
    // coroutines ends phase 1, which would otherwise start its own phase 2 after its wait. The
    // stop has to come before the new start, or it would end phase 2 as well.
    c.startGamePhase1Ended = true;
    c.StopAllCoroutines();
    c.StartCoroutine(c.StartTheGamePhase2());
  }
}

// One frame of play: refill and load the launcher, flights, colour check, warning, input, aim.
void StepPlay(GameplayController& c) {
  // Runs on unscaled time, so a changed time scale does not stretch the delay. The value keeps
  // falling below zero; only a positive one means a delay is still running.
  c.shootDelay -= engine::Time::unscaledDeltaTime();
  if (!c._waitingBubble) c.CreateBubbleBullet(-1);
  // Loading waits until the waiting bubble has come to rest and no throw is under way.
  if (!c._loadedBubble && c._waitingBubble && !c._waitingBubble->isMoving && !c.isThrowing) c.LoadBubbleBullet();
  // Tested before the flights are updated, so if UpdateFlyingBubbles empties the list, the touch
  // area opens on the next frame.
  if (c._flyingBubbles.empty() && c.touchableArea) c.touchableArea->enabled(true);
  if (c.NeedUpdateFlyingBubbles) {
    c.UpdateFlyingBubbles();
    c.NeedUpdateFlyingBubbles = false;
  }
  if (c.needUpdateBullet) c.UpdateBulletBubbles();
  // The warning counts the queue only, not the bubbles already in the launcher.
  const std::size_t queued = c.lstQueueBubble.size();
  // BigCatState works as a latch: the animation and message come once when the queue falls to the
  // limit, not on every frame below it. Eight queued bubbles plus two in the launcher make the ten
  // moves of the message. If the queue grows past eight again, the branch below resets the latch
  // and a later drop warns anew.
  if (queued <= kLowQueue && !c.isThrowing && c.BigCatState == 0) {
    c.BigCatState = 1;
    c.SetAnimation(1, c.stateIdx);
    if (MnProject* project = MnProject::ins.get(); project && project->messageBar)
      project->messageBar->Value(std::string("10 Moves Left"));
  } else if (queued > kLowQueue && !c.isThrowing && c.BigCatState == 1) {
    c.BigCatState = 0;
    c.SetAnimation(0, c.stateIdx);
  }
  c.UpdateTouchInput();
  c.UpdateArrow();
}

}  // namespace

// --- start ------------------------------------------------------------------------------------

void GameplayController::Started() {
  // Holds Update back until StartGame reaches its last line. If StartGame gives up early for want
  // of a board, this stays false and no frame is driven.
  callStarted = false;
  isSuperAim_ = false;
  isAntiVillain = false;
  isAntiDeath = false;
  isAntiLaternDrain = false;
  if (MnProject* project = MnProject::ins.get()) project->countBubbleThrow = 0;
  StartGame();
}

// Half the field's width is the screen ratio times the orthographic size, with the ratio capped at
// 0.5 so that wide screens get no wider field. At size 10, a 1080 by 1920 screen has ratio 0.5625,
// is capped to 0.5 and gives x = 5 with walls at -4.9 and 4.9. Without a camera or a screen height
// the old walls stay.
void GameplayController::UpdateWalls() {
  const engine::Camera* camera = engine::Camera::main();
  const int height = engine::Screen::height();
  if (!camera || height <= 0) return;
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
  const float x = std::min(ratio, 0.5f) * camera->orthographicSize();
  LeftWall = 0.1f - x;
  RightWall = x - 0.1f;
  // The colliders' inner faces sit on the walls.
  if (LeftWallObject) {
    engine::Vector3 p = LeftWallObject->position();
    p.x = LeftWall - 0.1f;
    LeftWallObject->position(p);
  }
  if (RightWallObject) {
    engine::Vector3 p = RightWallObject->position();
    p.x = RightWall + 0.1f;
    RightWallObject->position(p);
  }
}

void GameplayController::StartGame() {
  UpdateWalls();
  // Adds back the 0.1 that UpdateWalls took off, so UpdateWalls must run first. BUBBLE_RADIUS here
  // spans a whole bubble, since twelve of them fill the field: x = 5 gives 10 / 12 = 0.833, a
  // scale of 1.389 and a collide radius of 0.693.
  const float x = RightWall + 0.1f;
  if (engine::Camera::main() && x > 0) {
    // Twelve bubbles across the field.
    Bubble::BUBBLE_RADIUS = 2 * x / 12;
    Bubble::BUBBLE_SCALE = Bubble::BUBBLE_RADIUS / 0.6f;
    Bubble::BUBBLE_COLLIDE_RADIUS = Bubble::BUBBLE_RADIUS - 0.14f;
  }
  MnProject* project = MnProject::ins.get();
  GameManager* manager = GameManager::ins.get();
  // Only puzzle mode builds a board here; another mode goes straight on to the resets below.
  if (GlobalData::gameMode == GlobalData::GameMode::PUZZLE_MODE) {
    if (project && project->scoreCurrent) project->scoreCurrent->Value(0);
    if (manager) manager->RequiredResource = 1;
    if (!ModePuzzlePrefab || !BoardAttachPoint) {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartGame:NoBoardTemplate");
      return;
    }
    engine::GameObject* board = engine::Instantiate(ModePuzzlePrefab.get(), BoardAttachPoint.get());
    board->SetActive(true);
    bubbleBoard = board->GetComponent<BubbleBoard>();
    if (!bubbleBoard) {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartGame:NoBubbleBoard");
      return;
    }
    bubbleBoard->InitBubbleBoard();
    if (const MapData* data = bubbleBoard->GetMapData()) {
      BUBBLE_SHOOT = data->moves;
      if (manager) {
        manager->bombFill = data->bombFill;
        manager->horzFill = data->horzFill;
        manager->snakeFill = data->snakeFill;
        manager->fireFill = data->fireFill;
        manager->forcedFirstBubble = data->forcedFirstBubble;
        manager->forcedSecondBubble = data->forcedSecondBubble;
        manager->StarTargets = data->targets;
      }
      if (project && project->goalTarget) project->goalTarget->Value(data->target);
    }
    if (MnBarStar* stars = MnBarStar::ins.get()) stars->SetupNewGame();
    if (Bottle* bottle = Bottle::ins.get()) bottle->ShowBottles();
  }
  UpdateHUD();
  // With gameStarted false Update takes the start path, and with allLoadingDone false that path
  // waits for the board to finish loading.
  gameStarted = false;
  gameEnded = false;
  gamePaused = false;
  allLoadingDone = false;
  InitPoolingBubble();
  CreateBubbleBullet(-1);
  shootDelay = 0;
  _usingArrow = false;
  _arrowUpgraded = false;
  if (_shootArrow) _shootArrow->CreateDots();
  // Set last, so that Update does not act on a half-prepared game.
  callStarted = true;
}

// --- frame step -------------------------------------------------------------------------------

void GameplayController::Update() {
  if (!callStarted) return;
  if (!gameStarted || gameEnded || gamePaused) {
    DriveStart(*this);
  } else {
    StepPlay(*this);
  }
  // Stands outside the play branch, so a pending bubble list is still executed when the game has
  // ended or is paused. The super aim blur is considered only in frames without such a list.
  if (NeedExecutingBubbleList) {
    StartCoroutine(ExecuteBubbleLists());
    NeedExecutingBubbleList = false;
  } else if (((_loadedBubble && _loadedBubble->isMoving) || shootDelay > 0 || (bubbleBoard && bubbleBoard->IsMoving())) &&
             BoosterManager::ins && _loadedBubble && isSuperAim_) {
    StartCoroutine(ToogleBlurBubbles(false, 1.3f));
  }
  if (NeedUpdateQuestionBubble) {
    StartCoroutine(UpdateQuestionMarkBubbles(0.8f));
    NeedUpdateQuestionBubble = false;
  }
  UpdateHUD();
}

void GameplayController::OnEnable() { UpdateWalls(); }

void GameplayController::OnApplicationFocus(bool focus) {
  if (focus) UpdateWalls();
}

// --- start phases -----------------------------------------------------------------------------

engine::Routine GameplayController::StartTheGamePhase1() {
  allLoadingDone = true;
  // Known before the wait, so a tap during the wait also finds the whole pan still to run.
  const MapData* data = bubbleBoard ? bubbleBoard->GetMapData() : nullptr;
  // A taller map pans for longer: 40 rows at 0.1 seconds a row take 4 seconds. Without map data
  // the time is 0.
  camMoveTime = data ? static_cast<float>(data->mapSizeY) * moveTimeARow : 0;
  co_await engine::WaitForSeconds{0.5f};
  if (MovingQueue* mover = CameraMover()) {
    PanCamera(*mover, camMoveTime);
  } else {
    rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartTheGamePhase1:NoCameraMover");
  }
  // The mover glides on its own; this wait merely lasts as long. It also runs when no mover was
  // found, so the game still starts.
  co_await engine::WaitForSeconds{camMoveTime};
  // Raised before phase 2 starts, so that a tap from now on no longer counts as cutting the pan.
  startGamePhase1Ended = true;
  StartCoroutine(StartTheGamePhase2());
}

// Reached either at the end of the full pan or through a tap in DriveStart, and written to serve
// both.
engine::Routine GameplayController::StartTheGamePhase2() {
  float rest = 0;
  if (MovingQueue* mover = CameraMover()) {
    mover->StopAllCoroutines();
    // The time still to run is shortened by the speed-up: a 4 second pan tapped after 0.5 seconds
    // leaves 3.5 / 3.5 = 1 second. Once TimeMoved has reached camMoveTime the rest is 0.
    rest = (camMoveTime - mover->TimeMoved) / kPanCutSpeedUp;
    PanCamera(*mover, rest);
  }
  co_await engine::WaitForSeconds{rest};
  if (Bottle* bottle = Bottle::ins.get()) bottle->AppearBottles();
  // Boosters stay locked for the 1.6 seconds of the two waits below and open again together with
  // play.
  BoosterManager::SetInteractable(false);
  co_await engine::WaitForSeconds{0.6f};
  MnProject* project = MnProject::ins.get();
  if (project && project->messageBar) project->messageBar->Value(std::string("Ready Go!"));
  co_await engine::WaitForSeconds{1.0f};
  const int level = project && project->selectedLevel ? project->selectedLevel->Value() : 0;
  TutorialController::ShowTutorial(level, TutorialController::afterReadyGo);
  // From the next frame Update runs StepPlay instead of DriveStart.
  gameStarted = true;
  BoosterManager::SetInteractable(true);
}
