/*
 * Checks shared helpers: conversion between RGB and HSV, a movable world origin, pointer deltas,
 * the published main camera and object lists that follow a component's active state. The origin
 * tests go through static MnSpace calls that reach the component made in SetUp: Listener registers
 * callbacks, Translate runs them and then moves the origin, and ExtSpace converts positions
 * against that same origin. The camera and list components act once a first engine step has run,
 * so their tests set all fields before stepping. Colour and pointer tests work on plain values,
 * but random numbers and the clock are global and are put back at the end.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Long enough for one fixed step to run, which the rigid body test depends on.
constexpr float kDt = 0.02f;

// The text in what is added to each failure message, so that a failing row of a case table can be
// told from the others.
void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-5f, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

void ExpectColor(const Color& got, const Color& want, const std::string& what = {}) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// ---- ColorHSVA ------------------------------------------------------------------------------

TEST(ColorHSVATest, AFreshOneIsAllZero) {
  const ColorHSVA c;
  // Alpha is zero too, so a default value is fully transparent rather than opaque black.
  ExpectColor(c.Color(), {0, 0, 0, 0});
  EXPECT_EQ(c.HSV(), Vector3::zero);
  EXPECT_FALSE(c.Hdr());
}

TEST(ColorHSVATest, SettingTheColourRecomputesHSV) {
  struct Case {
    Color rgb;
    Vector3 hsv;
  };
  // Hue is a fraction of a full turn. For (1, 0, 1) red is the maximum and the range is 1, so the
  // hue is (0 - 1) / 6 = -1/6, which wraps to 5/6. For (2, 1, 1) the saturation is (2 - 1) / 2 =
  // 0.5 and the value 2. Greys have no range, so hue and saturation are 0.
  const Case cases[] = {
      {{1, 0, 0, 1}, {0, 1, 1}},
      {{0, 1, 0, 1}, {1.0f / 3, 1, 1}},
      {{0, 0, 1, 1}, {2.0f / 3, 1, 1}},
      {{1, 0, 1, 1}, {5.0f / 6, 1, 1}},  // a negative hue wraps into the turn
      {{1, 1, 0, 1}, {1.0f / 6, 1, 1}},
      {{0.5f, 0.25f, 0.25f, 1}, {0, 0.5f, 0.5f}},
      {{0.4f, 0.4f, 0.4f, 1}, {0, 0, 0.4f}},
      {{0, 0, 0, 1}, {0, 0, 0}},
      {{2, 1, 1, 1}, {0, 0.5f, 2}},  // HDR input keeps its value
  };
  for (const Case& k : cases) {
    ColorHSVA c;
    c.Color(k.rgb);
    ExpectNear(c.HSV(), k.hsv, 1e-5f,
               "rgb " + std::to_string(k.rgb.r) + " " + std::to_string(k.rgb.g) + " " + std::to_string(k.rgb.b));
    ExpectColor(c.Color(), k.rgb);  // stored as given
  }
}

TEST(ColorHSVATest, SettingHSVRebuildsTheColourWithinRangeUnlessHdr) {
  struct Case {
    Vector3 hsv;
    bool hdr;
    Color rgb;
  };
  // Worked row (0.75, 0.5, 1): 0.75 * 6 = 4.5 is sector 4 with fraction 0.5, the low channel is 1
  // * (1 - 0.5) = 0.5 and the rising one 1 * (1 - 0.5 * 0.5) = 0.75, giving (0.75, 0.5, 1). The
  // row (0, 0.5, 2) yields (2, 1, 1), which is clamped to white unless hdr is set.
  const Case cases[] = {
      {{0, 1, 1}, false, {1, 0, 0, 1}},
      {{0.5f, 1, 0.5f}, false, {0, 0.5f, 0.5f, 1}},
      {{0.75f, 0.5f, 1}, false, {0.75f, 0.5f, 1, 1}},
      {{0, 0.5f, 2}, false, {1, 1, 1, 1}},
      {{0, 0.5f, 2}, true, {2, 1, 1, 1}},
      {{0.3f, 0, 2}, false, {2, 2, 2, 1}},  // grey is returned as given
      {{0.3f, 0.7f, 0}, false, {0, 0, 0, 1}},
      {{1, 1, 1}, false, {1, 0, 0, 1}},  // a whole turn is red again
  };
  for (const Case& k : cases) {
    ColorHSVA c;
    // The flag goes in first so that the HSV write below is already rebuilt under it.
    c.Hdr(k.hdr);
    c.HSV(k.hsv);
    ExpectColor(c.Color(), k.rgb, "hsv " + std::to_string(k.hsv.x) + " " + std::to_string(k.hsv.y) + " " +
                                      std::to_string(k.hsv.z) + (k.hdr ? " hdr" : ""));
  }
}

TEST(ColorHSVATest, HueSideChangesResetAlphaChannelChangesKeepIt) {
  ColorHSVA c;
  c.Color({1, 0, 0, 0.5f});
  c.R(0.5f);
  EXPECT_FLOAT_EQ(c.A(), 0.5f);
  EXPECT_FLOAT_EQ(c.V(), 0.5f);
  c.G(0.5f);
  c.B(0.25f);
  EXPECT_FLOAT_EQ(c.A(), 0.5f);
  // The colour is now (0.5, 0.5, 0.25). Its range is 0.25, so the saturation is 0.25 / 0.5 = 0.5
  // and the hue (0.5 - 0.25) / 0.25 / 6 = 1/6.
  ExpectNear(c.HSV(), {1.0f / 6, 0.5f, 0.5f});

  c.H(0.5f);
  EXPECT_FLOAT_EQ(c.A(), 1.0f);
  ExpectColor(c.Color(), {0.25f, 0.5f, 0.5f, 1});

  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
  // its own type and the list has no common element type to deduce.
  for (auto change : {+[](ColorHSVA& x) { x.S(0.1f); }, +[](ColorHSVA& x) { x.V(0.9f); },
                      +[](ColorHSVA& x) { x.Hdr(true); }, +[](ColorHSVA& x) { x.HSV({0.1f, 0.2f, 0.3f}); },
                      +[](ColorHSVA& x) { x.Random(); }, +[](ColorHSVA& x) { x.ToRGB(); }}) {
    // Lowered before each change, or the 1 left by the previous one would satisfy the check. Each
    // change must also differ from the current value, because equal writes are ignored.
    c.A(0.25f);
    change(c);
    EXPECT_FLOAT_EQ(c.A(), 1.0f);
  }
}

TEST(ColorHSVATest, EqualWritesChangeNothing) {
  // Fields out of step on purpose: a refused write would not bring them back in step.
  auto stale = [] {
    ColorHSVA c;
    c.color = {0.2f, 0.4f, 0.6f, 0.5f};
    c.hsv = {0.9f, 0.9f, 0.9f};
    return c;
  };
  // Naming the pair type lets the lambdas convert to function pointers. A difference of 5e-6 in
  // one channel counts as equal and the 2e-5 used further down does not, so the tolerance lies
  // between the two.
  const std::vector<std::pair<const char*, void (*)(ColorHSVA&)>> writes = {
      {"R", [](ColorHSVA& c) { c.R(0.2f); }},
      {"G", [](ColorHSVA& c) { c.G(0.4f); }},
      {"B", [](ColorHSVA& c) { c.B(0.6f); }},
      {"Color within tolerance", [](ColorHSVA& c) { c.Color({0.2f, 0.4f, 0.6f + 5e-6f, 0.5f}); }},
      {"HSV within tolerance", [](ColorHSVA& c) { c.HSV({0.9f, 0.9f + 5e-6f, 0.9f}); }},
      {"H", [](ColorHSVA& c) { c.H(0.9f); }},
      {"S", [](ColorHSVA& c) { c.S(0.9f); }},
      {"V", [](ColorHSVA& c) { c.V(0.9f); }},
      {"Hdr", [](ColorHSVA& c) { c.Hdr(false); }},
  };
  for (const auto& [name, write] : writes) {
    ColorHSVA c = stale();
    write(c);
    // The three fields cover both directions. An accepted RGB write would recompute the saturation
    // as (0.6 - 0.2) / 0.6, about 0.67; an accepted write on the HSV side would set alpha to 1 and
    // blue to about 0.58.
    EXPECT_EQ(c.color.b, 0.6f) << name;
    EXPECT_EQ(c.color.a, 0.5f) << name;
    EXPECT_EQ(c.hsv.y, 0.9f) << name;
  }
  // Just outside the tolerance the write is taken.
  ColorHSVA c = stale();
  c.Color({0.2f, 0.4f, 0.6f + 2e-5f, 0.5f});
  // Blue is the maximum and the range is 0.4, so the hue is (4 + (0.2 - 0.4) / 0.4) / 6 = 3.5 / 6
  // = 7/12.
  EXPECT_NEAR(c.hsv.x, 7.0f / 12, 1e-4f);
}

TEST(ColorHSVATest, AlphaAloneRecomputesNothing) {
  ColorHSVA c;
  c.color = {1, 0, 0, 1};
  c.hsv = {0.5f, 0.5f, 0.5f};
  // Pure red has hue 0, so the stored HSV does not match it. That the mismatch survives shows that
  // writing alpha triggers no conversion either way.
  c.A(0.3f);
  EXPECT_FLOAT_EQ(c.color.a, 0.3f);
  EXPECT_FLOAT_EQ(c.color.r, 1.0f);
  EXPECT_EQ(c.hsv, Vector3(0.5f, 0.5f, 0.5f));
}

TEST(ColorHSVATest, RandomGivesAnOpaqueColourInStepWithItsHSV) {
  // A fixed seed makes the fifty draws the same on each run.
  engine::Random::InitState(7);
  for (int i = 0; i < 50; ++i) {
    ColorHSVA c;
    c.Random();
    EXPECT_GE(c.H(), 0.0f);
    EXPECT_LE(c.H(), 1.0f);
    EXPECT_GE(c.S(), 0.0f);
    EXPECT_LE(c.S(), 1.0f);
    EXPECT_GE(c.V(), 0.0f);
    EXPECT_LE(c.V(), 1.0f);
    EXPECT_FLOAT_EQ(c.Color().a, 1.0f);
    ExpectColor(c.Color(), Color::HSVToRGB(c.H(), c.S(), c.V(), false));
  }
  // The generator is shared by the whole process, so it is seeded again to keep later tests from
  // continuing this sequence.
  engine::Random::InitState(0);
}

// ---- MnSpace and ExtSpace -------------------------------------------------------------------

class SpaceTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Origin and component sit on separate objects, so that a test can destroy one and keep the
    // other.
    origin = GameObject::Create("Origin");
    space = GameObject::Create("Space")->AddComponent<MnSpace>();
    space->trans = origin->transform();
  }

  // The null owner ties the callback to no object, and key is the identity by which Listener finds
  // an entry to remove, since lambdas cannot be compared. Each record holds the shift and the
  // origin's x at that moment: a:2.000000:seen 0.000000 means the call came before the origin
  // moved.
  MnSpace::Callback Recorder(const char* name, const void* key) {
    return MnSpace::Callback::Lambda(nullptr, key, [this, name](Vector3 v) {
      calls.push_back(std::string(name) + ":" + std::to_string(v.x) + ":seen " +
                      std::to_string(origin->transform()->position().x));
    });
  }

  GameObject* origin = nullptr;
  MnSpace* space = nullptr;
  std::vector<std::string> calls;
  // Just the addresses matter. As separate members they differ, although both hold 0.
  const int keyA = 0, keyB = 0;
};

TEST_F(SpaceTest, TranslateTellsEveryListenerBeforeTheOriginMoves) {
  MnSpace::Listener(Recorder("a", &keyA), true);
  MnSpace::Listener(Recorder("b", &keyB), true);
  MnSpace::Translate({2, 0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2.000000:seen 0.000000", "b:2.000000:seen 0.000000"}));
  EXPECT_EQ(origin->transform()->position(), Vector3(2, 0, 0));
}

TEST_F(SpaceTest, TheOriginMovesAlongItsOwnAxes) {
  origin->transform()->position({1, 1, 1});
  origin->transform()->rotation(Quaternion::Euler(0, 0, 90));
  // A quarter turn about z points the origin's own x axis along world y, so a shift of 3 takes y
  // from 1 to 4 and leaves x alone.
  MnSpace::Translate({3, 0, 0});
  ExpectNear(origin->transform()->position(), {1, 4, 1});
}

TEST_F(SpaceTest, ListenersAreAddedPerCallAndRemovedLastFirst) {
  MnSpace::Listener(Recorder("a", &keyA), true);
  MnSpace::Listener(Recorder("b", &keyB), true);
  MnSpace::Listener(Recorder("a", &keyA), true);
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(calls.size(), 3u);  // a twice

  calls.clear();
  MnSpace::Listener(Recorder("a", &keyA), false);  // the a after b goes
  MnSpace::Translate({1, 0, 0});
  // The order shows which entry went: from a, b, a the last a is removed and a, b remain. Removing
  // the first would have left b, a.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1.000000:seen 1.000000", "b:1.000000:seen 1.000000"}));

  calls.clear();
  MnSpace::Listener(Recorder("a", &keyA), false);
  MnSpace::Listener(Recorder("a", &keyA), false);  // not there: nothing
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"b:1.000000:seen 2.000000"}));
}

TEST_F(SpaceTest, ListenersChangingTheListDuringAShiftTakeEffectFromTheNext) {
  const int keyAdd = 0;
  // Adds one listener and removes another in the middle of a shift. The running shift keeps to the
  // list as it stood at its start, so b is still called and late is not; the next shift sees both
  // changes.
  const auto adder = MnSpace::Callback::Lambda(nullptr, &keyAdd, [this](Vector3) {
    calls.push_back("adder");
    MnSpace::Listener(Recorder("late", &keyA), true);
    MnSpace::Listener(Recorder("b", &keyB), false);
  });
  MnSpace::Listener(adder, true);
  MnSpace::Listener(Recorder("b", &keyB), true);
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b:1.000000:seen 0.000000"}));
  calls.clear();
  MnSpace::Listener(adder, false);
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"late:1.000000:seen 1.000000"}));
}

TEST_F(SpaceTest, AFailingListenerIsReportedAndTheShiftGoesOn) {
  engine::LogSink sink;
  const int keyBad = 0;
  // The exception is caught around the single listener, so b behind it is still told and the
  // origin still moves.
  MnSpace::Listener(
      MnSpace::Callback::Lambda(nullptr, &keyBad, [](Vector3) { throw std::runtime_error("boom"); }), true);
  MnSpace::Listener(Recorder("b", &keyB), true);
  MnSpace::Translate({1, 0, 0});
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "MnSpace:Translate:boom"));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(origin->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(SpaceTest, DestroyedListenersAreSkipped) {
  GameObject* follower = GameObject::Create("Follower");
  // The first argument ties the callback to the follower. Once that object is destroyed its entry
  // is passed over, although nobody removed it.
  MnSpace::Listener(MnSpace::Callback::Lambda(follower, &keyA, [this](Vector3) { calls.push_back("follower"); }),
                    true);
  engine::DestroyImmediate(follower);
  MnSpace::Translate({1, 0, 0});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(origin->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(SpaceTest, DestroyedListenersAreDroppedByAnAddAndByAShiftMeetingMostlyDead) {
  GameObject* f[4];
  int keys[4] = {};
  for (int i = 0; i < 4; ++i) {
    f[i] = GameObject::Create(std::string("Follower").append(std::to_string(i)));
    const std::string name = f[i]->name();
    // The fourth object is left out here; adding it later is what triggers the second clean-up.
    if (i < 3)
      MnSpace::Listener(MnSpace::Callback::Lambda(f[i], &keys[i], [this, name](Vector3) { calls.push_back(name); }),
                        true);
  }
  engine::DestroyImmediate(f[0]);
  engine::DestroyImmediate(f[1]);
  // Two of the three owners are dead, so this shift also prunes the list, from 3 entries to 1.
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(space->listener.size(), 1u);
  engine::DestroyImmediate(f[2]);
  MnSpace::Listener(MnSpace::Callback::Lambda(f[3], &keys[3], [this](Vector3) { calls.push_back("Follower3"); }), true);
  // The add first dropped the entry of the third owner, destroyed just before, so the size is 1
  // and not 2.
  EXPECT_EQ(space->listener.size(), 1u);
  calls.clear();
  MnSpace::Translate({1, 0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"Follower3"}));
}

TEST_F(SpaceTest, WithoutItsOriginObjectNothingShifts) {
  engine::LogSink sink;
  MnSpace::Listener(Recorder("a", &keyA), true);
  engine::DestroyImmediate(origin);
  // The missing origin is noticed before any listener is called, so followers do not move by a
  // shift the origin cannot make. The failure goes to the log and does not reach the caller.
  MnSpace::Translate({1, 0, 0});
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Space:Translate:"));
}

TEST_F(SpaceTest, WithoutAnInstanceTheFacadeDoesNothing) {
  // Here the component itself is gone. The static calls then return without a log entry, unlike
  // the case of a destroyed origin, which is reported.
  engine::DestroyImmediate(space->gameObject());
  engine::LogSink sink;
  MnSpace::Listener(Recorder("a", &keyA), true);
  MnSpace::Translate({1, 0, 0});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(origin->transform()->position(), Vector3::zero);
  EXPECT_EQ(sink.Entries().size(), 0u);
}

TEST_F(SpaceTest, PositionsAreRelativeToTheOrigin) {
  origin->transform()->position({10, -5, 2});
  origin->transform()->rotation(Quaternion::Euler(10, 20, 30));  // only the origin's position counts
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->position({1, 2, 3});
  parent->transform()->eulerAngles({0, 45, 0});
  parent->transform()->localScale({2, 2, 2});
  GameObject* item = GameObject::Create("Item");
  item->transform()->SetParent(parent->transform(), false);
  item->transform()->localPosition({0.3f, 0.7f, -1.1f});

  engine::Transform* t = item->transform();
  const Vector3 world = t->position();
  ExpectNear(ExtSpace::SpacePositionGet(t), world - Vector3(10, -5, 2));
  // Get subtracts the origin's position and Set adds it back, so the pair must cancel out even
  // under a parent that is moved, turned and scaled.
  ExtSpace::SpacePositionSet(t, ExtSpace::SpacePositionGet(t));
  ExpectNear(t->position(), world, 1e-5f, "set of get stays put");
  ExtSpace::SpacePositionSet(t, {1, 1, 1});
  // The origin at (10, -5, 2) plus (1, 1, 1) is (11, -4, 3) in world space.
  ExpectNear(t->position(), {11, -4, 3});

  // Translate moves along the origin's own axes, so the rotation is cleared first to make the
  // shift a plain 5 along world y. The origin ends at (10, 0, 2), and (11, -4, 3) minus that is
  // (1, -4, 1).
  origin->transform()->rotation(Quaternion::identity);
  MnSpace::Translate({0, 5, 0});
  ExpectNear(ExtSpace::SpacePositionGet(t), {1, -4, 1}, 1e-5f, "the item stayed, the origin moved");
}

TEST_F(SpaceTest, WithoutAnOriginPositionsAreWorldPositions) {
  GameObject* item = GameObject::Create("Item");
  item->transform()->position({4, 5, 6});
  // There are two ways to be without an origin, a component with no trans and no component at all,
  // and both leave world positions unchanged.
  space->trans = nullptr;
  EXPECT_EQ(ExtSpace::SpacePositionGet(item->transform()), Vector3(4, 5, 6));
  engine::DestroyImmediate(space->gameObject());
  ExtSpace::SpacePositionSet(item->transform(), {1, 2, 3});
  EXPECT_EQ(item->transform()->position(), Vector3(1, 2, 3));
  // The cast picks the overload: the getter also takes a rigid body, so a bare nullptr would be
  // ambiguous.
  EXPECT_EQ(ExtSpace::SpacePositionGet(static_cast<engine::Transform*>(nullptr)), Vector3::zero);
  ExtSpace::SpacePositionSet(nullptr, {1, 1, 1});  // no crash
}

TEST_F(SpaceTest, BodiesMoveRelativeToTheOriginInTheNextFixedStep) {
  origin->transform()->position({100, 0, 0});
  GameObject* go = GameObject::Create("Body");
  go->transform()->position({103, 1, 0});
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->isKinematic(true);
  EXPECT_EQ(ExtSpace::SpacePositionGet(body), Vector3(3, 1, 0));

  // The target is 100 - 2 = 98 in world space. The move waits for the next fixed step, so the body
  // still reads 103 right after the call.
  ExtSpace::SpacePositionMove(body, {-2, 0, 0});
  EXPECT_EQ(body->position(), Vector3(103, 1, 0));
  engine::Engine::Step(kDt);
  EXPECT_EQ(body->position(), Vector3(98, 0, 0));
  EXPECT_EQ(ExtSpace::SpacePositionGet(body), Vector3(-2, 0, 0));
  ExtSpace::SpacePositionMove(nullptr, {1, 1, 1});  // no crash
}

// ---- PointerData ----------------------------------------------------------------------------

TEST(PointerDataTest, SamplesGiveThePreviousMinusTheNewPosition) {
  // The engine clock is global and this test has no fixture to reset it, so it is reset here and
  // again at the end.
  engine::Engine::Reset();
  struct Sample {
    Vector2 at;
    Vector2 delta;
  };
  // A last position of (0, 0) doubles as the mark for no previous sample. A sample at (0, 0) still
  // yields its own delta, (12, 3) - (0, 0), but wipes the history, so (5, 5) after it gives (0, 0)
  // instead of (-5, -5).
  const Sample samples[] = {
      {{10, 0}, {0, 0}},    // the first seeds
      {{12, 0}, {-2, 0}},   // previous minus new
      {{12, 3}, {0, -3}},
      {{0, 0}, {12, 3}},    // a sample at (0, 0) ...
      {{5, 5}, {0, 0}},     // ... makes the next one seed again
      {{4, 7}, {1, -2}},
  };
  PointerData p;
  EXPECT_EQ(p.lastPosition, Vector2::zero);
  EXPECT_EQ(p.deltaPosition, Vector2::zero);
  EXPECT_EQ(p.pointer, nullptr);
  int i = 0;
  for (const Sample& s : samples) {
    engine::Engine::Step(0.1f);
    p.SetPosition(s.at);
    EXPECT_EQ(p.deltaPosition, s.delta) << "sample " << i;
    EXPECT_EQ(p.lastPosition, s.at) << "sample " << i;
    EXPECT_FLOAT_EQ(p.time, engine::Time::realtimeSinceStartup()) << "sample " << i;
    ++i;
  }
  engine::Engine::Reset();
}

TEST(PointerDataTest, TheDeltaReadsZeroOnceTheClockMovedOn) {
  engine::Engine::Reset();
  PointerData p;
  engine::Engine::Step(0.1f);
  p.SetPosition({1, 1});
  // Taken at the same clock reading as the sample before, so the delta 1 - 4 = -3 is still current
  // when it is read.
  p.SetPosition({4, 1});
  EXPECT_EQ(p.DeltaPosition(), Vector2(-3, 0));
  engine::Engine::Step(0.1f);
  // The accessor compares the time of the last sample with the clock. Once they differ the stored
  // delta is zero as well, while lastPosition stays as the base for the next sample.
  EXPECT_EQ(p.DeltaPosition(), Vector2::zero);
  EXPECT_EQ(p.deltaPosition, Vector2::zero);
  EXPECT_EQ(p.lastPosition, Vector2(4, 1));
  engine::Engine::Reset();
}

TEST(PointerDataTest, KeepsTheOwnersEventRecord) {
  PointerData p;
  p.pointer = std::make_shared<engine::PointerEventData>();
  p.pointer->pointerId = 3;
  p.pointer->button = engine::PointerEventData::InputButton::Right;
  const PointerData copy = p;
  EXPECT_EQ(copy.pointer->pointerId, 3);  // the same record, not a snapshot
  p.pointer->clickCount = 2;
  EXPECT_EQ(copy.pointer->clickCount, 2);
}

// ---- MainCamera -----------------------------------------------------------------------------

class MainCameraTest : public testing::CoreTest {
 protected:
  void TearDown() override {
    // The published camera is static, so it would otherwise carry over from this test's scene into
    // the next test.
    MainCamera::value.reset();
    CoreTest::TearDown();
  }
  static MainCamera* Make(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    auto* cam = go->AddComponent<engine::Camera>();
    auto* m = go->AddComponent<MainCamera>();
    // Must be set before the first step, because registration publishes whatever target holds.
    m->target = cam;
    return m;
  }
};

TEST_F(MainCameraTest, TheLastToRegisterIsPublishedAndStays) {
  MainCamera* first = Make("First");
  EXPECT_EQ(MainCamera::value, nullptr);  // registration follows the first frame
  engine::Engine::Step(0.0f);
  EXPECT_EQ(MainCamera::value.get(), first->target.get());

  MainCamera* second = Make("Second");
  engine::Engine::Step(0.0f);
  EXPECT_EQ(MainCamera::value.get(), second->target.get());

  first->enabled(false);  // unregistering does not restore its own
  EXPECT_FALSE(first->IsRegister());
  EXPECT_EQ(MainCamera::value.get(), second->target.get());
  second->enabled(false);
  EXPECT_EQ(MainCamera::value.get(), second->target.get());

  // Enabling registers the component again, and this time at once, without a step. Registering is
  // what publishes, so the first camera replaces the second even though both are older than this
  // call.
  first->enabled(true);
  EXPECT_EQ(MainCamera::value.get(), first->target.get());
}

TEST_F(MainCameraTest, ADestroyedPublishedCameraReadsMissing) {
  MainCamera* m = Make("Cam");
  engine::Engine::Step(0.0f);
  ASSERT_TRUE(MainCamera::value);
  engine::DestroyImmediate(m->gameObject());
  // Destruction does not reset the published handle; it reads as false and reports IsDestroyed.
  // Code that uses it must test it first and not rely on an earlier check.
  EXPECT_FALSE(MainCamera::value);
  EXPECT_TRUE(MainCamera::value.IsDestroyed());
}

// ---- RefGameObject --------------------------------------------------------------------------

class RefGameObjectTest : public testing::CoreTest {
 protected:
  GameObject* Obj(const std::string& name, bool active) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(active);
    return go;
  }
};

TEST_F(RefGameObjectTest, FollowsItsOwnActiveState) {
  // Each object starts in the opposite of the state that activation should give it, so each check
  // below proves a real change.
  GameObject* equal = Obj("equal", false);
  GameObject* inverse = Obj("inverse", true);
  GameObject* on = Obj("true", false);
  GameObject* off = Obj("false", true);
  auto* ref = GameObject::Create("Ref")->AddComponent<RefGroup::RefGameObject>();
  ref->Equal = {equal};
  ref->Inverse = {inverse};
  ref->True = {on};
  ref->False = {off};

  engine::Engine::Step(0.0f);  // becomes active
  EXPECT_TRUE(equal->activeSelf());
  EXPECT_FALSE(inverse->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());

  // Flipped by hand, so that a deactivation that touched these two lists would show up.
  on->SetActive(false);
  off->SetActive(true);
  ref->enabled(false);  // becomes inactive: True and False are left alone
  EXPECT_FALSE(equal->activeSelf());
  EXPECT_TRUE(inverse->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());

  ref->enabled(true);
  EXPECT_TRUE(equal->activeSelf());
  EXPECT_FALSE(inverse->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(RefGameObjectTest, TheLastStepThatTouchesAnObjectWins) {
  // Steps: False off, True on, Inverse to !active, Equal to active.
  struct Case {
    const char* lists;  // which arrays hold the object
    bool startActive;
    bool afterActive;
    bool afterInactive;
  };
  // Worked row True+Inverse: on activation True switches the object on and Inverse then switches
  // it off. On deactivation True does nothing and Inverse switches it on.
  const Case cases[] = {
      {"True+False", false, true, true},      // True runs after False
      {"True+Inverse", false, false, true},   // Inverse after True
      {"False+Equal", true, true, false},     // Equal after False
      {"Inverse+Equal", true, true, false},   // Equal after Inverse
      {"False", true, false, false},          // left alone when becoming inactive
  };
  for (const Case& c : cases) {
    testing::ResetFramework();
    GameObject* target = Obj("target", c.startActive);
    auto* ref = GameObject::Create("Ref")->AddComponent<RefGroup::RefGameObject>();
    const std::string lists = c.lists;
    // The list names are found by substring search, which works because none of the four names is
    // contained in another.
    if (lists.find("True") != std::string::npos) ref->True = {target};
    if (lists.find("False") != std::string::npos) ref->False = {target};
    if (lists.find("Inverse") != std::string::npos) ref->Inverse = {target};
    if (lists.find("Equal") != std::string::npos) ref->Equal = {target};
    engine::Engine::Step(0.0f);
    EXPECT_EQ(target->activeSelf(), c.afterActive) << c.lists;
    ref->enabled(false);
    EXPECT_EQ(target->activeSelf(), c.afterInactive) << c.lists;
  }
}

TEST_F(RefGameObjectTest, MissingEntriesAreSkipped) {
  GameObject* gone = Obj("gone", true);
  GameObject* kept = Obj("kept", false);
  auto* ref = GameObject::Create("Ref")->AddComponent<RefGroup::RefGameObject>();
  const engine::Ref<GameObject> none;
  // The array holds a null entry, an object about to be destroyed and a live one. With the live
  // one last, it is switched on only if the loop carries on past the other two.
  ref->Equal = {none, gone, kept};
  ref->Inverse = {none, gone};
  ref->True = {none, gone};
  ref->False = {none, gone};
  // Destroyed after the arrays are filled, so they hold references to a dead object, a different
  // case from the null entry.
  engine::DestroyImmediate(gone);
  engine::LogSink sink;
  engine::Engine::Step(0.0f);
  EXPECT_TRUE(kept->activeSelf());
  ref->enabled(false);
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
}

}  // namespace
}  // namespace rEri
