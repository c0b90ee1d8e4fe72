#pragma once
// Meshes built by code: vertices with normals, tangents, colours and texture coordinates, and
// triangles as index triples. A dynamic mesh is rewritten in place each frame it changes; every
// array keeps its storage across Clear and the setters, so rewriting a mesh of the same size
// allocates nothing. The mesh filter shows a mesh on its object; the mesh renderer draws it there
// (the window fills each triangle with its vertex colours, alpha included).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

class Material;

class Mesh : public Object {
 public:
  const char* TypeName() const override { return "Mesh"; }

  // A hint that the mesh is rewritten often; it changes nothing here.
  void MarkDynamic() { dynamic_ = true; }
  bool dynamic() const { return dynamic_; }

  // Empties every array, keeping their storage.
  void Clear();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color32>& colors32() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }

  // Setting the vertices empties the other arrays that no longer fit them (per-vertex arrays of
  // another length, triangles naming a vertex past the end). The other per-vertex arrays must
  // match the vertex count (or be empty): one that does not is refused with a warning, as are
  // triangles that are not whole triples or name a vertex that is not there.
  void SetVertices(std::span<const Vector3> v);
  void SetNormals(std::span<const Vector3> n);
  void SetTangents(std::span<const Vector4> t);
  void SetColors(std::span<const Color32> c);
  void SetUVs(std::span<const Vector2> uv);
  void SetTriangles(std::span<const int> indices);

  // Grows with every change: what reads the mesh can tell whether it changed since it last looked.
  std::uint64_t version() const { return version_; }

 private:
  template <class T>
  bool SetPerVertex(std::vector<T>& into, std::span<const T> from, const char* what);
  bool dynamic_ = false;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color32> colors_;
  std::vector<Vector2> uv_;
  std::vector<int> triangles_;
  std::uint64_t version_ = 0;
};

// The mesh an object shows.
class MeshFilter : public Component {
 public:
  const char* TypeName() const override { return "MeshFilter"; }
  // Reads none once the mesh is destroyed.
  Mesh* sharedMesh() const { return mesh_.get(); }
  void sharedMesh(const Ref<Mesh>& m) { mesh_ = m; }

 private:
  Ref<Mesh> mesh_;
};

// Draws the mesh of the object's filter, in the object's frame, among the scene's sprites by
// sorting order.
class MeshRenderer : public Component {
 public:
  const char* TypeName() const override { return "MeshRenderer"; }
  Ref<Material> material;
  int sortingOrder = 0;
};

}  // namespace engine
