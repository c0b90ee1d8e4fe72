/*
 * Checks the 2D physics layer built on Box2D: how bodies move, what queries find, which contact
 * calls arrive, and what copies carry over. Helpers place a named object and give it a collider or
 * body; the tests then step the engine, usually by one fixed step a frame, and compare the result
 * with values worked out by hand. Placement flows both ways: steps and queries read the
 * transforms, and moving bodies write back to them. In the contact tests, recorders on the objects
 * write the calls they get into one shared log.
 */
#include "engine/platform/physics2d.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;  // the default fixed step: one fixed step per frame of kDt
constexpr float kG = 9.81f;

class Physics2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Gravity is global and several tests change it, so it is set explicitly at both ends of a
    // test rather than left to the reset.
    Physics2D::gravity({0, -kG});
  }
  void TearDown() override {
    Engine::Reset();
    Physics2D::gravity({0, -kG});
  }

  static GameObject* Object(const char* name, Vector2 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position({at.x, at.y, 0});
    return go;
  }
  static CircleCollider2D* Circle(const char* name, Vector2 at, float radius) {
    auto* c = Object(name, at)->AddComponent<CircleCollider2D>();
    c->radius(radius);
    return c;
  }
  static BoxCollider2D* Box(const char* name, Vector2 at, Vector2 size) {
    auto* c = Object(name, at)->AddComponent<BoxCollider2D>();
    c->size(size);
    return c;
  }
  // A circle on a dynamic body.
  static Rigidbody2D* Ball(const char* name, Vector2 at, float radius = 0.5f) {
    // The collider is there before the body, so each ball also relies on a new body taking over a
    // collider its object already has.
    CircleCollider2D* c = Circle(name, at, radius);
    return c->gameObject()->AddComponent<Rigidbody2D>();
  }
};

// Drops the depth, so a transform's place can be compared with 2D points.
Vector2 Xy(const Transform* t) { return {t->position().x, t->position().y}; }

// Semi-implicit Euler, Box2D's integration: v += a dt, then x += v dt.
float FallAfter(int steps, float accel) { return accel * kDt * kDt * steps * (steps + 1) / 2.0f; }

// ---------------------------------------------------------------------------------------------
// Bodies

TEST_F(Physics2DTest, BodiesFallUnderGravityByTheirTypeAndScale) {
  struct Case {
    const char* what;
    Vector2 gravity;
    RigidbodyType2D type;
    float gravityScale;
    float accelY;  // expected vertical acceleration
  } cases[] = {
      {"default gravity", {0, -kG}, RigidbodyType2D::Dynamic, 1, -kG},
      {"gravity scale 2", {0, -kG}, RigidbodyType2D::Dynamic, 2, -2 * kG},
      {"gravity scale 0", {0, -kG}, RigidbodyType2D::Dynamic, 0, 0},
      {"gravity set to -20", {0, -20}, RigidbodyType2D::Dynamic, 1, -20},
      {"kinematic ignores gravity", {0, -kG}, RigidbodyType2D::Kinematic, 1, 0},
      {"static never moves", {0, -kG}, RigidbodyType2D::Static, 1, 0},
  };
  constexpr int kSteps = 10;
  for (const Case& c : cases) {
    Engine::Reset();
    Physics2D::gravity(c.gravity);
    Rigidbody2D* b = Ball("ball", {1, 10});
    b->bodyType(c.type);
    b->gravityScale(c.gravityScale);
    Engine::Run(kSteps, kDt);
    const Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-5f) << c.what;
    // With -9.81 the ten steps add up to 9.81 * 0.0004 * 55 = 0.2158 of fall, so y ends near
    // 9.784. The continuous formula would give 0.1962, far outside the tolerance, so the
    // integration order matters here.
    EXPECT_NEAR(p.y, 10 + FallAfter(kSteps, c.accelY), 1e-4f) << c.what;
    EXPECT_NEAR(b->velocity().y, c.accelY * kDt * kSteps, 1e-4f) << c.what;
    EXPECT_NEAR(b->position().y, p.y, 1e-6f) << c.what << ": the body and the transform agree";
  }
}

TEST_F(Physics2DTest, OnlyFixedStepsMoveBodies) {
  Rigidbody2D* b = Ball("ball", {0, 0});
  // Half a fixed step only gathers time; the second half completes the 0.02 s and releases one
  // step.
  Engine::Step(kDt / 2);
  EXPECT_EQ(b->transform()->position().y, 0) << "no fixed step is due yet";
  Engine::Step(kDt / 2);
  EXPECT_NEAR(b->transform()->position().y, FallAfter(1, -kG), 1e-6f);
  Time::fixedDeltaTime(0.01f);
  Engine::Step(kDt);  // two fixed steps of 0.01
  // The speed comes from all fixed time so far: one step of 0.02 and two of 0.01 make 0.04 s, so
  // about -0.392.
  EXPECT_NEAR(b->velocity().y, -kG * (kDt + 0.02f), 1e-5f);
}

TEST_F(Physics2DTest, ForcesAndImpulsesDivideByTheMass) {
  Physics2D::gravity({0, 0});
  Rigidbody2D* light = Ball("light", {0, 0});
  Rigidbody2D* heavy = Ball("heavy", {0, 5});
  heavy->mass(2);
  light->AddForce({50, 0});
  heavy->AddForce({50, 0});
  Engine::Step(kDt);
  EXPECT_NEAR(light->velocity().x, 50 * kDt, 1e-5f) << "a force acts over one step";
  EXPECT_NEAR(heavy->velocity().x, 25 * kDt, 1e-5f);
  // The velocity is updated before the position, so the first step already moves the ball by its
  // new speed: 1 per second for 0.02 s is 0.02.
  EXPECT_NEAR(light->transform()->position().x, 50 * kDt * kDt, 1e-6f);
  Engine::Step(kDt);
  EXPECT_NEAR(light->velocity().x, 50 * kDt, 1e-5f) << "and is spent after it";
  EXPECT_NEAR(light->transform()->position().x, 2 * 50 * kDt * kDt, 1e-6f);

  heavy->AddForce({0, 3}, ForceMode2D::Impulse);
  // 3 / 2 = 1.5, read back before another step has run.
  EXPECT_NEAR(heavy->velocity().y, 1.5f, 1e-6f) << "an impulse acts at once";

  Rigidbody2D* kinematic = Ball("kinematic", {0, -5});
  kinematic->isKinematic(true);
  kinematic->AddForce({50, 0});
  Engine::Step(kDt);
  EXPECT_EQ(kinematic->velocity().x, 0) << "only dynamic bodies respond to forces";
}

TEST_F(Physics2DTest, RotationReadsBackInDegreesUnwrapped) {
  Physics2D::gravity({0, 0});
  Rigidbody2D* b = Ball("wheel", {0, 0});
  // Without drag the spin stays at 450 degrees a second, so fifty steps of 0.02 s make one whole
  // turn and 90 degrees more.
  b->angularDrag(0);
  b->angularVelocity(450);
  Engine::Run(50, kDt);  // one second
  EXPECT_NEAR(b->angularVelocity(), 450, 1e-3f);
  EXPECT_NEAR(b->rotation(), 450, 1e-2f) << "the body keeps turning past 360";
  EXPECT_NEAR(b->transform()->eulerAngles().z, 90, 1e-2f) << "the transform reads back in [0, 360)";

  b->rotation(-30);
  EXPECT_NEAR(b->rotation(), -30, 1e-4f);
  EXPECT_NEAR(b->transform()->eulerAngles().z, 330, 1e-3f);

  Rigidbody2D* damped = Ball("damped", {5, 0});
  damped->angularDrag(0.12f);
  damped->angularVelocity(100);
  Engine::Step(kDt);
  // Drag divides the speed once a step: 100 / 1.0024 is about 99.76.
  EXPECT_NEAR(damped->angularVelocity(), 100 / (1 + kDt * 0.12f), 1e-3f) << "angular drag slows the turn";
}

TEST_F(Physics2DTest, MoveRotationTakesEffectAtTheNextFixedStepExactly) {
  Physics2D::gravity({0, 0});
  Rigidbody2D* b = Ball("wheel", {0, 0});
  b->angularDrag(0);
  b->angularVelocity(90);
  b->MoveRotation(100);
  // 990 is two whole turns plus 270 degrees. A request that was wrapped, or turned the shorter way
  // round, would miss the value expected of the body below.
  b->MoveRotation(990);  // the later request wins
  EXPECT_NEAR(b->rotation(), 0, 1e-4f) << "nothing turns before the fixed step";
  Engine::Step(kDt / 2);
  EXPECT_NEAR(b->rotation(), 0, 1e-4f) << "no fixed step is due yet";
  Engine::Step(kDt / 2);
  EXPECT_NEAR(b->rotation(), 990, 1e-3f) << "reached exactly, unwrapped, the spin not added";
  EXPECT_NEAR(b->transform()->eulerAngles().z, 270, 1e-3f);
  Engine::Step(kDt);
  // The spin of 90 was kept through the request and adds 1.8 degrees in this step.
  EXPECT_NEAR(b->rotation(), 990 + 90 * kDt, 1e-3f) << "a request is taken once; the spin goes on";
}

TEST_F(Physics2DTest, TheTransformIsTheSourceBeforeEachStep) {
  Physics2D::gravity({0, 0});
  Rigidbody2D* dynamic = Ball("dynamic", {0, 0});
  dynamic->velocity({1, 0});
  Engine::Step(kDt);
  EXPECT_NEAR(dynamic->transform()->position().x, 0.02f, 1e-6f);
  // The next step takes the body to (5, 5) first and then moves it by 1 * 0.02, which gives x =
  // 5.02. The z of 3 has to survive the body's write back, which knows only x and y.
  dynamic->transform()->position({5, 5, 3});
  Engine::Step(kDt);
  EXPECT_NEAR(dynamic->transform()->position().x, 5.02f, 1e-5f) << "a moved transform teleports the body";
  EXPECT_NEAR(dynamic->transform()->position().y, 5, 1e-5f);
  EXPECT_EQ(dynamic->transform()->position().z, 3) << "depth is the transform's own";
  EXPECT_NEAR(dynamic->velocity().x, 1, 1e-6f) << "a teleport keeps the velocity";

  // A kinematic body and a collider without a body follow their transforms; queries see them there.
  Rigidbody2D* kinematic = Ball("kinematic", {10, 0});
  kinematic->isKinematic(true);
  CircleCollider2D* still = Circle("still", {20, 0}, 0.5f);
  Engine::Step(kDt);
  // No step runs between these two writes and the queries, so the queries themselves must pick up
  // the moved transforms.
  kinematic->transform()->position({10, 7, 0});
  still->transform()->position({20, 7, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({10, 7}), kinematic->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({20, 7}), still);
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), nullptr);
  Engine::Step(kDt);
  EXPECT_EQ(Xy(kinematic->transform()), Vector2(10, 7));
  EXPECT_NEAR(kinematic->position().y, 7, 1e-6f);

  // A kinematic body moves by its own velocity and writes back.
  kinematic->velocity({0, 1});
  Engine::Step(kDt);
  EXPECT_NEAR(kinematic->transform()->position().y, 7.02f, 1e-5f);
}

TEST_F(Physics2DTest, BecomingKinematicStopsTheBodyWhereItIs) {
  Rigidbody2D* b = Ball("ball", {0, 0});
  // One step of this force gives 0.6 sideways and, less gravity, about 1.1 upwards. After five
  // steps the ball is still rising, so both parts of its velocity are non-zero when the type
  // changes.
  b->AddForce({30, 65});
  Engine::Run(5, kDt);
  const Vector2 at = Xy(b->transform());
  ASSERT_GT(at.x, 0);
  b->bodyType(RigidbodyType2D::Kinematic);
  EXPECT_EQ(b->velocity(), Vector2(0, 0));
  Engine::Run(5, kDt);
  EXPECT_EQ(Xy(b->transform()), at);
  b->bodyType(RigidbodyType2D::Dynamic);
  Engine::Step(kDt);
  // The old upward speed was more than one step of gravity takes away, so dropping at once shows
  // that the ball restarts from rest and its former velocity was not kept.
  EXPECT_LT(b->transform()->position().y, at.y) << "dynamic again, it falls from there";
}

TEST_F(Physics2DTest, ABodyTakesTheCollidersOfItsObject) {
  CircleCollider2D* c = Circle("bubble", {0, 0}, 0.5f);
  Engine::Step(kDt);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::bodyCount(), 1) << "a collider alone stands on a static body";

  auto* rb = c->gameObject()->AddComponent<Rigidbody2D>();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  EXPECT_EQ(Physics2D::bodyCount(), 1) << "the static body is gone once the collider joins the body";
  Engine::Run(10, kDt);
  EXPECT_LT(c->transform()->position().y, 0);
  EXPECT_EQ(Physics2D::OverlapPoint(Xy(c->transform())), c) << "the collider falls with the body";

  // Removing the body puts the collider back on a static body of its own, at the place it had
  // fallen to, so the count stays at 1.
  DestroyImmediate(rb);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  const Vector2 at = Xy(c->transform());
  Engine::Run(5, kDt);
  EXPECT_EQ(Xy(c->transform()), at) << "without its body the collider stays";
  EXPECT_EQ(Physics2D::OverlapPoint(at), c);

  // The last collider takes its static body with it.
  DestroyImmediate(c);
  EXPECT_EQ(Physics2D::bodyCount(), 0);
}

TEST_F(Physics2DTest, NumbersThatAreNotFiniteAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Rigidbody2D* b = Ball("ball", {0, 0});
  auto* circle = b->GetComponent<CircleCollider2D>();
  BoxCollider2D* box = Box("box", {5, 0}, {1, 1});
  b->velocity({1, 2});
  // This query brings the box into the world with a good shape, the one it must fall back on when
  // its scale turns infinite further down.
  ASSERT_EQ(Physics2D::OverlapPoint({5, 0}), box);
  LogSink sink;
  struct Case {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"Rigidbody2D:velocity", [&] { b->velocity({nan, 0}); }},
      {"Rigidbody2D:AddForce", [&] { b->AddForce({0, inf}); }},
      {"Rigidbody2D:angularVelocity", [&] { b->angularVelocity(nan); }},
      {"Rigidbody2D:gravityScale", [&] { b->gravityScale(inf); }},
      {"Rigidbody2D:mass", [&] { b->mass(nan); }},
      {"Rigidbody2D:drag", [&] { b->drag(nan); }},
      {"Rigidbody2D:angularDrag", [&] { b->angularDrag(-inf); }},
      {"Rigidbody2D:position", [&] { b->position({nan, nan}); }},
      {"Rigidbody2D:rotation", [&] { b->rotation(inf); }},
      {"Rigidbody2D:MoveRotation", [&] { b->MoveRotation(nan); }},
      {"CircleCollider2D:radius", [&] { circle->radius(nan); }},
      {"Collider2D:offset", [&] { circle->offset({inf, 0}); }},
      {"BoxCollider2D:size", [&] { box->size({nan, 1}); }},
      {"Physics2D:gravity", [&] { Physics2D::gravity({0, nan}); }},
      {"Physics2D:OverlapCircle", [&] { EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, nan).empty()); }},
      {"Physics2D:OverlapPoint", [&] { EXPECT_EQ(Physics2D::OverlapPoint({inf, 0}), nullptr); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a warning from an earlier setter cannot satisfy the check for this
    // one.
    sink.Clear();
    c.set();
    EXPECT_TRUE(sink.Contains(LogType::Warning, std::string(c.what) + ":not a finite number, refused")) << c.what;
  }
  // A refused number leaves the former value standing; it is neither clamped nor replaced by zero.
  EXPECT_EQ(b->velocity(), Vector2(1, 2));
  EXPECT_EQ(b->mass(), 1);
  EXPECT_EQ(circle->radius(), 0.5f);
  EXPECT_EQ(box->size(), Vector2(1, 1));
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -kG));

  // A transform that is not finite leaves the bodies where they were, with one warning each.
  sink.Clear();
  b->transform()->position({nan, 0, 0});
  box->transform()->localScale({inf, 1, 1});
  Engine::Run(3, kDt);
  // The ball's bad transform concerns both its body and its circle, the box's only its collider,
  // which makes three. The box stays infinite through all three steps and must not warn again.
  EXPECT_EQ(sink.Count(LogType::Warning), 3u);
  for (const char* who : {"Rigidbody2D", "CircleCollider2D", "BoxCollider2D"})
    EXPECT_TRUE(sink.Contains(LogType::Warning, std::string(who) + ":the transform's placement is not finite")) << who;
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), box) << "the box keeps its last good shape in the world";
  // 5.4 lies inside the old half width of 0.5 around x = 5.
  EXPECT_TRUE(box->OverlapPoint({5.4f, 0}));
  EXPECT_TRUE(std::isfinite(b->transform()->position().x)) << "the dynamic body wrote its placement back";
  b->transform()->position({0, 0, 0});
  Engine::Step(kDt);
  // Placed at y = 0 before the step, the body moves by its updated velocity for 0.02 s, which is
  // what the right side works out.
  EXPECT_NEAR(b->position().y, b->velocity().y * kDt, 1e-5f) << "a finite transform places the body again";
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(Physics2DTest, PointInsideCirclesAndBoxes) {
  CircleCollider2D* circle = Circle("circle", {0, 0}, 0.5f);
  circle->offset({1, 0});
  BoxCollider2D* box = Box("box", {5, 0}, {2, 1});
  box->transform()->eulerAngles({0, 0, 90});  // now 1 wide, 2 high
  CircleCollider2D* scaled = Circle("scaled", {0, 10}, 0.5f);
  scaled->transform()->localScale({2, 0.5f, 1});  // the larger side scales a circle
  scaled->offset({0, 1});                          // offsets scale too: centre at (0, 10.5)
  BoxCollider2D* offsetBox = Box("offsetBox", {10, 0}, {1, 1});
  offsetBox->offset({0, 2});

  // The points lie close to the edges, on both sides of them. The scaled circle has radius 0.5 * 2
  // = 1 around (0, 10.5), so (0, 11.4) is inside and (0, 11.6) outside.
  struct Case {
    Vector2 point;
    Collider2D* want;
  } cases[] = {
      {{1, 0}, circle},      {{1.45f, 0}, circle}, {{1, -0.49f}, circle}, {{0, 0}, nullptr},
      {{1.6f, 0}, nullptr},  {{5, 0.95f}, box},    {{5.45f, 0}, box},     {{5.6f, 0}, nullptr},
      {{5, 1.1f}, nullptr},  {{0, 11.4f}, scaled}, {{0.95f, 10.5f}, scaled}, {{1.1f, 10.5f}, nullptr}, {{0, 11.6f}, nullptr},
      {{10, 2.4f}, offsetBox}, {{10, 0}, nullptr},
  };
  Collider2D* all[] = {circle, box, scaled, offsetBox};
  for (const Case& c : cases) {
    const std::string at = fmt::format("({}, {})", c.point.x, c.point.y);
    EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.want) << at;
    // Each collider's own test has to agree with the world query, so just the wanted one may claim
    // the point.
    for (Collider2D* col : all) EXPECT_EQ(col->OverlapPoint(c.point), col == c.want) << col->name() << " at " << at;
  }
}

TEST_F(Physics2DTest, OverlapCircleFindsEveryColliderItTouchesInCreationOrder) {
  CircleCollider2D* a = Circle("a", {0, 0}, 0.5f);
  CircleCollider2D* b = Circle("b", {2, 0}, 0.5f);
  BoxCollider2D* c = Box("c", {1, 1}, {4, 1});  // x -1..3, y 0.5..1.5
  c->isTrigger(true);
  b->gameObject()->layer(8);

  using List = std::vector<Collider2D*>;
  // From (1, 0) the nearest point of each circle and the lower side of the box are all 0.5 away: a
  // radius of 0.6 touches all three and 0.45 none.
  EXPECT_EQ(Physics2D::OverlapCircleAll({1, 0}, 0.6f), (List{a, b, c})) << "triggers count";
  EXPECT_EQ(Physics2D::OverlapCircleAll({1, 0}, 0.45f), (List{}));
  EXPECT_EQ(Physics2D::OverlapCircleAll({3, 1.5f}, 0.01f), (List{c})) << "the corner";
  EXPECT_EQ(Physics2D::OverlapCircleAll({1, 0}, 0.6f, ~(1 << 8)), (List{a, c})) << "the layer mask";
  EXPECT_EQ(Physics2D::OverlapCircleAll({1, 0}, 0.6f, 1 << 8), (List{b}));
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 0.6f), a);
  EXPECT_EQ(Physics2D::OverlapCircle({10, 10}, 1), nullptr);
  // Beyond the corner: the bounding boxes overlap, the shapes only when the corner is in reach.
  EXPECT_EQ(Physics2D::OverlapCircle({3.25f, 1.75f}, 0.3f), nullptr);
  // The corner is at (3, 1.5). It is 0.354 away from (3.25, 1.75), beyond the radius of 0.3, but
  // only 0.283 away from (3.2, 1.7).
  EXPECT_EQ(Physics2D::OverlapCircle({3.2f, 1.7f}, 0.3f), c);
}

TEST_F(Physics2DTest, QueriesSeeOnlyEnabledCollidersOnActiveObjects) {
  CircleCollider2D* a = Circle("a", {0, 0}, 1);
  CircleCollider2D* b = Circle("b", {0, 0}, 1);
  auto found = [] { return Physics2D::OverlapCircleAll({0, 0}, 0.1f); };
  using List = std::vector<Collider2D*>;
  ASSERT_EQ(found(), (List{a, b}));

  a->gameObject()->SetActive(false);
  EXPECT_EQ(found(), (List{b})) << "an inactive object";
  EXPECT_FALSE(a->OverlapPoint({0, 0}));
  a->gameObject()->SetActive(true);
  // Coming back does not move a to the end: results follow creation order, not the order of
  // entering the world.
  EXPECT_EQ(found(), (List{a, b})) << "back when active again";

  b->enabled(false);
  EXPECT_EQ(found(), (List{a})) << "a disabled collider";
  b->enabled(true);

  Destroy(b);
  EXPECT_EQ(found(), (List{a, b})) << "a deferred destroy waits for the end of the frame";
  Engine::Step(kDt);
  EXPECT_EQ(found(), (List{a}));

  GameObject* parent = Object("parent", {0, 0});
  a->transform()->SetParent(parent->transform());
  // The collider's own object is still switched on; the parent alone takes it out of the world.
  parent->SetActive(false);
  EXPECT_EQ(found(), (List{})) << "an inactive parent";
  EXPECT_EQ(Physics2D::bodyCount(), 0) << "and nothing is left in the world";
  parent->SetActive(true);

  // Unlike Destroy above, this takes effect before the next query, with no step between.
  DestroyImmediate(a);
  EXPECT_EQ(found(), (List{}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

// Colliders leaving in any order, past the point where the world closes up its list, and coming
// back: the world holds exactly the enabled ones, and goes when the last one does.
TEST_F(Physics2DTest, CollidersLeaveAndComeBackInAnyOrder) {
  std::vector<CircleCollider2D*> all;
  // All forty share one spot, so a single query has to return the whole list and also shows its
  // order.
  for (int i = 0; i < 40; ++i) all.push_back(Circle("c", {0, 0}, 1));
  std::vector<bool> on(all.size(), true);
  // Compares the world with the flags in `on`. A collider without a Rigidbody2D stands on a static
  // body of its own, so the body count must equal the number of enabled circles.
  auto expect = [&](const char* when) {
    std::vector<Collider2D*> enabled;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (on[i]) enabled.push_back(all[i]);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f), enabled) << when;
    EXPECT_EQ(Physics2D::bodyCount(), static_cast<int>(enabled.size())) << when;
  };
  expect("all in");
  // Indices 0, 3, ... 39: 14 leave and 26 stay.
  for (std::size_t i = 0; i < all.size(); i += 3) {
    all[i]->enabled(false);
    on[i] = false;
  }
  expect("every third out");
  // Indices 1, 4, ... 37 take out 13 more, so 27 of the 40 are gone.
  for (std::size_t i = 1; i < all.size(); i += 3) {
    all[i]->enabled(false);
    on[i] = false;
  }
  expect("two thirds out: the list closed up");
  // Every second one of the first group returns: 7 circles, which must appear among the 13 that
  // stayed, at their old places in the order.
  for (std::size_t i = 0; i < all.size(); i += 6) {
    all[i]->enabled(true);
    on[i] = true;
  }
  expect("some back");
  // The index is compared before it is decremented, because an unsigned value cannot drop below 0.
  // The remaining circles leave from the last to the first, the reverse of their creation.
  for (std::size_t i = all.size(); i-- > 0;) {
    if (!on[i]) continue;
    DestroyImmediate(all[i]->gameObject());
    on[i] = false;
  }
  EXPECT_EQ(Physics2D::bodyCount(), 0);
  CircleCollider2D* again = Circle("again", {0, 0}, 1);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f), (std::vector<Collider2D*>{again})) << "a new world";
}

// Boxes placed one after another with turns that alternate and repeat each get their own turn.
TEST_F(Physics2DTest, EachBoxTakesItsOwnTurn) {
  float turns[] = {90, 0, 90, 90, 45, 0};
  std::vector<BoxCollider2D*> boxes;
  for (std::size_t i = 0; i < std::size(turns); ++i) {
    // Boxes 4 long at a spacing of 10 cannot overlap whatever their turn, so a point near one box
    // can only be answered by that box.
    boxes.push_back(Box("box", {10.0f * static_cast<float>(i), 0}, {4, 0.5f}));
    boxes.back()->transform()->eulerAngles({0, 0, turns[i]});
  }
  auto check = [&](const char* when) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const float a = turns[i] * 0.017453292f;
      // The point is 1.8 along the box's own long side, within the half length of 2. With the
      // wrong turn it falls outside, since the half height is only 0.25: a box at 0 degrees does
      // not reach a point 1.8 above its centre.
      const Vector2 along{10.0f * static_cast<float>(i) + 1.8f * std::cos(a), 1.8f * std::sin(a)};
      EXPECT_EQ(Physics2D::OverlapPoint(along), boxes[i]) << when << " box " << i;
    }
  };
  Engine::Step(kDt);
  check("placed");
  // Boxes 0 and 1 exchange their turns and box 5 goes from 0 to 90. The other three are not
  // written again and must keep the turns they had.
  std::swap(turns[0], turns[1]);
  turns[5] = 90;
  for (std::size_t i : {0u, 1u, 5u}) boxes[i]->transform()->eulerAngles({0, 0, turns[i]});
  Engine::Step(kDt);
  check("turned again");
}

TEST_F(Physics2DTest, ChangedShapesTakeEffectAtTheNextQuery) {
  CircleCollider2D* c = Circle("c", {0, 0}, 0.5f);
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
  c->radius(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), c);
  // Half scale takes the radius of 1 back to 0.5 in the world, so 0.8 is outside again and 0.4
  // inside.
  c->transform()->localScale({0.5f, 0.5f, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0}), c);
  c->radius(-3);
  EXPECT_EQ(c->radius(), 0) << "a negative radius counts as 0";
  BoxCollider2D* b = Box("b", {5, 0}, {0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), b) << "an empty box still holds its centre";
  EXPECT_EQ(Physics2D::OverlapPoint({5.01f, 0}), nullptr);
}

// A query right after another sees every change made between them, also changes that move no
// transform.
// A settled world revisits only what was written; whatever the write, and however many, the
// next query sees the collider where its transform chain now puts it.
TEST_F(Physics2DTest, EveryWriteAlongTheChainMovesTheColliderForTheNextQuery) {
  Physics2D::gravity({0, 0});
  // A circle two levels below a root, so the write under test can be made on the circle itself or
  // at either level above it.
  struct Chain {
    Transform *root, *mid;
    CircleCollider2D* leaf;
  };
  struct Case {
    const char* change;
    std::function<void(Chain&)> apply;
  };
  const Case cases[] = {
      {"its own position", [](Chain& c) { c.leaf->transform()->position({5, 0, 0}); }},
      {"its parent", [](Chain& c) { c.mid->localPosition({5, 0, 0}); }},
      {"its root", [](Chain& c) { c.root->localPosition({5, 0, 0}); }},
      {"its root's scale", [](Chain& c) {
         // The root's scale doubles the offset of mid, 2.5 * 2 = 5, so the leaf ends at the same
         // point as in the other cases, now with a radius of 1.
         c.root->localScale({2, 2, 2});
         c.mid->localPosition({2.5f, 0, 0});
       }},
      {"a new parent", [](Chain& c) {
         GameObject* other = GameObject::Create("other");
         other->transform()->localPosition({5, 0, 0});
         // With false the leaf keeps its local position of 0, so the new parent at x = 5 decides
         // where it stands.
         c.leaf->transform()->SetParent(other->transform(), false);
       }},
      {"more writes than are listed", [](Chain& c) {
         // The write that matters follows 5000 others on objects without colliders, and must not
         // be lost among them.
         for (int i = 0; i < 5000; ++i) GameObject::Create("idle")->transform()->localPosition({-50, 0, 0});
         c.mid->localPosition({5, 0, 0});
       }},
      {"a root over a large scene", [](Chain& c) {
         for (int i = 0; i < 300; ++i) GameObject::Create("part")->transform()->SetParent(c.root, false);
         // This query takes in the 300 new children first, which leaves the root's move as the
         // only write before the next query.
         Physics2D::OverlapPoint({0, 0});
         c.root->localPosition({5, 0, 0});
       }},
  };
  for (const Case& k : cases) {
    Engine::Reset();
    Chain c;
    c.root = GameObject::Create("root")->transform();
    c.mid = GameObject::Create("mid")->transform();
    c.mid->SetParent(c.root, false);
    c.leaf = Circle("leaf", {0, 0}, 0.5f);
    c.leaf->transform()->SetParent(c.mid, false);
    // Eight circles that are never moved, so the one under test is a small part of the world.
    for (int i = 0; i < 8; ++i) Circle("elsewhere", {20.0f + static_cast<float>(i), 20}, 0.5f);
    Engine::Step(kDt);
    ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), c.leaf) << k.change;
    k.apply(c);
    // The old place is checked as well as the new one, and before any step: a collider that was
    // found at both would have left a stale shape behind.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr) << k.change;
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), c.leaf) << k.change;
    // A step must not put the leaf back to where the world last had it.
    Engine::Step(kDt);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), c.leaf) << k.change << ", after a step";
  }
}

TEST_F(Physics2DTest, AQueryRightAfterAnotherSeesWhatChangedBetweenThem) {
  Physics2D::gravity({0, 0});
  struct Case {
    const char* change;
    std::function<Collider2D*()> setUp;  // makes the world, returns the collider under test
    std::function<void(Collider2D*)> apply;
    Vector2 point;  // inside the collider only after the change (or only before: `leaves`)
    bool leaves = false;
  };
  const Case cases[] = {
      {"radius", [] { return Circle("c", {0, 0}, 0.5f); },
       [](Collider2D* c) { static_cast<CircleCollider2D*>(c)->radius(1); }, {0.8f, 0}},
      {"offset", [] { return Circle("c", {0, 0}, 0.5f); }, [](Collider2D* c) { c->offset({2, 0}); }, {2, 0}},
      {"size", [] { return Box("b", {0, 0}, {1, 1}); },
       [](Collider2D* c) { static_cast<BoxCollider2D*>(c)->size({4, 1}); }, {1.5f, 0}},
      {"enabled",
       [] {
         CircleCollider2D* c = Circle("c", {0, 0}, 0.5f);
         c->enabled(false);
         return c;
       },
       [](Collider2D* c) { c->enabled(true); }, {0, 0}},
      {"disabled", [] { return Circle("c", {0, 0}, 0.5f); }, [](Collider2D* c) { c->enabled(false); }, {0, 0}, true},
      {"object deactivated", [] { return Circle("c", {0, 0}, 0.5f); },
       [](Collider2D* c) { c->gameObject()->SetActive(false); }, {0, 0}, true},
  };
  for (const Case& k : cases) {
    Engine::Reset();
    Collider2D* c = k.setUp();
    Engine::Step(kDt);
    Circle("elsewhere", {20, 20}, 0.5f);  // the world has more than the one collider
    // Asking before the change as well proves that the change turns the answer, and gives the
    // world a query to settle on.
    EXPECT_EQ(Physics2D::OverlapPoint(k.point), k.leaves ? c : nullptr) << k.change;
    k.apply(c);
    EXPECT_EQ(Physics2D::OverlapPoint(k.point), k.leaves ? nullptr : c) << k.change;
  }

  // Bodies: one added takes its object's collider; a new mass divides the next impulse.
  Engine::Reset();
  CircleCollider2D* circle = Circle("ball", {0, 0}, 0.5f);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), circle);
  Rigidbody2D* body = circle->gameObject()->AddComponent<Rigidbody2D>();
  EXPECT_EQ(circle->attachedRigidbody(), body);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), circle);
  body->mass(4);
  body->AddForce({0, 2}, ForceMode2D::Impulse);
  // 2 / 4 = 0.5; a body still using its former mass of 1 would show 2.
  EXPECT_NEAR(body->velocity().y, 0.5f, 1e-6f);
  body->isKinematic(true);
  body->isKinematic(false);
  body->mass(0.5f);
  body->AddForce({0, 2}, ForceMode2D::Impulse);
  // 2 / 0.5 = 4. The 0.5 left from the first push was cleared by the turn to kinematic, otherwise
  // this would read 4.5.
  EXPECT_NEAR(body->velocity().y, 4, 1e-5f) << "made dynamic again at rest, then pushed";
  DestroyImmediate(body);
  EXPECT_EQ(circle->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), circle);
}

// ---------------------------------------------------------------------------------------------
// Contacts

// Records what reached it; an optional action runs inside each call.
struct Recorder : Component, ContactReceiver2D {
  Recorder() = default;
  Recorder(const Recorder&) = default;
  const char* TypeName() const override { return "Recorder"; }

  // Not owned: Listen points it at the fixture's log. When it is null the recorder writes nothing
  // but still runs its action.
  std::vector<std::string>* log = nullptr;
  std::function<void(const Contact2D&)> action;

  // Writes a line such as "ball trigger exit gate (gone)" and then runs the action. The line comes
  // first, so the call is on record even if the action throws or destroys objects. An other object
  // that can no longer be reached is written as "?", and a call made outside a fixed step is
  // marked.
  void Note(const char* kind, const Contact2D& c) {
    if (log) {
      const GameObject* other = c.otherObject.get();
      log->push_back(fmt::format("{} {} {}{}{}", gameObject()->name(), kind, other ? other->name() : "?",
                                 c.otherCollider.IsDestroyed() ? " (gone)" : "",
                                 Time::inFixedTimeStep() ? "" : " outside the step"));
    }
    if (action) action(c);
  }
  void OnTriggerEnter2D(const Contact2D& c) override { Note("trigger enter", c); }
  void OnTriggerExit2D(const Contact2D& c) override { Note("trigger exit", c); }
  void OnCollisionEnter2D(const Contact2D& c) override { Note("collision enter", c); }
  void OnCollisionExit2D(const Contact2D& c) override { Note("collision exit", c); }
};

class ContactTest : public Physics2DTest {
 protected:
  // Any component will do as a handle, since the recorder goes on its object. Calling this twice
  // for one object gives it two receivers.
  Recorder* Listen(Component* on) {
    auto* r = on->gameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Steps until the log has grown, at most `frames` frames; returns the frames run.
  int StepUntilLogged(int frames = 200) {
    const std::size_t before = log.size();
    for (int i = 1; i <= frames; ++i) {
      Engine::Step(kDt);
      if (log.size() > before) return i;
    }
    // Nothing was logged in time; the negative value fails the tests' check for more than 0
    // frames.
    return -1;
  }
  // Empties the log while handing it over, so each check sees only the lines added since the last
  // one.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  // A unit box at the origin and a ball of radius 0.25 moving through it from (-2, 0) at 10 per
  // second, without gravity.
  struct Crossing {
    BoxCollider2D* gate;
    Rigidbody2D* ball;
  };
  static Crossing Pass(const char* gateName = "gate", bool trigger = true) {
    // Without gravity the ball keeps y = 0 and its speed, so it meets the gate squarely and the
    // frame of contact can be worked out.
    Physics2D::gravity({0, 0});
    BoxCollider2D* gate = Box(gateName, {0, 0}, {1, 1});
    gate->isTrigger(trigger);
    Rigidbody2D* ball = Ball("ball", {-2, 0}, 0.25f);
    ball->velocity({10, 0});
    return {gate, ball};
  }
  // Shared by the recorders that Listen makes, so the order of its lines is the order of the calls
  // across all objects.
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// Box2D's pair order decides which side hears a contact first; the tests do not depend on it.
Lines Sorted(Lines l) {
  std::sort(l.begin(), l.end());
  return l;
}

TEST_F(ContactTest, TriggerEnterAndExitReachBothObjects) {
  auto [gate, ball] = Pass();
  Listen(gate);
  Listen(ball);

  EXPECT_GT(StepUntilLogged(), 0);
  EXPECT_EQ(Sorted(Take()), (Lines{"ball trigger enter gate", "gate trigger enter ball"}));
  EXPECT_NEAR(ball->velocity().x, 10, 1e-5f) << "a trigger does not stop the body";
  const float enteredAt = ball->transform()->position().x;
  // Box2D finds a new overlap at the start of the next step, which then moves the ball on.
  EXPECT_GE(enteredAt, -0.75f);
  // They touch when the centres are 0.5 + 0.25 = 0.75 apart. The ball covers 0.2 a frame, and two
  // frames are allowed for noticing the overlap, so the enter must come by x = -0.35.
  EXPECT_LE(enteredAt, -0.75f + 2 * 10 * kDt);

  EXPECT_GT(StepUntilLogged(), 0);
  EXPECT_EQ(Sorted(Take()), (Lines{"ball trigger exit gate", "gate trigger exit ball"}));
  // The mirror of the entry: the ball has to be clear of the far side, 0.75 past the gate's
  // centre, before the exit may come.
  EXPECT_GE(ball->transform()->position().x, 0.75f);

  Engine::Run(20, kDt);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, SolidContactsEnterOnLandingAndExitWhenLifted) {
  BoxCollider2D* floor = Box("floor", {0, 0}, {10, 1});
  Rigidbody2D* ball = Ball("ball", {0, 2}, 0.5f);
  Listen(floor);
  Listen(ball);

  EXPECT_GT(StepUntilLogged(), 0);
  EXPECT_EQ(Sorted(Take()), (Lines{"ball collision enter floor", "floor collision enter ball"}));
  Engine::Run(50, kDt);
  EXPECT_EQ(Take(), Lines{}) << "resting makes no more events";
  // The floor's top is at 0.5 and the radius is 0.5, which puts the centre at 1; the tolerance
  // leaves room for the slight overlap Box2D allows in resting contacts.
  EXPECT_NEAR(ball->transform()->position().y, 1, 0.02f) << "the ball rests on the floor";

  ball->transform()->position({0, 5, 0});
  EXPECT_EQ(StepUntilLogged(1), 1) << "the teleport ends the contact in the next step";
  EXPECT_EQ(Sorted(Take()), (Lines{"ball collision exit floor", "floor collision exit ball"}));
}

TEST_F(ContactTest, RemovalsInsideACallbackAreSafe) {
  auto [gate, ball] = Pass();
  // The first receiver on the ball removes the gate's collider and the second receiver.
  Ref<BoxCollider2D> gateRef = gate;
  Recorder* first = Listen(ball);
  Recorder* second = Listen(ball);
  Listen(gate);
  // The action also runs for the exit, when the collider and the second receiver are already
  // destroyed, so a flag kept inside the lambda lets the removal happen once. This is why the
  // lambda is mutable.
  first->action = [&, done = false](const Contact2D& c) mutable {
    if (done) return;
    done = true;
    DestroyImmediate(c.otherCollider);
    DestroyImmediate(second);
  };

  EXPECT_GT(StepUntilLogged(), 0);
  Lines got = Take();
  // Both receivers sit on the ball and write the same line, so it would appear twice if the second
  // were still called.
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball trigger enter gate"), 1) << "the second receiver is gone";
  EXPECT_TRUE(gateRef.IsDestroyed());
  // Only the ball's body remains; the gate's static body went with its collider.
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  // The removal ended the contact: its exit arrives after the next step, the collider gone.
  Engine::Step(kDt);
  got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), "ball trigger exit gate (gone)"), got.end());
  Engine::Run(20, kDt);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, ACallbackMayDestroyTheOtherObjectOrItsOwn) {
  for (bool own : {false, true}) {
    Engine::Reset();
    log.clear();
    auto [wall, ball] = Pass("wall", false);
    Recorder* r = Listen(ball);
    Listen(wall);
    r->action = [own](const Contact2D& c) {
      // `collider` is the receiver's own side of the contact, here the ball, while `otherObject`
      // is the wall.
      if (own)
        DestroyImmediate(c.collider->gameObject());
      else
        DestroyImmediate(c.otherObject);
    };
    EXPECT_GT(StepUntilLogged(), 0) << own;
    Engine::Run(10, kDt);
    const Lines got = Take();
    // Destroying an object inside a callback ends its contact. The exits that follow must still be
    // delivered within a fixed step, which Note marks when it is not so.
    for (const std::string& line : got) EXPECT_EQ(line.find("outside the step"), std::string::npos) << line;
    // One body is left either way: the ball's when the wall is destroyed, the wall's static one
    // when the ball is.
    EXPECT_EQ(Physics2D::bodyCount(), 1) << own;
  }
}

TEST_F(ContactTest, AThrowingReceiverIsLoggedAndTheNextOneStillRuns) {
  auto [gate, ball] = Pass();
  Recorder* thrower = Listen(ball);
  // The thrower writes no lines, so the single line expected below can only come from the second
  // receiver.
  thrower->log = nullptr;
  thrower->action = [](const Contact2D&) { throw std::runtime_error("boom"); };
  Listen(ball);
  LogSink sink;
  EXPECT_GT(StepUntilLogged(), 0);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "OnTriggerEnter2D: boom"));
  EXPECT_EQ(Take(), Lines{"ball trigger enter gate"});
}

TEST_F(ContactTest, InactiveObjectsGetNoEvents) {
  auto [gate, ball] = Pass();
  Recorder* r = Listen(ball);
  Listen(gate);
  // The ball's receiver deactivates the gate, which ends the contact: the exit reaches the ball
  // only.
  r->action = [](const Contact2D& c) {
    // Runs for the exit too, when the gate is already inactive.
    if (c.otherObject) c.otherObject->SetActive(false);
  };
  EXPECT_GT(StepUntilLogged(), 0);
  Engine::Run(5, kDt);
  const Lines got = Take();
  // The gate's own enter is not checked, because it depends on whether the gate was called before
  // the ball's action switched it off.
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball trigger exit gate"), 1) << "the ball hears the exit";
  EXPECT_EQ(std::count(got.begin(), got.end(), "gate trigger exit ball"), 0) << "the inactive gate does not";
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball trigger enter gate"), 1);
}

// A world of resting colliders is left alone between steps; whatever changes in it meanwhile
// still reaches Box2D's next step, so contacts come in the order they always did.
TEST_F(ContactTest, ContactsAfterIdleStepsComeInTheOrderOfAWorldStepsEveryTime) {
  Physics2D::gravity({0, 0});
  std::vector<BoxCollider2D*> gates;
  for (const char* name : {"g1", "g2", "g3", "g4"}) {
    gates.push_back(Box(name, {0, 0}, {1, 1}));
    gates.back()->isTrigger(true);
    Listen(gates.back());
  }
  // Static bodies make no contacts with one another, so the overlapping gates log nothing and
  // these steps leave the world idle.
  Engine::Run(3, kDt);
  DestroyImmediate(gates[1]->gameObject());  // its proxy's place in Box2D's tree is free again
  Engine::Run(3, kDt);
  // Two gates move in the reverse of their creation order, after idle steps. Both still cover the
  // origin, so the ball will meet them as well.
  gates[3]->transform()->position({0.4f, 0, 0});
  gates[0]->transform()->position({-0.4f, 0, 0});
  Engine::Run(3, kDt);
  // Listen returns the recorder, and the lookup leads from it to the box just made on the same
  // object.
  Listen(Box("g5", {0, 0.4f}, {1, 1}))->GetComponent<BoxCollider2D>()->isTrigger(true);
  Engine::Run(3, kDt);
  Listen(Ball("ball", {0, 0}, 0.25f));
  // The ball starts inside all four remaining gates, so their enters come together. Unlike in the
  // other tests the lines are compared unsorted, because the pair order itself is under test.
  EXPECT_GT(StepUntilLogged(), 0);
  // The order Box2D makes the pairs in: the moved gates' places in its tree come into it.
  EXPECT_EQ(Take(), (Lines{"g4 trigger enter ball", "ball trigger enter g4", "g1 trigger enter ball",
                           "ball trigger enter g1", "g3 trigger enter ball", "ball trigger enter g3",
                           "g5 trigger enter ball", "ball trigger enter g5"}));
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST_F(Physics2DTest, CopiesGetBodiesOfTheirOwn) {
  Physics2D::gravity({0, 0});
  Rigidbody2D* original = Ball("original", {0, 0});
  original->gravityScale(3);
  original->mass(2);
  original->angularDrag(0.12f);
  original->GetComponent<CircleCollider2D>()->offset({0.25f, 0});
  original->velocity({1, 0});
  Engine::Step(kDt);

  Rigidbody2D* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Physics2D::bodyCount(), 2);
  EXPECT_EQ(copy->gravityScale(), 3);
  EXPECT_EQ(copy->mass(), 2);
  EXPECT_EQ(copy->angularDrag(), 0.12f);
  // The original is moving at 1 by now, so this zero shows that velocity is not among the settings
  // a copy takes over.
  EXPECT_EQ(copy->velocity(), Vector2(0, 0)) << "a copy starts at rest";
  auto* copyCircle = copy->GetComponent<CircleCollider2D>();
  EXPECT_EQ(copyCircle->offset(), Vector2(0.25f, 0));
  EXPECT_EQ(copyCircle->attachedRigidbody(), copy);

  copy->transform()->position({0, 10, 0});
  copy->velocity({0, 2});
  Engine::Run(5, kDt);
  // One step before the copy was made and five after it: 6 * 0.02 = 0.12.
  EXPECT_NEAR(original->transform()->position().x, 6 * kDt, 1e-5f);
  EXPECT_NEAR(original->transform()->position().y, 0, 1e-6f) << "the copy's changes stay its own";
  EXPECT_NEAR(copy->transform()->position().y, 10 + 5 * 2 * kDt, 1e-5f);
  // The copied offset moves with the copy: its body is at (0, 10.2), so the circle's centre is at
  // (0.25, 10.2).
  EXPECT_EQ(Physics2D::OverlapPoint({0.25f, 10.2f}), copyCircle);

  // The copy must not depend on the original's body: with that gone it moves on by another 2 *
  // 0.02.
  DestroyImmediate(original->gameObject());
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  Engine::Step(kDt);
  EXPECT_NEAR(copy->transform()->position().y, 10 + 6 * 2 * kDt, 1e-5f);
}

TEST_F(Physics2DTest, AnInactiveTemplateIsOutOfTheWorldAndItsCopiesAreIn) {
  CircleCollider2D* shape = Circle("template", {0, 0}, 0.5f);
  shape->isTrigger(true);
  GameObject* tmpl = shape->gameObject();
  tmpl->SetActive(false);
  EXPECT_EQ(Physics2D::bodyCount(), 0);

  // The position passed in replaces the template's own, and the copy is switched on by a separate
  // call, since its template is inactive.
  GameObject* a = Instantiate(tmpl, Vector3(3, 0, 0), Quaternion::identity);
  a->SetActive(true);
  GameObject* b = Instantiate(tmpl, Vector3(6, 0, 0), Quaternion::identity);
  b->SetActive(true);
  // One static body for each active copy and none for the template.
  EXPECT_EQ(Physics2D::bodyCount(), 2);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), a->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), b->GetComponent<Collider2D>());
  EXPECT_TRUE(b->GetComponent<Collider2D>()->isTrigger());
}

}  // namespace
