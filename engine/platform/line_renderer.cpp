/*
 * Holds the points of a line in a resizable list and checks each index before using it.
 */
#include "engine/platform/line_renderer.h"

#include <string>

#include "engine/log.h"

namespace engine {

void LineRenderer::positionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer:SetPosition:IndexOutOfRange:" + std::to_string(index) + "/" +
                    std::to_string(positionCount()),
                    this);
    return;
  }
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition this logs nothing, so the origin returned for a bad index looks the same as
  // a point that lies there.
  if (index < 0 || index >= positionCount()) return {0, 0, 0};
  return positions_[static_cast<std::size_t>(index)];
}

}  // namespace engine
