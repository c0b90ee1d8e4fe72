/*
 * Turns what the tutorial is waiting for into one screen point to tap. PendingRequest asks in a
 * fixed order: a swap, then a purchase, then a lantern to spend, and the first that yields a point
 * wins. A purchase takes two calls, one for the lantern that opens the fill popup and a later one
 * for its Buy button. The kind stays None until a point has been found, so callers must test it
 * before using the point.
 */
#include "tools/autoplay/requests.h"

#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/ui.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/lantern/cart_controller.h"
#include "game/map/panel_flag.h"
#include "game/tutorial/tutorial_controller.h"

namespace autoplay {

// Leaves `out` untouched when it returns false.
bool SwapAreaScreenPoint(engine::Vector2& out) {
  const GameplayController* c = GameplayController::ins.get();
  const engine::Camera* cam = engine::Camera::main();
  if (!c || !cam || !c->swapBubbleArea) return false;
  const engine::Collider2D* area = c->swapBubbleArea.get();
  const engine::Vector2 off = area->offset();
  const engine::Vector3 centre = const_cast<engine::Collider2D*>(area)->transform()->position();
  const engine::Vector3 p = cam->WorldToScreenPoint({centre.x + off.x, centre.y + off.y, centre.z});
  out = {p.x, p.y};
  return true;
}

namespace {

bool ScreenPointOf(const engine::GameObject* go, engine::Vector2& at) {
  const engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
  return button && button->isActiveAndEnabled() && button->ScreenPoint(at);
}

// The fill popup's panel while it shows.
engine::GameObject* OpenFillPopup() {
  CartController* cart = CartController::ins.get();
  const PanelFlag* popup = cart ? cart->GetComponent<PanelFlag>() : nullptr;
  engine::GameObject* panel = popup ? popup->panel.get() : nullptr;
  return panel && panel->activeInHierarchy() ? panel : nullptr;
}

// A lantern on show that is not full: its tap opens the fill popup.
GameRequest LanternToBuy() {
  GameRequest r;
  const Bottle* bar = Bottle::ins.get();
  if (!bar) return r;
  for (int type = 1; type <= 4; ++type) {
    const engine::GameObject* lantern = bar->ButtonObject(type);
    // The first match from type 1 upward wins. PendingRequest uses the same 0.999 limit the other
    // way round, so a lantern at 0.9995 is there to spend and one at 0.99 is there to buy.
    if (!lantern || !lantern->activeInHierarchy() || bar->Fill(Bottle::ButtonColour(type)) >= 0.999f) continue;
    if (ScreenPointOf(lantern, r.screen)) {
      r.kind = GameRequest::Kind::Purchase;
      return r;
    }
  }
  return r;
}

}  // namespace

GameRequest PurchaseRequest() {
  GameRequest r;
  if (!TutorialController::isWaitingCoin || !engine::Camera::main()) return r;
  engine::GameObject* popup = OpenFillPopup();
  engine::Transform* buy = popup ? popup->transform()->Find("Buy") : nullptr;
  if (buy && ScreenPointOf(buy->gameObject(), r.screen)) r.kind = GameRequest::Kind::Purchase;
  return r;
}

GameRequest PendingRequest() {
  GameRequest r;
  if (!GameplayController::ins.get() || !engine::Camera::main()) return r;
  // A wanted swap without a usable area falls through to the checks below.
  if (TutorialController::isWaitingSwap && SwapAreaScreenPoint(r.screen)) {
    r.kind = GameRequest::Kind::Swap;
    return r;
  }
  if (TutorialController::isWaitingCoin) {
    if (const GameRequest buy = PurchaseRequest(); buy.kind != GameRequest::Kind::None) return buy;
    // Lanterns are offered only while the popup is closed. If it is open but Buy cannot be tapped,
    // the answer is None, not a tap on a lantern.
    if (!OpenFillPopup()) return LanternToBuy();
    return r;
  }
  const Bottle* bar = Bottle::ins.get();
  if (TutorialController::FillLantern <= 0 || !bar) return r;
  for (int type = 1; type <= 4; ++type) {
    const engine::GameObject* lantern = bar->ButtonObject(type);
    // Fullness alone is not enough; CheckValid must also accept the type, otherwise the next one
    // is tried.
    if (!lantern || !lantern->activeInHierarchy() || bar->Fill(Bottle::ButtonColour(type)) < 0.999f || !bar->CheckValid(type))
      continue;
    const engine::Button* button = lantern->GetComponent<engine::Button>();
    engine::Vector2 at;
    if (!button || !button->ScreenPoint(at)) continue;
    r = {GameRequest::Kind::Lantern, at};
    return r;
  }
  return r;
}

}  // namespace autoplay
