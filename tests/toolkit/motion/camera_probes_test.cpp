// The camera probes raise their flag only when the result changes, at the box's and the
// distance's exact edges; the projections follow their target each frame.
#include "toolkit/motion/camera_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/motion/motion_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::Vector3;
using rEri::testing::g_relayTrace;
using Strings = std::vector<std::string>;
using ToolTransform::InDistance;
using ToolTransform::InView;

// Places objects around a fixed orthographic camera, then checks what the two probes answer and
// raise and where the two projections put their target. ValueNext is asked directly to pin the
// edges of each range; Tick then drives the same probes to see which results reach the event,
// recorded in order in g_relayTrace. The projections are driven by Engine::Step instead, since
// they work per frame and not per tick. Readings need a main camera, so each test except the one
// about its absence makes it first.
class CameraProbesTest : public rEri::testing::MotionTest {};

TEST_F(CameraProbesTest, InViewHoldsOnTheBoxBoundsAndNotBeyond) {
  MainCamera();
  // World x maps to viewport (x / 10 + 0.5), z to the depth; mid is the point limited to the box.
  struct Case {
    Vector3 world;
    bool in;
    Vector3 mid;
  };
  // The box runs from -0.1 to 1.1 in viewport x and y and from -10 to 100 in depth, bounds
  // included. World x = 6 gives 6 / 10 + 0.5 = 1.1 and is in; 6.1 gives 1.11 and is out, while mid
  // stays at the limited 1.1.
  const Case cases[] = {
      {{6, 0, 50}, true, {1.1f, 0.5f, 50}},
      {{6.1f, 0, 50}, false, {1.1f, 0.5f, 50}},
      {{0, -6.1f, 50}, false, {0.5f, -0.1f, 50}},
      {{0, 0, -10}, true, {0.5f, 0.5f, -10}},
      {{0, 0, -10.5f}, false, {0.5f, 0.5f, -10}},
      {{0, 0, 100}, true, {0.5f, 0.5f, 100}},
      {{0, 0, 100.5f}, false, {0.5f, 0.5f, 100}},
      {{-30, 30, 500}, false, {-0.1f, 1.1f, 100}},
  };
  InView* probe = Make<InView>("probe", {}, [](InView&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.world.x << " " << c.world.y << " " << c.world.z);
    probe->transform()->position(c.world);
    EXPECT_EQ(probe->ValueNext(), c.in);
    EXPECT_EQ(probe->valueNext, c.in);
    EXPECT_NEAR(probe->mid.x, c.mid.x, 1e-5f);
    EXPECT_NEAR(probe->mid.y, c.mid.y, 1e-5f);
    EXPECT_NEAR(probe->mid.z, c.mid.z, 1e-5f);
  }
}

TEST_F(CameraProbesTest, InDistanceIsStrictlyInsideTheSquaredDistance) {
  MainCamera({1, 1, 1});
  InDistance* probe = Make<InDistance>("probe", {}, [](InDistance& p) { p.sqrMagnitude = 4; });
  // With the camera at (1, 1, 1) and a limit of 4, x = 3 is 2 away, exactly 4 squared, and counts
  // as far; x = 2.99 gives 1.99² = 3.9601 and is near.
  const std::pair<Vector3, bool> cases[] = {
      {{3, 1, 1}, false}, {{2.99f, 1, 1}, true}, {{1, 1, -1}, false}, {{1, -0.99f, 1}, true}, {{1, 1, 1}, true}};
  for (const auto& [at, near] : cases) {
    probe->transform()->position(at);
    EXPECT_EQ(probe->ValueNext(), near) << at.x << " " << at.y << " " << at.z;
  }
}

TEST_F(CameraProbesTest, ProbesRaiseOnlyChangesAndKeepTheirValueAcrossDeactivation) {
  MainCamera();
  InView* view = Make<InView>("view", {}, [](InView& p) { rEri::testing::TraceBool(p.eventBool, "view"); });
  InDistance* near = Make<InDistance>("near", {20, 0, 0}, [](InDistance& p) {
    p.sqrMagnitude = 4;
    rEri::testing::TraceBool(p.eventBool, "near");
  });
  // A probe behaves as if its last result had been true, so the object in view has no change to
  // raise, while the one 20 units off (400 against 4) does.
  Tick();  // view starts in view: nothing; near starts far: false
  EXPECT_EQ(g_relayTrace, Strings{"near:false"});
  Tick();
  EXPECT_EQ(g_relayTrace, Strings{"near:false"});

  g_relayTrace.clear();
  // Depth -20 is below the box's -10, and 1 unit off is 1 against 4, so both results flip in the
  // same tick. The trace lists them in the order the probes were made.
  view->transform()->position({0, 0, -20});
  near->transform()->position({1, 0, 0});
  Tick();
  EXPECT_EQ(g_relayTrace, (Strings{"view:false", "near:true"}));
  EXPECT_FALSE(view->value);
  EXPECT_TRUE(near->Value());

  // Away while inactive, back before activation: the same result raises nothing.
  g_relayTrace.clear();
  near->gameObject()->SetActive(false);
  near->transform()->position({20, 0, 0});
  Tick();
  near->transform()->position({1, 0, 0});
  near->gameObject()->SetActive(true);
  // The probe registers on its first frame after activation. Without this step the tick might not
  // reach it, and an empty trace would prove nothing.
  engine::Engine::Step(0.01f);
  Tick();
  EXPECT_TRUE(g_relayTrace.empty());
}

TEST_F(CameraProbesTest, WithoutAMainCameraProbesAndProjectionsDoNothing) {
  InDistance* near = Make<InDistance>("near", {}, [](InDistance& p) {
    p.sqrMagnitude = 4;
    rEri::testing::TraceBool(p.eventBool, "near");
  });
  InView* view = Make<InView>("view", {}, [](InView& p) { rEri::testing::TraceBool(p.eventBool, "view"); });
  GameObject* target = GameObject::Create("Target");
  target->transform()->position({3, 4, 5});
  auto* screen = Make<ToolCamera::WorldToScreenPoint>("screen", {7, 7, 7}, [&](ToolCamera::WorldToScreenPoint& w) {
    w.Target(target->transform());
    w.multiplier = {1, 1, 1};
  });
  for (int i = 0; i < 3; ++i) {
    Tick();
    engine::Engine::Step(0.01f);
  }
  EXPECT_TRUE(g_relayTrace.empty());
  // With no camera the answer stays true, the same as the starting result, so the three ticks
  // above had no change to raise.
  EXPECT_TRUE(near->ValueNext());
  EXPECT_TRUE(view->ValueNext());
  EXPECT_EQ(screen->transform()->localPosition(), Vector3(7, 7, 7));
}

TEST_F(CameraProbesTest, ScreenPointPlacesItsObjectByTheMultiplier) {
  MainCamera();
  GameObject* target = GameObject::Create("Target");
  target->transform()->position({2.5f, -2.5f, 8});  // 3/4 across, 1/4 up, 100 px screen
  struct Case {
    Vector3 multiplier;
    Vector3 local;
  };
  // The local position is the screen point times the multiplier, axis by axis: 75 × 0.01 = 0.75,
  // 25 × 0 = 0, 8 × -1 = -8. A zero multiplier therefore moves the object to its local zero
  // instead of leaving it at (9, 9, 9).
  const Case cases[] = {{{}, {}}, {{1, 1, 1}, {75, 25, 8}}, {{0.01f, 0, -1}, {0.75f, 0, -8}}};
  for (const Case& c : cases) {
    auto* w = Make<ToolCamera::WorldToScreenPoint>("screen", {9, 9, 9}, [&](ToolCamera::WorldToScreenPoint& p) {
      p.target = target->transform();
      p.multiplier = c.multiplier;
    });
    engine::Engine::Step(0.01f);
    // `position` keeps the screen point from before the multiplier, so it reads the same in all
    // three cases.
    EXPECT_NEAR(w->position.x, 75, 1e-3f);
    EXPECT_NEAR(w->position.y, 25, 1e-3f);
    EXPECT_NEAR(w->position.z, 8, 1e-3f);
    const Vector3 local = w->transform()->localPosition();
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    EXPECT_NEAR(local.z, c.local.z, 1e-3f);
    engine::DestroyImmediate(w->gameObject());
  }
}

TEST_F(CameraProbesTest, ViewportPointRaisesItsXYAndTargetSettersSwitchTheComponent) {
  MainCamera();
  std::vector<engine::Vector2> seen;
  auto* w = Make<ToolCamera::WorldToViewportPoint>("viewport", {}, [&](ToolCamera::WorldToViewportPoint& p) {
    p.viewportPointEvent2.eventVector2.AddListener(
        engine::Delegate<void(engine::Vector2)>::Lambda(nullptr, &seen, [&](engine::Vector2 v) { seen.push_back(v); }));
  });
  w->Target(nullptr);
  EXPECT_FALSE(w->enabled());
  engine::Engine::Step(0.01f);
  EXPECT_TRUE(seen.empty());

  GameObject* target = GameObject::Create("Target");
  target->transform()->position({-2.5f, 0, 3});
  w->Target(target->transform());
  EXPECT_TRUE(w->enabled());
  engine::Engine::Step(0.01f);
  // One frame raises one event. World x = -2.5 becomes -2.5 / 10 + 0.5 = 0.25; the event carries x
  // and y, so the depth has to be read from viewportPoint.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].x, 0.25f, 1e-5f);
  EXPECT_NEAR(seen[0].y, 0.5f, 1e-5f);
  EXPECT_NEAR(w->viewportPoint.z, 3, 1e-5f);

  // No frame is stepped from here on: the setter itself switches the component, at the moment of
  // the call.
  auto* s = GameObject::Create("screen")->AddComponent<ToolCamera::WorldToScreenPoint>();
  s->Target(nullptr);
  EXPECT_FALSE(s->enabled());
  s->Target(target->transform());
  EXPECT_TRUE(s->enabled());
}

}  // namespace
}  // namespace rEri
