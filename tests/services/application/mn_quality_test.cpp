// The quality manager: device scores against the reference, the automatic level from the
// thresholds, and the user's choice with -1 for automatic.
#include "services/application/mn_quality.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/device.h"
#include "engine/scene.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using NodeInt = MnQuality::NodeInt;

// Follows the path from device facts to scores, from a score to a level, and from a level to the
// engine and the stored nodes. Two tests check the level choice and the scores separately; the
// last one activates a fully wired manager and then changes the level through it. The device facts
// are global, so the fixture resets them around each test.
class MnQualityTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::ResetDevice();
  }
  void TearDown() override {
    engine::ResetDevice();
    ServicesTest::TearDown();
  }
};

TEST_F(MnQualityTest, AutomaticLevelIsTheFirstThresholdAboveTheScoreAndNeverPastTheLast) {
  const std::vector<float> three{0.2f, 0.4f, 0.6f};
  struct Case {
    std::vector<float> thresholds;
    float final;
    int level;
  };
  // The threshold must be strictly above the score: 0.4 does not exceed itself, so the result is
  // index 2. A score of 0.625 passes all three and is held at the last index, 2; an empty list
  // gives 0.
  const Case cases[] = {{three, 0.1f, 0}, {three, 0.3f, 1}, {three, 0.5f, 2}, {three, 0.625f, 2},
                        {three, 0.4f, 2}, {{}, 0.9f, 0},    {{0.5f}, 0.1f, 0}, {{0.5f}, 0.9f, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MnQuality::AutoLevel(c.final, c.thresholds), c.level)
        << "score " << c.final << " over " << c.thresholds.size() << " thresholds";
}

TEST_F(MnQualityTest, DeviceScoresAreCappedRatiosAndAndroidHalvesTheFinal) {
  struct Case {
    int processors, memory, graphics, shader, width, height;
    float hardware, screen, final;
  };
  // The second row has half the hardware figures of the third, hence 0.5 against 1.0. Its 3200 by
  // 1800 screen has four times the pixels of 1600 by 900 and scores 0.25. Ratios stop at 1.25, and
  // a screen of size zero gets that cap too.
  const Case cases[] = {
      {8, 4096, 2048, 50, 1600, 900, 1.25f, 1.0f, 0.625f},
      {2, 1024, 512, 15, 3200, 1800, 0.5f, 0.25f, 0.25f},
      {4, 2048, 1024, 30, 800, 450, 1.0f, 1.25f, 0.5f},  // a small screen is capped too
      {0, 0, 0, 0, 0, 0, 0.0f, 1.25f, 0.0f},
  };
  for (const Case& c : cases) {
    engine::DeviceFacts& d = engine::Device();
    d.processorCount = c.processors;
    d.systemMemorySize = c.memory;
    d.graphicsMemorySize = c.graphics;
    d.graphicsShaderLevel = c.shader;
    d.screenWidth = c.width;
    d.screenHeight = c.height;
    // Created only after the facts are written, because the scores are already expected right
    // after AddComponent.
    auto* q = engine::GameObject::Create("Quality")->AddComponent<MnQuality>();
    EXPECT_FLOAT_EQ(q->scoreSystem.hardware, c.hardware) << c.processors;
    EXPECT_FLOAT_EQ(q->scoreSystem.screen, c.screen) << c.processors;
    EXPECT_FLOAT_EQ(q->scoreSystem.final, c.final) << c.processors;
    // The hardware weighs four parts in five: the second row gives (0.5 * 4 + 0.25) / 5 = 0.45.
    // The expected final is half the hardware score, 0.25, not half of this.
    EXPECT_FLOAT_EQ(q->scoreSystem.system, (c.hardware * 4 + c.screen) / 5) << c.processors;
    engine::DestroyImmediate(q->gameObject());
  }
}

TEST_F(MnQualityTest, CreationAppliesTheChoiceAndTheAutomaticLevelIsStoredAsMinusOne) {
  engine::Device().qualityLevel = 0;
  auto* go = engine::GameObject::Create("Quality");
  // Kept inactive while the nodes and thresholds are assigned, since activation applies them at
  // once.
  go->SetActive(false);
  auto* q = go->AddComponent<MnQuality>();
  q->qualityAuto = MakeNode<NodeInt>("qualityAuto", 0);
  q->qualitySetting = MakeNode<NodeInt>("qualitySetting", -1);
  q->qualityLevel = MakeNode<NodeInt>("qualityLevel", 0);
  q->targetFrameRate = 60;
  q->scoreQuality = {0.2f, 0.4f, 0.6f};  // the default device's final 0.59 gives level 2
  go->SetActive(true);

  EXPECT_EQ(engine::Device().targetFrameRate, 60);
  EXPECT_EQ(engine::Device().sleepTimeout, engine::kSleepNeverSleep);
  EXPECT_EQ(q->qualityAuto->Value(), 2);
  EXPECT_EQ(engine::Device().qualityLevel, 2);
  EXPECT_EQ(q->qualityLevel->Value(), 2);
  EXPECT_EQ(q->qualitySetting->Value(), -1) << "the automatic level is stored as automatic";

  q->QualityLevel(1);
  EXPECT_EQ(engine::Device().qualityLevel, 1);
  EXPECT_EQ(q->qualitySetting->Value(), 1);
  q->QualityLevel(-1);
  EXPECT_EQ(engine::Device().qualityLevel, 2);
  EXPECT_EQ(q->qualitySetting->Value(), -1);
  // A marker that differs from the requested 2: if the call did any work, it would overwrite this
  // 0.
  q->qualitySetting->Value(0);
  q->QualityLevel(2);  // already the engine's level: nothing happens
  EXPECT_EQ(q->qualitySetting->Value(), 0);
  // Changed past the manager, so the read below has to ask the engine instead of returning a
  // remembered level.
  engine::Device().qualityLevel = 0;
  EXPECT_EQ(q->QualityLevel(), 0);
  EXPECT_EQ(q->qualityLevel->Value(), 0) << "reading the level stores the engine's";
}

}  // namespace
}  // namespace rEri::testing
