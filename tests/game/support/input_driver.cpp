/*
 * Projects each world point when the call is made, so moving the camera afterwards does not shift
 * an event already sent.
 */
#include "game/support/input_driver.h"

#include "engine/platform/camera.h"

namespace input_driver {

engine::Vector2 ScreenPoint(engine::Vector3 world) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return {0, 0};
  const engine::Vector3 s = camera->WorldToScreenPoint(world);
  // Depth is dropped: points along one line of sight give the same pointer position.
  return {s.x, s.y};
}

void Press(engine::Vector3 world) { engine::Input::MouseDown(0, ScreenPoint(world)); }
void MoveTo(engine::Vector3 world) { engine::Input::MouseMove(ScreenPoint(world)); }
void Release(engine::Vector3 world) { engine::Input::MouseUp(0, ScreenPoint(world)); }

void Touch(int fingerId, engine::TouchPhase phase, engine::Vector3 world) {
  engine::Input::TouchEvent(fingerId, phase, ScreenPoint(world));
}

}  // namespace input_driver
