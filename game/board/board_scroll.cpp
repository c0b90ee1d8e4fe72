// The board's vertical glide after each turn (fit to the lowest row, or out and back around an
// element shot that landed above the top wall) and the victory and defeat test.
#include <cmath>

#include "core/ext.h"
#include "engine/engine.h"
#include "game/board/bubble_board.h"
#include "game/board/grid.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/map/select_level.h"

namespace {

GameplayController* Controller() { return GameplayController::ins.get(); }

}  // namespace

engine::Transform* BubbleBoard::BoardTransform() const {
  if (engine::Transform* t = tmpTransform.get()) return t;
  return transform();
}

float BubbleBoard::BoardHeight() const {
  engine::Transform* t = BoardTransform();
  return t ? t->position().y : 0.0f;
}

void BubbleBoard::SetBoardHeight(float y) {
  if (engine::Transform* t = BoardTransform()) {
    engine::Vector3 p = t->position();
    p.y = y;
    t->position(p);
  }
}

void BubbleBoard::EndScroll() {
  isMoving = false;
  // The launch ends with its last glide: none asked for after it, no turn of it left to resolve
  // and no shot of it in flight.
  GameplayController* ctrl = Controller();
  const bool turnDue = needUpdateBoard && _lastFlyingBubble;
  if (ctrl && !needUpdateMoving && !turnDue && ctrl->_flyingBubbles.empty()) ctrl->isShooting = false;
}

bool BubbleBoard::GlideStep(float destination) {
  const float range = BoardHeight() - destination;
  if (std::fabs(range) > movingspeed) {
    SetBoardHeight(BoardHeight() + (range > 0 ? -movingspeed : movingspeed));
    return false;
  }
  SetBoardHeight(destination);
  return true;
}

void BubbleBoard::UpdateBoardedBubbles() {
  lowestBubblePos = BoardHeight();
  for (int row = lengthY - 1; row >= 0; --row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      Bubble* b = AtArray(row, x);
      if (!b) continue;
      engine::Transform* t = b->transform();
      lowestBubblePos = t ? t->position().y : lowestBubblePos;
      lowestBubbleY = BoardGrid::RowOf(mapData.mapSizeY, row);
      if (GameplayController* ctrl = Controller()) {
        ctrl->LowestBubblePos = lowestBubblePos;
        ctrl->LowestBubblePosY = static_cast<float>(lowestBubbleY);
      }
      return;
    }
  }
}

float BubbleBoard::FitDestination() const {
  const float pitch = Pitch();
  const int rows = mapData.mapSizeY - lowestBubbleY + 1;
  const float shown = static_cast<float>(rows) * pitch;
  if (shown >= GameplayController::TopLimit - GameplayController::BotLimit)
    return static_cast<float>(rows + 1) * pitch + GameplayController::BotLimit;
  return GameplayController::TopLimit;
}

engine::Routine BubbleBoard::UpdateMoving(float d) {
  isMoving = true;
  if (d == 0) {
    const float destination = FitDestination();
    if (BoardHeight() - destination == 0) {
      EndScroll();
      co_return;
    }
    const float wait = needDelay ? movingDelay + drop_time : 0.0f;
    movingDelay = wait;
    co_await engine::WaitForSeconds{wait};
    drop_time = 0;
    movingDelay = 0;
    while (!GlideStep(destination)) co_await engine::NextFrame();
    UpdateBoardedBubbles();
    EndScroll();
    co_return;
  }

  const float destination = BoardHeight() - d;
  // The glide's time at this frame's rate; the falls wait for the move back too.
  const float backTime = std::fabs(d) / movingspeed * engine::Time::unscaledDeltaTime();
  const bool back = isMovingBack;
  if (!back) {
    GameplayController::WAIT_TO_KILL = true;
    co_await engine::WaitForSeconds{0};
  } else {
    GameplayController::DROP_DELAY_TIME += backTime + 0.3f;
    co_await engine::WaitForSeconds{movingDelay + 0.3f};
  }
  while (!GlideStep(destination)) co_await engine::NextFrame();
  if (!back) GameplayController::WAIT_TO_KILL = false;
  needMovingBack = !back;
  if (back) {
    distance = 0;
    movingDelay = 0;
  }
  needUpdateMoving = true;
  isMovingBack = false;
  UpdateBoardedBubbles();
  EndScroll();
}

void BubbleBoard::MovingBack(float d) {
  isMovingBack = true;
  StartCoroutine(UpdateMoving(-d));
}

void BubbleBoard::UpdateWinLose() {
  GameplayController* ctrl = Controller();
  if (!ctrl) {
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:UpdateWinLose:NoController");
    return;
  }
  MnProject* project = MnProject::ins.get();
  const bool haveGoal = project && project->goalCurrent && project->goalTarget;
  // At or above the goal: a gift may add kids, and two kids may be freed in one turn.
  if (haveGoal && project->goalCurrent->Value() >= project->goalTarget->Value()) {
    ctrl->AnnounceVictory();
    SelectLevel::autoNextLevel = true;
  } else if (!ctrl->HasAnyChance()) {
    ctrl->AnnounceDefeated();
  }
}
