/*
 * Drives rigidbodies and colliders through the engine's frame loop and checks where bodies end up,
 * which shapes overlap and which contact callbacks fire. A test builds objects in a freshly reset
 * engine, advances time with Engine::Step, then reads transforms, velocities, the contact count or
 * a log of callbacks. A step of kDt gives one fixed step, in which bodies move first and the
 * contact pass then compares colliders, so a contact reflects the positions reached in that same
 * step. Engine state is global, so the fixture resets it around each test, and table-driven tests
 * reset it again for each row.
 */
#include "engine/platform/physics3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;  // the default fixed step

class RigidbodyTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Each object gets the same name, "body", which a later test relies on when it looks up the
  // survivor by name. The start position is set before the component is added.
  static Rigidbody* Make(const Vector3& at = Vector3::zero) {
    GameObject* go = GameObject::Create("body");
    go->transform()->position(at);
    return go->AddComponent<Rigidbody>();
  }
};

// The tolerance is absolute and has to stay well below the smallest effect measured: gravity's
// displacement after two steps is 9.81 * 0.02 * 0.02 = 0.003924, some 390 times larger than 1e-5.
// Values that are assigned rather than integrated are compared exactly elsewhere.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// The body keeps no separate pose that could drift from the transform: a write through either one
// is read back exactly through the other, with no step in between.
TEST_F(RigidbodyTest, PlacementSettersMoveTheTransformAtOnce) {
  Rigidbody* b = Make();
  b->position({1, 2, 3});
  EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
  const Quaternion q = Quaternion::Euler(0, 45, 0);
  b->rotation(q);
  EXPECT_EQ(b->transform()->rotation(), q);
  b->transform()->position({4, 5, 6});
  EXPECT_EQ(b->position(), Vector3(4, 5, 6));
}

// Position advances by the velocity held before the step, and gravity changes the velocity
// afterwards. Swapping the two would already give y = -0.003924 after the first step, where 0 is
// expected; that value must appear only after the second.
TEST_F(RigidbodyTest, ExplicitEulerWithGravity) {
  Rigidbody* b = Make();
  b->velocity({1, 0, 0});
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.02f, 0, 0}, "the first step moves by the old velocity");
  ExpectNear(b->velocity(), {1, -9.81f * kDt, 0});
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.04f, -9.81f * kDt * kDt, 0});
  ExpectNear(b->velocity(), {1, -2 * 9.81f * kDt, 0});
}

TEST_F(RigidbodyTest, SwitchesDecideWhatIsIntegrated) {
  struct Case {
    bool kinematic;
    bool gravity;
    // Along z the free bodies travel 2 steps * 2 * 0.02 = 0.08.
    Vector3 position;  // after two fixed steps from (0, 0, 0) with velocity (0, 0, 2)
    Vector3 velocity;
  };
  // The kinematic rows show that the flag wins over gravity: the body neither moves nor gains
  // speed, yet the velocity it was given stays readable.
  const Case cases[] = {
      {false, false, {0, 0, 0.08f}, {0, 0, 2}},
      {false, true, {0, -9.81f * kDt * kDt, 0.08f}, {0, -2 * 9.81f * kDt, 2}},
      {true, true, {0, 0, 0}, {0, 0, 2}},
      {true, false, {0, 0, 0}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Rigidbody* b = Make();
    b->isKinematic(c.kinematic);
    b->useGravity(c.gravity);
    b->velocity({0, 0, 2});
    Engine::Step(kDt);
    Engine::Step(kDt);
    const std::string what = std::string("kinematic ") + (c.kinematic ? "on" : "off") + ", gravity " +
                             (c.gravity ? "on" : "off");
    ExpectNear(b->position(), c.position, what);
    ExpectNear(b->velocity(), c.velocity, what);
  }
}

// A move request is held until a fixed step, the last request wins, and on that step it replaces
// the velocity's displacement instead of adding to it.
TEST_F(RigidbodyTest, MovesWaitForTheNextFixedStepAndLandExactly) {
  Rigidbody* b = Make({1, 1, 1});
  b->velocity({5, 5, 5});
  b->MovePosition({0, 0, 0});  // replaced by the next request
  b->MovePosition({3, 0, 0});
  b->MoveRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(b->position(), Vector3(1, 1, 1));
  Engine::Step(kDt * 0.5f);  // no fixed step yet
  EXPECT_EQ(b->position(), Vector3(1, 1, 1));
  // The two halves add up to 0.02, so the accumulated time now pays for one fixed step.
  Engine::Step(kDt * 0.5f);
  EXPECT_EQ(b->position(), Vector3(3, 0, 0));
  EXPECT_EQ(b->rotation(), Quaternion::Euler(0, 0, 90));
  // The velocity moves the body again from the following step.
  Engine::Step(kDt);
  // Gravity still acted on the velocity during the step that carried out the move, leaving y at 5
  // - 0.1962. This step moves by that: 4.8038 * 0.02 = 0.096076, which is 0.1 - 9.81 * 0.02 *
  // 0.02.
  ExpectNear(b->position(), {3.1f, 0.1f - 9.81f * kDt * kDt, 0.1f});
}

// Being kinematic stops integration but not requested moves. Gravity is left at its default, and y
// still lands on exactly -2.
TEST_F(RigidbodyTest, KinematicBodiesTakeMovesToo) {
  Rigidbody* b = Make();
  b->isKinematic(true);
  b->MovePosition({0, -2, 7});
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(0, -2, 7));
}

TEST_F(RigidbodyTest, OnlyEnabledBodiesOnActiveObjectsStep) {
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({1, 0, 0});
  b->enabled(false);
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3::zero);
  b->enabled(true);
  b->gameObject()->SetActive(false);
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3::zero);
  b->gameObject()->SetActive(true);
  b->enabled(false);
  // Toggling must not register the body twice, or it would travel 0.04 in the next step. The
  // velocity set at the start survives the disabling and deactivation.
  b->enabled(true);  // one step per fixed step, however often it was enabled
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.02f, 0, 0});
}

// The fixed steps of a frame run before its first-frame entries: a new body takes part at once.
TEST_F(RigidbodyTest, ANewBodyStepsInItsFirstFrame) {
  Rigidbody* b = Make();
  b->MovePosition({0, 4, 0});
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(0, 4, 0));
}

// Settings and velocity are copied, but a pending move belongs to the body it was asked of. The
// copy therefore goes 1 * 0.02 upwards from the origin while the original jumps to (9, 9, 9).
TEST_F(RigidbodyTest, ACopyStepsOnItsOwnWithoutTheOriginalsRequests) {
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({0, 1, 0});
  b->MovePosition({9, 9, 9});
  Rigidbody* copy = Instantiate(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->useGravity());
  EXPECT_EQ(copy->velocity(), Vector3(0, 1, 0));
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(9, 9, 9));
  ExpectNear(copy->position(), {0, 0.02f, 0});
}

TEST_F(RigidbodyTest, DestroyedBodiesLeaveTheFixedStep) {
  Rigidbody* a = Make();
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({1, 0, 0});
  DestroyImmediate(a->gameObject());
  Engine::Step(kDt);  // ASan would catch a step of the released body
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.04f, 0, 0});
  Destroy(b);  // the component alone, at the end of the frame
  Engine::Step(kDt);
  // The other object of this name is already destroyed, so the lookup finds the one that carried
  // b. The reference position is taken after the frame that removes the component, because the
  // body may still move during that frame; b itself must not be used from here on.
  Transform* t = GameObject::Find("body")->transform();
  const Vector3 at = t->position();
  Engine::Step(kDt);
  EXPECT_EQ(t->position(), at);
}

// ---------------------------------------------------------------------------------------------
// Colliders and contacts

GameObject* Placed(const char* name, const Vector3& at, const Vector3& euler = {}, const Vector3& scale = {1, 1, 1}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->position(at);
  go->transform()->eulerAngles(euler);
  go->transform()->localScale(scale);
  return go;
}

SphereCollider* Ball(const char* name, const Vector3& at, float radius) {
  auto* c = Placed(name, at)->AddComponent<SphereCollider>();
  c->radius(radius);
  return c;
}

// The size is the full edge length, not half of it: two unit boxes touch when their centres are 1
// apart.
BoxCollider* Box(const char* name, const Vector3& at, const Vector3& size, const Vector3& euler = {}) {
  auto* c = Placed(name, at, euler)->AddComponent<BoxCollider>();
  c->size(size);
  return c;
}

TEST_F(RigidbodyTest, ShapesOverlapWhenTheyTouch) {
  struct Case {
    const char* what;
    std::function<std::pair<Collider*, Collider*>()> make;
    bool overlap;
  };
  // Touching counts as overlap, so the ball at distance 2 = 1 + 1 is in contact. For the box
  // corner at (1, 1, 1), the ball's centre is 0.5 * sqrt(3) = 0.866 away, between the radii 0.8
  // and 0.9. For the turned box, whose edge reaches 1.414, the balls reach in to 1.8 - 0.3 = 1.5
  // and 1.6 - 0.3 = 1.3.
  const Case cases[] = {
      {"balls touching", [] { return std::pair<Collider*, Collider*>{Ball("a", {0, 0, 0}, 1), Ball("b", {0, 0, 2}, 1)}; }, true},
      {"balls apart", [] { return std::pair<Collider*, Collider*>{Ball("a", {0, 0, 0}, 1), Ball("b", {0, 2.01f, 0}, 1)}; }, false},
      {"ball scaled by its largest factor",
       [] {
         auto* a = Ball("a", {0, 0, 0}, 0.5f);
         // The large factor is on z while the other ball lies along x, so it must apply in all
         // directions: 0.5 * 3 + 0.5 = 2 covers the distance of 1.9.
         a->transform()->localScale({1, 1, 3});
         return std::pair<Collider*, Collider*>{a, Ball("b", {1.9f, 0, 0}, 0.5f)};
       },
       true},
      {"ball centre offset",
       [] {
         auto* a = Ball("a", {0, 0, 0}, 0.5f);
         a->center({0, 0, 5});
         return std::pair<Collider*, Collider*>{a, Ball("b", {0, 0, 5.9f}, 0.5f)};
       },
       true},
      {"ball off a box's corner", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {2, 2, 2}), Ball("b", {1.5f, 1.5f, 1.5f}, 0.8f)}; }, false},
      {"ball on a box's corner", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {2, 2, 2}), Ball("b", {1.5f, 1.5f, 1.5f}, 0.9f)}; }, true},
      {"ball inside a box", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {4, 4, 4}), Ball("b", {0.5f, 0, 0}, 0.1f)}; }, true},
      {"ball beside a turned box",
       // Turned 45 degrees about z, the box reaches sqrt(2) along x.
       [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {2, 2, 2}, {0, 0, 45}), Ball("b", {1.8f, 0, 0}, 0.3f)}; }, false},
      {"ball at a turned box's edge", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {2, 2, 2}, {0, 0, 45}), Ball("b", {1.6f, 0, 0}, 0.3f)}; }, true},
      {"boxes face to face", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {1, 1, 1}), Box("b", {1, 0, 0}, {1, 1, 1})}; }, true},
      {"boxes apart", [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {1, 1, 1}), Box("b", {0, 0, 1.01f}, {1, 1, 1})}; }, false},
      // Their axis-aligned bounds overlap, but a turned face separates them.
      {"turned boxes edge to edge",
       [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box("b", {1.3f, 1.3f, 0}, {1, 1, 1}, {0, 0, 45})}; },
       false},
      {"turned boxes crossing",
       [] { return std::pair<Collider*, Collider*>{Box("a", {0, 0, 0}, {4, 0.2f, 0.2f}, {0, 0, 30}), Box("b", {0, 0, 0}, {4, 0.2f, 0.2f}, {0, 90, 0})}; },
       true},
      {"box scaled", [] {
         auto* a = Box("a", {0, 0, 0}, {1, 1, 1});
         // The scaled half width is 4 * 0.5 = 2, and the other box begins at 2.4 - 0.5 = 1.9.
         a->transform()->localScale({4, 1, 1});
         return std::pair<Collider*, Collider*>{a, Box("b", {2.4f, 0, 0}, {1, 1, 1})};
       },
       true},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    // The shapes are built by a function so that they are created after the reset. Both argument
    // orders are checked because the shape kinds differ, and the contact pass must then agree with
    // the direct test. No rigidbody is involved: colliders alone produce contacts.
    auto [a, b] = c.make();
    EXPECT_EQ(Collider::Overlap(a->WorldShape(), b->WorldShape()), c.overlap) << c.what;
    EXPECT_EQ(Collider::Overlap(b->WorldShape(), a->WorldShape()), c.overlap) << c.what << " (swapped)";
    Engine::Step(kDt);
    EXPECT_EQ(Physics3D::contactCount(), c.overlap ? 1 : 0) << c.what;
  }
}

TEST_F(RigidbodyTest, ShapesThatAreNotFiniteTouchNothing) {
  BoxCollider* box = Box("box", {0, 0, 0}, {1, 1, 1});
  SphereCollider* ball = Ball("ball", {0, 0, 0}, 1);
  LogSink sink;
  // The setters refuse such values with one warning each and keep the old ones. The non-finite
  // number then comes in through the transform, so the overlap test itself has to answer no,
  // although both shapes started at the same centre.
  ball->radius(std::nanf(""));
  box->size({1, INFINITY, 1});
  EXPECT_EQ(sink.Count(LogType::Warning), 2u);
  EXPECT_EQ(ball->radius(), 1);
  box->transform()->position({std::nanf(""), 0, 0});
  EXPECT_FALSE(Collider::Overlap(box->WorldShape(), ball->WorldShape()));
  Engine::Step(kDt);
  EXPECT_EQ(Physics3D::contactCount(), 0);
}

// Records what reached it; an optional action runs inside each call.
struct Recorder : Component, ContactReceiver {
  // Declaring the copy constructor suppresses the implicit default one, so both are spelled out.
  Recorder() = default;
  Recorder(const Recorder&) = default;
  const char* TypeName() const override { return "Recorder"; }

  // Borrowed from the fixture; when null, calls go unrecorded but the action still runs.
  std::vector<std::string>* log = nullptr;
  std::function<void(const Contact&)> action;

  // The line is written before the action runs, so an action that throws or destroys objects
  // cannot lose it. A call made outside a fixed step adds a suffix, which makes the exact
  // comparisons in the tests fail.
  void Note(const char* kind, const Contact& c) {
    if (log) {
      const GameObject* other = c.otherObject.get();
      log->push_back(gameObject()->name() + " " + kind + " " + (other ? other->name() : "?") +
                     (Time::inFixedTimeStep() ? "" : " outside the step"));
    }
    if (action) action(c);
  }
  void OnTriggerEnter(const Contact& c) override { Note("trigger enter", c); }
  void OnTriggerExit(const Contact& c) override { Note("trigger exit", c); }
  void OnCollisionEnter(const Contact& c) override { Note("collision enter", c); }
  void OnCollisionExit(const Contact& c) override { Note("collision exit", c); }
};

using Lines = std::vector<std::string>;

class Contact3DTest : public RigidbodyTest {
 protected:
  Recorder* Listen(Component* on) {
    auto* r = on->gameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Empties the log as it reads, so each check covers just what arrived since the previous one.
  Lines Take() { return std::exchange(log, {}); }
  Lines log;
};

// A ball of radius 0.25 moved frame by frame through a unit box; each frame is one fixed step.
TEST_F(Contact3DTest, AMovingColliderEntersAndExitsOnceOnBothSides) {
  for (bool trigger : {true, false}) {
    Engine::Reset();
    log.clear();
    BoxCollider* gate = Box("gate", {0, 0, 0}, {1, 1, 1});
    gate->isTrigger(trigger);
    SphereCollider* ball = Ball("ball", {-2, 0, 0}, 0.25f);
    Listen(gate);
    Listen(ball);
    const std::string kind = trigger ? "trigger" : "collision";
    Lines got;
    std::vector<float> at;
    // The ball runs from -2 to 1.9. It first touches at i = 13 (x = -0.7) and is first clear
    // beyond 0.75, at i = 28 (x = 0.8).
    for (int i = 0; i < 40; ++i) {
      ball->transform()->position({-2 + 0.1f * static_cast<float>(i), 0, 0});
      Engine::Step(kDt);
      for (std::string& line : Take()) {
        got.push_back(std::move(line));
        // Kept parallel to got: entry n is where the ball stood when line n arrived. Entries 0 and
        // 1 are the two enters, 2 and 3 the exits, and the size must be asserted before indexing.
        at.push_back(ball->transform()->position().x);
      }
    }
    EXPECT_EQ(got, (Lines{"gate " + kind + " enter ball", "ball " + kind + " enter gate", "gate " + kind + " exit ball",
                          "ball " + kind + " exit gate"}))
        << kind;
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NEAR(at[0], -0.7f, 1e-4f) << "the first position that touches (the ball reaches 0.5 at -0.75)";
    EXPECT_NEAR(at[2], 0.8f, 1e-4f) << "the first position clear of the box";
  }
}

// The body enabled after the collider still moves before the pass of the same step.
TEST_F(Contact3DTest, BodiesMoveBeforeThePass) {
  // The wall's near face is at 0.5. The ball reaches 0.25 at first and 0.65 after its move, so an
  // enter in this step proves the move came before the pass.
  Box("wall", {1, 0, 0}, {1, 1, 1});
  SphereCollider* ball = Ball("ball", {0, 0, 0}, 0.25f);
  Listen(ball);
  auto* body = ball->gameObject()->AddComponent<Rigidbody>();
  body->isKinematic(true);
  body->MovePosition({0.4f, 0, 0});
  Engine::Step(kDt);
  EXPECT_EQ(Take(), Lines{"ball collision enter wall"});
}

// The pair never separates, yet the exit arrives as the old kind and the enter as the new one, in
// that order and within one step. One trigger of the two is enough to make it a trigger contact,
// and an unchanged contact stays quiet afterwards.
TEST_F(Contact3DTest, ChangingKindExitsOneAndEntersTheOther) {
  BoxCollider* gate = Box("gate", {0, 0, 0}, {1, 1, 1});
  Listen(Ball("ball", {0, 0, 0}, 0.25f));
  Engine::Step(kDt);
  EXPECT_EQ(Take(), Lines{"ball collision enter gate"});
  gate->isTrigger(true);
  Engine::Step(kDt);
  EXPECT_EQ(Take(), (Lines{"ball collision exit gate", "ball trigger enter gate"}));
  Engine::Step(kDt);
  EXPECT_EQ(Take(), Lines{});
}

// Disabling, deactivating or destroying ends a contact with no exit on either side; back in the
// world while still overlapping, the collider enters afresh.
TEST_F(Contact3DTest, LeavingTheWorldEndsContactsSilently) {
  struct Case {
    const char* what;
    std::function<void(Collider*)> leave;
    std::function<void(Collider*)> back;  // none: destroyed
  };
  const Case cases[] = {
      {"collider disabled", [](Collider* c) { c->enabled(false); }, [](Collider* c) { c->enabled(true); }},
      {"object deactivated", [](Collider* c) { c->gameObject()->SetActive(false); },
       [](Collider* c) { c->gameObject()->SetActive(true); }},
      {"collider destroyed", [](Collider* c) { DestroyImmediate(c); }, nullptr},
      {"object destroyed at the end of the frame", [](Collider* c) { Destroy(c->gameObject()); }, nullptr},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    log.clear();
    SphereCollider* gate = Ball("gate", {0, 0, 0}, 1);
    Listen(gate);
    Listen(Ball("ball", {0.5f, 0, 0}, 0.25f));
    Engine::Step(kDt);
    EXPECT_EQ(Take().size(), 2u) << c.what;
    c.leave(gate);
    Engine::Step(kDt);
    // A second step is needed for the object destroyed at the end of the frame: it is still
    // present during the first one. It also shows that no exit arrives late.
    Engine::Step(kDt);
    EXPECT_EQ(Take(), Lines{}) << c.what;
    EXPECT_EQ(Physics3D::contactCount(), 0) << c.what;
    if (!c.back) continue;
    c.back(gate);
    Engine::Step(kDt);
    EXPECT_EQ(Take(), (Lines{"gate collision enter ball", "ball collision enter gate"})) << c.what;
  }
}

TEST_F(Contact3DTest, ReceiversMayTearDownTheOtherSideAndThrowingOnesAreContained) {
  // The two small balls are 1 apart with radii adding up to 0.5, so they do not touch each other,
  // and the gate takes part in both contacts.
  SphereCollider* gate = Ball("gate", {0, 0, 0}, 1);
  SphereCollider* ball = Ball("ball", {0.5f, 0, 0}, 0.25f);
  SphereCollider* third = Ball("third", {-0.5f, 0, 0}, 0.25f);
  // Two recorders sit on the gate's object. The first throws on each call, and the second must
  // still be called; with no log of its own, the thrower shows up only through the logged
  // exception.
  Recorder* thrower = Listen(gate);
  thrower->log = nullptr;
  thrower->action = [](const Contact&) { throw std::runtime_error("boom"); };
  Recorder* r = Listen(gate);
  Listen(ball);
  Listen(third);
  // The gate's first contact (with the ball) destroys the third object: its pending enters are
  // dropped, and the ball still hears its own.
  r->action = [&](const Contact& c) {
    if (c.otherObject.get() == ball->gameObject()) DestroyImmediate(third->gameObject());
  };
  LogSink sink;
  Engine::Step(kDt);
  EXPECT_EQ(Take(), (Lines{"gate collision enter ball", "ball collision enter gate"}));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "OnCollisionEnter: boom"));
  // The gate and the ball remain in contact; the pair with the destroyed object is gone.
  EXPECT_EQ(Physics3D::contactCount(), 1);
  // The action reads ball, so it is cleared before that object is destroyed.
  r->action = nullptr;
  DestroyImmediate(ball->gameObject());
  Engine::Step(kDt);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Physics3D::contactCount(), 0);
}

}  // namespace
