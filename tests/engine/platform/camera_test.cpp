/*
 * Sets up cameras and checks two things: which one Camera::main picks, and how points convert
 * between world, viewport and screen. Viewport coordinates run from 0 to 1 and screen coordinates
 * in pixels, both from the bottom-left corner; z is the depth along the camera's forward, negative
 * behind it. The fixture fixes the screen at 1080 by 1920, and the expected numbers rest on that
 * size.
 */
#include "engine/platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  // The size is set after ResetDevice, which would otherwise undo it. Device state is shared, so
  // TearDown resets it as well.
  void SetUp() override {
    Engine::Reset();
    ResetDevice();
    Device().screenWidth = 1080;
    Device().screenHeight = 1920;
  }
  void TearDown() override {
    ResetDevice();
    Engine::Reset();
  }

  // The default tag makes the camera a candidate for Camera::main; any other tag keeps it out.
  static Camera* Make(const std::string& name, const std::string& tag = "MainCamera") {
    GameObject* go = GameObject::Create(name);
    go->tag(tag);
    return go->AddComponent<Camera>();
  }
};

// A failure is reported at these lines and not at the caller's, so the text in what has to name
// the case.
void ExpectNear(const Vector3& got, const Vector3& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  Make("untagged", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);

  // Both carry the right tag and were created before a, yet one is disabled and the other sits on
  // an inactive object, so a is the first that qualifies.
  Camera* off = Make("off");
  off->enabled(false);
  Camera* hidden = Make("hidden");
  hidden->gameObject()->SetActive(false);
  Camera* a = Make("a");
  Camera* b = Make("b");
  EXPECT_EQ(Camera::main(), a);

  // Enabled later than a but created earlier, and it wins: creation decides the order, not the
  // moment of enabling.
  off->enabled(true);
  EXPECT_EQ(Camera::main(), off);  // an enabled camera is looked up again

  // A tag set or taken away, and an object shown again, are seen at once.
  off->gameObject()->tag("Untagged");
  EXPECT_EQ(Camera::main(), a);
  off->gameObject()->tag("MainCamera");
  EXPECT_EQ(Camera::main(), off);
  off->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  off->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), off);

  // With the cameras destroyed one after another, the lookup must move on to the next and end at
  // null, not return a destroyed one.
  DestroyImmediate(off->gameObject());
  DestroyImmediate(a->gameObject());
  EXPECT_EQ(Camera::main(), b);
  DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  Camera* c = Make("cam");
  EXPECT_FLOAT_EQ(c->aspect(), 1080.0f / 1920.0f);
  // Changed while the camera exists: aspect is worked out from the current size, 800 / 400 = 2,
  // not stored at creation.
  Device().screenWidth = 800;
  Device().screenHeight = 400;
  EXPECT_FLOAT_EQ(c->aspect(), 2.0f);
}

TEST_F(CameraTest, OrthographicMapsTheViewBoxOntoTheScreen) {
  Camera* c = Make("cam");
  c->orthographic(true);
  c->orthographicSize(5.0f);
  c->transform()->position({1, 2, -10});
  // The orthographic size is half the visible height, so the view reaches 5 units up and down and
  // 5 * 0.5625 = 2.8125 to each side.
  const float halfW = 5.0f * 1080.0f / 1920.0f;

  // The camera stands at z -10, so a point at z 0 has depth 10.
  ExpectNear(c->WorldToScreenPoint({1, 2, 0}), {540, 960, 10}, 1e-3f, "centre");
  ExpectNear(c->WorldToScreenPoint({1 - halfW, 2 - 5, 3}), {0, 0, 13}, 1e-3f, "bottom-left");
  // Two units behind the camera. An orthographic view has no division by depth, so x and y still
  // land on the corner and the depth is -2.
  ExpectNear(c->WorldToScreenPoint({1 + halfW, 2 + 5, -12}), {1080, 1920, -2}, 1e-3f, "top-right, behind");
  ExpectNear(c->WorldToViewportPoint({1 + halfW, 2, 0}), {1, 0.5f, 10}, 1e-5f, "right edge");
  // The z passed in is a depth, not a world z: 10 in front of the camera is world z 0.
  ExpectNear(c->ScreenToWorldPoint({0, 1920, 10}), {1 - halfW, 7, 0}, 1e-4f, "top-left at depth 10");
}

TEST_F(CameraTest, PerspectiveWidensWithDepth) {
  Camera* c = Make("cam");
  c->fieldOfView(90.0f);  // half-height equals the depth
  const float aspect = c->aspect();

  ExpectNear(c->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f, "axis");
  // At depth 10 the view is 10 high and 10 * aspect wide on each side of the axis. At depth 20
  // both double, so the corner points double too.
  ExpectNear(c->WorldToViewportPoint({10 * aspect, 10, 10}), {1, 1, 10}, 1e-5f, "corner at 10");
  ExpectNear(c->WorldToViewportPoint({20 * aspect, -20, 20}), {1, 0, 20}, 1e-5f, "corner at 20");
  ExpectNear(c->ViewportToWorldPoint({0, 0, 4}), {-4 * aspect, -4, 4}, 1e-4f, "bottom-left at 4");
  // At depth 0 the view has shrunk to a point, so any viewport position gives the camera's own,
  // here the origin.
  ExpectNear(c->ViewportToWorldPoint({0.3f, 0.9f, 0}), {0, 0, 0}, 1e-6f, "depth 0 is the camera");
}

TEST_F(CameraTest, TheCameraLooksAlongItsOwnForward) {
  for (bool ortho : {false, true}) {
    Camera* c = Make(ortho ? "ortho" : "persp");
    c->orthographic(ortho);
    c->transform()->position({0, 1, 0});
    c->transform()->rotation(Quaternion::Euler(0, 90, 0));  // forward +x, right -z
    // The camera is at (0, 1, 0) facing +x, so this point lies straight ahead at depth 7 in either
    // projection.
    ExpectNear(c->WorldToViewportPoint({7, 1, 0}), {0.5f, 0.5f, 7}, 1e-5f, "ahead");
    EXPECT_GT(c->WorldToViewportPoint({7, 1, -1}).x, 0.5f) << "-z is to the right";
    EXPECT_GT(c->WorldToViewportPoint({7, 2, 0}).y, 0.5f) << "+y is up";
  }
}

TEST_F(CameraTest, ConversionsRoundTripInBothProjections) {
  // Some setups see points behind them: the last one looks along -z from z 30, which puts the
  // point at z 120 at depth -90. Negative depths must come back too.
  const std::vector<Vector3> points = {{0, 0, 5}, {3, -2, 9}, {-40, 25, 120}, {0.5f, 0.25f, 0.31f}, {2, 3, -6}};
  struct Setup {
    bool ortho;
    Vector3 position;
    Vector3 euler;
    float size;
    float fov;
  };
  const std::vector<Setup> setups = {
      {true, {0, 0, -10}, {0, 0, 0}, 5, 60},     {true, {4, -3, 2}, {20, 35, 10}, 7.5f, 60},
      {false, {0, 0, -10}, {0, 0, 0}, 5, 60},    {false, {4, -3, 2}, {20, 35, 10}, 5, 35},
      {false, {-1, 8, 30}, {0, 180, 0}, 5, 100},
  };
  int n = 0;
  for (const Setup& s : setups) {
    Camera* c = Make("cam" + std::to_string(n++));
    c->orthographic(s.ortho);
    c->orthographicSize(s.size);
    c->fieldOfView(s.fov);
    c->transform()->position(s.position);
    c->transform()->eulerAngles(s.euler);
    for (const Vector3& p : points) {
      const std::string what = "setup " + std::to_string(n) + " point (" + std::to_string(p.x) + ", " +
                               std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
      const Vector3 screen = c->WorldToScreenPoint(p);
      // Perspective divides by depth, so near 0 there is no usable screen position to convert
      // back. Orthographic setups keep such points.
      if (!s.ortho && std::abs(screen.z) < 1e-3f) continue;  // no image in the camera's plane
      // Float error grows with the coordinates, so the tolerance does too: about 0.13 for the
      // point at (-40, 25, 120).
      const float tol = 1e-3f * (1.0f + p.magnitude());
      ExpectNear(c->ScreenToWorldPoint(screen), p, tol, what + " via screen");
      ExpectNear(c->ViewportToWorldPoint(c->WorldToViewportPoint(p)), p, tol, what + " via viewport");
      // The opposite way round: from a pixel at depth 12 into the world and back to the same
      // pixel.
      const Vector3 px{200, 1500, 12};
      ExpectNear(c->WorldToScreenPoint(c->ScreenToWorldPoint(px)), px, 1e-2f, what + " pixel");
    }
  }
}

TEST_F(CameraTest, ScaleOfTheCameraObjectTakesNoPart) {
  Camera* c = Make("cam");
  c->orthographic(true);
  const Vector3 before = c->WorldToScreenPoint({1, 1, 5});
  // Conversions depend on the camera's position and rotation. If they used its full matrix, this
  // uneven scale would shift all three results.
  c->transform()->localScale({3, 0.5f, 2});
  ExpectNear(c->WorldToScreenPoint({1, 1, 5}), before, 1e-4f, "scaled");
}

TEST_F(CameraTest, CopiesKeepTheSettings) {
  Camera* c = Make("cam");
  c->orthographic(true);
  c->orthographicSize(3.0f);
  // Distances are read as a whole, changed in one entry and handed back through the setter. The
  // checks on entries 8 and 0 show that the copy has the changed value in its place and the
  // untouched one still 0.
  auto d = c->layerCullDistances();
  d[8] = 40.0f;
  c->layerCullDistances(d);
  c->layerCullSpherical(true);
  Camera* copy = Instantiate(c);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->orthographic());
  EXPECT_FLOAT_EQ(copy->orthographicSize(), 3.0f);
  EXPECT_FLOAT_EQ(copy->layerCullDistances()[8], 40.0f);
  EXPECT_FLOAT_EQ(copy->layerCullDistances()[0], 0.0f);
  EXPECT_TRUE(copy->layerCullSpherical());
}

}  // namespace
