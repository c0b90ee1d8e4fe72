#pragma once
// The tests' main camera: orthographic, half-height 5, at z -10 looking at the origin.
#include "engine/platform/camera.h"
#include "engine/scene.h"

namespace test_support {

inline engine::Camera* MakeMainCamera() {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->tag("MainCamera");
  cam->transform()->position({0, 0, -10});
  auto* c = cam->AddComponent<engine::Camera>();
  c->orthographic(true);
  c->orthographicSize(5);
  return c;
}

}  // namespace test_support
