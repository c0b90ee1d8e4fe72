#include "game/effect/camera_layer_cull_distances.h"

#include <algorithm>
#include <array>

namespace rEri::yNew {

void CameraLayerCullDistances::SetupDistance() {
  engine::Camera* camera = targetCamera.get();
  if (!camera) return;
  // The camera holds one distance per engine layer; entries beyond the list keep 0.
  std::array<float, engine::Camera::kLayerCount> distances{};
  const std::size_t n = std::min(layerCullInfos.size(), distances.size());
  for (std::size_t i = 0; i < n; ++i) {
    float d = layerCullInfos[i].farClipPlane;
    // Left at 0 (or below the near plane), a layer is culled just beyond the near plane.
    if (d < camera->nearClipPlane()) d = camera->nearClipPlane() + 0.01f;
    else if (d > camera->farClipPlane()) d = camera->farClipPlane();
    distances[i] = d;
  }
  camera->layerCullSpherical(layerCullSpherical);
  camera->layerCullDistances(distances);
}

}  // namespace rEri::yNew
