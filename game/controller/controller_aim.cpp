/*
 * Turns mouse and touch input into aiming, swapping and throwing. UpdateTouchInput passes on at
 * most one event per call, to TouchBegan, TouchMoved or TouchEnded, as a world point. Those turn
 * the main line and its two branches and set _usingArrow, _displayingArrow and
 * needUpdateArrowPosition, which UpdateArrow reads to recompute and show the lines. A release
 * inside the play area starts WaitThrow. The branch lines are optional and are made and removed by
 * CreateBranchArrow and DestroyBranchArrow.
 */
#include <cmath>

#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/ui.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "core/ext.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// A missing project or counter counts as no menu open, so input still works without them.
bool MenuOpen() {
  const MnProject* project = MnProject::ins.get();
  return project && project->menuCount && project->menuCount->Value() > 0;
}

// A screen point (x, y, 0) as a world point through the main camera; false without one.
bool ScreenToWorld(engine::Vector3 screen, engine::Vector3& world) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  // A point that is not finite is refused, since it would spread into the aim angle and the
  // collider lookup.
  return std::isfinite(world.x) && std::isfinite(world.y);
}

void TurnTo(ArrowController* arrow, float angle) {
  if (arrow) arrow->transform()->eulerAngles({0, 0, angle});
}

void Recompute(ArrowController* arrow, bool upgraded) {
  if (arrow) arrow->UpdateArrow(upgraded);
}

void ShowHighlight(ArrowController* arrow, bool visible) {
  if (arrow) arrow->SetHighlightVisible(visible);
}

// The collider at a point, among the layers of the play and swap areas: the areas live on their
// own layer, so a bubble's collider at the same point never hides them.
engine::Collider2D* AreaAt(const GameplayController& c, engine::Vector3 point) {
  int mask = 0;
  for (const engine::Ref<engine::Collider2D>& area : {c.touchableArea, c.swapBubbleArea}) {
    // Each area adds the bit of its layer: layers 8 and 9 would give 256 + 512 = 768. If both
    // share a layer the bit is set once.
    if (area) mask |= 1 << area->gameObject()->layer();
  }
  // With neither area set there is nothing to find, so no query is made and the press lands
  // nowhere.
  if (mask == 0) return nullptr;
  return engine::Physics2D::OverlapPoint({point.x, point.y}, mask);
}

bool InPlayArea(const GameplayController& c, engine::Vector3 point) {
  engine::Collider2D* at = AreaAt(c, point);
  return at && at == c.touchableArea.get();
}

// The object CreateBranchArrow made for a line: its ancestor just under the template's parent
// (the line's own object when it is that one).
engine::GameObject* BranchRoot(const GameplayController& c, ArrowController* arrow) {
  const engine::Transform* under = c.shootArrowPrefab ? c.shootArrowPrefab->transform()->parent() : nullptr;
  // Climbs until the next parent is the template's parent. If the line does not hang under that
  // parent, the climb ends at the top of the hierarchy and the line's own object is returned
  // instead, so an unrelated root is not destroyed.
  engine::Transform* t = arrow->transform();
  while (t->parent() && t->parent() != under) t = t->parent();
  return t->parent() == under ? t->gameObject() : arrow->gameObject();
}

}  // namespace

// --- pointer ----------------------------------------------------------------------------------

void GameplayController::UpdateTouchInput() {
  // A press on a button (a lantern, a booster) is the button's, not an aim.
  if (MenuOpen() || engine::UiPointer::Captured()) return;
  engine::Vector3 p;
  // The mouse path comes first: in a frame with a button-0 edge or hold, touches are not read.
  if (engine::Input::GetMouseButtonDown(0)) {
    if (!ScreenToWorld(engine::Input::mousePosition(), p)) return;
    TouchBegan(p);
    // Remembering the press point means that holding still in the next frame does not send a move.
    MouseLastPosition = p;
    return;
  }
  if (engine::Input::GetMouseButton(0)) {
    if (!ScreenToWorld(engine::Input::mousePosition(), p)) return;
    // A mouse at rest sends nothing, which spares turning and recomputing the lines for no change.
    if ((p - MouseLastPosition).magnitude() >= 0.00001f) {
      TouchMoved(p);
      MouseLastPosition = p;
    }
    return;
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    if (ScreenToWorld(engine::Input::mousePosition(), p)) TouchEnded(p);
    return;
  }
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    // A resting finger is passed over so that another one that moved can be read. The first touch
    // with news is handled and the loop then returns, so two fingers cannot steer the aim in one
    // frame.
    if (touch.phase == engine::TouchPhase::Stationary) continue;
    if (touch.phase == engine::TouchPhase::Canceled) return;
    if (!ScreenToWorld({touch.position.x, touch.position.y, 0}, p)) return;
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        TouchBegan(p);
        break;
      case engine::TouchPhase::Moved:
        TouchMoved(p);
        break;
      // The other phases were dealt with above, which leaves the end of the touch.
      default:
        TouchEnded(p);
        break;
    }
    return;
  }
}

// --- touch phases -----------------------------------------------------------------------------

void GameplayController::TouchBegan(engine::Vector3 touch) {
  if (isShooting) return;
  // The click a tutorial waits for is used up here, so it does not also start an aim or a swap.
  if (TutorialController::isWaitingClick) {
    TutorialController::isWaitingClick = false;
    return;
  }
  engine::Collider2D* at = AreaAt(*this, touch);
  // A press outside the play area, or during a swap, does not aim. It can start a swap if it hits
  // the swap area and both bubbles are present.
  if (!at || at != touchableArea.get() || bubbleSwapping) {
    // A throw waiting to launch keeps its slots: a swap now would launch from mid-swap.
    if (at && at == swapBubbleArea.get() && !bubbleSwapping && !isThrowing && _waitingBubble && _loadedBubble) {
      bubbleSwapping = swapHold = true;
      StartCoroutine(SwappingBubble());
    }
    return;
  }
  if (TutorialController::isWaitingSwap || TutorialController::isWaitingCoin || TutorialController::FillLantern > 0)
    return;
  // Counts presses that begin an aim, including those later released outside the play area without
  // a throw.
  ++SHOOT_COUNT;
  if (_shootArrow) _shootArrow->gameObject()->SetActive(true);
  _usingArrow = true;
  _displayingArrow = true;
  const float a = AimAngle(touch);
  stateIdx = GetStateIndex(a);
  SetAnimation(BigCatState, stateIdx);
  TurnTo(_shootArrow.get(), a);
  Recompute(_shootArrow.get(), false);
  TurnTo(_shootArrow1.get(), GetArrow1Angle(a));
  Recompute(_shootArrow1.get(), false);
  TurnTo(_shootArrow2.get(), GetArrow2Angle(a));
  Recompute(_shootArrow2.get(), false);
  // Set here as well because TouchMoved asks for a recompute just when the loaded bubble is at
  // rest. A press while it is still moving would otherwise miss the recompute that uses
  // _arrowUpgraded.
  needUpdateArrowPosition = true;
  TouchMoved(touch);
}

void GameplayController::TouchMoved(engine::Vector3 touch) {
  // A drag counts only if its press began an aim, so one that started on the swap area does not
  // turn the lines.
  if (!_usingArrow) return;
  _displayingArrow = true;
  const float a = AimAngle(touch);
  stateIdx = GetStateIndex(a);
  SetAnimation(BigCatState, stateIdx);
  TurnTo(_shootArrow.get(), a);
  TurnTo(_shootArrow1.get(), GetArrow1Angle(a));
  TurnTo(_shootArrow2.get(), GetArrow2Angle(a));
  if (!InPlayArea(*this, touch)) {
    // Outside the play area the lines keep turning but are hidden; moving back in shows them at
    // the current angle.
    _displayingArrow = false;
  } else if (_loadedBubble && !_loadedBubble->isMoving) {
    needUpdateArrowPosition = true;
  }
}

void GameplayController::TouchEnded(engine::Vector3 touch) {
  _displayingArrow = false;
  if (!_loadedBubble || _loadedBubble->isMoving || !_usingArrow || isShooting) return;
  if (!InPlayArea(*this, touch) || bubbleSwapping) {
    // Released outside the play area, the shot is called off: the main line points straight up
    // again and UpdateArrow hides the lines at once.
    TurnTo(_shootArrow.get(), 90);
    UpdateArrow();
  } else {
    // Raised before the routine starts, so that TouchBegan refuses a swap while the throw is
    // waiting to launch.
    isThrowing = true;
    if (BigCatState == 1) {
      SetAnimation(3, stateIdx);
    } else if (BigCatState == 0) {
      SetAnimation(2, stateIdx);
    }
    StartCoroutine(WaitThrow(touch));
  }
  _usingArrow = false;
}

// --- aim lines --------------------------------------------------------------------------------

void GameplayController::UpdateArrow() {
  ArrowController* lines[] = {_shootArrow.get(), _shootArrow1.get(), _shootArrow2.get()};
  if (_displayingArrow) {
    if (needUpdateArrowPosition) {
      // The request is cleared before the recompute, so the lines are worked out once per change
      // and not on each call while the aim is held.
      needUpdateArrowPosition = false;
      for (ArrowController* line : lines) Recompute(line, _arrowUpgraded);
    }
    for (ArrowController* line : lines) ShowHighlight(line, true);
  } else {
    for (ArrowController* line : lines) ShowHighlight(line, false);
  }
}

float GameplayController::AimAngle(engine::Vector3 point) const {
  const engine::Vector3 from = LoadedPosition ? LoadedPosition->position() : engine::Vector3{0, 0, 0};
  // The result lies between -180 and 180 degrees, with 0 to the right and 90 straight up. Without
  // a LoadedPosition the angle is measured from the world origin.
  const float a = std::atan2(point.y - from.y, point.x - from.x) * 57.29578f;
  // A shot always rises: a level or downward one would bounce between the walls below the field.
  if (a >= kMinAimElevation && a <= 180 - kMinAimElevation) return a;
  // The side is kept when the angle is limited: -120 points down and left and becomes 180 -
  // kMinAimElevation, while -60 becomes kMinAimElevation.
  return a > 90 || a < -90 ? 180 - kMinAimElevation : kMinAimElevation;
}

// Picks one of three poses from the aim: 84 gives 3, 85 to 105 gives 2, and 106 gives 1. Both
// limits belong to the middle pose.
int GameplayController::GetStateIndex(float angle) {
  if (angle < 85) return 3;
  if (angle <= 105) return 2;
  return 1;
}

void GameplayController::SetAnimation(int state, int index) {
  // An unchanged pair returns early. Otherwise the pair is just recorded in curState and curIdx;
  // nothing is played from here.
  if (state == curState && index == curIdx) return;
  curState = state;
  curIdx = index;
}

// The branch leads the aim by 30 degrees but stops at 160: an aim of 120 gives 150, and one of 140
// gives 160 instead of 170.
float GameplayController::GetArrow1Angle(float angle) {
  const float a = angle + 30;
  return a >= 160 ? 160 : a;
}

// Mirrors the other branch: an aim of 60 gives 30, and one of 40 gives 20 instead of 10.
float GameplayController::GetArrow2Angle(float angle) {
  const float a = angle - 30;
  return a <= 20 ? 20 : a;
}

// --- branch arrows ----------------------------------------------------------------------------

void GameplayController::CreateBranchArrow() {
  if (!shootArrowPrefab) return;
  auto make = [this](float turn) -> ArrowController* {
    engine::Transform* from = shootArrowPrefab->transform();
    engine::GameObject* copy =
        engine::Instantiate(shootArrowPrefab.get(), from->position(), engine::Quaternion::Euler(0, 0, turn));
    if (!copy) return nullptr;
    // Parented next to the template with the world position kept; the scale is then set to 1
    // because keeping the world transform may have changed it.
    copy->transform()->SetParent(from->parent(), true);
    copy->transform()->localScale({1, 1, 1});
    // The template is kept inactive; a branch line is a live copy.
    copy->SetActive(true);
    ArrowController* arrow = copy->GetComponentInChildren<ArrowController>(true);
    if (!arrow) {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:CreateBranchArrow:NoArrowController");
      // A copy without an ArrowController could not be steered or found again for removal, so it
      // is destroyed and the null result leaves that branch unset.
      engine::Destroy(copy);
    }
    return arrow;
  };
  // A branch that already exists is kept, so calling this twice does not leave stray lines on the
  // board.
  if (!_shootArrow1) _shootArrow1 = make(30);
  if (!_shootArrow2) _shootArrow2 = make(-30);
}

void GameplayController::DestroyBranchArrow() {
  for (engine::Ref<ArrowController>* line : {&_shootArrow1, &_shootArrow2}) {
    // The controller may sit on a child of the copy, so the copy's root is destroyed rather than
    // the line's own object. The reference is then cleared, which lets CreateBranchArrow make a
    // new line.
    if (*line) engine::Destroy(BranchRoot(*this, line->get()));
    *line = nullptr;
  }
}
