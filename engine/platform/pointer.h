#pragma once
// One pointer event as the UI layer reports it: a plain record, filled by whoever raises it.
#include "engine/platform/camera.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct PointerEventData {
  enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // movement since the previous event of this pointer
  Vector2 scrollDelta;
  Vector2 pressPosition;  // where the press began
  Ref<Camera> pressEventCamera;
  int clickCount = 0;
  InputButton button = InputButton::Left;
};

}  // namespace engine
