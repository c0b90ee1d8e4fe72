#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/media.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, DefaultIsLinearAndEndsHold) {
  const AnimationCurve c;
  struct Row {
    float t, v;
  } rows[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {2, 1}};
  for (const Row& r : rows) EXPECT_NEAR(c.Evaluate(r.t), r.v, 1e-6f) << r.t;
}

TEST(AnimationCurveTest, HermiteUsesTangentsAndUnsortedKeysAreOrdered) {
  // Flat tangents give the smooth step 3s^2 - 2s^3.
  const AnimationCurve c({{2, 10, 0, 0}, {0, 0, 0, 0}});
  EXPECT_NEAR(c.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
  EXPECT_NEAR(c.Evaluate(1.0f), 5.0f, 1e-5f);
  EXPECT_FLOAT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(3), 0.0f);
  engine::Engine::Reset();
  AnimationCurve* l = AnimationCurve::Linear(0, 2, 4, 10);
  EXPECT_NEAR(l->Evaluate(1), 4, 1e-5f);
  engine::Engine::Reset();
}
