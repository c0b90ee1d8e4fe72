// The effect objects' own components: the dragon's birds, the visibility-bound switches, the
// per-layer cull distances and the clip-called animator switch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/animation.h"
#include "engine/platform/camera.h"
#include "engine/platform/renderer.h"
#include "engine/platform/visibility.h"
#include "game/controller/effect.h"
#include "game/effect/bird_fly.h"
#include "game/effect/camera_layer_cull_distances.h"
#include "game/effect/disable_animator.h"
#include "game/effect/render.h"
#include "game/scene/bubble_templates.h"

namespace {

// Drives the effect components directly and checks their state after stepping the engine by hand.
// The fixture resets the engine on both sides of a test, so scene objects do not carry over, and
// builds one Effect with its templates on a holder object. The bird tests go through that Effect:
// CreateBird fills its four bird fields, EnableBird sets the flight going and DisableBird takes
// the birds away. The visibility, culling and animator tests create their own objects and need the
// fixture just for the fresh engine.
class EffectParts : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::GameObject* holder = engine::GameObject::Create("Effects");
    fx = holder->AddComponent<Effect>();
    BuildEffectTemplates(*fx, holder->transform());
  }
  void TearDown() override { engine::Engine::Reset(); }

  // Copies the four references as they stand now, the leader first, so a test can still ask about
  // these birds after the Effect's fields point to newer ones.
  std::vector<engine::Ref<engine::GameObject>> Birds() const {
    return {fx->newPrefab, fx->Bird2NewPrefab, fx->bird4Prefab, fx->bird5Prefab};
  }
  // A reference turns false once its object is destroyed, so this works on a copy taken earlier.
  // An empty list also counts as gone.
  static bool AllGone(const std::vector<engine::Ref<engine::GameObject>>& birds) {
    for (const auto& b : birds)
      if (b) return false;
    return true;
  }

  Effect* fx = nullptr;
};

TEST_F(EffectParts, TheFirstBirdLeadsTheFlightOfAllFour) {
  fx->CreateBird();
  const auto birds = Birds();
  for (const auto& b : birds) ASSERT_TRUE(b);
  ASSERT_TRUE(BirdFly::instance);
  EXPECT_EQ(BirdFly::instance->gameObject(), birds[0].get());
  fx->EnableBird();  // before the birds' first frame too
  for (const auto& b : birds) EXPECT_TRUE(b->GetComponent<engine::Animator>()->GetBool("fly"));
  engine::Engine::Step(0.02f);
  EXPECT_EQ(BirdFly::instance->anim.get(), birds[0]->GetComponent<engine::Animator>());
}

TEST_F(EffectParts, BirdsGoWithOrWithoutHavingFlown) {
  fx->CreateBird();
  const auto birds = Birds();
  fx->DisableBird();
  // The birds are checked after a frame, so their removal need not be finished inside DisableBird.
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(AllGone(birds));
  EXPECT_FALSE(BirdFly::instance);
}

TEST_F(EffectParts, ADragonWithoutBirdsOrASecondDragonLeavesNoBirdBehind) {
  engine::LogSink sink;
  // No birds made: both calls find no flight and do nothing.
  fx->EnableBird();
  fx->DisableBird();
  engine::Engine::Step(0.02f);
  // A second dragon while the first one's birds are still there replaces them.
  fx->CreateBird();
  // Taken before the second CreateBird, which puts new birds in the same fields.
  const auto first = Birds();
  fx->CreateBird();
  const auto second = Birds();
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(AllGone(first));
  for (const auto& b : second) ASSERT_TRUE(b);
  // The old leader's removal must not clear or keep the shared instance: it has to name the new
  // leader.
  EXPECT_EQ(BirdFly::instance->gameObject(), second[0].get());
  fx->EnableBird();
  fx->DisableBird();
  fx->DisableBird();  // the flight already gone
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(AllGone(second));
  // A search by name also finds a bird that none of the Effect's fields refer to any more.
  EXPECT_EQ(engine::GameObject::Find("Bird2(Clone)"), nullptr);
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
}

TEST_F(EffectParts, VisibilityReachesSwitchedOffComponentsAndCountsEveryCamera) {
  engine::GameObject* go = engine::GameObject::Create("Sprite");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  auto* animator = go->AddComponent<engine::Animator>();
  auto* render = go->AddComponent<Render>();
  auto* bound = go->AddComponent<VisibleController>();
  bound->animator = animator;
  auto* blind = go->AddComponent<VisibleController>();  // no animator: ignores visibility
  auto* a = engine::GameObject::Create("CamA")->AddComponent<engine::Camera>();
  auto* b = engine::GameObject::Create("CamB")->AddComponent<engine::Camera>();
  engine::Engine::Step(0.02f);

  engine::RendererVisibility::Report(renderer, a, true);
  engine::RendererVisibility::Report(renderer, b, true);
  // With two cameras seeing the sprite, one leaving still leaves one viewer, so nothing switches.
  // The components go off when the last one leaves.
  engine::RendererVisibility::Report(renderer, a, false);  // still seen by b
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(render->enabled());
  engine::RendererVisibility::Report(renderer, b, false);
  EXPECT_FALSE(engine::RendererVisibility::IsVisible(renderer));
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(render->enabled());
  EXPECT_TRUE(blind->enabled());
  engine::RendererVisibility::Report(renderer, b, false);  // no change, no call
  // Switched off, Render still hears the camera come back.
  engine::RendererVisibility::Report(renderer, a, true);
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(render->enabled());
}

TEST_F(EffectParts, CullDistancesStayBetweenTheClipPlanes) {
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->nearClipPlane(0.3f);
  camera->farClipPlane(500);
  auto* cull = engine::GameObject::Create("Cull")->AddComponent<rEri::yNew::CameraLayerCullDistances>();
  ASSERT_EQ(cull->layerCullInfos.size(), 32u);
  struct Case {
    int layer;
    float asked, culled;
  };
  // The planes are 0.3 and 500. Requests below the near plane, 0 and 0.1, become 0.31, just beyond
  // it; exactly 0.3 is kept; 1000 is cut to 500.
  const Case cases[] = {{0, 0, 0.31f}, {1, 0.1f, 0.31f}, {2, 0.3f, 0.3f}, {3, 120, 120}, {4, 1000, 500}, {31, 500, 500}};
  for (const Case& c : cases) cull->layerCullInfos[static_cast<std::size_t>(c.layer)].farClipPlane = c.asked;
  cull->layerCullSpherical = true;
  cull->Setup();  // without a camera nothing happens
  EXPECT_FALSE(camera->layerCullSpherical());
  cull->targetCamera = camera;
  engine::Engine::Step(0.02f);  // the first frame sets them up
  for (const Case& c : cases) EXPECT_NEAR(camera->layerCullDistances()[static_cast<std::size_t>(c.layer)], c.culled, 1e-5f) << c.layer;
  EXPECT_TRUE(camera->layerCullSpherical());
  cull->layerCullInfos[3].farClipPlane = 50;
  // The first frame's setup has already run, so the changed entry is applied by an explicit call.
  cull->Setup();
  EXPECT_NEAR(camera->layerCullDistances()[3], 50, 1e-5f);
}

TEST_F(EffectParts, ClipsTurnTheirAnimationOffOrRemoveTheirObject) {
  engine::GameObject* go = engine::GameObject::Create("Burst");
  auto* animator = go->AddComponent<engine::Animator>();
  auto* clips = go->AddComponent<engine::Animation>();
  auto* off = go->AddComponent<DisableAnimator>();
  off->disableAnimator();
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(clips->enabled());
  off->disableAnimator();  // already off

  engine::GameObject* bare = engine::GameObject::Create("Bare");
  auto* none = bare->AddComponent<DisableAnimator>();
  none->disableAnimator();  // neither part present
  // The raw pointer cannot tell that the object was destroyed; this reference can.
  engine::Ref<engine::GameObject> gone = bare;
  none->Suicide();
  engine::Engine::Step(0.05f);
  EXPECT_TRUE(gone);
  // The object survives 0.05 s and is gone at 0.05 + 0.06 = 0.11 s, which brackets the delay of
  // Suicide between the two.
  engine::Engine::Step(0.06f);
  EXPECT_FALSE(gone);
}

}  // namespace
