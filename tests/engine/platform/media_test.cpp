/*
 * Checks animation curves, colour gradients and materials through the values they return: at,
 * between and beyond their keys for curves and gradients, and after copying for materials. Curves
 * and gradients are mostly plain local objects that need no engine. The tests that create engine
 * objects reset the engine before and after, so they neither start from nor leave behind another
 * test's objects.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/media.h"
#include "engine/platform/texture.h"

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
  // Keys lie at 0 and 2, so t = 0.5 means s = 0.25: 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10
  // gives 1.5625.
  EXPECT_NEAR(c.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
  EXPECT_NEAR(c.Evaluate(1.0f), 5.0f, 1e-5f);
  EXPECT_FLOAT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(3), 0.0f);
  engine::Engine::Reset();
  AnimationCurve* l = AnimationCurve::Linear(0, 2, 4, 10);
  // t = 1 is a quarter of the way from 0 to 4, so the value is a quarter of the way from 2 to 10.
  EXPECT_NEAR(l->Evaluate(1), 4, 1e-5f);
  engine::Engine::Reset();
}

TEST(GradientTest, BlendsBetweenKeysHoldsTheEndsAndFixedStepsToTheNextKey) {
  engine::Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), engine::Color::white);
  // Unsorted keys are put in order.
  g.SetKeys({{engine::Color(0, 0, 1, 1), 0.75f}, {engine::Color(1, 0, 0, 1), 0.25f}}, {{0, 0}, {1, 1}});
  // Colour keys at 0.25 and 0.75 and alpha keys at 0 and 1 blend on spans of their own: at t =
  // 0.25 the colour is still pure red while alpha is already 0.25.
  struct Row {
    float t;
    engine::Color want;
  } rows[] = {{0, {1, 0, 0, 0}},         {0.25f, {1, 0, 0, 0.25f}},  {0.5f, {0.5f, 0, 0.5f, 0.5f}},
              {1, {0, 0, 1, 1}},          {-3, {1, 0, 0, 0}},         {7, {0, 0, 1, 1}}};
  for (const Row& r : rows) {
    const engine::Color c = g.Evaluate(r.t);
    EXPECT_NEAR(c.r, r.want.r, 1e-6f) << r.t;
    EXPECT_NEAR(c.b, r.want.b, 1e-6f) << r.t;
    EXPECT_NEAR(c.a, r.want.a, 1e-6f) << r.t;
  }
  g.mode = engine::GradientMode::Fixed;
  EXPECT_EQ(g.Evaluate(0.5f), engine::Color(0, 0, 1, 1));
  g.SetKeys({}, {});
  EXPECT_EQ(g.Evaluate(0.5f), engine::Color::white);
}

TEST(MaterialTest, NamedPropertiesAndCopies) {
  engine::Engine::Reset();
  auto* m = engine::New<engine::Material>();
  EXPECT_EQ(m->GetColor("_TintColor"), engine::Color(0, 0, 0, 0));
  EXPECT_FALSE(m->HasColor("_Color"));
  m->color(engine::Color(1, 0, 0, 1));
  m->SetFloat("_Blend", 0.5f);
  m->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  auto* texture = engine::New<engine::Texture2D>(2, 2);
  m->SetTexture("_MainTex", texture);
  engine::Material* copy = engine::Material::Instance(*m);
  m->SetFloat("_Blend", 1);  // the copy is its own
  EXPECT_EQ(copy->GetColor("_Color"), engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Blend"), 0.5f);
  EXPECT_EQ(copy->GetTextureOffset("_MainTex"), engine::Vector2(0.25f, 0.5f));
  EXPECT_EQ(copy->GetTexture("_MainTex"), texture);
  EXPECT_TRUE(copy->isInstance());
  EXPECT_FALSE(m->isInstance());
  engine::Engine::Reset();
}

TEST(MaterialTest, ARunTimeCopyGoesWithItsLastUserAndAnAssetStays) {
  engine::Engine::Reset();
  auto* asset = engine::New<engine::Material>();
  engine::Material* copy = engine::Material::Instance(*asset);
  const engine::Ref<engine::Material> assetRef(asset), copyRef(copy);
  // Two retains less one release leave each material with one user, so both must survive the next
  // step.
  for (engine::Material* m : {asset, copy}) {
    m->Retain();
    m->Retain();
    m->Release();
  }
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(copyRef);
  asset->Release();
  copy->Release();
  // The copy is still readable with no users left; it goes during the following step.
  EXPECT_EQ(copy->users(), 0);
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(assetRef);
  EXPECT_FALSE(copyRef);
  engine::Engine::Reset();
}
