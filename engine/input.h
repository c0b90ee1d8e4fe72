#pragma once
// Pointer input as the game reads it: mouse buttons with their down/held/up edges, the mouse
// position, and the touch list with each touch's phase. Whatever produces input (a window back
// end, the automatic player, a test) feeds events between frames or during one; the events take
// effect in the next frame's Input phase, so every component of that frame sees the same state.
// Positions are screen pixels, origin bottom-left. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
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
  // A mouse event has been applied since the last reset (a touch screen never shows one).
  static bool mousePresent();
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
  // The wheel's movement, summed into the next frame's scroll delta.
  static void MouseScroll(Vector2 delta);
  static bool HasPendingEvents();

  // This frame's scroll movement (zero when the wheel did not turn).
  static Vector2 mouseScrollDelta();

  // Named keys ("a", "left", "space", "return", ...: lower-case key names). A frame applies every
  // pending key edge, at most one per key, like the mouse buttons.
  static void KeyEvent(std::string_view key, bool down);
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);

  // Named axes in -1..1. "Horizontal" and "Vertical" read a set controller value when it is not
  // 0, else the arrow and a/d, w/s keys; any other name reads only its set value (0 when unset).
  // A set value holds until it is set again.
  static void SetAxis(std::string_view axis, float value);
  static float GetAxis(std::string_view axis);

  // Run by the engine at the start of each frame's Input phase.
  static void BeginFrame();
  // Clears every state and pending event (the engine's reset calls it).
  static void Reset();
};

// Device sensors. Nothing reads a real accelerometer, gyroscope or microphone: these hold what a
// test (or a future device back end) sets, and read zero otherwise. Input::Reset clears them.
class Sensors {
 public:
  static Vector3 acceleration();
  static void SetAcceleration(Vector3 value);
  // The gyroscope: attitude as Euler angles in degrees, rotation rate in degrees per second.
  static Vector3 gyroAttitude();
  static Vector3 gyroRotationRate();
  static void SetGyro(Vector3 attitude, Vector3 rotationRate);
  // The microphone's latest samples: never filled, so always empty.
  static const std::vector<float>& microphoneSamples();
};

}  // namespace engine
