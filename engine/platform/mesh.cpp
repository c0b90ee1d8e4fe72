/*
 * Fills a mesh's arrays and keeps them consistent: a per-vertex array is either empty or as long
 * as the vertices, and triangles name only existing vertices. Set the vertices first, since the
 * other setters check against the current count. A refused call leaves both the old data and the
 * version alone.
 */
#include "engine/platform/mesh.h"

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv_.clear();
  triangles_.clear();
  ++version_;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
  vertices_.assign(v.begin(), v.end());
  const std::size_t n = vertices_.size();
  // Only the length is compared: 4 new vertices over 4 keep the old normals, 5 drop them.
  auto fit = [n](auto& a) {
    if (a.size() != n) a.clear();
  };
  fit(normals_);
  fit(tangents_);
  fit(colors_);
  fit(uv_);
  // One bad index drops the whole list: cutting 4 vertices to 3 empties 0,1,2,0,2,3 because of the
  // 3.
  if (std::any_of(triangles_.begin(), triangles_.end(), [n](int i) { return static_cast<std::size_t>(i) >= n; }))
    triangles_.clear();
  ++version_;
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& into, std::span<const T> from, const char* what) {
  // An empty span passes at any vertex count and removes the array.
  if (!from.empty() && from.size() != vertices_.size()) {
    Debug::LogWarning(std::string("Mesh:") + what + ":" + std::to_string(from.size()) + " entries for " +
                          std::to_string(vertices_.size()) + " vertices, refused",
                      this);
    return false;
  }
  into.assign(from.begin(), from.end());
  // Equal data still counts as a change.
  ++version_;
  return true;
}

void Mesh::SetNormals(std::span<const Vector3> n) { SetPerVertex(normals_, n, "SetNormals"); }
void Mesh::SetTangents(std::span<const Vector4> t) { SetPerVertex(tangents_, t, "SetTangents"); }
void Mesh::SetColors(std::span<const Color32> c) { SetPerVertex(colors_, c, "SetColors"); }
void Mesh::SetUVs(std::span<const Vector2> uv) { SetPerVertex(uv_, uv, "SetUVs"); }

void Mesh::SetTriangles(std::span<const int> indices) {
  const std::size_t n = vertices_.size();
  const bool inRange = std::all_of(indices.begin(), indices.end(),
                                   [n](int i) { return i >= 0 && static_cast<std::size_t>(i) < n; });
  // No indices at all pass both tests and remove the triangles.
  if (indices.size() % 3 != 0 || !inRange) {
    Debug::LogWarning("Mesh:SetTriangles:" + std::to_string(indices.size()) + " indices for " + std::to_string(n) +
                          " vertices are not whole triangles of those vertices, refused",
                      this);
    return;
  }
  triangles_.assign(indices.begin(), indices.end());
  ++version_;
}

}  // namespace engine
