#include "engine/platform/camera.h"

#include <cmath>

#include "engine/platform/device.h"

namespace engine {

namespace {

// Half extents of the view at `depth`: for orthographic cameras the same at every depth.
Vector2 HalfExtents(const Camera& c, float depth) {
  const float aspect = c.aspect();
  if (c.orthographic()) return {c.orthographicSize() * aspect, c.orthographicSize()};
  const float halfHeight = depth * std::tan(c.fieldOfView() * 0.5f * Mathf::Deg2Rad);
  return {halfHeight * aspect, halfHeight};
}

}  // namespace

namespace {

// The last answer of Camera::main and what it depended on: a game frame asks for it many times,
// and the search walks every object.
struct MainCamera {
  Ref<Camera> camera;
  bool valid = false;
  std::uint64_t cameraChanges = 0;
  std::uint64_t tagChanges = 0;
};
MainCamera g_main;
std::uint64_t g_cameraChanges = 0;

}  // namespace

Camera* Camera::main() {
  if (g_main.valid && g_main.cameraChanges == g_cameraChanges && g_main.tagChanges == GameObject::TagChanges()) {
    Camera* c = g_main.camera.get();
    // A kept null stands; a kept camera only while it is still live and enabled.
    if (g_main.camera.IsNone() || (c && c->isActiveAndEnabled())) return c;
  }
  Camera* found = nullptr;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
    for (Camera* c : go->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) {
        found = c;
        break;
      }
    if (found) break;
  }
  g_main = {Ref<Camera>(found), true, g_cameraChanges, GameObject::TagChanges()};
  return found;
}

void Camera::OnEnable() { ++g_cameraChanges; }
void Camera::OnDisable() { ++g_cameraChanges; }

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform* t = transform();
  const Vector3 v = Quaternion::Inverse(t->rotation()) * (world - t->position());
  const Vector2 half = HalfExtents(*this, v.z);
  return {0.5f + v.x / (2.0f * half.x), 0.5f + v.y / (2.0f * half.y), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform* t = transform();
  const Vector2 half = HalfExtents(*this, viewport.z);
  const Vector3 v{(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z};
  return t->position() + t->rotation() * v;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()), screen.z});
}

}  // namespace engine
