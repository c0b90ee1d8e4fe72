// Followers and smoothers, tick by tick: the snap threshold of a rate, overshoot against a
// bounded step, angle folding, and positions that ride through a floating-origin shift.
#include "toolkit/motion/followers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "engine/math.h"
#include "tests/toolkit/motion/motion_support.h"
#include "toolkit/motion/floating_origin.h"

namespace rEri::ToolFollow {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using ToolLerp::LerpFloat;
using ToolLerp::LerpLocalPosition;
using ToolLerp::LerpPosition;
using ToolMove::MoveFloat;

// Drives smoothers and followers one tick at a time with chosen time steps and compares where they
// land with values worked out by hand. In most cases a component is made through Make, linked to a
// goal, then ticked, with its position, `from` or events read afterwards. The interpolating ones
// share one rule: the fraction per tick is lerp × dt, and a lerp of 100 or more jumps straight to
// the goal. The last test runs one scene with and without a floating-origin shift and compares
// space positions, since world positions are meant to differ there.
class FollowersTest : public rEri::testing::MotionTest {
 public:
  using MotionTest::Make;
  // The object is active at once and has no ticked component, so it serves as a goal or pivot that
  // moves when a test moves it.
  Transform* Object(const char* name, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    return go->transform();
  }

 protected:
  // An empty world again, within one test.
  void Restart() {
    // Pointers taken before this call are no longer usable, and SetUp defines `tick` again, so
    // components have to be made after it to hear the new one.
    MotionTest::TearDown();
    MotionTest::SetUp();
  }

  // Collects what a component raises, in order. The listener keeps a reference to `out`, so the
  // vector has to outlive the component; callers destroy the component before the vector goes out
  // of scope.
  template <class C>
  static std::vector<float>* Record(C* c, std::vector<float>& out) {
    c->eventFloat.eventFloat.AddListener(
        engine::Delegate<void(float)>::Lambda(nullptr, &out, [&out](float v) { out.push_back(v); }));
    return &out;
  }
};

// Each case builds one smoother moving from 0 toward 10 (the float ones toward 1, read × 10),
// runs one tick of 5 ms and reads where it got.
TEST_F(FollowersTest, ARateOfOneHundredSnapsAndJustBelowStillInterpolates) {
  struct Case {
    std::string name;
    // Building is split from reading: `build` makes the scene for one rate and returns a reader to
    // call after the tick. The builders get a plain FollowersTest&, through which C++ does not
    // allow a derived test to reach protected members, so Make is made public in the fixture.
    std::function<std::function<float()>(FollowersTest&, float lerp)> build;
  };
  const Case cases[] = {
      {"LerpFloat",
       [](FollowersTest& t, float lerp) -> std::function<float()> {
         // The distance here is 1 because MoveFloat steps by lerp × dt in units while LerpFloat
         // steps by that share of the gap. Over a gap of 1 both make the same first step, so one
         // expected value fits both.
         auto* c = t.Make<LerpFloat>("F", {}, [&](LerpFloat& f) { f.to = 1, f.lerp = lerp; });
         return [c] { return c->from * 10; };
       }},
      {"MoveFloat",
       [](FollowersTest& t, float lerp) -> std::function<float()> {
         auto* c = t.Make<MoveFloat>("F", {}, [&](MoveFloat& f) { f.to = 1, f.lerp = lerp; });
         return [c] { return c->from * 10; };
       }},
      {"LerpPosition",
       [](FollowersTest& t, float lerp) -> std::function<float()> {
         Transform* goal = t.Object("Goal", {10, 0, 0});
         auto* c = t.Make<LerpPosition>("P", {}, [&](LerpPosition& p) {
           // `trans` is what gets moved and has to be given explicitly, even when it is the
           // component's own object.
           p.trans = p.transform(), p.target = goal, p.lerp = lerp;
         });
         return [c] { return c->transform()->position().x; };
       }},
      {"LerpLocalPosition",
       [](FollowersTest& t, float lerp) -> std::function<float()> {
         Transform* goal = t.Object("Goal", {10, 0, 0});
         auto* c = t.Make<LerpLocalPosition>("P", {}, [&](LerpLocalPosition& p) {
           p.trans = p.transform(), p.target = goal, p.lerp = lerp;
         });
         // The object has no parent, so its local position equals its world position and the same
         // expected numbers apply.
         return [c] { return c->transform()->localPosition().x; };
       }},
      {"FollowTransform",
       [](FollowersTest& t, float lerp) -> std::function<float()> {
         Transform* goal = t.Object("Goal", {10, 0, 0});
         auto* c = t.Make<FollowTransform>("P", {}, [&](FollowTransform& p) {
           p.trans = p.transform(), p.target = goal, p.lerp = lerp;
         });
         return [c] { return c->transform()->position().x; };
       }},
  };
  const struct {
    float lerp;
    // At 5 ms a rate of 100 would give a fraction of 0.5 and reach 5 if it were interpolated;
    // reaching 10 shows the snap. A rate of 250 would give 1.25 and pass the goal to 12.5. At 99.9
    // the fraction is 0.4995, which gives 4.995.
    float expected;
  } rates[] = {{100, 10}, {250, 10}, {99.9f, 10 * 99.9f * 0.005f}, {0, 0}};
  for (const Case& c : cases) {
    for (const auto& r : rates) {
      SCOPED_TRACE(c.name + " lerp " + std::to_string(r.lerp));
      // Each rate gets a fresh world, so components from earlier rounds do not hear this tick.
      Restart();
      const std::function<float()> read = c.build(*this, r.lerp);
      Tick(0.005f);
      EXPECT_NEAR(read(), r.expected, 1e-4f);
    }
  }
}

TEST_F(FollowersTest, LerpFloatOvershootsWhereMoveFloatStopsAtTheGoal) {
  struct Case {
    float to, multiplier, lerp, dt;
    std::vector<float> lerpEvents;  // LerpFloat's from, tick by tick
    std::vector<float> moveEvents;  // MoveFloat's
  };
  // LerpFloat adds (goal - from) × f without limiting f: with f = 4 × 0.5 = 2 it goes 0, 2, 0, 2
  // around a goal of 1. MoveFloat moves by at most f units and stops at the goal. With f = 0.5 the
  // first halves the gap each tick (0.5, 0.75, 0.875), while the second arrives on the second
  // tick. Both raise on each tick, even when the value stays the same.
  const Case cases[] = {
      {1, 1, 4, 0.5f, {2, 0, 2}, {1, 1, 1}},                   // f = 2: passes, swings back
      {1, 1, 4, 0.125f, {0.5f, 0.75f, 0.875f}, {0.5f, 1, 1}},  // f = 0.5
      {3, 2, 100, 0.02f, {6, 6, 6}, {6, 6, 6}},                // goal = multiplier × to, snapped
      {-1, 1, 1, 0.5f, {-0.5f, -0.75f, -0.875f}, {-0.5f, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lerp * c.dt);
    std::vector<float> lerpSeen, moveSeen;
    auto* lerp = Make<LerpFloat>("L", {}, [&](LerpFloat& f) {
      f.To(c.to), f.multiplier = c.multiplier, f.lerp = c.lerp;
    });
    auto* move = Make<MoveFloat>("M", {}, [&](MoveFloat& f) {
      f.To(c.to), f.multiplier = c.multiplier, f.lerp = c.lerp;
    });
    // Recording can start after Make, because Make steps a frame but does not tick, so no event
    // has been missed.
    Record(lerp, lerpSeen);
    Record(move, moveSeen);
    for (std::size_t i = 0; i < c.lerpEvents.size(); ++i) Tick(c.dt);
    ASSERT_EQ(lerpSeen.size(), c.lerpEvents.size());
    ASSERT_EQ(moveSeen.size(), c.moveEvents.size());
    for (std::size_t i = 0; i < c.lerpEvents.size(); ++i) {
      EXPECT_NEAR(lerpSeen[i], c.lerpEvents[i], 1e-5f) << "tick " << i;
      EXPECT_NEAR(moveSeen[i], c.moveEvents[i], 1e-5f) << "tick " << i;
    }
    EXPECT_FLOAT_EQ(lerp->From(), lerpSeen.back());
    // Both are destroyed while the vectors their listeners write to still exist, and before the
    // next case ticks.
    engine::DestroyImmediate(lerp->gameObject());
    engine::DestroyImmediate(move->gameObject());
  }
}

// The shortest signed difference between two angles, so 315 and -45 compare equal.
float AngleGap(float a, float b) { return engine::Mathf::DeltaAngle(a, b); }

TEST_F(FollowersTest, FollowEulerFoldsTheTargetAngleAndLimitsTheMultiplier) {
  struct Case {
    float targetY, multiplier, lerp;
    float goal;   // valueFinal.y
    float after;  // the follower's y after one tick of 0.5 s
  };
  // The angle is folded into -180 to 180 before the multiplier applies: 270 becomes -90, and half
  // of that is -45, not 135. The multiplier is limited to 0..1, so 2 acts like 1. In the last row
  // f = 1 × 0.5 covers half of -90 and ends at -45.
  const Case cases[] = {
      {270, 1, 100, -90, -90},   {270, 2, 100, -90, -90},  // above 1 follows like 1
      {270, 0.5f, 100, -45, -45}, {90, 0.5f, 100, 45, 45},
      {170, 1, 100, 170, 170},   {190, 1, 100, -170, -170},
      {270, 0, 100, 0, 0},       {270, 1, 1, -90, -45},  // f = 0.5 of the way, the short way round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.targetY) + " x " + std::to_string(c.multiplier));
    Transform* goal = Object("Goal", {});
    goal->eulerAngles({0, c.targetY, 0});
    auto* f = Make<FollowEuler>("F", {}, [&](FollowEuler& e) {
      e.trans = e.transform(), e.Target(goal), e.Multiplier(c.multiplier), e.lerp = c.lerp;
    });
    Tick(0.5f);
    // valueFinal is the goal after folding and multiplying, not the smoothed angle, so it is
    // already -90 in the row where the follower has turned just -45.
    EXPECT_NEAR(f->valueFinal.y, c.goal, 1e-3f);
    EXPECT_NEAR(f->valueFinal.x, 0, 1e-3f);
    // Compared as a gap because the transform may report the same direction as 270 where the table
    // says -90.
    EXPECT_NEAR(AngleGap(f->transform()->eulerAngles().y, c.after), 0, 1e-3f);
    // A target turned between ticks is read afresh.
    goal->eulerAngles({0, 30, 0});
    Tick(0.5f);
    // With multipliers of 2, 0.5 and 0 the goals are 30, 15 and 0, whatever the rate.
    EXPECT_NEAR(f->valueFinal.y, 30 * engine::Mathf::Clamp01(c.multiplier), 1e-3f);
    f->Snap();  // the raw angle, multiplier ignored
    EXPECT_NEAR(AngleGap(f->transform()->eulerAngles().y, 30), 0, 1e-3f);
    engine::DestroyImmediate(f->gameObject());
    engine::DestroyImmediate(goal->gameObject());
  }
}

TEST_F(FollowersTest, FollowPositionSwitchesOffWithoutATargetAndBackOnWithOne) {
  Transform* goal = Object("Goal", {2, 3, 4});
  auto* f = Make<FollowPosition>("F", {}, [&](FollowPosition& p) {
    p.trans = p.transform(), p.Target(goal), p.scale = {1, 0, -1};
  });
  Tick();
  // The target's position is multiplied by scale per axis: (2, 3, 4) × (1, 0, -1) = (2, 0, -4).
  EXPECT_EQ(f->transform()->position(), Vector3(2, 0, -4));

  f->Target(nullptr);
  EXPECT_FALSE(f->enabled());
  // The goal moves while the follower is off, so an unchanged follower shows that the tick did not
  // reach it.
  goal->position({5, 5, 5});
  Tick();
  EXPECT_EQ(f->transform()->position(), Vector3(2, 0, -4));

  f->Target(goal);
  EXPECT_TRUE(f->enabled());
  // Switched back on, the component needs a frame to register before a tick moves it again.
  engine::Engine::Step(0.01f);
  Tick();
  EXPECT_EQ(f->transform()->position(), Vector3(5, 0, -5));

  // A target destroyed under it: the next tick switches it off.
  engine::DestroyImmediate(goal->gameObject());
  // A destroyed target does not go through the setter, so the follower finds out during its own
  // tick and disables itself there.
  Tick();
  EXPECT_FALSE(f->enabled());
}

TEST_F(FollowersTest, MissingLinksDoNothing) {
  Transform* goal = Object("Goal", {7, 0, 0});
  // Between them the four cover both links missing, `trans` missing and `target` missing. They
  // stay enabled, unlike FollowPosition, so a link set later can take effect without switching
  // them on.
  auto* pos = Make<LerpPosition>("A", {1, 0, 0}, [](LerpPosition& p) { p.lerp = 100; });
  auto* local = Make<LerpLocalPosition>("B", {1, 0, 0}, [&](LerpLocalPosition& p) { p.target = goal; });
  auto* follow = Make<FollowTransform>("C", {1, 0, 0}, [&](FollowTransform& p) { p.trans = p.transform(); });
  auto* rigid = Make<RigidTransform>("D", {1, 0, 0}, [&](RigidTransform& p) { p.trans = p.transform(); });
  Tick();
  for (engine::Component* c : std::vector<engine::Component*>{pos, local, follow, rigid}) {
    EXPECT_EQ(c->transform()->position(), Vector3(1, 0, 0)) << c->TypeName();
    EXPECT_TRUE(c->enabled()) << c->TypeName();
  }
}

// The settings holders take their tick like every ticked component and change nothing.
TEST_F(FollowersTest, SettingsHoldersRegisterAndDoNothing) {
  Transform* pivot = Object("Pivot", {1, 2, 3});
  auto* curved = GameObject::Create("Curved")->AddComponent<ToolParty::CurvedWorld>();
  curved->target = pivot;
  // Passing null leaves the earlier target in place, as the next line reads it back.
  curved->Pivot(nullptr);
  EXPECT_EQ(curved->Pivot(), pivot);
  EXPECT_FLOAT_EQ(curved->distMult, 0.001f);
  EXPECT_FLOAT_EQ(curved->mult, 0.05f);

  auto* body = GameObject::Create("Rigid")->AddComponent<engine::Rigidbody>();
  // With gravity off, the engine itself gives the body no reason to change speed, so a changed
  // velocity would come from one of the components below.
  body->useGravity(false);
  body->isKinematic(true);
  body->velocity({1, 0, 0});
  std::vector<ySync::SyncSmooth*> shells = {
      Make<ySync::LerpRigidPosition>("A", {}, [&](ySync::LerpRigidPosition& c) { c.rigid = body; }),
      Make<ySync::LerpRigidVelocity>("B", {}, [&](ySync::LerpRigidVelocity& c) { c.rigid = body; }),
      Make<ySync::MoveRigidPosition>("C", {}, [&](ySync::MoveRigidPosition& c) { c.rigid = body; }),
      Make<ySync::MoveRigidVelocity>("D", {}, [&](ySync::MoveRigidVelocity& c) { c.rigid = body; }),
      Make<ySync::SyncRigidPhysics_P>("E", {}, [&](ySync::SyncRigidPhysics_P& c) {
        c.rigid = body, c.trans = pivot;
      }),
  };
  auto* base = Make<ySync::SyncBase>("F", {}, [](ySync::SyncBase&) {});
  Tick(0.5f);
  EXPECT_TRUE(base->IsRegister());
  for (ySync::SyncSmooth* s : shells) {
    SCOPED_TRACE(s->TypeName());
    EXPECT_TRUE(s->IsRegister());
    EXPECT_FLOAT_EQ(s->smooth, 1);
    EXPECT_FLOAT_EQ(s->approachTime, 1);
    // A tick of 0.5 s has passed and the timer still reads 0: the tick does not run it.
    EXPECT_FLOAT_EQ(s->timeLeft, 0);
  }
  // The body and the pivot are the two things linked into the components, so these checks cover
  // whatever they could have written to.
  EXPECT_EQ(body->velocity(), Vector3(1, 0, 0));
  EXPECT_EQ(pivot->position(), Vector3(1, 2, 3));
}

// The same scene ticked twice, once with a large origin shift in the middle: every space position
// and reading matches frame by frame.
TEST_F(FollowersTest, AFloatingOriginShiftMakesNoJump) {
  struct Frame {
    Vector3 follower, lerped, followed;
  };
  // Returns the frames by value, since the next run restarts the world and destroys the objects
  // they were read from.
  auto run = [this](bool shift) {
    Restart();
    GameObject* origin = GameObject::Create("Origin");
    GameObject::Create("Space")->AddComponent<MnSpace>()->trans = origin->transform();
    auto* goal = Make<ToolSpace::OriginObject>("Goal", {3, 0, 0}, [](ToolSpace::OriginObject&) {});
    auto* lerp = Make<LerpPosition>("Lerp", {}, [&](LerpPosition& p) {
      p.trans = p.transform(), p.target = goal->transform(), p.lerp = 5;
    });
    // Each follower is also registered with the floating origin, so a shift moves it together with
    // its goal. If the goal moved alone, the follower would have to chase it over the full 5000
    // units.
    lerp->gameObject()->AddComponent<ToolSpace::OriginObject>();
    auto* follow = Make<FollowTransform>("Follow", {}, [&](FollowTransform& p) {
      p.trans = p.transform(), p.target = goal->transform(), p.lerp = 5;
    });
    follow->gameObject()->AddComponent<ToolSpace::OriginObject>();
    auto* pinned = Make<FollowPosition>("Pin", {}, [&](FollowPosition& p) {
      p.trans = p.transform(), p.Target(goal->transform()), p.scale = {2, 1, 1};
    });
    pinned->gameObject()->AddComponent<ToolSpace::OriginObject>();
    // The OriginObjects were added after Make had stepped its frame; this one registers them
    // before the loop shifts anything.
    engine::Engine::Step(0.01f);
    std::vector<Frame> frames;
    for (int i = 0; i < 6; ++i) {
      // The shift comes before the goal's move and the tick, so in frame 3 the followers first
      // work with the shifted coordinates.
      if (shift && i == 3) MnSpace::Translate({-5000, 250, 0});
      goal->transform()->Translate({0.5f, 0, 0}, Transform::Space::World);
      Tick(0.05f);
      frames.push_back({ExtSpace::SpacePositionGet(follow->transform()), ExtSpace::SpacePositionGet(lerp->transform()),
                        ExtSpace::SpacePositionGet(pinned->transform())});
    }
    return frames;
  };
  const std::vector<Frame> still = run(false);
  const std::vector<Frame> shifted = run(true);
  ASSERT_EQ(still.size(), shifted.size());
  for (std::size_t i = 0; i < still.size(); ++i) {
    SCOPED_TRACE(i);
    for (int axis = 0; axis < 3; ++axis) {
      // The tolerance allows for rounding: near 5000, neighbouring float values are about 0.0005
      // apart.
      EXPECT_NEAR(shifted[i].follower[axis], still[i].follower[axis], 2e-3f);
      EXPECT_NEAR(shifted[i].lerped[axis], still[i].lerped[axis], 2e-3f);
      EXPECT_NEAR(shifted[i].followed[axis], still[i].followed[axis], 2e-3f);
    }
  }
  // Scale applies to the space position: after six moves the goal is at 3 + 6 × 0.5 = 6 and the
  // pinned object at 12. Doubling a shifted world position instead would throw it off by about
  // 5000.
  EXPECT_NEAR(still.back().followed.x, 2 * (3 + 6 * 0.5f), 1e-4f);
}

}  // namespace
}  // namespace rEri::ToolFollow
