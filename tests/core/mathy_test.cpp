/*
 * Checks the rEri::Mathy helpers for angles, byte and short arrays, integers, floats and vectors
 * against values worked out by hand. The tables concentrate on the edges: wrapping, ties, empty or
 * absent arrays, zero divisors and results too large for their type. The tests are independent of
 * each other and need no fixture. Only the smooth-damp test depends on engine state, so it resets
 * the engine and steps a frame before calling the helper.
 */
#include "core/mathy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using namespace rEri::Mathy;

// ClampAngle treats angles a full turn apart as equal. If some turn of the angle lies in the
// range, that turn is returned: 350 in [-45, 45] becomes 350 - 360 = -10. Otherwise the bound
// nearer around the circle wins: 100 is 55 from 45 but 145 from -45, so it gives 45.
TEST(MathAngleTest, ClampAngleTable) {
  struct Row {
    float angle, min, max, expected;
  };
  const Row rows[] = {
      // Ranges across 0.
      {350, -45, 45, -10},
      {100, -45, 45, 45},
      {-100, -45, 45, -45},
      {-350, -45, 45, 10},  // below min: the turn up, not down
      {30, -45, 45, 30},
      {-45, -45, 45, -45},
      {45, -45, 45, 45},
      {180, -45, 45, 45},  // a tie goes to max
      // Ranges above 0.
      {-300, 10, 80, 60},
      {-30, 10, 80, 10},
      {420, 10, 80, 60},  // above max: the turn down
      {200, 10, 80, 80},
      {300, 10, 80, 10},
      // Ranges at or below 0.
      {300, -80, -10, -60},
      {-420, -80, -10, -60},
      {0, -80, -10, -10},
      {-120, -80, -10, -80},
      // Ranges starting at 0.
      {370, 0, 90, 10},
      {-10, 0, 90, 0},
      {-90, 0, 90, 0},  // 270 is 90 from 0 and 180 from 90
      // A range wider than one turn keeps the turn nearest to the angle.
      {500, -400, 400, 140},
      {-500, -400, 400, -140},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(MathAngle::ClampAngle(r.angle, r.min, r.max), r.expected)
        << r.angle << " in [" << r.min << ", " << r.max << "]";
  }
  // NaN passes through instead of turning into a bound.
  EXPECT_TRUE(std::isnan(MathAngle::ClampAngle(NAN, -45, 45)));
  // No UB and a bound for infinite angles.
  EXPECT_EQ(MathAngle::ClampAngle(INFINITY, -45, 45), 45.0f);
}

TEST(MathAngleTest, Angle180And360) {
  // The centre is off the origin, so a version that ignored it would fail. Target (1, -3) lies at
  // offset (0, -4), which is -90 or 270.
  const Vector2 c(1, 1);
  struct Row {
    Vector2 target;
    float a180, a360;
  };
  const Row rows[] = {
      {{1, -3}, -90, 270}, {{1, 4}, 90, 90}, {{-2, 1}, 180, 180}, {{5, 1}, 0, 0},
      {{2, 2}, 45, 45},    {{2, 0}, -45, 315}, {{1, 1}, 90, 90},  // the same point
  };
  for (const Row& r : rows) {
    // Both forms describe the same direction. Negative results gain 360 in the second one, as -45
    // becomes 315.
    EXPECT_NEAR(MathAngle::Angle180(c, r.target), r.a180, 1e-4f) << r.target.x << "," << r.target.y;
    EXPECT_NEAR(MathAngle::Angle360(c, r.target), r.a360, 1e-4f) << r.target.x << "," << r.target.y;
  }
}

// The difference, second minus first, is corrected by at most one turn. From 10 to 350 it is 340,
// which folds to -20. From 0 to 600 it folds to 240 and stays there, so inputs several turns apart
// can give a result outside -180..180. Exactly 180 and -180 keep their sign.
TEST(MathAngleTest, DeltaAngleFoldsOnce) {
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(0, 600), 240);
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(0, -180), -180);
  EXPECT_FLOAT_EQ(MathAngle::DeltaAngle(0, -600), -240);
}

// The last argument chooses between clamping and wrapping. Adding -5 to 3 gives 0 when it is true
// and 254 when it is false, and 250 + 10 wraps to 260 - 256 = 4.
TEST(MathArrayTest, AddToAllBytes) {
  std::vector<std::uint8_t> a{250, 3};
  MathArray::AddToAll(a, 10, false);
  EXPECT_EQ(a, (std::vector<std::uint8_t>{4, 13}));
  a = {250, 3};
  MathArray::AddToAll(a, -5, true);
  EXPECT_EQ(a, (std::vector<std::uint8_t>{245, 0}));
  a = {250, 3};
  MathArray::AddToAll(a, -5, false);
  EXPECT_EQ(a, (std::vector<std::uint8_t>{245, 254}));
  a = {1};
  MathArray::AddToAll(a, INT32_MAX, false);  // no signed overflow
  // 1 + INT32_MAX is 2^31, whose low byte is 0.
  EXPECT_EQ(a[0], static_cast<std::uint8_t>(0));
  std::optional<std::vector<std::uint8_t>> missing;
  MathArray::AddToAll(missing, 3, false);
  // An absent array stays absent. AddToAll does not create one.
  EXPECT_FALSE(missing.has_value());
}

// The same rules with a modulus of 65536: 65530 + 10 wraps to 4, and 3 - 5 wraps to 65534.
TEST(MathArrayTest, AddToAllShorts) {
  std::vector<std::uint16_t> a{65530, 3};
  MathArray::AddToAll(a, 10, false);
  EXPECT_EQ(a, (std::vector<std::uint16_t>{4, 13}));
  a = {65530, 3};
  MathArray::AddToAll(a, -5, true);
  EXPECT_EQ(a, (std::vector<std::uint16_t>{65525, 0}));
  a = {3};
  MathArray::AddToAll(a, -5, false);
  EXPECT_EQ(a[0], 65534);
}

TEST(MathArrayTest, LongArraysAreWalkedToTheEnd) {
  // An 8-bit index would stop (or loop) at 255.
  std::vector<std::uint8_t> b(300, 1);
  MathArray::AddToAll(b, 1, false);
  EXPECT_EQ(b[299], 2);
  // 70000 elements lie beyond what a 16-bit index can reach.
  std::vector<std::uint16_t> s(70000, 1);
  MathArray::AddToAll(s, 1, false);
  EXPECT_EQ(s[69999], 2);
  std::vector<std::uint8_t> target;
  MathArray::SumArray(target, b);
  ASSERT_EQ(target.size(), 300u);
  // The empty target grows to the length of the source, and its new elements count as 0 before the
  // sum.
  EXPECT_EQ(target[299], 2);
}

TEST(MathArrayTest, SumArray) {
  std::vector<std::uint8_t> target{200, 1};
  MathArray::SumArray(target, {100, 2, 7});
  // 200 + 100 = 300 wraps to 44, and the third element, missing in the target, is taken over as 7.
  EXPECT_EQ(target, (std::vector<std::uint8_t>{44, 3, 7}));
  // A longer target keeps its tail.
  std::vector<std::uint8_t> longer{1, 2, 3};
  MathArray::SumArray(longer, {1});
  EXPECT_EQ(longer, (std::vector<std::uint8_t>{2, 2, 3}));

  std::optional<std::vector<std::uint8_t>> missing;
  MathArray::SumArray(missing, std::vector<std::uint8_t>{});
  EXPECT_FALSE(missing.has_value());  // an empty source does nothing, not even create
  MathArray::SumArray(missing, std::vector<std::uint8_t>{5, 6});
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(*missing, (std::vector<std::uint8_t>{5, 6}));
  MathArray::SumArray(missing, std::optional<std::vector<std::uint8_t>>{});
  // An absent source changes nothing, just like an empty one.
  EXPECT_EQ(*missing, (std::vector<std::uint8_t>{5, 6}));
}

TEST(MathByteTest, Repeat) {
  EXPECT_EQ(MathByte::Repeat(7, 3), 1);
  EXPECT_EQ(MathByte::Repeat(2, 3), 2);
  EXPECT_EQ(MathByte::Repeat(255, 16), 15);
  // A length of 0 yields 0 instead of dividing by zero.
  EXPECT_EQ(MathByte::Repeat(5, 0), 0);
}

TEST(MathIntTest, RepeatAndLerp) {
  // Results stay in 0..length-1 for negative input too, where the % operator would give -1. For -4
  // the result is -4 + 6 = 2.
  EXPECT_EQ(MathInt::Repeat(-1, 3), 2);
  EXPECT_EQ(MathInt::Repeat(7, 3), 1);
  EXPECT_EQ(MathInt::Repeat(5, 0), 0);
  EXPECT_EQ(MathInt::Repeat(-3, 3), 0);
  EXPECT_EQ(MathInt::Repeat(-4, 3), 2);

  EXPECT_EQ(MathInt::LerpUnclamped(0, 5, 0.5f), 2);  // 2.5 to the even 2
  EXPECT_EQ(MathInt::LerpUnclamped(0, 5, 0.7f), 4);  // 3.5 in float arithmetic, to the even 4
  EXPECT_EQ(MathInt::LerpUnclamped(0, 10, 0.35f), 4);  // 3.5 -> 4
  EXPECT_EQ(MathInt::LerpUnclamped(0, 10, 0.25f), 2);  // 2.5 -> 2
  EXPECT_EQ(MathInt::LerpUnclamped(0, 10, 1.5f), 15);  // unclamped
  // -2.5 also goes to the even neighbour, -2.
  EXPECT_EQ(MathInt::LerpUnclamped(0, 10, -0.25f), -2);
  // 1e30 does not fit an int, and a plain conversion would be undefined behaviour.
  EXPECT_EQ(MathInt::LerpUnclamped(0, 1, 1e30f), INT32_MAX);  // saturates
}

TEST(MathFloatTest, IsClamp) {
  float v = 5;
  // IsClamp changes its first argument in place and returns whether it had to.
  EXPECT_TRUE(MathFloat::IsClamp(v, 0, 1));
  EXPECT_EQ(v, 1);
  v = -5;
  EXPECT_TRUE(MathFloat::IsClamp(v, 0, 1));
  EXPECT_EQ(v, 0);
  v = 0.5f;
  EXPECT_FALSE(MathFloat::IsClamp(v, 0, 1));
  EXPECT_EQ(v, 0.5f);
}

// The input is divided by the step, rounded to the nearest whole number with ties to even, and
// multiplied back. 7 by 2 is 3.5, which rounds to 4 and gives 8, while 5 by 2 is 2.5, which rounds
// to 2 and gives 4.
TEST(MathFloatTest, StepTiesGoToTheEvenMultiple) {
  struct Row {
    float input, step, expected;
  };
  const Row rows[] = {
      {0.25f, 0.5f, 0},      {0.75f, 0.5f, 1},       {1.25f, 0.5f, 1},       {-0.25f, 0.5f, 0},
      {-0.75f, 0.5f, -1},    {-1.25f, 0.5f, -1},     {7, 2, 8},              {5, 2, 4},
      {5.1f, 2, 6},          {0.3f, 0.25f, 0.25f},
      // A float floor(x + 0.5) would round both of these wrongly.
      {0.49999997f, 1, 0},   {8388609.0f, 1, 8388609.0f},
  };
  for (const Row& r : rows) {
    // Compared exactly on purpose: EXPECT_FLOAT_EQ allows 4 ULPs, and at 8388609 a result wrong by
    // 1 would be within them.
    EXPECT_EQ(MathFloat::Step(r.input, r.step), r.expected) << r.input << " step " << r.step;
  }
  // A step of 0 returns the input unchanged.
  EXPECT_EQ(MathFloat::Step(1.3f, 0), 1.3f);
}

TEST(MathFloatTest, NormalizeForms) {
  // The three-argument form takes the range first and the value last, and clamps to 0..1. A range
  // of zero width gives 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(MathFloat::Normalize(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(10, 20, 25), 1);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(10, 10, 25), 0);
  EXPECT_FLOAT_EQ(MathFloat::Normalize01(10, 20, 5), 0);
  // Output range first, then input range, then value: 5 is halfway through 0..10, so the result is
  // halfway through 100..200.
  EXPECT_FLOAT_EQ(MathFloat::Normalize(100, 200, 0, 10, 5), 150);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(100, 200, 0, 10, 50), 200);
  // Three outputs belong to three inputs, joined by two straight pieces. 30 is halfway between 20
  // and 40, hence halfway between 0.5 and 1.
  EXPECT_FLOAT_EQ(MathFloat::Normalize(0, 0.5f, 1, 10, 20, 40, 30), 0.75f);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(0, 0.5f, 1, 10, 20, 40, 20), 0.5f);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(0, 0.5f, 1, 10, 20, 40, 5), 0);
  EXPECT_FLOAT_EQ(MathFloat::Normalize(0, 0.5f, 1, 10, 20, 40, 15), 0.25f);
  EXPECT_FLOAT_EQ(MathFloat::Repeat(-1, 3), 2);
}

TEST(MathVectorTest, ClampAndIsClamp) {
  Vector2 v(5, -5);
  EXPECT_TRUE(MathVector2::IsClamp(v, Vector2(0, 0), Vector2(1, 1)));
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 0);
  v = Vector2(0.5f, 0.5f);
  EXPECT_FALSE(MathVector2::IsClamp(v, Vector2(0, 0), Vector2(1, 1)));
  EXPECT_EQ(v.x, 0.5f);

  Vector3 w(0.5f, 7, 0.5f);
  // One component out of range is enough for true, and the others keep their values.
  EXPECT_TRUE(MathVector3::IsClamp(w, Vector3(0, 0, 0), Vector3(1, 1, 1)));
  EXPECT_EQ(w.y, 1);

  const Vector3 c = MathVector3::Clamp(Vector3(-2, 0.5f, 9), 0, 1);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0.5f);
  EXPECT_EQ(c.z, 1);
  const Vector2 d = MathVector2::Clamp(Vector2(-2, 9), Vector2(-1, 0), Vector2(0, 3));
  EXPECT_EQ(d.x, -1);
  EXPECT_EQ(d.y, 3);
}

TEST(MathVectorTest, AngleForms) {
  // Each axis takes the short way round. From 350 to 10 is +20, so halfway is 360, and that is not
  // folded back to 0.
  const Vector3 l = MathVector3::LerpAngle(Vector3(350, 10, 0), Vector3(10, 350, 90), 0.5f);
  EXPECT_FLOAT_EQ(l.x, 360);
  EXPECT_FLOAT_EQ(l.y, 0);
  EXPECT_FLOAT_EQ(l.z, 45);
  const Vector3 clamped = MathVector3::LerpAngle(Vector3(0, 0, 0), Vector3(90, 90, 90), 2);
  // This form clamps the factor, so 2 acts as 1.
  EXPECT_FLOAT_EQ(clamped.x, 90);

  // Each axis is clamped to its own range by the rules of the scalar table above.
  const Vector3 a =
      MathVector3::ClampAngle(Vector3(350, 300, -300), Vector3(-45, -80, 10), Vector3(45, -10, 80));
  EXPECT_FLOAT_EQ(a.x, -10);
  EXPECT_FLOAT_EQ(a.y, -60);
  EXPECT_FLOAT_EQ(a.z, 60);
}

TEST(MathVectorTest, SmoothDampAngleUsesTheFrameTime) {
  engine::Engine::Reset();
  // The helper takes no time argument, so a frame must have been stepped to give deltaTime a known
  // value. The expected result passes that same time explicitly.
  engine::Engine::Step(0.1f);
  Vector3 vel;
  const Vector3 r = MathVector3::SmoothDampAngle(Vector3(350, 0, 0), Vector3(10, 0, 0), vel, 0.3f);
  float vx = 0;
  const float expected = engine::Mathf::SmoothDampAngle(350, 10, vx, 0.3f, engine::Time::deltaTime());
  EXPECT_EQ(r.x, expected);
  EXPECT_EQ(vel.x, vx);
  EXPECT_GT(vel.x, 0);  // the short way, up through 360
  EXPECT_EQ(r.y, 0);
  Vector2 v2;
  const Vector2 r2 = MathVector2::SmoothDampAngle(Vector2(350, 0), Vector2(10, 0), v2, 0.3f);
  EXPECT_EQ(r2.x, expected);
  engine::Engine::Reset();
}

TEST(MathVector3Test, DivideLerpInverseLerp) {
  const Vector3 q = MathVector3::Divide(Vector3(1, 4, 1), Vector3(2, 2, 0));
  EXPECT_EQ(q.x, 0.5f);
  EXPECT_EQ(q.y, 2);
  // Dividing by a zero component gives infinity. There is no guard for it.
  EXPECT_TRUE(std::isinf(q.z));

  // The factor is given per axis and is not clamped, so 2 and -1 overshoot the ends.
  const Vector3 l = MathVector3::Lerp(Vector3(0, 0, 0), Vector3(10, 10, 10), Vector3(0.5f, 2, -1));
  EXPECT_EQ(l.x, 5);
  EXPECT_EQ(l.y, 20);
  EXPECT_EQ(l.z, -10);

  // The point is projected onto the line: (1, 5, 0) dot (2, 0, 0) is 2, divided by the squared
  // length 4 gives 0.5. The sideways offset of 5 has no effect.
  EXPECT_FLOAT_EQ(MathVector3::InverseLerp(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(1, 5, 0)), 0.5f);
  EXPECT_GT(MathVector3::InverseLerp(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)), 1);
  EXPECT_LT(MathVector3::InverseLerp(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(-1, 0, 0)), 0);
  // Coinciding ends leave no direction to project on, and the result is 0 instead of NaN.
  EXPECT_EQ(MathVector3::InverseLerp(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(3, 0, 0)), 0);
}

}  // namespace
