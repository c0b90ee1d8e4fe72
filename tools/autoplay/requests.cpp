#include "tools/autoplay/requests.h"

#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/ui.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/tutorial/tutorial_controller.h"

namespace autoplay {

namespace {

// The lantern objects by button type 1 red, 2 blue, 3 green, 4 yellow, with their colour index.
struct LanternOf {
  engine::Ref<engine::GameObject> Bottle::*object;
  int colour;
};
constexpr LanternOf kLanterns[] = {
    {&Bottle::bottleRed, 1}, {&Bottle::bottleBlue, 0}, {&Bottle::bottleGreen, 3}, {&Bottle::bottleYellow, 2}};

}  // namespace

GameRequest PendingRequest() {
  GameRequest r;
  const GameplayController* c = GameplayController::ins.get();
  engine::Camera* cam = engine::Camera::main();
  if (!c || !cam) return r;
  if (TutorialController::isWaitingSwap && c->swapBubbleArea) {
    const engine::Collider2D* area = c->swapBubbleArea.get();
    const engine::Vector2 off = area->offset();
    const engine::Vector3 centre = const_cast<engine::Collider2D*>(area)->transform()->position();
    const engine::Vector3 p = cam->WorldToScreenPoint({centre.x + off.x, centre.y + off.y, centre.z});
    r = {GameRequest::Kind::Swap, {p.x, p.y}};
    return r;
  }
  const Bottle* bar = Bottle::ins.get();
  if (TutorialController::FillLantern <= 0 || !bar) return r;
  for (int type = 1; type <= 4; ++type) {
    const LanternOf& l = kLanterns[type - 1];
    const engine::GameObject* lantern = (bar->*(l.object)).get();
    if (!lantern || !lantern->activeInHierarchy() || bar->Fill(l.colour) < 0.999f || !bar->CheckValid(type)) continue;
    const engine::Button* button = lantern->GetComponent<engine::Button>();
    engine::Vector2 at;
    if (!button || !button->ScreenPoint(at)) continue;
    r = {GameRequest::Kind::Lantern, at};
    return r;
  }
  return r;
}

}  // namespace autoplay
