#pragma once
// The window tests' scene: 540 x 960 output through an orthographic main camera of half-height 5,
// so 96 pixels per world unit with the world origin at (270, 480); and named sprites.
#include "engine/platform/camera.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "support/main_camera.h"

namespace engine::sdl::testing {

inline constexpr float kPpu = 96;

inline void MakeMainCamera() { test_support::MakeMainCamera(); }

inline Ref<Sprite> Named(const char* name) {
  Sprite* s = New<Sprite>();
  s->name(name);
  return s;
}

}  // namespace engine::sdl::testing
