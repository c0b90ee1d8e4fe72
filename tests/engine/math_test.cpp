/*
 * Pins down the numeric conventions of the engine's maths types: rotation order and sign, matrix
 * composition, vector and scalar edge cases, colour conversion and text, and rectangle bounds.
 * Most tests run a table of inputs and expected results through one loop, and sweeps cover the
 * round trips. Near and NearColor compare components within a stated tolerance, while EXPECT_EQ on
 * vectors, quaternions and colours goes through their own operator==, which also accepts small
 * differences. The tests share no state and can run in any order.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/color_text.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
  // Written as "within tolerance" rather than "outside it" so that a NaN component, for which
  // every comparison is false, ends in failure.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

::testing::AssertionResult NearColor(Color a, Color b, float tol = 1e-5f) {
  // Alpha counts as well, and the default tolerance is ten times tighter than the one for vectors.
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
      std::fabs(a.a - b.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Difference of two angles in degrees, modulo 360.
float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

// ---------------------------------------------------------------- rotation conventions

TEST(MathRotation, AxisConventionsAndEulerOrder) {
  // Angles are in degrees about x, y and z; the rotation they give must turn the vector in into
  // out.
  struct Row {
    Vector3 euler, in, out;
  };
  const Row rows[] = {
      {{0, 0, 90}, Vector3::right, Vector3::up},  // about z: +x toward +y
      {{0, 0, 90}, Vector3::up, Vector3::left},
      {{0, 90, 0}, Vector3::forward, Vector3::right},  // about y: +z toward +x
      {{0, 90, 0}, Vector3::right, Vector3::back},
      {{90, 0, 0}, Vector3::up, Vector3::forward},  // about x: +y toward +z
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      // z first, then x, then y: each of these differs under any other order.
      {{90, 0, 90}, Vector3::right, Vector3::forward},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{90, 90, 0}, Vector3::up, Vector3::right},
      {{90, 90, 90}, Vector3::right, Vector3::right},
  };
  // Traced for (90, 90, 90) on right: the z turn gives up, the x turn takes up to forward, and the
  // y turn takes forward back to right.
  for (const Row& r : rows) {
    EXPECT_TRUE(Near(Quaternion::Euler(r.euler) * r.in, r.out))
        << "euler (" << r.euler.x << ", " << r.euler.y << ", " << r.euler.z << ")";
  }
  const Quaternion composed = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                              Quaternion::AngleAxis(50, Vector3::forward);
  // The product reads y, x, z from left to right, and as the right operand acts first, the 50
  // about z is applied before the 30 about x and the 40 about y.
  EXPECT_EQ(Quaternion::Euler(30, 40, 50), composed);
  // Composition applies the right operand first.
  const Quaternion zThenX = Quaternion::AngleAxis(90, Vector3::right) * Quaternion::AngleAxis(90, Vector3::forward);
  // Right goes to up by the z turn and then to forward by the x turn. In the opposite order the x
  // turn would leave right alone and the result would be up.
  EXPECT_TRUE(Near(zThenX * Vector3::right, Vector3::forward));
}

TEST(MathRotation, EulerReadBackIsNormalisedInto0To360) {
  struct Row {
    Vector3 in, out;
  };
  // Whole turns drop out: -80 + 360 = 280 and 730 - 720 = 10.
  const Row rows[] = {
      {{0, 0, -80}, {0, 0, 280}},   {{-30, 0, 0}, {330, 0, 0}},  {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},     {{0, 0, 730}, {0, 0, 10}},   {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{120, 0, 0}, {60, 180, 180}},  // x past the pole reads back as the equivalent triple
      {{0, 0, 0}, {0, 0, 0}},       {{0, 0, 180}, {0, 0, 180}},
  };
  for (const Row& r : rows) {
    const Vector3 e = Quaternion::Euler(r.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // The range needs its own check because AngleGap ignores whole turns: a reading of 360 where
      // 0 is expected has a gap of 0.
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      EXPECT_LT(AngleGap(e[i], r.out[i]), 1e-3f) << "axis " << i << " of (" << r.in.x << ", " << r.in.y << ", "
                                                 << r.in.z << ") read " << e[i];
    }
  }
  // Tiny negative turns must not read back as 360.
  const Vector3 e = Quaternion::Euler(0, 0, -1e-6f).eulerAngles();
  // Adding 360 to -1e-6 in float gives exactly 360, since neighbouring floats there are about 3e-5
  // apart. The upper bound therefore has to be enforced after the wrap.
  EXPECT_LT(e.z, 360.0f);
}

TEST(MathRotation, EulerRoundTripIncludingGimbal) {
  // Exact: the angles read back. Pole: x at +-90, the vertical turn all in y. Near: beside a pole
  // y and z are ill-conditioned apart, so only the rotation must come back.
  enum Kind { Exact, Pole, Near };
  struct Row {
    Vector3 in;
    Kind kind;
  };
  // The poles also appear as 270, the same as -90, and as 450, the same as 90, so the pole has to
  // be recognised from the rotation and not from the input angle.
  const Row rows[] = {
      {{10, 20, 30}, Exact},    {{45, 135, 225}, Exact},    {{-60, 300, -170}, Exact}, {{89, 10, 20}, Exact},
      {{89.9f, 10, 20}, Exact}, {{-89.9f, 200, 20}, Exact}, {{90, 30, 0}, Pole},       {{90, 30, 40}, Pole},
      {{-90, 10, 20}, Pole},    {{270, 100, 250}, Pole},    {{450, -10, 5}, Pole},     {{89.999f, 50, 60}, Near},
      {{-89.999f, 50, 60}, Near}, {{90.0001f, 170, -100}, Near},
  };
  for (const Row& r : rows) {
    const Quaternion q = Quaternion::Euler(r.in);
    const Vector3 e = q.eulerAngles();
    const Quaternion back = Quaternion::Euler(e);
    EXPECT_LT(Quaternion::Angle(q, back), 1e-3f) << r.in.x << " " << r.in.y << " " << r.in.z;
    EXPECT_EQ(q, back);
    if (r.kind == Exact) {
      for (int i = 0; i < 3; ++i) EXPECT_LT(AngleGap(e[i], r.in[i]), 2e-3f) << "axis " << i;
    } else {
      // Beside a pole x is still well determined. An input of 90.0001 may read back as its mirror
      // 89.9999, a gap of 0.0002, which the limit allows.
      EXPECT_LT(AngleGap(e.x, r.in.x), 1e-3f);
    }
    if (r.kind == Pole) {
      // At a pole y and z turn about the same line, so only their combination is defined. The
      // convention is to put it all in y and report z as exactly 0.
      EXPECT_EQ(e.z, 0.0f);
      // At x = +90 the turn about the vertical is y - z; at -90 it is y + z.
      const float turn = r.in.x > 0 && std::fmod(r.in.x, 360.0f) < 180 ? r.in.y - r.in.z : r.in.y + r.in.z;
      // For (450, -10, 5) x is really +90 and the turn is -10 - 5 = -15; for (270, 100, 250) x is
      // -90 and it is 100 + 250 = 350.
      EXPECT_LT(AngleGap(e.y, turn), 1e-3f) << r.in.x << " " << r.in.y << " " << r.in.z;
    }
  }
}

TEST(MathRotation, EulerRoundTripSweep) {
  float worst = 0;
  // The steps are exact in float, so the loops hit 180 at the end and x lands right on both poles
  // as well as close to them.
  for (float x = -180; x <= 180; x += 7.5f)
    for (float y = -180; y <= 180; y += 22.5f)
      for (float z = -180; z <= 180; z += 22.5f) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
          // ASSERT stops at the first bad angle; with some 14,000 combinations EXPECT could flood
          // the output.
          ASSERT_GE(e[i], 0.0f);
          ASSERT_LT(e[i], 360.0f);
        }
        // The rotations are compared rather than the angles, because different triples can
        // describe the same rotation.
        worst = std::fmax(worst, Quaternion::Angle(q, Quaternion::Euler(e)));
      }
  EXPECT_LT(worst, 1e-3f);
}

TEST(MathQuaternion, BasicOperations) {
  const Quaternion q = Quaternion::Euler(30, -70, 110);
  EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
  EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));  // the same rotation
  EXPECT_NE(q, Quaternion::identity);
  EXPECT_EQ(Quaternion(), Quaternion::identity);

  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(37, Vector3(1, 1, 0))), 37, 1e-3);
  // Half of 0.05 degrees has a cosine only about 1e-7 below 1, close to the resolution of float.
  // An angle taken from a float arc cosine alone would miss the 0.001 limit.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.05f, Vector3::up)), 0.05, 1e-3);
  // The short way across 180 is 20 degrees, not the 340 left by subtracting the two angles.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(170, Vector3::up), Quaternion::AngleAxis(-170, Vector3::up)),
              20, 1e-3);
  // An axis of zero length has no direction to turn about, so the result is no turn at all.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);
  // Axis need not be unit length.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Quaternion::Euler(0, 90, 0));

  const Quaternion n = Quaternion::Normalize(Quaternion(0, 0, 2, 2));
  EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6);
  // Dividing by the zero length would give NaN; identity is returned so the result is still a
  // usable rotation.
  EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
}

TEST(MathQuaternion, InterpolationTakesTheShortArc) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  // The same rotation as b with the opposite sign. Blending straight toward it would take the long
  // way and be at -135 degrees halfway, so the interpolation has to flip one sign when the dot
  // product is negative.
  const Quaternion minusB(-b.x, -b.y, -b.z, -b.w);
  const Quaternion half = Quaternion::AngleAxis(45, Vector3::up);
  EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), half);
  EXPECT_EQ(Quaternion::Slerp(a, minusB, 0.5f), half);
  // Lerp agrees with Slerp here because t is 0.5, where both give the middle of the arc by
  // symmetry; at other values of t they may differ.
  EXPECT_EQ(Quaternion::Lerp(a, minusB, 0.5f), half);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
  // Going twice as far along the 90 degree arc gives 180.
  EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up));
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3);
  // The usual slerp weights divide by the sine of the arc, which is 0 for equal inputs, so this
  // case must not end in 0/0.
  EXPECT_EQ(Quaternion::Slerp(b, b, 0.3f), b);
}

TEST(MathQuaternion, LookAndFromTo) {
  struct Look {
    Vector3 forward, up;
  };
  const Look looks[] = {{Vector3::right, Vector3::up},  {Vector3::back, Vector3::up},
                        {Vector3(1, 2, 3), Vector3::up}, {Vector3(-4, 0.5f, -1), Vector3(0.2f, 1, 0)},
                        {Vector3::forward, Vector3::right}};
  // Forward has to be met exactly, while up is only a hint: it is bent until it is perpendicular
  // to forward, and the checks below describe that instead of a fixed result.
  for (const Look& l : looks) {
    const Quaternion q = Quaternion::LookRotation(l.forward, l.up);
    const Vector3 f = q * Vector3::forward;
    const Vector3 u = q * Vector3::up;
    EXPECT_TRUE(Near(f, l.forward.normalized()));
    EXPECT_NEAR(Vector3::Dot(u, f), 0.0f, 1e-5);
    EXPECT_GT(Vector3::Dot(u, l.up), 0.0f);  // up leans toward the requested up
    // The requested up lies in the plane of the rotated forward and up.
    EXPECT_NEAR(Vector3::Dot(l.up, Vector3::Cross(f, u)), 0.0f, 1e-5);
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3::forward), Quaternion::identity);
  // Without a direction to look in, the result falls back to identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  // The default up is parallel to the direction here, which leaves the roll open, so only the
  // forward axis is checked.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));  // up parallel

  const Vector3 pairs[][2] = {{Vector3::right, Vector3::up},
                              {Vector3::forward, Vector3::back},
                              {Vector3::right, Vector3::left},
                              {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
                              {Vector3(0, 0, 2), Vector3(0, 0, 5)}};
  // Opposite vectors have many equally short turns, so the test checks where the first vector
  // lands and not which axis was used. The last pair shares a direction and differs only in
  // length, so its turn is 0.
  for (const auto& p : pairs) {
    const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
    EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized()));
    // A turn no larger than the angle between the vectors shows that no extra twist was added.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 1e-2);
  }
}

// ---------------------------------------------------------------- matrix

TEST(MathMatrix, TrsMultiplyAndInverse) {
  const Vector3 pos(1, -2, 3);
  const Quaternion rot = Quaternion::Euler(20, 50, -30);
  const Vector3 scale(2, 0.5f, 3);
  const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
  const Vector3 v(0.3f, -4, 2);
  // TRS scales first, then rotates, then moves.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), rot * Vector3::Scale(v, scale) + pos));
  // The bottom row of a TRS matrix leaves w at 1, so the version that divides by w must agree with
  // the one that doesn't.
  EXPECT_TRUE(Near(m.MultiplyPoint(v), rot * Vector3::Scale(v, scale) + pos));
  // A direction has no position, so the translation is left out.
  EXPECT_TRUE(Near(m.MultiplyVector(v), rot * Vector3::Scale(v, scale)));

  const Matrix4x4 inv = m.inverse();
  EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v));
  const Matrix4x4 id = m * inv;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(id(i, j), i == j ? 1.0f : 0.0f, 1e-5) << i << "," << j;

  // Composition: (a * b) applies b first.
  const Matrix4x4 a = Matrix4x4::TRS(Vector3(5, 0, 0), Quaternion::identity, Vector3::one);
  const Matrix4x4 b = Matrix4x4::TRS(Vector3::zero, Quaternion::identity, Vector3(2, 2, 2));
  // b scales 1 to 2 and a moves it to 7. In the other order the result would be (1 + 5) * 2 = 12.
  EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(7, 0, 0)));
  EXPECT_EQ(Matrix4x4::identity * m, m);

  // A scale of 0 flattens y, which cannot be undone; the zero matrix signals this, and a caller
  // has to check for it.
  EXPECT_EQ(Matrix4x4::TRS(pos, rot, Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);  // singular

  // For (2, 4, 2) the rows give x 2, y 4, z 3 and w 2, so MultiplyPoint returns (1, 2, 1.5) after
  // the division. MultiplyPoint3x4 ignores the bottom row and returns (2, 4, 3).
  Matrix4x4 proj = Matrix4x4::identity;
  proj(2, 3) = 1.0f;  // z' = z + 1
  proj(3, 2) = 1.0f;  // w = z
  proj(3, 3) = 0.0f;
  EXPECT_TRUE(Near(proj.MultiplyPoint(Vector3(2, 4, 2)), Vector3(1, 2, 1.5f)));
  EXPECT_TRUE(Near(proj.MultiplyPoint3x4(Vector3(2, 4, 2)), Vector3(2, 4, 3)));
  EXPECT_TRUE(Near(proj.inverse().MultiplyPoint(proj.MultiplyPoint(Vector3(2, 4, 2))), Vector3(2, 4, 2)));
}

// ---------------------------------------------------------------- vectors

TEST(MathVector, EqualityToleranceAndNormalize) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000009f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.00002f));
  // Together with the next line this places the equality limit between 9e-6 and 1.1e-5.
  EXPECT_EQ(Vector2(0, 0), Vector2(9e-6f, 0));
  EXPECT_NE(Vector2(0, 0), Vector2(1.1e-5f, 0));
  // A vector this short counts as having no direction and becomes zero, whereas 2e-5 on the next
  // line is still normalised.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized(), Vector3::right);
  EXPECT_EQ(Vector2(0, -3).normalized(), Vector2::down);
  Vector3 v(0, 3, 4);
  v.Normalize();
  EXPECT_EQ(v, Vector3(0, 0.6f, 0.8f));
  EXPECT_FLOAT_EQ(Vector3(0, 3, 4).magnitude(), 5);
  // Fixes the sign of the cross product; swapping the operands would give back.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_FLOAT_EQ(Vector3(1, 2, 3)[2], 3);
}

TEST(MathVector, Conversions) {
  // These conversions happen implicitly. Components a wider type adds are filled with 0, including
  // w, while narrowing drops the extra ones.
  const Vector3 from2 = Vector2(1, 2);
  EXPECT_EQ(from2, Vector3(1, 2, 0));
  const Vector2 from3 = Vector3(1, 2, 3);
  EXPECT_EQ(from3, Vector2(1, 2));
  const Vector4 from3to4 = Vector3(1, 2, 3);
  EXPECT_EQ(from3to4, Vector4(1, 2, 3, 0));
  const Vector3 from4(Vector4(1, 2, 3, 4));
  EXPECT_EQ(from4, Vector3(1, 2, 3));
  const Vector2 from4to2 = Vector4(1, 2, 3, 4);
  EXPECT_EQ(from4to2, Vector2(1, 2));
}

TEST(MathVector, Angles) {
  struct Row {
    Vector2 from, to;
    float angle, signedAngle;
  };
  // Signed angles are positive from right toward up. Exactly opposite vectors give +180, and a
  // zero vector counts as perpendicular because its dot product is 0.
  const Row rows[] = {
      {Vector2::right, Vector2::up, 90, 90},         {Vector2::right, Vector2::down, 90, -90},
      {Vector2::right, Vector2::left, 180, 180},     {Vector2(2, 0), Vector2(1, 1), 45, 45},
      {Vector2::right, Vector2::right, 0, 0},        {Vector2::right, Vector2::zero, 90, 90},
      {Vector2(1e-6f, 0), Vector2::up, 90, 90},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(Vector2::Angle(r.from, r.to), r.angle, 1e-3);
    EXPECT_NEAR(Vector2::SignedAngle(r.from, r.to), r.signedAngle, 1e-3);
  }
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3(1, 0, 1)), 45, 1e-3);
  // The tolerance is wider here because the arc cosine is steep near 1: one float step in the dot
  // product already moves the angle by about 0.02 degrees.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 2, 3), Vector3(1, 2, 3) * 7), 0, 0.05);  // clamped dot, no NaN
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 2, 3), -Vector3(1, 2, 3)), 180, 0.05);
  EXPECT_NEAR(Vector3::Angle(Vector3::zero, Vector3::up), 90, 1e-3);
}

TEST(MathVector, StepsAndProjections) {
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
  // The step is longer than the distance left, so the result stops at the target instead of
  // passing it.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 4), 1), Vector2(0, 1));
  // The length is 5, so the vector is scaled by 2/5; the next line shows that a shorter one is
  // returned unchanged.
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 4), 2), Vector3(0, 1.2f, 1.6f));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 4), 6), Vector3(0, 3, 4));
  // The length of the second vector must not matter: 8 / 4 * 2 leaves the y of 4 as it was.
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
  // Projecting onto nothing gives zero rather than 0/0.
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2), Vector3::one);
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2), Vector3(2, 2, 2));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(4, 5, 6));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
}

TEST(MathVector, SlerpInterpolatesDirectionAndLength) {
  const float h = std::sqrt(0.5f);
  // The direction is halfway at 45 degrees and the lengths 2 and 4 blend separately to 3. A plain
  // Lerp would give (1, 2, 0) instead.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right * 2, Vector3::up * 4, 0.5f), Vector3(h, h, 0) * 3));
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right * 2, Vector3::up * 4, 1.5f), Vector3::up * 4));
  EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::right, Vector3::up, 2), Vector3::left));
  // Opposite directions: the midpoint is perpendicular, with the mean length.
  const Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::back * 3, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 2, 1e-4);
  EXPECT_NEAR(Vector3::Dot(mid, Vector3::forward), 0, 1e-4);
  // Zero has no direction to turn from, so the blend falls back to a straight line, and half of a
  // length of 2 is 1.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up * 2, 0.5f), Vector3::up));
}

// ---------------------------------------------------------------- Mathf

TEST(MathMathf, RoundHalvesToEven) {
  struct Row {
    float in, out;
  };
  // 2.4999998 and 2.5000002 are the floats next to 2.5, so only a true half may take the rule for
  // ties. Flooring x + 0.5 would already fail on 0.5, giving 1.
  const Row rows[] = {{0.5f, 0},    {1.5f, 2},    {2.5f, 2},   {3.5f, 4},     {-0.5f, 0}, {-1.5f, -2},
                      {-2.5f, -2},  {2.4999998f, 2}, {2.5000002f, 3}, {-2.6f, -3}, {7, 7},  {1e9f, 1e9f}};
  for (const Row& r : rows) {
    EXPECT_EQ(Mathf::Round(r.in), r.out) << r.in;
    EXPECT_EQ(Mathf::RoundToInt(r.in), static_cast<int>(r.out)) << r.in;
  }
  // A plain cast to int would cut -0.5 to 0; floor has to go down to -1.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
  // Out of range and NaN saturate instead of being undefined.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(Mathf::RoundToInt(-1e20f), -2147483647 - 1);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(MathMathf, RepeatAndAngles) {
  struct Row {
    float a, b, out;
  };
  // The result lies from 0 up to but not including the length, also for negative input: -1 in 3
  // gives 2, where fmod would give -1. A length of 0 gives 0 instead of NaN.
  const Row repeat[] = {{-1, 3, 2}, {7, 3, 1}, {-0.5f, 1, 0.5f}, {-360, 360, 0}, {725, 360, 5}, {3, 3, 0}, {5, 0, 0}};
  for (const Row& r : repeat) EXPECT_FLOAT_EQ(Mathf::Repeat(r.a, r.b), r.out) << r.a << " " << r.b;

  // The result is the shortest signed turn from a to b, above -180 and up to 180. From 0 to 600
  // leaves 240 after one whole turn, which is -120 the other way, and a tie of half a turn comes
  // out positive.
  const Row delta[] = {{10, 350, -20}, {350, 10, 20}, {0, 600, -120}, {0, 180, 180},
                       {0, -180, 180}, {0, 181, -179}, {-720, 30, 30}, {90, 90, 0}};
  for (const Row& r : delta) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(r.a, r.b), r.out) << r.a << " " << r.b;

  // With length 2 the value rises to 2 and falls back over a period of 4, so 3 and 5 both land on
  // 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(-0.5f, 2), 0.5f);
  // The result is not wrapped: 350 plus half of the 20 degree gap is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 3), 370);  // clamped t
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
  // A step of 30 covers the gap of 20, so the target comes back as it was given, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 4), -4);
}

TEST(MathMathf, InterpolationAndClamp) {
  // Equal ends would mean dividing by 0, so 0 is returned.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 25), 1);
  // A descending range works too: (12 - 20) / (10 - 20) = 0.8.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 12), 0.8f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
  // With t = 0.25, 3t² - 2t³ is 0.1875 - 0.03125 = 0.15625, which the range scales to 1.5625.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0);
  // Zero counts as positive, so the sign is never 0.
  EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
  EXPECT_FLOAT_EQ(Mathf::Sign(-2), -1);
  EXPECT_FLOAT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1);
  EXPECT_EQ(Mathf::Max({3, 9, 2}), 9);
  // The element type is spelled out because empty braces alone would not tell which overload is
  // meant.
  EXPECT_FLOAT_EQ(Mathf::Max(std::initializer_list<float>{}), 0);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  // A tolerance relative to the values shrinks to nothing around zero, so a tiny fixed floor has
  // to remain: Epsilon is within it and 1e-40 is not.
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
  EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
}

TEST(MathMathf, SmoothDampConvergesWithoutOvershoot) {
  // The velocity is passed by reference and carries the motion from step to step, so it has to be
  // kept between calls and reset for a new motion.
  float x = 0, vel = 0, prev = 0;
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 600; ++i) {
    x = Mathf::SmoothDamp(x, 10, vel, 0.3f, dt);
    ASSERT_GE(x, prev);  // monotone toward the goal
    ASSERT_LE(x, 10.0f);
    prev = x;
  }
  EXPECT_NEAR(x, 10, 1e-3);
  EXPECT_NEAR(vel, 0, 1e-2);

  // A speed limit bounds every step.
  x = 0;
  vel = 0;
  for (int i = 0; i < 60; ++i) {
    const float next = Mathf::SmoothDamp(x, 100, vel, 0.1f, 5, dt);
    ASSERT_LE(next - x, 5 * dt * 1.01f);
    x = next;
  }
  // One second at a speed of 5 covers 5 units; starting from rest costs a little, hence the wide
  // tolerance.
  EXPECT_NEAR(x, 5, 0.5);

  // A zero step changes nothing and leaves no NaN, even at the goal.
  vel = 0;
  // A velocity found by dividing the movement by the step would be 0/0 here.
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 3, vel, 0.3f, 0), 3);
  EXPECT_FALSE(std::isnan(vel));

  // The angle form goes the short way: from 350 up to 370 (10).
  float a = 350;
  vel = 0;
  for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 10, vel, 0.2f, dt);
  EXPECT_LT(AngleGap(a, 10), 1e-2);
  // The angle approaches 370 without being wrapped. Falling from 350 down to 10 would meet the
  // check above but not this one.
  EXPECT_GT(a, 350);
}

TEST(MathMathf, PowersOfTwo) {
  struct Row {
    int in;
    bool is;
    int next, closest;
  };
  // next is the smallest power not below the input, and closest picks the nearer one, with ties
  // going up: 6 lies midway between 4 and 8 and gives 8, while 5 gives 4. Zero and negative input
  // give 0, and 1 << 30 is the largest power an int can hold.
  const Row rows[] = {{0, false, 0, 0},          {1, true, 1, 1},       {2, true, 2, 2},     {3, false, 4, 4},
                      {5, false, 8, 4},          {6, false, 8, 8},      {7, false, 8, 8},    {1024, true, 1024, 1024},
                      {1025, false, 2048, 1024}, {-4, false, 0, 0},     {1 << 30, true, 1 << 30, 1 << 30}};
  for (const Row& r : rows) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(r.in), r.is) << r.in;
    EXPECT_EQ(Mathf::NextPowerOfTwo(r.in), r.next) << r.in;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(r.in), r.closest) << r.in;
  }
}

// ---------------------------------------------------------------- colours

TEST(MathColor, Color32Conversion) {
  // Channels are clamped to 0..1, scaled by 255 and rounded: 0.5 becomes 127.5 and then 128, and
  // 0.2 becomes 51.
  EXPECT_EQ(Color32(Color(0.5f, 1.2f, -1, 0.2f)), Color32(128, 255, 0, 51));
  EXPECT_TRUE(NearColor(Color(Color32(255, 0, 51, 128)), Color(1, 0, 0.2f, 128 / 255.0f)));
  // All byte values must survive the trip through float in each channel, which truncating instead
  // of rounding could break.
  for (int k = 0; k < 256; ++k) {
    const auto b = static_cast<std::uint8_t>(k);
    const Color32 c(b, b, b, b);
    ASSERT_EQ(Color32(Color(c)), c) << k;
  }
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color(1, 0, 0), Color(1, 0, 0.000009f));
  EXPECT_NE(Color(1, 0, 0, 1), Color(1, 0, 0, 0.99998f));
  // The factor applies to alpha as well.
  EXPECT_EQ(Color::red * 0.5f, Color(0.5f, 0, 0, 0.5f));
}

TEST(MathColor, HsvKnownValuesAndRoundTrip) {
  struct Row {
    Color rgb;
    float h, s, v;
  };
  // Hue is a fraction of a whole turn. For (0.2, 0.4, 0.3) the spread is 0.2, so saturation is 0.2
  // / 0.4 = 0.5, and with green largest the hue is (2 + 0.1 / 0.2) / 6 = 5/12.
  const Row rows[] = {
      {Color::red, 0, 1, 1},          {Color::green, 1 / 3.0f, 1, 1},   {Color::blue, 2 / 3.0f, 1, 1},
      {Color(1, 1, 0), 1 / 6.0f, 1, 1}, {Color::cyan, 0.5f, 1, 1},       {Color::magenta, 5 / 6.0f, 1, 1},
      {Color::gray, 0, 0, 0.5f},      {Color::black, 0, 0, 0},          {Color(1, 0, 0.5f), 11 / 12.0f, 1, 1},
      {Color(0.2f, 0.4f, 0.3f), 5 / 12.0f, 0.5f, 0.4f},
  };
  for (const Row& r : rows) {
    // Started outside the valid range so that an output left unset for grey or black shows up.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(r.rgb, h, s, v);
    EXPECT_NEAR(h, r.h, 1e-5);
    EXPECT_NEAR(s, r.s, 1e-5);
    EXPECT_NEAR(v, r.v, 1e-5);
    EXPECT_TRUE(NearColor(Color::HSVToRGB(r.h, r.s, r.v), Color(r.rgb.r, r.rgb.g, r.rgb.b, 1)));
  }
  // Saturation and value start at 0.1 because grey and black have no hue that could be read back.
  for (float h = 0; h < 1; h += 0.05f)
    for (float s = 0.1f; s <= 1; s += 0.3f)
      for (float v = 0.1f; v <= 1; v += 0.3f) {
        float h2, s2, v2;
        Color::RGBToHSV(Color::HSVToRGB(h, s, v), h2, s2, v2);
        // Hue is circular, so the difference is folded around 0: 0 coming back as 0.99999 counts
        // as -0.00001 and not as almost a whole turn.
        ASSERT_NEAR(std::fmod(h2 - h + 1.5f, 1.0f) - 0.5f, 0, 1e-4) << h << " " << s << " " << v;
        ASSERT_NEAR(s2, s, 1e-4);
        ASSERT_NEAR(v2, v, 1e-4);
      }
  // Hue wraps whole turns; alpha is always 1.
  EXPECT_TRUE(NearColor(Color::HSVToRGB(1.0f, 1, 1), Color::red));
  EXPECT_TRUE(NearColor(Color::HSVToRGB(-1 / 3.0f, 1, 1), Color::blue));
  // HDR values pass only when asked; grey is returned as given.
  EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 0.5f, 2, true), Color(2, 1, 1)));
  // The clamp applies to the finished colour (2, 1, 1). Clamping the value to 1 beforehand would
  // give (1, 0.5, 0.5) instead.
  EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 0.5f, 2, false), Color(1, 1, 1)));
  EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 0, 2, false), Color(2, 2, 2)));
}

TEST(MathColorText, ParsesHexFormsAndNames) {
  struct Row {
    const char* text;
    Color32 out;
  };
  // Short forms double each digit, a missing alpha means 255, and names ignore case. The name
  // "green" is the half-bright 128, while "lime" is the full 255 that Color::green holds.
  const Row rows[] = {
      {"#F00", {255, 0, 0, 255}},          {"#f00", {255, 0, 0, 255}},       {"#abc", {0xAA, 0xBB, 0xCC, 255}},
      {"#1234", {0x11, 0x22, 0x33, 0x44}}, {"#FF000080", {255, 0, 0, 128}},  {"#12ab9F", {0x12, 0xAB, 0x9F, 255}},
      {"#12345678", {0x12, 0x34, 0x56, 0x78}}, {"red", {255, 0, 0, 255}},    {"Lime", {0, 255, 0, 255}},
      {"lightblue", {0xAD, 0xD8, 0xE6, 255}}, {"grey", {128, 128, 128, 255}}, {"orange", {255, 0xA5, 0, 255}},
      {"green", {0, 128, 0, 255}},         {"darkblue", {0, 0, 0x8B, 255}},  {"magenta", {255, 0, 255, 255}},
  };
  for (const Row& r : rows) {
    Color c;
    ASSERT_TRUE(TryParseHtmlString(r.text, c)) << r.text;
    EXPECT_EQ(Color32(c), r.out) << r.text;
  }
  // Only 3, 4, 6 or 8 digits after the "#" are accepted, with no blanks around them. "#-12" has a
  // valid length, so the digits must be checked one by one rather than left to a number parser
  // that takes a sign.
  const char* bad[] = {"", "#", "#12", "#12345", "#1234567", "#123456789", "#GG0000", "F00",
                       "FF0000", "notacolor", "#FF0000FF ", " red", "gray", "#-12"};
  for (const char* text : bad) {
    // Preset to unusual values to show that a failed parse leaves the caller's colour untouched.
    Color c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(TryParseHtmlString(text, c)) << text;
    EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.4f)) << text;
  }
}

TEST(MathColorText, WritesUpperHexAndRoundTrips) {
  EXPECT_EQ(ToHtmlStringRGBA(Color::red), "FF0000FF");
  EXPECT_EQ(ToHtmlStringRGBA(Color(0.5f, 0, 0, 1)), "800000FF");
  // Values are clamped before they are written: 2 gives FF, -1 gives 00, and 0.2 gives 51, which
  // is 33 in hex.
  EXPECT_EQ(ToHtmlStringRGBA(Color(2, -1, 0.2f, 0)), "FF003300");
  EXPECT_EQ(ToHtmlStringRGB(Color(0.8f, 0.6f, 1, 0.5f)), "CC99FF");
  for (int k = 0; k < 256; ++k) {
    const auto b = static_cast<std::uint8_t>(k);
    // The channels run differently so that a swapped pair is noticed. The cast wraps the third
    // one, for example 100 * 7 = 700 to 188.
    const Color32 c(b, static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k * 7), b);
    Color parsed;
    // The writer leaves out the "#" that the parser insists on, so it is added here.
    ASSERT_TRUE(TryParseHtmlString(std::string("#").append(ToHtmlStringRGBA(c)), parsed));
    ASSERT_EQ(Color32(parsed), c) << k;
  }
}

// ---------------------------------------------------------------- rect

TEST(MathRect, EdgesAndContains) {
  // The arguments are the lower corner and the size, so the far edges are 1 + 4 = 5 and 2 + 6 = 8,
  // and the centre is (3, 5).
  const Rect r(1, 2, 4, 6);
  EXPECT_FLOAT_EQ(r.xMax(), 5);
  EXPECT_FLOAT_EQ(r.yMax(), 8);
  EXPECT_EQ(r.center(), Vector2(3, 5));
  EXPECT_EQ(r.size(), Vector2(4, 6));
  struct Row {
    Vector2 p;
    bool in;
  };
  // The lower edges belong to the rectangle and the upper ones do not, so a point on the border
  // between two adjoining rectangles is in just one of them.
  const Row rows[] = {{{1, 2}, true}, {{3, 5}, true}, {{5, 5}, false}, {{3, 8}, false}, {{0.99f, 5}, false},
                      {{4.99f, 7.99f}, true}};
  for (const Row& row : rows) EXPECT_EQ(r.Contains(row.p), row.in) << row.p.x << " " << row.p.y;
  // Only x and y are tested; z is ignored.
  EXPECT_TRUE(r.Contains(Vector3(3, 5, 100)));
}

}  // namespace
}  // namespace engine
