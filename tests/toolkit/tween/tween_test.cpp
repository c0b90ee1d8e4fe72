// The tween base's gate: every ratio passes the work switch and the clamp, and the component's
// own enable and disable send the end and start ratios through the same gate.
#include "toolkit/tween/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "tween_support.h"

namespace {

using rEri::testing::RecordingTween;

// Sends ratios to a RecordingTween and reads back what reached SetRatio. A new tween on an active
// object has already recorded a 1 from being enabled, so tests interested only in their own ratios
// clear the list first.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(TweenTest, RatioPassesTheClampOnlyWhenClamped) {
  struct Case {
    bool clamped;
    float in, out;
  };
  const Case cases[] = {{false, 1.5f, 1.5f}, {false, -0.25f, -0.25f}, {true, 1.5f, 1.0f},
                        {true, -0.25f, 0.0f}, {true, 0.4f, 0.4f}};
  auto* t = engine::GameObject::Create("t")->AddComponent<RecordingTween>();
  for (const Case& c : cases) {
    t->isClamped = c.clamped;
    // Emptied per row so the size check proves that one call yields exactly one ratio, such as 1.5
    // held to 1 when clamped.
    t->ratios.clear();
    t->SetBaseRatio(c.in);
    ASSERT_EQ(t->ratios.size(), 1u);
    EXPECT_FLOAT_EQ(t->ratios[0], c.out) << "clamped " << c.clamped << " in " << c.in;
  }
}

TEST_F(TweenTest, WorkSwitchOffIgnoresEveryRatio) {
  auto* t = engine::GameObject::Create("t")->AddComponent<RecordingTween>();
  t->ratios.clear();
  t->CanWork(false);
  t->SetBaseRatio(0.5f);
  // Would send 0 and then 1 if the switch were on. Nothing ignored here is replayed once it is
  // back on.
  t->enabled(false);
  t->enabled(true);
  EXPECT_TRUE(t->ratios.empty());
  t->CanWork(true);
  t->SetBaseRatio(0.5f);
  EXPECT_EQ(t->ratios, (std::vector<float>{0.5f}));
}

TEST_F(TweenTest, CreationPreparesAndEnableDisableSendOneAndZero) {
  auto* t = engine::GameObject::Create("t")->AddComponent<RecordingTween>();
  EXPECT_EQ(t->prepared, 1);
  EXPECT_EQ(t->ratios, (std::vector<float>{1}));
  t->enabled(false);
  t->gameObject()->SetActive(false);  // already disabled: no second entry
  t->gameObject()->SetActive(true);
  t->enabled(true);
  EXPECT_EQ(t->ratios, (std::vector<float>{1, 0, 1}));
  // Deactivating the object counts as a disable and sends 0, while Prepare is not run again by any
  // of these changes.
  t->gameObject()->SetActive(false);
  EXPECT_EQ(t->ratios, (std::vector<float>{1, 0, 1, 0}));
  EXPECT_EQ(t->prepared, 1);
}

}  // namespace
