/*
 * Draws skid marks as one mesh over a ring of sections that overwrites its oldest entries. Each
 * point passes back the slot it got last time, and AddSkidMark joins the new section to that slot
 * with a quad. Slot k owns vertices 4k to 4k+3 and triangle indices 6k to 6k+5. Changes gather in
 * meshClass and LateUpdate uploads them once a frame, however many points wrote. Init has to build
 * the ring before any section is accepted.
 */
#include "toolkit/effects/skidmark.h"

#include <algorithm>
#include <string>

#include "core/utilities.h"
#include "engine/log.h"

namespace rEri {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Copies the settings only. The ring, the serials and the mesh belong to one object, and the copy
// builds its own in Init; a shared mesh would be destroyed by whichever object released it first.
MnSkidmark::MnSkidmark(const MnSkidmark& o)
    : SingletonM(o),
      meshFilter(o.meshFilter),
      meshRenderer(o.meshRenderer),
      maxSection(o.maxSection),
      width(o.width),
      offsetY(o.offsetY),
      distanceMinSqr(o.distanceMinSqr) {}

void MnSkidmark::Started() { Init(); }

// Can run again: it drops the old mesh and ring first. nextSerial_ is not reset, so a serial
// remembered from the old ring cannot match a section of the new one.
void MnSkidmark::Init() {
  ReleaseMesh();
  indexSection = 0;
  updated = false;
  section.clear();
  serials_.clear();
  meshClass = MeshClass{};
  if (maxSection < 1) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Init:maxSection " + std::to_string(maxSection) +
                                  " is not a ring; no marks are drawn",
                              this);
    return;
  }
  const auto n = static_cast<std::size_t>(maxSection);
  section.assign(n, Section{});
  serials_.assign(n, 0);
  mesh = engine::New<engine::Mesh>();
  mesh->MarkDynamic();
  if (meshFilter) meshFilter->sharedMesh(mesh);
  meshClass.vertices.assign(4 * n, Vector3());
  meshClass.normals.assign(4 * n, Vector3());
  meshClass.tangents.assign(4 * n, Vector4());
  meshClass.colors32.assign(4 * n, Color32(255, 255, 255, 255));
  meshClass.uv.assign(4 * n, Vector2());
  // All-zero indices make triangles without area, so a slot draws nothing until its quad is
  // written.
  meshClass.triangles.assign(6 * n, 0);
}

// Gives 0 for a slot outside the ring or not written since Init, which includes the -1 of a point
// without a mark.
std::uint64_t MnSkidmark::SerialAt(int slot) const {
  return slot >= 0 && static_cast<std::size_t>(slot) < serials_.size() ? serials_[static_cast<std::size_t>(slot)] : 0;
}

int MnSkidmark::AddSkidMark(const Vector3& pos, const Vector3& normal, float intensity, int indexLast) {
  if (intensity > 1) intensity = 1;
  // Written as a negation so that NaN is refused too. The -1 ends the mark, and the point's next
  // section begins a new one.
  if (!(intensity > 0)) return -1;
  if (section.empty()) {
    if (!warnedNoRing_)
      engine::Debug::LogWarning(detail::ObjectName(this) + ":AddSkidMark:no ring yet; the section is dropped", this);
    warnedNoRing_ = true;
    return -1;
  }
  const int size = static_cast<int>(section.size());
  if (indexLast < -1 || indexLast >= size) indexLast = -1;  // not a slot of this ring
  // Too close to the last section: the same slot is returned and nothing is written, so a point
  // that hardly moves does not use up the ring.
  if (indexLast != -1 && (pos - section[static_cast<std::size_t>(indexLast)].pos).sqrMagnitude() < distanceMinSqr)
    return indexLast;
  // The slot about to be overwritten cannot be the previous point of the new one.
  if (indexLast == indexSection) indexLast = -1;

  const int k = indexSection;
  // The slot is reused without clearing. The first section of a mark keeps older edges until its
  // second point gives a direction and sets them; no quad reads them before that.
  Section& current = section[static_cast<std::size_t>(k)];
  current.pos = pos + normal * offsetY;
  current.normal = normal;
  // Becomes the alpha of the vertices: 0.5 gives 127.
  current.intensity = static_cast<std::uint8_t>(intensity * 255.0f);
  current.lastIndex = indexLast;
  if (indexLast != -1) {
    Section& last = section[static_cast<std::size_t>(indexLast)];
    const Vector3 dir = current.pos - last.pos;
    // Perpendicular to both the travel and the surface normal, so the edges lie half a width to
    // either side of the path.
    const Vector3 side = Vector3::Cross(dir, normal).normalized();
    const Vector3 half = side * (width * 0.5f);
    current.posL = current.pos + half;
    current.posR = current.pos - half;
    current.tangent = Vector4(side.x, side.y, side.z, 1);
    if (last.lastIndex == -1) {
      // The last section began its mark: the first quad has both edges at this point.
      last.tangent = current.tangent;
      last.posL = current.pos + half;
      last.posR = current.pos - half;
    }
  }
  serials_[static_cast<std::size_t>(k)] = ++nextSerial_;
  // Reads indexSection as the slot just filled, so it must run before the index moves on.
  UpdateSkidmarksMesh();
  indexSection = (indexSection + 1) % size;
  return k;
}

void MnSkidmark::UpdateSkidmarksMesh() {
  if (indexSection < 0 || static_cast<std::size_t>(indexSection) >= section.size()) return;
  const auto k = static_cast<std::size_t>(indexSection);
  const Section& current = section[k];
  if (current.lastIndex < 0 || static_cast<std::size_t>(current.lastIndex) >= section.size()) {
    // A mark begins here: the quad an older section left in this slot goes, so the mesh shows
    // only what the ring holds.
    const auto t = meshClass.triangles.begin() + static_cast<std::ptrdiff_t>(6 * k);
    if (std::any_of(t, t + 6, [](int i) { return i != 0; })) {
      std::fill(t, t + 6, 0);
      updated = true;
    }
    return;
  }
  const Section& last = section[static_cast<std::size_t>(current.lastIndex)];
  const std::size_t v = 4 * k;
  // The ends are copied into this slot's own vertices, so overwriting the previous section later
  // does not bend this quad.
  const Section* ends[4] = {&last, &last, &current, &current};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Section& s = *ends[i];
    meshClass.vertices[v + i] = i % 2 == 0 ? s.posL : s.posR;
    meshClass.normals[v + i] = s.normal;
    meshClass.tangents[v + i] = s.tangent;
    meshClass.colors32[v + i] = Color32(255, 255, 255, s.intensity);
    meshClass.uv[v + i] = uvs[i];
  }
  const int b = static_cast<int>(v);
  // For slot 2, b is 8: the triangles are 8, 10, 9 and 10, 11, 9, sharing the edge between 9 and
  // 10.
  const int tri[6] = {b, b + 2, b + 1, b + 2, b + 3, b + 1};
  std::copy(tri, tri + 6, meshClass.triangles.begin() + static_cast<std::ptrdiff_t>(6 * k));
  updated = true;
}

void MnSkidmark::LateUpdate() {
  detail::Guarded(this, "LateUpdate", [&] {
    if (!updated) return;
    updated = false;
    engine::Mesh* m = mesh.get();
    if (!m) return;
    // The arrays are uploaded whole, so the cost follows maxSection and not the number of new
    // sections. Vertices go in before the triangles that index them.
    m->Clear();
    m->SetVertices(meshClass.vertices);
    m->SetNormals(meshClass.normals);
    m->SetTangents(meshClass.tangents);
    m->SetTriangles(meshClass.triangles);
    m->SetColors(meshClass.colors32);
    m->SetUVs(meshClass.uv);
    if (meshFilter) meshFilter->sharedMesh(mesh);
  });
}

void MnSkidmark::OnDestroyed() { ReleaseMesh(); }

// Init created the mesh, so it is destroyed here as well as forgotten.
void MnSkidmark::ReleaseMesh() {
  if (engine::Mesh* m = mesh.get()) engine::Destroy(m);
  mesh.reset();
}

}  // namespace rEri

namespace rEri::ToolSkidmark {

void PointSkidmark::Update() {
  MnSkidmark* mn = MnSkidmark::ins.get();
  engine::Transform* t = trans.get();
  if (!mn || !t) return;
  // Overwritten by the ring since: this point's mark breaks instead of joining another's.
  if (indexLast != -1 && mn->SerialAt(indexLast) != serialLast_) indexLast = -1;
  indexLast = mn->AddSkidMark(ExtSpace::SpacePositionGet(t), t->up(), intensity_, indexLast);
  // Taken after the call so that it belongs to the slot just returned. In a ring of 100, a slot
  // with serial 8 has 108 one lap later, and the mismatch breaks the mark.
  serialLast_ = mn->SerialAt(indexLast);
}

}  // namespace rEri::ToolSkidmark
