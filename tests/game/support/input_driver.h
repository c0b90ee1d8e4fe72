#pragma once
// Pointer input at world points: each point goes through the main camera to the screen and is
// fed to engine::Input, so the game reads it back the way it reads a real pointer. The events
// take effect in the next frame.
//
//   input_driver::Press(aim);      // mouse button 0 down at a world point
//   rig.Step();
//   input_driver::Release(aim);
#include "engine/input.h"
#include "engine/math.h"

namespace input_driver {

// The screen point of a world point through the main camera ((0, 0) without one).
engine::Vector2 ScreenPoint(engine::Vector3 world);

// Mouse button 0.
void Press(engine::Vector3 world);
void MoveTo(engine::Vector3 world);
void Release(engine::Vector3 world);

// One finger's event.
void Touch(int fingerId, engine::TouchPhase phase, engine::Vector3 world);

}  // namespace input_driver
