#pragma once
// Keeps a line drawn through a list of nodes: each frame, point i of the line is the world
// position of node i.
#include <vector>

#include "core/base.h"
#include "engine/platform/line_renderer.h"
#include "engine/scene.h"

class LinePointSync : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "LinePointSync"; }

  engine::Ref<engine::LineRenderer> lineRenderer;       // scene data
  std::vector<engine::Ref<engine::Transform>> points;  // scene data

  void Update() override;
};
