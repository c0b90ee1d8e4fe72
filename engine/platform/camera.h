#pragma once
// The camera component: projection settings, per-layer cull distances and the conversions
// between world, viewport and screen space.
//
// Spaces: the camera looks along its transform's +z with +x right and +y up (left-handed); its
// placement is the transform's world position and rotation (the object's scale takes no part).
// Viewport space runs from (0, 0) bottom-left to (1, 1) top-right; screen space is the same in
// pixels of engine::Screen. The z of both is the depth: the distance from the camera along its
// forward axis, in world units.
//
// A perspective camera has no image for points at depth 0, nor any camera for a screen of size 0
// (x and y come out infinite or NaN); nothing here clips against the near and far planes.
#include <array>

#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

class Camera : public Component {
 public:
  static constexpr int kLayerCount = 32;

  const char* TypeName() const override { return "Camera"; }

  // The first enabled camera on an active object tagged "MainCamera", in hierarchy order. The
  // answer is kept until a camera is enabled or disabled (a destroyed one is disabled first) or a
  // tag is set, so a destroyed camera is gone at once. Null when there is none.
  static Camera* main();

  bool orthographic() const { return orthographic_; }
  void orthographic(bool v) { orthographic_ = v; }
  // Half of the view's height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void orthographicSize(float v) { orthographicSize_ = v; }
  // Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void fieldOfView(float v) { fieldOfView_ = v; }
  float nearClipPlane() const { return nearClipPlane_; }
  void nearClipPlane(float v) { nearClipPlane_ = v; }
  float farClipPlane() const { return farClipPlane_; }
  void farClipPlane(float v) { farClipPlane_ = v; }

  // Per layer: the distance beyond which objects of the layer are culled; 0 uses the far plane.
  const std::array<float, kLayerCount>& layerCullDistances() const { return layerCullDistances_; }
  void layerCullDistances(const std::array<float, kLayerCount>& v) { layerCullDistances_ = v; }
  // Cull by the distance from the camera (true) rather than by the depth (false).
  bool layerCullSpherical() const { return layerCullSpherical_; }
  void layerCullSpherical(bool v) { layerCullSpherical_ = v; }

  // Screen width over height, read from engine::Screen on each call.
  float aspect() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  std::array<float, kLayerCount> layerCullDistances_{};
  bool layerCullSpherical_ = false;
};

}  // namespace engine
