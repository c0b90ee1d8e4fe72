/*
 * Checks which arrays a mesh accepts, what it drops when its vertices change, and that clearing
 * keeps its memory. Vertices are set first, since colours, texture coordinates and indices are
 * judged against their count. Refusals show up as warnings in a log sink.
 */
#include "engine/platform/mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

const std::vector<Vector3> kQuad{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

TEST_F(MeshTest, ArraysThatDoNotFitTheVerticesAreRefusedAndNothingIsLost) {
  Mesh* m = New<Mesh>();
  m->SetVertices(kQuad);
  const std::vector<int> quad{0, 2, 1, 2, 3, 1};
  m->SetTriangles(quad);
  const std::vector<Color32> colours(4, Color32(255, 255, 255, 127));
  m->SetColors(colours);
  LogSink sink;
  m->SetColors(std::vector<Color32>(3));            // too few
  m->SetUVs(std::vector<Vector2>(5));               // too many
  m->SetTriangles(std::vector<int>{0, 1});          // not a triple
  m->SetTriangles(std::vector<int>{0, 1, 4});       // past the last vertex
  m->SetTriangles(std::vector<int>{0, -1, 2});      // before the first
  EXPECT_EQ(sink.Count(LogType::Warning), 5u);
  // A refused array leaves the former one whole; uv is empty because its only array was refused.
  EXPECT_EQ(m->colors32(), colours);
  EXPECT_TRUE(m->uv().empty());
  EXPECT_EQ(m->triangles(), quad);

  // Fewer vertices: what named the lost ones goes with them.
  m->SetVertices(std::vector<Vector3>(kQuad.begin(), kQuad.begin() + 3));
  // Both arrays go entirely rather than being trimmed: the triangle 0, 2, 1 would still fit three
  // vertices, yet it is dropped too.
  EXPECT_TRUE(m->colors32().empty());
  EXPECT_TRUE(m->triangles().empty());
}

// A dynamic mesh rewritten each frame reuses its storage.
TEST_F(MeshTest, ClearAndSetAgainKeepsTheStorage) {
  Mesh* m = New<Mesh>();
  m->MarkDynamic();
  m->SetVertices(kQuad);
  m->SetTriangles(std::vector<int>{0, 2, 1});
  const Vector3* storage = m->vertices().data();
  const auto before = m->version();
  m->Clear();
  EXPECT_TRUE(m->vertices().empty());
  EXPECT_TRUE(m->triangles().empty());
  m->SetVertices(kQuad);
  // Compares addresses, so a new allocation for the same four vertices would fail here.
  EXPECT_EQ(m->vertices().data(), storage);
  EXPECT_GT(m->version(), before);
}

}  // namespace
