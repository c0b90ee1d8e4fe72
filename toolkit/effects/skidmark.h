#pragma once
// Tyre marks: marking points add sections to one ring shared by the scene's skid-mark manager,
// which turns each new section and the one before it into a quad of one dynamic mesh and uploads
// the mesh at most once a frame. A mark's intensity is the alpha of its vertex colours.
//
// A point whose last section was overwritten by the ring meanwhile (others filled it) starts a
// new mark rather than joining another point's section.
#include <cstdint>
#include <vector>

#include "core/base.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/mesh.h"
#include "engine/scene.h"

namespace rEri {

class MnSkidmark : public SingletonM<MnSkidmark> {
 public:
  // One point of a mark.
  struct Section {
    engine::Vector3 pos;  // lifted along the normal
    engine::Vector3 normal;
    engine::Vector4 tangent;
    engine::Vector3 posL, posR;  // the mark's edges
    std::uint8_t intensity = 0;
    int lastIndex = 0;  // the previous section of the same mark, -1 for none
  };
  // The mesh's arrays: quad k owns vertices 4k..4k+3 and triangle entries 6k..6k+5.
  struct MeshClass {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Color32> colors32;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
  };

  MnSkidmark() = default;
  // Settings only: the copy builds its own ring and mesh when it starts.
  MnSkidmark(const MnSkidmark& o);
  const char* TypeName() const override { return "MnSkidmark"; }

  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::Mesh> mesh;
  engine::Ref<engine::MeshRenderer> meshRenderer;  // not read
  int maxSection = 1024;
  float width = 0.35f;
  float offsetY = 0.02f;
  float distanceMinSqr = 0.01f;
  int indexSection = 0;
  std::vector<Section> section;
  MeshClass meshClass;
  bool updated = false;
  bool haveSetBounds = false;  // not read

  // Builds the ring and the mesh; runs when the component starts.
  void Init() override;
  // Adds a section and returns its slot: -1 when the intensity is 0 or below (the mark breaks),
  // `indexLast` itself when the point is too close to its last section.
  int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity, int indexLast);
  // Writes the quad of the section at indexSection.
  void UpdateSkidmarksMesh();

  // What a point needs to tell whether its last section is still in the ring: each section added
  // takes a new serial.
  std::uint64_t SerialAt(int slot) const;

 protected:
  void Started() override;
  void LateUpdate() override;
  void OnDestroyed() override;

 private:
  void ReleaseMesh();
  std::vector<std::uint64_t> serials_;  // by slot
  std::uint64_t nextSerial_ = 0;
  bool warnedNoRing_ = false;
};

}  // namespace rEri

namespace rEri::ToolSkidmark {

class PointSkidmark : public BaseM {
 public:
  PointSkidmark() = default;
  PointSkidmark(const PointSkidmark&) = default;
  const char* TypeName() const override { return "PointSkidmark"; }

  engine::Ref<engine::Transform> trans;
  int indexLast = -1;

  float Intensity() const { return intensity_; }
  void Intensity(float v) { intensity_ = v; }

 protected:
  void OnEnable() override { indexLast = -1; }
  void Update() override;

 private:
  float intensity_ = 0;
  std::uint64_t serialLast_ = 0;
};

}  // namespace rEri::ToolSkidmark
