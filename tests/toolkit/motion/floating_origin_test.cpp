// The floating origin's watchers shift the registered world back when their object strays, and
// registered objects move with every shift, so their space positions hold.
#include "toolkit/motion/floating_origin.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/utilities.h"
#include "engine/log.h"
#include "tests/toolkit/motion/motion_support.h"

namespace rEri::ToolSpace {
namespace {

using engine::GameObject;
using engine::Vector3;

// Builds a world with one floating origin and checks what moves when it shifts. On a tick, a
// watcher (OriginCube or OriginSphere) compares its object's position with a bound and, once past
// it, causes a shift; registered OriginObjects move by that same vector, and the fixture's
// listener records it in `shifts`. Registration happens on the first frame after activation, so
// the engine is stepped before a tick or a shift is expected to reach an object. Some tests leave
// the watchers out and call MnSpace::Translate themselves.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class FloatingOriginTest : public rEri::testing::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    origin = GameObject::Create("Origin");
    auto* space = GameObject::Create("Space")->AddComponent<MnSpace>();
    space->trans = origin->transform();
    // The list grows for the whole test, so the cases that count shifts clear it right before the
    // tick they look at.
    MnSpace::Listener(MnSpace::Callback::Lambda(nullptr, &shifts, [this](Vector3 v) { shifts.push_back(v); }), true);
  }

  // An object at `at` moved by the origin's shifts.
  OriginObject* Mover(const char* name, const Vector3& at) {
    // The empty set-up is enough: an OriginObject given no `trans` takes its own transform.
    return Make<OriginObject>(name, at, [](OriginObject&) {});
  }

  GameObject* origin = nullptr;
  std::vector<Vector3> shifts;
};

TEST_F(FloatingOriginTest, CubeBringsBackOneAxisPerTickByExactlyItsMagnitude) {
  struct Case {
    Vector3 start;
    std::vector<Vector3> shifts;  // per tick, zero for none
    Vector3 end;
  };
  // The bound is 1000 on each axis, and a shift is 1000 however far the object strayed. From
  // (1000.5, -2000, 0) the first tick takes x to 0.5, the second takes y to -1000, and the third
  // finds -1000 on the bound and does nothing.
  const Case cases[] = {
      {{1000, 0, 0}, {{}, {}}, {1000, 0, 0}},            // on the bound: strict
      {{-1000, 1000, -1000}, {{}}, {-1000, 1000, -1000}},
      {{1000.5f, -2000, 0}, {{-1000, 0, 0}, {0, 1000, 0}, {}}, {0.5f, -1000, 0}},  // x first
      {{0, 0, -2500}, {{0, 0, 1000}, {0, 0, 1000}, {}}, {0, 0, -500}},
      {{-1001, 0, 1001}, {{1000, 0, 0}, {0, 0, -1000}, {}}, {-1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x);
    OriginObject* mover = Mover("Watched", c.start);
    // The cube watches the same object that the OriginObject moves. That closes the loop: each
    // shift brings the watched position back, so the ticks can come to rest.
    auto* cube = mover->gameObject()->AddComponent<OriginCube>();
    // Make fills in tickTime for the component it creates; one added afterwards needs it set by
    // hand, and then a frame in which to register.
    cube->tickTime = tick;
    cube->trans = mover->transform();
    engine::Engine::Step(0.01f);
    for (const Vector3& expected : c.shifts) {
      shifts.clear();
      Tick();
      if (expected.sqrMagnitude() == 0) {
        EXPECT_TRUE(shifts.empty());
      } else {
        ASSERT_EQ(shifts.size(), 1u);
        EXPECT_EQ(shifts[0], expected);
      }
      EXPECT_EQ(cube->translate, Vector3::zero);
    }
    ExpectNear(mover->transform()->position(), c.end);
    engine::DestroyImmediate(mover->gameObject());
    // The origin outlives the case, so it is put back at zero by hand and no case starts from
    // where the last one left it.
    origin->transform()->position({});
  }
}

TEST_F(FloatingOriginTest, SphereCentresItsObjectFromItsSquaredRadiusOn) {
  struct Case {
    Vector3 at;
    bool shifted;
  };
  // Unlike the cube, the sphere includes its bound and undoes the whole offset in one shift. 600²
  // + 800² = 1,000,000 is enough; 599.9² + 800² = 999,880.01 is not.
  const Case cases[] = {
      {{600, 800, 0}, true},   // squared length exactly 1,000,000
      {{599.9f, 800, 0}, false},
      {{0, 0, -1500}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    OriginObject* mover = Mover("Watched", c.at);
    auto* sphere = mover->gameObject()->AddComponent<OriginSphere>();
    sphere->tickTime = tick;
    engine::Engine::Step(0.01f);
    shifts.clear();
    Tick();
    if (c.shifted) {
      ASSERT_EQ(shifts.size(), 1u);
      EXPECT_EQ(shifts[0], -c.at);
      ExpectNear(mover->transform()->position(), {});
    } else {
      EXPECT_TRUE(shifts.empty());
      ExpectNear(mover->transform()->position(), c.at);
    }
    engine::DestroyImmediate(mover->gameObject());
  }
}

TEST_F(FloatingOriginTest, RegisteredObjectsKeepTheirSpacePositionAcrossAShift) {
  OriginObject* a = Mover("A", {5, 0, 0});
  OriginObject* b = Mover("B", {-3, 7, 2});
  // b moves another object: its own stays.
  GameObject* carried = GameObject::Create("Carried");
  carried->transform()->position({1, 1, 1});
  // `trans` is swapped while b is disabled, and the frame after switching it back on lets it
  // register again before the shift.
  b->enabled(false);
  b->trans = carried->transform();
  b->enabled(true);
  engine::Engine::Step(0.01f);
  // Space positions are taken before the shift so that they can be compared after it: world x of A
  // goes from 5 to -995 while its space position holds.
  const Vector3 spaceA = ExtSpace::SpacePositionGet(a->transform());
  const Vector3 spaceC = ExtSpace::SpacePositionGet(carried->transform());

  MnSpace::Translate({-1000, 0, 0});
  ExpectNear(a->transform()->position(), {-995, 0, 0});
  ExpectNear(carried->transform()->position(), {-999, 1, 1});
  ExpectNear(b->transform()->position(), {-3, 7, 2});
  ExpectNear(ExtSpace::SpacePositionGet(a->transform()), spaceA);
  ExpectNear(ExtSpace::SpacePositionGet(carried->transform()), spaceC);

  // Deactivated, it leaves the list and stays put.
  a->gameObject()->SetActive(false);
  MnSpace::Translate({0, 10, 0});
  ExpectNear(a->transform()->position(), {-995, 0, 0});
  ExpectNear(carried->transform()->position(), {-999, 11, 1});
}

TEST_F(FloatingOriginTest, WithoutAnOriginRegistrationIsRefusedReportedOnceAndNotRetried) {
  // Removes the space made in SetUp, so the next object comes to register with no floating origin
  // in the world.
  engine::DestroyImmediate(MnSpace::ins->gameObject());
  // The sink has to exist before the object is made, as the refusal is reported during Make's
  // frame.
  engine::LogSink sink;
  OriginObject* early = Mover("Early", {5, 0, 0});
  EXPECT_FALSE(early->IsRegister());
  EXPECT_EQ(early->trans.get(), early->transform());
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 1u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Early:Register:no floating origin yet"));

  // A floating origin made later does not pick it up until it is activated again.
  auto* space = GameObject::Create("Space2")->AddComponent<MnSpace>();
  space->trans = origin->transform();
  MnSpace::Translate({-1000, 0, 0});
  ExpectNear(early->transform()->position(), {5, 0, 0});

  early->gameObject()->SetActive(false);
  early->gameObject()->SetActive(true);
  engine::Engine::Step(0.01f);
  EXPECT_TRUE(early->IsRegister());
  MnSpace::Translate({-1000, 0, 0});
  ExpectNear(early->transform()->position(), {-995, 0, 0});
  // Still the one report from the first attempt: the later successful registration adds none.
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 1u);
}

TEST_F(FloatingOriginTest, AMissingWatchedOrMovedObjectDoesNothingAndReportsNothing) {
  GameObject* far = GameObject::Create("Far");
  far->transform()->position({5000, 0, 0});
  OriginObject* mover = Mover("Mover", {5, 0, 0});
  mover->trans = far->transform();
  auto* cube = Make<OriginCube>("Cube", {}, [&](OriginCube& c) { c.trans = far->transform(); });
  engine::LogSink sink;
  // At x = 5000 a living object would be past the cube's bound, so the tick would shift. Make
  // steps a frame but does not tick, so no shift has happened before the object is destroyed.
  engine::DestroyImmediate(far);
  Tick();
  EXPECT_TRUE(shifts.empty());
  EXPECT_EQ(cube->translate, Vector3::zero);
  MnSpace::Translate({-1000, 0, 0});
  // The mover does not fall back to its own transform once the one it was given is gone.
  ExpectNear(mover->transform()->position(), {5, 0, 0});
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
  EXPECT_EQ(sink.Count(engine::LogType::Warning), 0u);
}

}  // namespace
}  // namespace rEri::ToolSpace
