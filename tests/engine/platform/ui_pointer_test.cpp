// Pointer taps reaching buttons: a press and a release on the same button click it once, in the
// frame of the release; the pointer stays the buttons' until released; the topmost button wins.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "support/main_camera.h"

using namespace engine;

namespace {

// Every test starts from a fresh engine, a fresh device and a new main camera. The camera is made
// after the reset so that it belongs to the scene under test.
class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ResetDevice();
    test_support::MakeMainCamera();
  }
  void TearDown() override { Engine::Reset(); }


  // The listener holds the counter by reference, so the counter must outlive every click the
  // button can raise.
  static Button* MakeButton(const char* name, Vector3 at, int& clicks) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    auto* b = go->AddComponent<Button>();
    // The listener is given the address of this key. Being static, that address stays valid after
    // the helper returns, as a plain local's would not.
    static const int key = 0;
    b->onClick.AddListener(VoidEvent::Listener::Lambda(nullptr, &key, [&clicks] { ++clicks; }));
    return b;
  }

  // A failed ScreenPoint marks the test as failed but does not stop it. Each test steps the engine
  // once before asking for a position.
  static Vector2 At(const Button* b) {
    Vector2 p;
    EXPECT_TRUE(b->ScreenPoint(p));
    return p;
  }
};

TEST_F(UiPointerTest, MouseTapClicksOnReleaseOverTheSameButton) {
  int clicks = 0;
  Button* b = MakeButton("B", {1, -2, 0}, clicks);
  Engine::Step(1.0f / 60);
  const Vector2 p = At(b);
  EXPECT_TRUE(b->Contains(p));
  EXPECT_FALSE(b->Contains({p.x + 200, p.y}));

  Input::MouseDown(0, p);
  Engine::Step(1.0f / 60);
  // The press alone must not click, yet it takes the pointer within the same frame.
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(UiPointer::Captured());
  Input::MouseUp(0, p);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(UiPointer::Captured()) << "the release frame still belongs to the button";
  // The capture ends one frame after the release, so a whole tap takes three steps: press,
  // release, let go.
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(UiPointer::Captured());

  // Pressed on the button, released elsewhere: no click. Pressed elsewhere: never captured.
  Input::MouseDown(0, p);
  // No frame runs between press and release here, so the steps that follow have to work through
  // both and end the capture.
  Input::MouseUp(0, {p.x + 200, p.y});
  Engine::Run(3, 1.0f / 60);
  Input::MouseDown(0, {p.x + 200, p.y});
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(UiPointer::Captured());
  // This release is over the button, but its press was not. The count stays at 1 from the first
  // tap, which covers both mismatched pairs.
  Input::MouseUp(0, p);
  Engine::Run(2, 1.0f / 60);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, TouchTapsAndGuards) {
  int clicks = 0;
  Button* b = MakeButton("B", {0, -4, 0}, clicks);
  Engine::Step(1.0f / 60);
  const Vector2 p = At(b);
  Input::TouchEvent(3, TouchPhase::Began, p);
  Input::TouchEvent(3, TouchPhase::Ended, p);
  Engine::Run(3, 1.0f / 60);
  EXPECT_EQ(clicks, 1);

  // A cancelled touch clicks nothing; nor does a tap on a button turned off meanwhile or not
  // interactable.
  Input::TouchEvent(4, TouchPhase::Began, p);
  // The touch ends on the button just as a tap would, so the phase alone has to keep it from
  // clicking.
  Input::TouchEvent(4, TouchPhase::Canceled, p);
  Engine::Run(3, 1.0f / 60);
  b->interactable = false;
  Input::MouseDown(0, p);
  Input::MouseUp(0, p);
  Engine::Run(3, 1.0f / 60);
  // Turned on again only after the frames have run, so the tap is handled while the button is not
  // interactable.
  b->interactable = true;
  Input::MouseDown(0, p);
  Engine::Step(1.0f / 60);
  // The button was live when pressed and is inactive at the release, so its state has to be looked
  // at again then. The capture must end as well, although the button is off.
  b->gameObject()->SetActive(false);
  Input::MouseUp(0, p);
  Engine::Run(2, 1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(UiPointer::Captured());
}

TEST_F(UiPointerTest, TheButtonEnabledLastIsOnTopAndDestroyedButtonsAreSafe) {
  int under = 0, over = 0;
  Button* low = MakeButton("Low", {0, 0, 0}, under);
  // Made second and shifted by just 0.2, this button still covers the centre of the lower one,
  // where the taps land.
  Button* high = MakeButton("High", {0.2f, 0, 0}, over);
  Engine::Step(1.0f / 60);
  const Vector2 p = At(low);
  EXPECT_EQ(UiPointer::ButtonAt(p), high);
  Input::MouseDown(0, p);
  Input::MouseUp(0, p);
  Engine::Run(3, 1.0f / 60);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);

  // Pressed, then destroyed before the release.
  Input::MouseDown(0, p);
  Engine::Step(1.0f / 60);
  // The button goes away while its press is pending. The release then falls on the lower button,
  // which must not click because the press did not start there.
  DestroyImmediate(high->gameObject());
  Input::MouseUp(0, p);
  Engine::Run(3, 1.0f / 60);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  Input::MouseDown(0, p);
  Input::MouseUp(0, p);
  Engine::Run(3, 1.0f / 60);
  // A complete new tap reaches the lower button once nothing covers it.
  EXPECT_EQ(under, 1);
}

// After an engine reset the buttons of a new scene still take taps.
TEST_F(UiPointerTest, ButtonsWorkAgainAfterAReset) {
  int clicks = 0;
  MakeButton("B", {0, 0, 0}, clicks);
  Engine::Step(1.0f / 60);
  // Running the whole preparation again also makes a new camera. The first button belongs to the
  // old scene, so its pointer is not kept.
  SetUp();
  Button* b = MakeButton("B", {0, 0, 0}, clicks);
  Engine::Step(1.0f / 60);
  const Vector2 p = At(b);
  Input::MouseDown(0, p);
  Input::MouseUp(0, p);
  Engine::Run(3, 1.0f / 60);
  // Both buttons add to the same counter, so exactly 1 also shows that the old one did not answer.
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(UiPointerTest, AButtonWhoseGraphicsAllLetHitsThroughPassesTheTapBelow) {
  int below = 0, above = 0;
  Button* under = MakeButton("Under", {0, 0, 0}, below);
  Button* over = MakeButton("Over", {0, 0, 0}, above);
  auto* first = over->gameObject()->AddComponent<Image>();
  auto* second = over->gameObject()->AddComponent<Text>();
  Engine::Step(1.0f / 60);
  const Vector2 p = At(under);
  // One graphic that takes hits is enough to keep the button on top: with false and true it is
  // still hit. Only when both are false does the button below get the pointer.
  const struct {
    bool first, second;
    Button* hit;
  } cases[] = {{true, true, over}, {false, true, over}, {false, false, under}};
  for (const auto& c : cases) {
    first->raycastTarget = c.first;
    second->raycastTarget = c.second;
    EXPECT_EQ(UiPointer::ButtonAt(p), c.hit) << c.first << c.second;
  }
  // The last case left both flags false, so this tap goes through to the lower button.
  Input::MouseDown(0, p);
  Engine::Step(1.0f / 60);
  Input::MouseUp(0, p);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 0);
}

}  // namespace
