// The motion readings tick by tick: the body's smoothed velocity and acceleration, its local
// axes, the readers' ratio and stationary flag, and the rigid-body velocity pieces.
#include "toolkit/motion/transform_body.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/utilities.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "tests/toolkit/motion/motion_support.h"
#include "toolkit/motion/floating_origin.h"
#include "toolkit/tween/tween_variants.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using ToolTransformBody::AccelLocal;
using ToolTransformBody::OnStationary;
using ToolTransformBody::VelocityLocal;

// Moves objects by known amounts per tick and checks the velocity, acceleration and local axes
// that yTransformBody derives, then the components that read them. A body measures from the
// position it registered with, so a test moves it first and ticks second. The reader tests use a
// body that is switched off, write its readings by hand and follow them through ratio, smoothing,
// events and tweens. The rigid-body tests at the end need no tick: one calls setters directly, the
// other depends on the engine's fixed steps.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformBodyTest : public rEri::testing::MotionTest {
 protected:
  // `lerp` is set before activation, and Make's frame registers the body at `at`, which becomes
  // the starting point of the first measurement.
  yTransformBody* Body(float lerp, const Vector3& at = {}) {
    return Make<yTransformBody>("Body", at, [&](yTransformBody& b) { b.lerp = lerp; });
  }
  // A body that no longer ticks, so a test writes its readings by hand.
  yTransformBody* HeldBody() {
    yTransformBody* b = Body(100);
    b->enabled(false);
    return b;
  }
};

// Moving 0.5 units per 0.1 s tick along x: speed 5.
TEST_F(TransformBodyTest, VelocitySettlesOnTheSpeedAndAccelerationFadesFrameByFrame) {
  struct Case {
    float lerp;
    std::vector<float> velocityX;      // after each tick
    std::vector<float> accelerationX;  // after each tick
  };
  // Acceleration is the change of velocity per tick, not divided by time: a jump from 0 to 5 reads
  // 5. With f = 5 × 0.1 = 0.5 velocity changes by 2.5, 1.25, 0.625 and 0.3125, and acceleration
  // closes half its gap to each change: 1.25, 1.25, 0.9375, 0.625. For 99.9, f is 9.99 and limited
  // to 1, so it does not overshoot.
  const Case cases[] = {
      // raw: the first tick already reports the motion since registration, then nothing changes
      {100, {5, 5, 5, 5}, {5, 0, 0, 0}},
      // f = 0.5: velocity halves its gap each tick, acceleration is the smoothed change
      {5, {2.5f, 3.75f, 4.375f, 4.6875f}, {1.25f, 1.25f, 0.9375f, 0.625f}},
      // f above 1 clamps to a snap
      {99.9f, {5, 5, 5, 5}, {5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lerp);
    yTransformBody* body = Body(c.lerp, {10, 0, 0});
    EXPECT_EQ(body->trans.get(), body->transform());
    EXPECT_EQ(body->Position(), Vector3(10, 0, 0));
    for (std::size_t i = 0; i < c.velocityX.size(); ++i) {
      // Moves before the tick, so each tick sees 0.5 units in 0.1 s.
      body->transform()->Translate({0.5f, 0, 0}, Transform::Space::World);
      Tick(0.1f);
      EXPECT_NEAR(body->Velocity().x, c.velocityX[i], 1e-4f) << "tick " << i;
      EXPECT_NEAR(body->Acceleration().x, c.accelerationX[i], 1e-4f) << "tick " << i;
      // After a tick this holds where the body was at the tick before: 10 after the first, 10.5
      // after the second.
      EXPECT_NEAR(body->positionPrevious.x, 10 + 0.5f * static_cast<float>(i), 1e-4f);
    }
    engine::DestroyImmediate(body->gameObject());
  }
}

TEST_F(TransformBodyTest, ARegistrationStartsAfreshAndAnEmptyTickChangesNothing) {
  yTransformBody* body = Body(100);
  body->transform()->position({1, 0, 0});
  Tick(0.5f);
  ExpectNear(body->Velocity(), {2, 0, 0});

  // Ticks of no time, or of negative time, leave every reading as it was.
  body->transform()->position({3, 0, 0});
  // NaN is in the list because it compares false with everything: a test for dt <= 0 would let it
  // through, and one division by it would spoil the readings.
  for (float dt : {0.0f, -0.1f, std::nanf("")}) {
    Tick(dt);
    ExpectNear(body->Velocity(), {2, 0, 0});
    ExpectNear(body->Acceleration(), {2, 0, 0});
    // The object is already at 3, but the measured position stays at 1, so the skipped movement is
    // not lost.
    ExpectNear(body->Position(), {1, 0, 0});
  }
  // The next real tick measures from the last measured position.
  Tick(0.5f);
  // (3 - 1) / 0.5 = 4: the whole move since the last measurement counts against this tick's time
  // alone.
  ExpectNear(body->Velocity(), {4, 0, 0});

  // Off and on again: a jump made while away is not motion.
  body->gameObject()->SetActive(false);
  body->transform()->position({50, 0, 0});
  body->gameObject()->SetActive(true);
  // The body registers again in this frame, which clears its readings and takes 50 as the new
  // start. The jump would otherwise read as a huge speed on the next tick.
  engine::Engine::Step(0.01f);
  ExpectNear(body->Velocity(), {});
  ExpectNear(body->Acceleration(), {});
  ExpectNear(body->positionPrevious, {50, 0, 0});
  body->transform()->position({51, 0, 0});
  Tick(0.5f);
  ExpectNear(body->Velocity(), {2, 0, 0});
}

TEST_F(TransformBodyTest, LocalReadingsFollowTheRotationAndIgnoreTheScale) {
  yTransformBody* body = Body(100);
  body->transform()->eulerAngles({0, 90, 0});
  // Were the scale applied as well, the local readings would be 0.25 instead of 1.
  body->transform()->localScale({4, 4, 4});
  body->transform()->position({1, 0, 0});
  Tick(1);
  ExpectNear(body->Velocity(), {1, 0, 0});
  ExpectNear(body->VelocityLocal(), {0, 0, 1});  // world +x is the turned body's forward
  ExpectNear(body->AccelerationLocal(), {0, 0, 1});
}

TEST_F(TransformBodyTest, AShiftOfTheFloatingOriginLeavesTheVelocityUnchanged) {
  GameObject* origin = GameObject::Create("Origin");
  GameObject::Create("Space")->AddComponent<MnSpace>()->trans = origin->transform();
  const struct {
    float lerp;
  } cases[] = {{100}, {2}};  // 2: half the gap per tick
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lerp);
    yTransformBody* body = Body(c.lerp, {100, 0, 0});
    body->gameObject()->AddComponent<ToolSpace::OriginObject>();
    // Registers the OriginObject, added after Make's own frame, so the body moves with the shift
    // in the fourth tick.
    engine::Engine::Step(0.01f);
    std::vector<Vector3> seen;
    for (int i = 0; i < 6; ++i) {
      // The body itself moves along y, while the shift is along x and z. If it leaked into the
      // reading it would show on otherwise zero axes, as -1000 / 0.25 = -4000 on x.
      if (i == 3) MnSpace::Translate({-1000, 0, 500});
      body->transform()->Translate({0, 1, 0}, Transform::Space::World);
      Tick(0.25f);
      seen.push_back(body->Velocity());
    }
    // The reference: the same motion without a shift, where the smoothing rule alone decides.
    Vector3 v;
    for (int i = 0; i < 6; ++i) {
      // One unit per 0.25 s is a speed of 4. At a rate of 2 the fraction is 0.5 and y runs 2, 3,
      // 3.5 and so on; at 100 it is 4 from the first tick.
      v = c.lerp < 100 ? Vector3::Lerp(v, {0, 4, 0}, c.lerp * 0.25f) : Vector3(0, 4, 0);
      ExpectNear(seen[static_cast<std::size_t>(i)], v, 2e-3f);
    }
    engine::DestroyImmediate(body->gameObject());
  }
}

TEST_F(TransformBodyTest, RatioAlongScaleIsSmoothedAndAZeroScaleReadsZero) {
  struct Case {
    Vector3 reading, scale;
    float lerp;
    std::vector<float> smooth;  // events, tick by tick
    float value;
  };
  // The ratio equals the dot product of reading and scale over scale's squared length: (0, 1, 0)
  // with (0, 2, 0) gives 2 / 4 = 0.5, and it is negative when the two point opposite ways. In the
  // last row f = 25 × 0.02 = 0.5, so the events climb 0.5, 0.75 while `value` already holds the
  // unsmoothed 1.
  const Case cases[] = {
      {{0, 1, 0}, {0, 2, 0}, 100, {0.5f, 0.5f}, 0.5f},
      {{0, 1, 0}, {0, -2, 0}, 100, {-0.5f, -0.5f}, -0.5f},
      {{0, -2, 0}, {0, 2, 0}, 100, {-1, -1}, -1},
      {{0, -2, 0}, {0, -2, 0}, 100, {1, 1}, 1},
      {{3, 4, 0}, {1, 0, 0}, 100, {3, 3}, 3},  // only the part along scale
      {{0, 1, 0}, {0, 0, 0}, 100, {0, 0}, 0},  // no direction: 0, never NaN
      {{0, 1, 0}, {0, 1, 0}, 25, {0.5f, 0.75f}, 1},  // f = 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale.y) + " " + std::to_string(c.lerp));
    yTransformBody* body = HeldBody();
    body->velocityLocal = c.reading;
    body->accelerationLocal = c.reading;
    std::vector<float> accelSeen, velocitySeen;
    // Sets up both reader types with one lambda and picks the output vector from the type it is
    // called with, so each reader records into its own list.
    auto configure = [&](auto& r) {
      r.yTransformBody = body, r.scale = c.scale, r.lerp = c.lerp;
      std::vector<float>& out = std::is_same_v<std::decay_t<decltype(r)>, AccelLocal> ? accelSeen : velocitySeen;
      r.eventFloat.eventFloat.AddListener(
          engine::Delegate<void(float)>::Lambda(nullptr, &out, [&out](float v) { out.push_back(v); }));
    };
    auto* accel = Make<AccelLocal>("A", {}, configure);
    auto* velocity = Make<VelocityLocal>("V", {}, configure);
    for (std::size_t i = 0; i < c.smooth.size(); ++i) Tick(0.02f);
    for (const std::vector<float>* seen : {&accelSeen, &velocitySeen}) {
      ASSERT_EQ(seen->size(), c.smooth.size());
      for (std::size_t i = 0; i < c.smooth.size(); ++i) EXPECT_NEAR((*seen)[i], c.smooth[i], 1e-5f);
    }
    EXPECT_FLOAT_EQ(accel->value, c.value);
    EXPECT_FLOAT_EQ(velocity->value, c.value);
    EXPECT_FALSE(std::isnan(velocity->valueSmooth));
    // The readers go while accelSeen and velocitySeen still exist, since their listeners hold
    // references to them.
    engine::DestroyImmediate(accel->gameObject());
    engine::DestroyImmediate(velocity->gameObject());
    engine::DestroyImmediate(body->gameObject());
  }
}

TEST_F(TransformBodyTest, EveryTweenReceivesTheSmoothedRatioInOrderThroughItsGate) {
  yTransformBody* body = HeldBody();
  body->velocityLocal = {0, 0, 2};
  // Shared: the tweens raise again when the world is torn down after this test.
  auto seen = std::make_shared<std::vector<std::string>>();
  auto tween = [&](const char* name, bool clamped, bool works) {
    auto* t = GameObject::Create(name)->AddComponent<ToolTween::TweenFloat>();
    t->from = 0, t->to = 10, t->isClamped = clamped;
    t->CanWork(works);
    // The lambda holds its own copy of the shared pointer, which keeps the list alive for events
    // raised after this function has returned.
    t->eventFloat.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(
        nullptr, t, [seen, name](float v) { seen->push_back(fmt::format("{}:{}", name, static_cast<int>(v))); }));
    return t;
  };
  ToolTween::TweenFloat* free = tween("free", false, true);
  ToolTween::TweenFloat* clamped = tween("clamped", true, true);
  ToolTween::TweenFloat* idle = tween("idle", false, false);
  engine::Engine::Step(0.01f);
  Make<VelocityLocal>("V", {}, [&](VelocityLocal& v) {
    v.yTransformBody = body, v.scale = {0, 0, 1}, v.lerp = 100;
    // The list order differs from the order of creation, so the result shows which one counts. The
    // ratio is 2: from 0 to 10 that gives 20, or 10 when clamped. The idle tween raises nothing,
    // and the null entry is passed over.
    v.tween = {clamped, idle, free, nullptr};
  });
  // Drops whatever the tweens raised during set-up, so the list holds the events of one tick.
  seen->clear();
  Tick();
  EXPECT_EQ(*seen, (std::vector<std::string>{"clamped:10", "free:20"}));
}

TEST_F(TransformBodyTest, StationaryOnlyAfterMoreThanItsTimeAndRaisedOncePerChange) {
  yTransformBody* body = HeldBody();
  std::vector<bool> seen;
  auto* still = Make<OnStationary>("S", {}, [&](OnStationary& s) {
    s.target = body, s.sqrMagnitude = 1, s.time = 1;
    s.eventBool.eventBool.AddListener(
        engine::Delegate<void(bool)>::Lambda(nullptr, &seen, [&seen](bool b) { seen.push_back(b); }));
  });
  struct Step {
    Vector3 velocity;
    bool stationary;
    std::vector<bool> events;  // all so far
  };
  // Still time adds up to 0.25, 0.5, 0.75 and 1.0 over the first four ticks, and 1.0 is not more
  // than 1, so the flag waits for the fifth. The step of 0.25 is exact in binary, which makes the
  // sum hit 1 exactly. A speed of 1.01 squares to 1.0201, above the limit of 1, and clears the
  // flag at once.
  const Step steps[] = {
      {{1, 0, 0}, false, {}},  // at the bound counts as still
      {{0, 0, 0}, false, {}},
      {{0, 0, 0}, false, {}},
      {{0, 0, 0}, false, {}},  // exactly 1 s still: not yet
      {{0, 0, 0}, true, {true}},
      {{0, 0.5f, 0}, true, {true}},
      {{0, 1.01f, 0}, false, {true, false}},  // above: starts again
      {{0, 2, 0}, false, {true, false}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The body is held, so this hand-written velocity is what the reader sees in the tick.
    body->velocity = steps[i].velocity;
    Tick(0.25f);
    EXPECT_EQ(still->isStationary, steps[i].stationary);
    EXPECT_EQ(seen, steps[i].events);
  }
}

TEST_F(TransformBodyTest, MissingBodiesDoNothing) {
  auto* accel = Make<AccelLocal>("A", {}, [](AccelLocal& a) { a.valueSmooth = 0.25f; });
  auto* still = Make<OnStationary>("S", {}, [](OnStationary&) {});
  int events = 0;
  accel->eventFloat.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(nullptr, &events, [&](float) { ++events; }));
  // Two seconds would be plenty to count as stationary, yet with no target the timer does not
  // start; the reader likewise keeps its smoothed value and raises nothing.
  Tick(2);
  EXPECT_EQ(events, 0);
  EXPECT_FLOAT_EQ(accel->valueSmooth, 0.25f);
  EXPECT_FLOAT_EQ(still->timeCurrent, 0);
}

TEST_F(TransformBodyTest, RigidbodyVelocityAxisWritesKeepTheOtherAxes) {
  auto* body = GameObject::Create("Rigid")->AddComponent<engine::Rigidbody>();
  body->useGravity(false);
  auto* rv = GameObject::Create("RV")->AddComponent<ToolRigidbody::RigidbodyVelocity>();
  rv->target = body;
  body->velocity({1, 0, 2});
  // An axis setter starts from the body's current velocity, replaces one component and writes the
  // whole vector back, so x and z stay at 1 and 2. It also keeps the result in its own `velocity`.
  rv->VelocityY(3);
  ExpectNear(body->velocity(), {1, 3, 2});
  ExpectNear(rv->velocity, {1, 3, 2});
  rv->VelocityX(-1);
  rv->VelocityZ(0);
  ExpectNear(body->velocity(), {-1, 3, 0});
  EXPECT_FLOAT_EQ(rv->VelocityY(), 3);
  rv->Velocity({4, 5, 6});
  ExpectNear(rv->Velocity(), {4, 5, 6});
  ExpectNear(rv->velocity, {-1, 3, 0});  // only the axis setters store it

  // Without a target the axis setter leaves the body alone and the getter answers zero.
  rv->target = nullptr;
  rv->VelocityX(9);
  ExpectNear(rv->Velocity(), {});
  ExpectNear(body->velocity(), {4, 5, 6});
}

TEST_F(TransformBodyTest, RigidBodyReadsTheLocalVelocityEachFixedStep) {
  auto* body = GameObject::Create("Rigid")->AddComponent<engine::Rigidbody>();
  body->useGravity(false);
  body->velocity({2, 0, 0});
  GameObject* go = GameObject::Create("Reader");
  // The reader is turned, not the body, so the expected result shows that the velocity is
  // expressed in the reader's own axes: world +x is its forward.
  go->transform()->eulerAngles({0, 90, 0});
  auto* reader = go->AddComponent<yRigidBody>();
  reader->target = body;
  // A frame this short gives the reader its start without a reading, so the value below can be put
  // down to the fixed step.
  engine::Engine::Step(0.001f);  // its first frame
  EXPECT_EQ(reader->localVelocity, Vector3::zero);
  // One and a half fixed intervals guarantee at least one fixed step whatever the interval is set
  // to.
  engine::Engine::Step(engine::Time::fixedDeltaTime() * 1.5f);
  // The speed of 2 appears on z, multiplied by 3.77, which makes 7.54.
  ExpectNear(reader->localVelocity, {0, 0, 2 * 3.77f});
}

}  // namespace
}  // namespace rEri
