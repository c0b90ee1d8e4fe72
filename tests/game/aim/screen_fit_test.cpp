/*
 * Checks two components that depend on the scene around them: GameplayScaler, which scales an
 * object to the screen size, and LinePointSync, which copies node positions into a line renderer.
 * The scaler tests change the global device size and then trigger a run by a direct call,
 * activation or regained focus. The line tests move nodes and step the engine, since the copying
 * happens during a step.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/line_renderer.h"
#include "engine/scene.h"
#include "game/aim/gameplay_scaler.h"
#include "game/aim/line_point_sync.h"
#include "game/support/puzzle_rig.h"

namespace {

// Screen sizes live in the global device, so it is reset after each test to keep one test's screen
// out of the next.
class ScreenFitTest : public ::testing::Test {
 protected:
  void SetUp() override { PuzzleRig::ResetGameState(); }
  void TearDown() override { engine::ResetDevice(); }

  // Changes the device alone; a scaler takes up the new size when it next runs.
  static void ScreenOf(int width, int height) {
    engine::Device().screenWidth = width;
    engine::Device().screenHeight = height;
  }
};

TEST_F(ScreenFitTest, ScalerMeasuresTheScreenAgainstTheReference) {
  struct Case {
    int width, height;
    bool scaleX, scaleY;
    float factor;
  };
  // 1080 x 1920: the reference width for that height is 960.
  for (const Case& k : {Case{1080, 1920, false, false, 1}, Case{1080, 1920, true, false, 1.125f},
                        Case{1080, 1920, false, true, 2}, Case{1080, 1920, true, true, 2},
                        Case{400, 800, true, false, 1}, Case{720, 1280, true, false, 1.125f},
                        Case{1536, 2048, true, false, 1.5f}}) {
    ScreenOf(k.width, k.height);
    engine::GameObject* go = engine::GameObject::Create("Fitted");
    auto* scaler = go->AddComponent<GameplayScaler>();
    scaler->trans = go->transform();
    // Unequal values show that one factor multiplies both x and y: with 1.125 they become 0.5625
    // and 2.25.
    scaler->originalScale = {0.5f, 2, 3};
    scaler->scaleX = k.scaleX;
    scaler->scaleY = k.scaleY;
    scaler->Call();
    const engine::Vector3 s = go->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, 0.5f * k.factor) << k.width << "x" << k.height << " " << k.scaleX << k.scaleY;
    EXPECT_FLOAT_EQ(s.y, 2 * k.factor) << k.width << "x" << k.height;
    EXPECT_FLOAT_EQ(s.z, 3) << "depth is never scaled";
    engine::DestroyImmediate(go);
  }
}

TEST_F(ScreenFitTest, ScalerRunsOnActivationAndFocusAndNotWhileSwitchedOff) {
  ScreenOf(1080, 1920);
  engine::GameObject* go = engine::GameObject::Create("Fitted");
  // Kept inactive while the fields are set, because activation itself runs the scaler.
  go->SetActive(false);
  auto* scaler = go->AddComponent<GameplayScaler>();
  scaler->trans = go->transform();
  scaler->scaleX = true;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.125f) << "on activation";

  ScreenOf(1536, 2048);
  // Focus has to be lost first for there to be a regain. The new width factor is 1536 / 1024 =
  // 1.5.
  engine::Engine::SetFocus(false);
  engine::Engine::SetFocus(true);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f) << "on regained focus";

  scaler->CanWork(false);
  ScreenOf(1080, 1920);
  scaler->Call();
  // This screen would give 1.125, so a scale still at 1.5 shows that the call was ignored.
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f) << "switched off";

  // A screen with no height keeps the old scale.
  scaler->CanWork(true);
  ScreenOf(1080, 0);
  scaler->Call();
  // Half of a zero height would be a reference width of zero, so no factor can be worked out.
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
}

TEST_F(ScreenFitTest, LineFollowsItsNodesEveryFrame) {
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  engine::GameObject* holder = engine::GameObject::Create("Line");
  a->transform()->position({1, 2, 0});
  // The node hangs 3 above its parent at (1, 2), which puts it at (1, 5) in the world. A line that
  // copied local positions would show 3.
  b->transform()->SetParent(a->transform(), false);
  b->transform()->localPosition({0, 3, 0});
  auto* line = holder->AddComponent<engine::LineRenderer>();
  auto* sync = holder->AddComponent<LinePointSync>();
  sync->lineRenderer = line;
  sync->points = {a->transform(), b->transform()};
  engine::Engine::Step(1.0f / 60);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_FLOAT_EQ(line->GetPosition(1).y, 5) << "world positions";

  a->transform()->position({-1, 0, 0});
  engine::Engine::Step(1.0f / 60);
  EXPECT_FLOAT_EQ(line->GetPosition(0).x, -1);
  EXPECT_FLOAT_EQ(line->GetPosition(1).x, -1) << "a child moves with its parent";
  EXPECT_FLOAT_EQ(line->GetPosition(1).y, 3);

  // A node that is gone leaves its point where it was.
  engine::DestroyImmediate(b);
  engine::Engine::Step(1.0f / 60);
  // The list still has two entries, one of them dead; its point keeps the last height, 0 + 3.
  EXPECT_FLOAT_EQ(line->GetPosition(1).y, 3);
}

TEST_F(ScreenFitTest, LineRejectsPointsOutsideIt) {
  engine::GameObject* holder = engine::GameObject::Create("Line");
  auto* line = holder->AddComponent<engine::LineRenderer>();
  line->positionCount(1);
  // Neither an index past the end nor a negative one may grow the line or change its single point.
  line->SetPosition(3, {1, 1, 1});
  line->SetPosition(-1, {1, 1, 1});
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_FLOAT_EQ(line->GetPosition(0).x, 0);
}

}  // namespace
