#pragma once
// Pointer input as the game reads it: mouse buttons with their down/held/up edges, the mouse
// position, and the touch list with each touch's phase. Whatever produces input (a window back
// end, the automatic player, a test) feeds events between frames or during one; the events take
// effect in the next frame's Input phase, so every component of that frame sees the same state.
// Positions are screen pixels, origin bottom-left. Main thread only.
#include <cstddef>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;

  // This frame's state.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  // Out of range gives a cancelled touch at (0, 0).
  static Touch GetTouch(int index);

  // Feeding. A frame applies every pending move, and at most one press or release of each button
  // (a later edge of the same button waits for the next frame, so a press and a release fed
  // together still show as two frames' edges).
  static void MouseMove(Vector2 screen);
  static void MouseDown(int button, Vector2 screen);
  static void MouseUp(int button, Vector2 screen);
  // A touch event of one finger: Began adds it, Moved moves it, Ended and Canceled end it (it
  // is listed with that phase for one frame).
  static void TouchEvent(int fingerId, TouchPhase phase, Vector2 screen);
  static bool HasPendingEvents();

  // Run by the engine at the start of each frame's Input phase.
  static void BeginFrame();
  // Clears every state and pending event (the engine's reset calls it).
  static void Reset();
};

}  // namespace engine
