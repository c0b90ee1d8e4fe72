#include "tools/autoplay/requests.h"

#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/ui.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/tutorial/tutorial_controller.h"

namespace autoplay {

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

GameRequest PendingRequest() {
  GameRequest r;
  if (!GameplayController::ins.get() || !engine::Camera::main()) return r;
  if (TutorialController::isWaitingSwap && SwapAreaScreenPoint(r.screen)) {
    r.kind = GameRequest::Kind::Swap;
    return r;
  }
  const Bottle* bar = Bottle::ins.get();
  if (TutorialController::FillLantern <= 0 || !bar) return r;
  for (int type = 1; type <= 4; ++type) {
    const engine::GameObject* lantern = bar->ButtonObject(type);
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
