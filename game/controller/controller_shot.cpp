#include "game/controller/gameplay_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/platform/physics2d.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/ref_list.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// The shot's bend detector, in world units: a circle a little below the shot's centre.
constexpr float kBendDetectorRadius = 0.15f;
constexpr float kBendDetectorOffset = 0.01f;

void TurnTo(ArrowController* arrow, float angle) {
  if (arrow) arrow->transform()->eulerAngles({0, 0, angle});
}

// The world y of the play area's lower edge, below the launcher; without a box area, the
// launcher's own height less a bubble's radius.
float PlayAreaBottom(const GameplayController& c) {
  if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(c.touchableArea.get())) {
    const engine::Transform* t = box->transform();
    const float scale = std::abs(t->lossyScale().y);
    return t->position().y + (box->offset().y - box->size().y / 2) * scale;
  }
  if (c.LoadedPosition) return c.LoadedPosition->position().y - Bubble::BUBBLE_RADIUS;
  return -std::numeric_limits<float>::infinity();
}

}  // namespace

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
  // A shot that turned at a bend point is lost once it sinks below the bottom; any shot that
  // leaves the play area below is lost too, or one aimed downward would fly for ever.
  if (b && ((position.y < BotWall - r / 2 && b->isBounced) || position.y < PlayAreaBottom(*this))) {
    ShotFellOut(b);
    return 4;
  }
  return 0;
}

void GameplayController::ShotFellOut(Bubble* b) {
  if (!b) return;
  NeedExecutingBubbleList = true;
  // The launch ends with the glide after its turn; without a board there is no turn to wait for.
  if (!bubbleBoard) isShooting = false;
  b->isMoving = false;
  b->isForceKill = true;
  ref_list::Remove(_flyingBubbles, b);
  if (_flyingBubbles.empty() && bubbleBoard) bubbleBoard->_lastFlyingBubble = b;
  AddBubbleToKillList(b);
  if (bubbleBoard) bubbleBoard->SetNeedUpdateBoard(true);
}

// --- launch --------------------------------------------------------------------------------

bool GameplayController::ShootBubble(engine::Vector3 pos) {
  Bubble* loaded = _loadedBubble.get();
  if (!loaded || loaded->isMoving || shootDelay > 0 || (bubbleBoard && bubbleBoard->IsMoving())) return false;
  if (touchableArea) touchableArea->enabled(false);
  minusAmount = 0;
  isShooting = true;
  if (Bottle* bar = Bottle::ins.get()) bar->EffectID = 0;
  if (isSuperAim_ && BoosterManager::ins) StartCoroutine(ToogleBlurBubbles(true, 0));

  const float a = AimAngle(pos);
  TurnTo(_shootArrow.get(), a);
  loaded->velocity = GetVelocity(a);
  loaded->isMoving = true;
  const engine::Vector3 punch = ArrowController::punchPosition;
  if (!(punch.x == 0 && punch.y == 0 && punch.z == 0)) {
    // The small detector with which the flight finds the bend point. A queue bubble already
    // carries its larger bubble collider, which would turn the shot before the guide's bend;
    // in flight the collider serves only this test, and the landing removes it.
    auto* detector = loaded->GetComponent<engine::CircleCollider2D>();
    if (!detector && !loaded->GetComponent<engine::Collider2D>())
      detector = loaded->gameObject()->AddComponent<engine::CircleCollider2D>();
    if (detector) {
      // Sized in world units: shrunk by the bubble's scale, its reach (about 0.1) would be less
      // than the 0.1 by which a flight step can pass the guide's bend, and the shot would miss it.
      const engine::Vector3 s = loaded->transform()->lossyScale();
      const float scale = std::max(std::fabs(s.x), std::fabs(s.y));
      const float unit = scale > 0 ? 1 / scale : 1;
      detector->offset({0, -kBendDetectorOffset * unit});
      detector->radius(kBendDetectorRadius * unit);
    }
  }
  _flyingBubbles.emplace_back(loaded);

  // The sun power splits two copies off along the branch lines.
  auto split = [&](ArrowController* line, float angle) {
    if (!line) return;
    TurnTo(line, angle);
    engine::GameObject* copy = engine::Instantiate(loaded->gameObject());
    Bubble* b = copy ? copy->GetComponent<Bubble>() : nullptr;
    if (!b) return;
    copy->transform()->position(loaded->transform()->position());
    GiveLauncherCallback(*b);
    b->velocity = GetVelocity(angle);
    b->isMoving = true;
    _flyingBubbles.emplace_back(b);
  };
  split(_shootArrow1.get(), GetArrow1Angle(a));
  split(_shootArrow2.get(), GetArrow2Angle(a));

  _loadedBubble = nullptr;
  needUpdateHUD = true;
  needUpdateRemainBubble = true;
  shootDelay = SHOOT_DELAY_TIME;
  DestroyBranchArrow();
  state_ = 102;
  NeedUpdateFlyingBubbles = true;
  StartCoroutine(UpdateSmokeBubble());
  StartCoroutine(UpdateCannonBubble());
  return true;
}

engine::Routine GameplayController::WaitThrow(engine::Vector3 touch) {
  co_await engine::WaitForSeconds{0.2f};
  engine::Debug::Log("Sfx-Throw");
  // A refused launch throws nothing, so it is no throw of the game.
  if (ShootBubble(touch)) {
    if (MnProject* project = MnProject::ins.get()) ++project->countBubbleThrow;
  }
  TurnTo(_shootArrow.get(), 90);
  UpdateArrow();
  co_await engine::WaitForSeconds{0.3f};
  isThrowing = false;
  SetAnimation(BigCatState, stateIdx);
  if (SHOOT_COUNT != 1) co_return;
  co_await engine::WaitForSeconds{0.6f};
  const MnProject* project = MnProject::ins.get();
  const int level = project && project->selectedLevel ? project->selectedLevel->Value() : 0;
  TutorialController::ShowTutorial(level, TutorialController::laternFill);
  TutorialController::ShowTutorial(level, TutorialController::afterFirstThrow);
}
