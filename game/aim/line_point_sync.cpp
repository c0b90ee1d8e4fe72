#include "game/aim/line_point_sync.h"

void LinePointSync::Update() {
  if (!lineRenderer) return;
  // The line has one point per node; a node that is gone keeps its point where it was.
  const int count = static_cast<int>(points.size());
  if (lineRenderer->positionCount() != count) lineRenderer->positionCount(count);
  for (int i = 0; i < count; ++i) {
    if (points[static_cast<std::size_t>(i)]) lineRenderer->SetPosition(i, points[static_cast<std::size_t>(i)]->position());
  }
}
