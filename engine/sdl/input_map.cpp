/*
 * Translates SDL events, one at a time, into engine::Input calls. FeedPointer takes mouse and
 * touch events and places them through a Viewport; FeedKeysAndAxes takes keys, the wheel and
 * controllers. Window::PumpEvents tries them in that order and stops at the first true, so a false
 * result leaves the event to the code after it.
 */
#include "engine/sdl/input_map.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <cctype>

#include "engine/input.h"

namespace engine::sdl {

namespace {

// SDL numbers the buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
int EngineButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Other buttons give -1, which FeedPointer swallows without feeding anything.
    default: return -1;
  }
}

}  // namespace

Vector2 ToScreen(const Viewport& v, float x, float y) {
  const float sx = v.windowWidth > 0 ? static_cast<float>(v.drawWidth) / static_cast<float>(v.windowWidth) : 1.0f;
  const float sy = v.windowHeight > 0 ? static_cast<float>(v.drawHeight) / static_cast<float>(v.windowHeight) : 1.0f;
  // Scaling comes before the flip, as drawHeight is in output pixels: in an 800x600 window drawn
  // at 1600x1200, (100, 50) becomes (200, 1100).
  return {x * sx, static_cast<float>(v.drawHeight) - y * sy};
}

bool FeedPointer(const SDL_Event& e, const Viewport& v) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // True even though nothing is fed, so the dropped event goes no further.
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

std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
  // of a non-ASCII key name can be.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool FeedKeysAndAxes(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat == 0) Input::KeyEvent(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEWHEEL: {
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::MouseScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      return false;  // the window counts the wheel's clicks too
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index; in the removed event below it is an instance id, hence the
      // lookup there.
      SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // The stick's range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
      const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: Input::SetAxis("Horizontal", v); break;
        // SDL counts a stick pushed down as positive, so both vertical axes are negated.
        case SDL_CONTROLLER_AXIS_LEFTY: Input::SetAxis("Vertical", -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: Input::SetAxis("Horizontal2", v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: Input::SetAxis("Vertical2", -v); break;
        default: break;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine::sdl
