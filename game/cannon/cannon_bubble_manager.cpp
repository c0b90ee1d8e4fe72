/*
 * Lets a cannon fire bubbles into the board on a count of shots. Randomchance does the counting
 * and, when the cannon is due, calls SetBubbleLinks to pick a cell and a colour.
 * CreateBubbleCannonShot then builds the bubble, registers it with the board and flies it to the
 * cell. The boolean from SetBubbleLinks decides whether the count starts again. RotateCannon
 * stands apart and just stores a step size.
 */
#include "game/cannon/cannon_bubble_manager.h"

#include <algorithm>
#include <cmath>

#include "core/ext.h"
#include "engine/platform/random.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_sfx.h"
#include "game/controller/moving_queue.h"

namespace {
// Degrees per radian, for turning the result of atan2 into an Euler angle.
constexpr float kDegrees = 57.29578f;
constexpr float kFlightSeconds = 0.2f;
}  // namespace

BubbleBoard* CannonBubbleManager::Board() const {
  GameplayController* c = GameplayController::ins.get();
  return c ? c->bubbleBoard.get() : nullptr;
}

// With freq 3 the count goes 1, 2, 3 and the third shot fires, setting it back to 0. If that shot
// finds no free cell the count stays 3, and the fourth shot tries again.
void CannonBubbleManager::Randomchance() {
  // The count stops at the firing threshold, so a cannon that cannot fire stays due without
  // counting on.
  if (count < std::max(freq, 1)) ++count;
  if (count < freq) return;
  if (SetBubbleLinks()) count = 0;
}

bool CannonBubbleManager::SetBubbleLinks() {
  BubbleBoard* board = Board();
  // An empty colour list was reported when the level was loaded.
  if (!board || randomrange.empty()) return false;
  const bool startLeft = board->mapData.isStartWithLeft;
  const int top = board->mapData.mapSizeY;
  // The last column depends on the row and on which side the first row starts, so the limit is
  // asked for per cell. The row is converted to an array row before it is compared with lengthY.
  auto inGrid = [&](GridCell c) {
    const int row = BoardGrid::ArrayRow(top, c.y);
    return c.x >= 0 && c.x <= BoardGrid::LastColumn(c.y, startLeft) && row >= 0 && row < board->lengthY;
  };
  auto isFree = [&](GridCell c) { return board->IsValidPosition(c.x, c.y); };
  // The search starts from the cannon's own cell, which counts as visited and so is not returned
  // as a target.
  const auto target = NearestFreeCell({_OrgPositionX, _OrgPositionY}, startLeft, inGrid, isFree);
  if (!target) return false;
  const int colour = randomrange[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(randomrange.size())))];
  CreateBubbleCannonShot(colour, target->x, target->y);
  return true;
}

void CannonBubbleManager::CreateBubbleCannonShot(int id, int x, int y) {
  GameplayController* c = GameplayController::ins.get();
  BubbleBoard* board = Board();
  if (!c || !board || !c->BubblePrefab) {
    rEri::yDebug::LogExceptionFormat(this, "CannonBubbleManager:CreateBubbleCannonShot:NoBoard:{0}:{1}", x, y);
    return;
  }
  engine::GameObject* go = engine::Instantiate(c->BubblePrefab.get());
  Bubble* b = go ? go->GetComponent<Bubble>() : nullptr;
  if (!b) {
    rEri::yDebug::LogExceptionFormat(this, "CannonBubbleManager:CreateBubbleCannonShot:NoBubble");
    if (go) engine::Destroy(go);
    return;
  }
  go->SetActive(true);
  b->SetBubbleColor(id, 0, false, 0, -1);
  go->transform()->position(transform()->position());
  // The bubble is put at the cannon first and handed to the board next. Its local position is read
  // after that, to be compared with the local target from IndexToPosition.
  board->AddCannonBubble(b, x, y);

  const engine::Vector3 from = go->transform()->localPosition();
  const engine::Vector3 to = board->IndexToPosition(x, y);
  // A target one unit right and one unit up gives 45 degrees. The angle goes to the cannon's
  // parent, so the parent is the part that turns.
  const float angle = std::atan2(to.y - from.y, to.x - from.x) * kDegrees;
  if (engine::Transform* turn = transform()->parent()) turn->localEulerAngles({0, 0, angle});
  MnSfx::Explosion();

  MovingQueue* mover = b->movingQueue ? b->movingQueue.get() : go->GetComponent<MovingQueue>();
  // Without a mover the bubble is set straight into its cell, so it still ends up in the right
  // place.
  if (mover) mover->moveToLocal(to, kFlightSeconds, {}, nullptr);
  else go->transform()->localPosition(to);
  ++firings;
}

engine::Routine CannonBubbleManager::RotateCannon(float angle) {
  engine::Ref<CannonBubbleManager> self = this;
  co_await engine::WaitForNextFrame{};
  if (!self) co_return;
  engine::Transform* turn = transform()->parent();
  const float current = turn ? turn->localEulerAngles().z : 0.0f;
  // Turning from 30 to 90 degrees gives a step of 6. Without a parent the current angle counts as
  // 0.
  rotateStep = (angle - current) / 10.0f;
}
