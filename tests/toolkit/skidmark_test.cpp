// The skid ring: sections, quads, wrap-around and fading, and the marking points that feed it
// frame by frame.
#include "toolkit/effects/skidmark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/mesh.h"
#include "engine/scene.h"
#include "toolkit/effects/tween_skid_intensity.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::Vector3;
using rEri::MnSkidmark;
using rEri::ToolSkidmark::PointSkidmark;

constexpr float kDt = 1.0f / 60;

class SkidmarkTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  // A manager with its mesh filter and renderer, started.
  static MnSkidmark* Manager(int maxSection) {
    GameObject* go = GameObject::Create("Skidmarks");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    auto* mn = go->AddComponent<MnSkidmark>();
    mn->meshFilter = filter;
    mn->maxSection = maxSection;
    engine::Engine::Step(kDt);  // its first frame starts it
    return mn;
  }

  static PointSkidmark* Point(const char* name, const Vector3& at, float intensity = 1) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* p = go->AddComponent<PointSkidmark>();
    p->trans = go->transform();
    p->Intensity(intensity);
    return p;
  }
};

// The quads of the triangles in use, as the slots they belong to.
std::vector<int> QuadsShown(const engine::Mesh& m) {
  std::vector<int> slots;
  const std::vector<int>& t = m.triangles();
  for (std::size_t k = 0; 6 * k + 5 < t.size(); ++k)
    if (t[6 * k] != t[6 * k + 1]) slots.push_back(static_cast<int>(k));
  return slots;
}

enum class Quad { None, Flat, Long };

TEST_F(SkidmarkTest, TheRingWrapsOverwritesAndFadesByIntensity) {
  MnSkidmark* mn = Manager(4);
  mn->width = 1;
  mn->offsetY = 0;
  constexpr int kPrev = -2;  // the slot the step before returned
  struct Step {
    float z;
    float intensity;
    int last;
    int slot;  // returned
    Quad quad;  // of the returned slot
    float zFrom = 0, zTo = 0;
    std::uint8_t alphaFrom = 0, alphaTo = 0;
  };
  const Step steps[] = {
      {0, 1, -1, 0, Quad::None},                   // a mark begins: no quad
      {0.05f, 1, kPrev, 0, Quad::None},            // closer than 0.1: the same slot, nothing added
      {1, 0.5f, kPrev, 1, Quad::Flat, 1, 1, 255, 127},  // the second point: both edges across it
      {2, 2, kPrev, 2, Quad::Long, 1, 2, 127, 255},     // the third: the first quad with length
      {3, 0, kPrev, -1, Quad::None},               // no intensity: the mark breaks
      {4, -1, -1, -1, Quad::None},
      {4, 1, -1, 3, Quad::None},
      {5, 1, 3, 0, Quad::Flat, 5, 5, 255, 255},    // slot 0 again, its old quad replaced
      {6, 0.25f, kPrev, 1, Quad::Long, 5, 6, 255, 63},
      {7, 1, -1, 2, Quad::None},                   // a mark begins over the quad of step 4: it goes
      {8, 1, 3, 3, Quad::None},                    // slot 3 is the one being overwritten: a new mark
  };
  int prev = -1;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    const std::string what = "step " + std::to_string(i + 1);
    const int last = s.last == kPrev ? prev : s.last;
    prev = mn->AddSkidMark({0, 0, s.z}, {0, 1, 0}, s.intensity, last);
    ASSERT_EQ(prev, s.slot) << what;
    if (s.slot < 0) continue;
    const auto k = static_cast<std::size_t>(s.slot);
    const auto& m = mn->meshClass;
    const int b = 4 * s.slot;
    const std::vector<int> tri(m.triangles.begin() + static_cast<long>(6 * k), m.triangles.begin() + static_cast<long>(6 * k + 6));
    if (s.quad == Quad::None) {
      EXPECT_EQ(tri, std::vector<int>(6, 0)) << what;
      continue;
    }
    EXPECT_EQ(tri, (std::vector<int>{b, b + 2, b + 1, b + 2, b + 3, b + 1})) << what;
    // Moving along +z with the normal up, the left edge lies at -x.
    const float zs[4] = {s.zFrom, s.zFrom, s.zTo, s.zTo};
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    const std::uint8_t alphas[4] = {s.alphaFrom, s.alphaFrom, s.alphaTo, s.alphaTo};
    for (std::size_t v = 0; v < 4; ++v) {
      const Vector3 p = m.vertices[4 * k + v];
      EXPECT_NEAR(p.x, xs[v], 1e-5f) << what << " vertex " << v;
      EXPECT_NEAR(p.z, zs[v], 1e-5f) << what << " vertex " << v;
      EXPECT_EQ(m.colors32[4 * k + v], Color32(255, 255, 255, alphas[v])) << what << " vertex " << v;
    }
    EXPECT_EQ(m.uv[4 * k + 3], engine::Vector2(1, 1)) << what;
  }
  EXPECT_EQ(mn->indexSection, 0);
}

TEST_F(SkidmarkTest, TheFullRingWrapsToSlotZeroAndMarksAreLifted) {
  MnSkidmark* mn = Manager(1024);
  int slot = -1;
  for (int i = 0; i < 1024; ++i) slot = mn->AddSkidMark({0, 0, static_cast<float>(i)}, {0, 1, 0}, 1, slot);
  EXPECT_EQ(slot, 1023);
  EXPECT_EQ(mn->AddSkidMark({0, 0, 1024}, {0, 1, 0}, 1, slot), 0);
  EXPECT_NEAR(mn->section[0].pos.y, 0.02f, 1e-6f) << "lifted along the normal by offsetY";
  EXPECT_NEAR(mn->meshClass.vertices[2].x, -0.175f, 1e-5f) << "half the default width";
}

// Each frame every point adds a section; the mesh is uploaded in the same frame, and only when
// something changed.
TEST_F(SkidmarkTest, PointsDrawMarksFrameByFrame) {
  MnSkidmark* mn = Manager(64);
  PointSkidmark* p = Point("wheel", {0, 0, 0});
  engine::Mesh* mesh = mn->meshFilter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh, mn->mesh.get());
  for (int i = 1; i <= 4; ++i) {
    p->transform()->position({0, 0, 0.5f * static_cast<float>(i - 1)});
    engine::Engine::Step(kDt);
  }
  EXPECT_EQ(QuadsShown(*mesh), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(mesh->colors32()[12].a, 255);

  const auto still = mesh->version();
  engine::Engine::Step(kDt);
  EXPECT_EQ(mesh->version(), still) << "a point standing still changes nothing";

  // Reactivated, the point begins a new mark; fading, its intensity reaches the alpha.
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  p->Intensity(0.5f);
  p->transform()->position({0, 0, 5});
  engine::Engine::Step(kDt);
  EXPECT_EQ(QuadsShown(*mesh), (std::vector<int>{1, 2, 3})) << "no quad joins the two marks";
  p->transform()->position({0, 0, 6});
  engine::Engine::Step(kDt);
  EXPECT_EQ(QuadsShown(*mesh), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(mesh->colors32()[4 * 5 + 3].a, 127);
}

// A point that stands still while others fill the ring has lost its last section: it begins a
// new mark where it stands instead of joining the section that took the slot.
TEST_F(SkidmarkTest, APointWhoseLastSectionWasOverwrittenStartsANewMark) {
  MnSkidmark* mn = Manager(4);
  Point("parked", {10, 0, 0});
  PointSkidmark* moving = Point("moving", {0, 0, 0});
  for (int i = 0; i < 12; ++i) {
    moving->transform()->position({0, 0, static_cast<float>(i)});
    engine::Engine::Step(kDt);
    const auto& v = mn->meshClass.vertices;
    for (int k : QuadsShown(*mn->mesh)) {
      const auto q = static_cast<std::size_t>(4 * k);
      const bool parked = std::fabs(v[q].x - 10) < 1 || std::fabs(v[q + 2].x - 10) < 1;
      const bool road = std::fabs(v[q].x) < 1 || std::fabs(v[q + 2].x) < 1;
      EXPECT_FALSE(parked && road) << "frame " << i << ": quad " << k << " joins the two points";
    }
  }
}

TEST_F(SkidmarkTest, WithoutARingNothingIsAddedOrRead) {
  MnSkidmark* mn = Manager(0);
  EXPECT_EQ(mn->AddSkidMark({0, 0, 0}, {0, 1, 0}, 1, -1), -1);
  EXPECT_EQ(mn->mesh.get(), nullptr);
  mn->maxSection = 2;
  mn->Init();
  EXPECT_EQ(mn->AddSkidMark({0, 0, 0}, {0, 1, 0}, 1, 7), 0) << "a slot outside the ring begins a mark";
  EXPECT_EQ(mn->section[0].lastIndex, -1);
}

TEST_F(SkidmarkTest, TheIntensityTweenDrivesThePoint) {
  PointSkidmark* p = Point("wheel", {0, 0, 0}, 0);
  auto* tween = p->gameObject()->AddComponent<rEri::ToolTween::TweenSkidIntensity>();
  tween->target = p;
  tween->from = 0.2f;
  tween->to = 1;
  struct Case {
    bool clamped;
    float ratio, intensity;
  };
  for (const Case& c : {Case{false, 0.5f, 0.6f}, Case{false, 1.5f, 1.4f}, Case{false, -1, -0.6f}, Case{true, 1.5f, 1}}) {
    tween->isClamped = c.clamped;
    tween->SetBaseRatio(c.ratio);
    EXPECT_FLOAT_EQ(p->Intensity(), c.intensity) << c.ratio;
  }
  tween->target = nullptr;
  tween->SetBaseRatio(0);  // nothing to drive
  EXPECT_FLOAT_EQ(p->Intensity(), 1);
}

}  // namespace
