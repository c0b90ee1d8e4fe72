#include "game/controller/gameplay_controller.h"

#include <cmath>

#include "game/board/bubble_board.h"
#include "game/lantern/bottle.h"
#include "game/ref_list.h"

// --- flight -----------------------------------------------------------------------------------

engine::Vector2 GameplayController::GetVelocity(float angle) {
  const float r = (90 - angle) * 3.1415927f / 180;
  return {std::sin(r) / _FlyingSpeedDiv, std::cos(r) / _FlyingSpeedDiv};
}

void GameplayController::UpdateFlyingBubbles() {
  // By index: a flight step may change the list.
  for (std::size_t i = 0; i < _flyingBubbles.size(); ++i) {
    if (Bubble* b = _flyingBubbles[i].get()) StartCoroutine(b->Move());
  }
}

int GameplayController::onBubbleMove(const engine::Vector3& position, Bubble* b) {
  const float r = Bubble::BUBBLE_RADIUS;
  if (position.x < LeftWall + r / 2) return 1;
  if (position.x > RightWall - r / 2) return 2;
  if (position.y > TopWall - r / 2) return 3;
  if (position.y < BotWall - r / 2 && b && b->isBounced) {
    ShotFellOut(b);
    return 4;
  }
  return 0;
}

void GameplayController::ShotFellOut(Bubble* b) {
  if (!b) return;
  NeedExecutingBubbleList = true;
  isShooting = false;
  b->isMoving = false;
  b->isForceKill = true;
  ref_list::Remove(_flyingBubbles, b);
  if (_flyingBubbles.empty() && bubbleBoard) bubbleBoard->_lastFlyingBubble = b;
  AddBubbleToKillList(b);
  if (bubbleBoard) bubbleBoard->SetNeedUpdateBoard(true);
}

// --- launch --------------------------------------------------------------------------------

void GameplayController::ShootBubble(engine::Vector3) {
  Bottle::EffectID = 0;
  StartCoroutine(UpdateCannonBubble());
}

engine::Routine GameplayController::WaitThrow(engine::Vector3) { co_return; }
