#pragma once
// The line renderer: a polyline through a list of world points. The rendering back end draws it
// from these settings; tests read the points.
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

class LineRenderer : public Component {
 public:
  const char* TypeName() const override { return "LineRenderer"; }

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Negative counts read as zero; new points start at the origin.
  void positionCount(int count);
  // An index outside the line is reported and changes nothing.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  const std::vector<Vector3>& positions() const { return positions_; }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
