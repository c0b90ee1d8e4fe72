#pragma once
// The window's pointer events as engine input: mouse buttons and motion, and touches, in output
// pixels with the origin at the bottom-left (engine::Screen space), scaled from window points to
// the drawable's pixels on HiDPI screens.
#include <SDL2/SDL_events.h>

#include <string>

#include "engine/math.h"

namespace engine::sdl {

struct Viewport {
  int windowWidth = 1;  // window points
  int windowHeight = 1;
  int drawWidth = 1;  // output pixels
  int drawHeight = 1;
};

// A window point (origin top-left) in engine screen pixels.
Vector2 ToScreen(const Viewport& v, float x, float y);

// Feeds a mouse or touch event to engine::Input; true when it was one. Mouse events that SDL
// makes up from touches are dropped, as the touch itself is fed.
bool FeedPointer(const SDL_Event& e, const Viewport& v);

// The engine's name of a key: SDL's key name in lower case ("a", "left", "space", "return").
std::string KeyName(SDL_Keycode key);

// Feeds key edges (repeats dropped), the wheel as scroll, and game-controller axes: the left
// stick as "Horizontal" and "Vertical" (up positive), the right stick as "Horizontal2" and
// "Vertical2", in -1..1. Opens controllers as they are added. True when the event was one.
bool FeedKeysAndAxes(const SDL_Event& e);

}  // namespace engine::sdl
