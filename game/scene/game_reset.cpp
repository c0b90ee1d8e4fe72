/*
 * Writes start values back into static members, which outlive the objects of a run and would
 * otherwise carry its walls, flags and lantern state into the next. The engine is reset first, so
 * a static that changes during that step is still overwritten further down.
 */
#include "game/scene/game_reset.h"

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/select_level.h"
#include "game/tutorial/tutorial_controller.h"
#include "toolkit/utility/toolkit_reset.h"

// Static initializers run once per process, so a new class-wide value needs its own line here,
// equal to its initializer.
void ResetGameRun() {
  engine::Engine::Reset();
  engine::ResetDevice();
  GlobalData::Reset();
  GameplayController::LeftWall = -2;
  GameplayController::RightWall = 2;
  GameplayController::TopWall = 3;
  GameplayController::BotWall = 0;
  GameplayController::TopLimit = 3;
  GameplayController::BotLimit = 0;
  GameplayController::DROP_DELAY_TIME = 0;
  GameplayController::WAIT_TO_KILL = false;
  Bubble::BUBBLE_RADIUS = 0.43f;
  Bubble::BUBBLE_COLLIDE_RADIUS = 0.32f;
  Bubble::BUBBLE_SCALE = 1.0f;
  BubbleBoard::needUpdateMoving = false;
  Bottle::isShowed = false;
  Bottle::lastLevel = 0;
  ArrowController::punchPosition = {0, 0, 0};
  ArrowController::anglee = 0;
  SelectLevel::autoNextLevel = false;
  TutorialController::isWaitingClick = false;
  TutorialController::isWaitingSwap = false;
  TutorialController::isWaitingCoin = false;
  TutorialController::FillLantern = 0;
  // Seed after this call, not before it.
  engine::Random::ResetSource();
  rEri::ResetToolkitState();
}
