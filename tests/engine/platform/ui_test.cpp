#include "engine/platform/ui.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/engine.h"

namespace {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(UiTest, FillStaysWithinZeroAndOne) {
  auto* image = engine::GameObject::Create("i")->AddComponent<engine::Image>();
  const struct {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {1.006f, 1}, {-0.1f, 0}, {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    image->fillAmount(c.in);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
  }
  image->fillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

TEST_F(UiTest, ClickRaisesOnlyOnALiveInteractableButton) {
  auto* button = engine::GameObject::Create("b")->AddComponent<engine::Button>();
  int clicks = 0;
  const int key = 0;
  button->onClick.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &key, [&clicks] { ++clicks; }));
  button->Click();
  button->interactable = false;
  button->Click();
  button->interactable = true;
  button->gameObject()->SetActive(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
