#include "engine/sdl/input_map.h"

#include <SDL2/SDL_touch.h>

#include "engine/input.h"

namespace engine::sdl {

namespace {

// SDL numbers the buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int EngineButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

Vector2 ToScreen(const Viewport& v, float x, float y) {
  const float sx = v.windowWidth > 0 ? static_cast<float>(v.drawWidth) / static_cast<float>(v.windowWidth) : 1.0f;
  const float sy = v.windowHeight > 0 ? static_cast<float>(v.drawHeight) / static_cast<float>(v.windowHeight) : 1.0f;
  return {x * sx, static_cast<float>(v.drawHeight) - y * sy};
}

bool FeedPointer(const SDL_Event& e, const Viewport& v) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Input::MouseMove(ToScreen(v, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const int button = EngineButton(e.button.button);
      if (button < 0) return true;
      const Vector2 at = ToScreen(v, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::MouseDown(button, at);
      else
        Input::MouseUp(button, at);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are 0..1 across the window.
      const Vector2 at{e.tfinger.x * static_cast<float>(v.drawWidth),
                       (1 - e.tfinger.y) * static_cast<float>(v.drawHeight)};
      const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
      Input::TouchEvent(static_cast<int>(e.tfinger.fingerId), phase, at);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine::sdl
