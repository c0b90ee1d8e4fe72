#include "game/controller/gameplay_controller.h"

#include <algorithm>

#include "core/ext.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "game/board/bubble_board.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"

// --- start ------------------------------------------------------------------------------------

void GameplayController::Started() {
  callStarted = false;
  isSuperAim_ = false;
  if (MnProject* project = MnProject::ins.get()) project->countBubbleThrow = 0;
  StartGame();
}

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
  const float x = RightWall + 0.1f;
  if (engine::Camera::main() && x > 0) {
    Bubble::BUBBLE_RADIUS = 2 * x / 12;
    Bubble::BUBBLE_SCALE = Bubble::BUBBLE_RADIUS / 0.6f;
    Bubble::BUBBLE_COLLIDE_RADIUS = Bubble::BUBBLE_RADIUS - 0.14f;
  }
  MnProject* project = MnProject::ins.get();
  GameManager* manager = GameManager::ins.get();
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
    if (Bottle* bottle = Bottle::ins.get()) bottle->ShowBottles();
  }
  needUpdateHUD = true;
  gameEnded = false;
  // The start sequences (camera pan, "Ready Go!") are not built: play begins at once.
  gameStarted = true;
  callStarted = true;
}

// --- frame step -------------------------------------------------------------------------------

void GameplayController::Update() {
  if (!callStarted) return;
  if (gameStarted && !gameEnded && NeedUpdateFlyingBubbles) {
    UpdateFlyingBubbles();
    NeedUpdateFlyingBubbles = false;
  }
  if (gameStarted && !gameEnded && !gamePaused) {
    UpdateTouchInput();
    UpdateArrow();
  }
  if (NeedExecutingBubbleList) {
    StartCoroutine(ExecuteBubbleLists());
    NeedExecutingBubbleList = false;
  }
  if (NeedUpdateQuestionBubble) {
    StartCoroutine(UpdateQuestionMarkBubbles(0.8f));
    NeedUpdateQuestionBubble = false;
  }
}

void GameplayController::OnEnable() { UpdateWalls(); }

void GameplayController::OnApplicationFocus(bool focus) {
  if (focus) UpdateWalls();
}

engine::Routine GameplayController::StartTheGamePhase1() { co_return; }
engine::Routine GameplayController::StartTheGamePhase2() { co_return; }
