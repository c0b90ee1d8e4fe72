#pragma once
// Per-layer cull distances of a camera, set by the designer one layer at a time.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/platform/camera.h"

namespace rEri::yNew {

class CameraLayerCullDistances : public BaseWork {
 public:
  const char* TypeName() const override { return "CameraLayerCullDistances"; }

  struct LayerCullInfo {
    std::string layerName;
    float farClipPlane = 0;  // the layer's cull distance
    bool showGizmo = false;
    engine::Color gizmoColor = engine::Color::white;
  };

  engine::Ref<engine::Camera> targetCamera;  // scene data
  bool layerCullSpherical = false;
  std::vector<LayerCullInfo> layerCullInfos = std::vector<LayerCullInfo>(engine::Camera::kLayerCount);

  void Start() override { SetupDistance(); }
  void OnValidated() override { SetupDistance(); }
  void Setup() { SetupDistance(); }
  void SetupDistance();
  void SetupName() {}
};

}  // namespace rEri::yNew
