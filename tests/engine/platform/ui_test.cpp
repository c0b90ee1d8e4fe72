/*
 * Checks how the UI components keep their own state, by calling setters directly and reading the
 * results back, without running a frame. Sliders, toggles and dropdowns get a listener that
 * collects raised values in a vector; comparing the whole vector shows missing events as well as
 * surplus ones. The rectangle test is one long sequence in which each step builds on the numbers
 * left by the one before. UiTest resets the engine around each test, while the UiChoiceTest cases
 * do so themselves at their start and end.
 */
#include "engine/platform/ui.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/platform/rect_transform.h"
#include "engine/platform/texture.h"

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
  // NaN fails every ordered comparison, so a clamp built from plain comparisons could let it
  // through. The fill must still read 1, the value the infinity case left.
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
  // Interactable again, so that the inactive object is the only reason for the last click to be
  // ignored.
  button->interactable = true;
  button->gameObject()->SetActive(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderKeepsItsValueWithinItsLimitsAndRaisesOnlyChanges) {
  auto* slider = engine::GameObject::Create("s")->AddComponent<engine::Slider>();
  std::vector<float> raised;
  const int key = 0;
  slider->onValueChanged.AddListener(
      engine::Event<float>::Listener::Lambda(nullptr, &key, [&raised](float v) { raised.push_back(v); }));
  // Setting the limits raises nothing here, since the first value collected is 0.5.
  slider->minValue(-1);
  slider->maxValue(3);
  // The second 0.5 is no change and raises nothing; 7 is cut to 3 and -4 to -1; NaN leaves -1 in
  // place. Events carry the limited value, not the one asked for.
  const struct {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {7, 3}, {-4, -1}, {std::numeric_limits<float>::quiet_NaN(), -1}};
  for (const auto& c : cases) {
    slider->value(c.in);
    EXPECT_FLOAT_EQ(slider->value(), c.out) << c.in;
  }
  EXPECT_EQ(raised, (std::vector<float>{0.5f, 3, -1}));
  slider->value(1.6f);
  slider->wholeNumbers(true);  // the value already set is rounded too
  EXPECT_FLOAT_EQ(slider->value(), 2);
  slider->maxValue(1);  // a narrower range pulls the value in
  EXPECT_FLOAT_EQ(slider->value(), 1);
  // Changes forced by a setting raise events too: 1.6 comes from the setter, 2 from the rounding
  // and 1 from the lower maximum.
  EXPECT_EQ(raised, (std::vector<float>{0.5f, 3, -1, 1.6f, 2, 1}));
}

TEST_F(UiTest, CanvasGroupAlphasMultiplyDownTheHierarchy) {
  auto* outer = engine::GameObject::Create("outer");
  auto* inner = engine::GameObject::Create("inner");
  inner->transform()->SetParent(outer->transform());
  outer->AddComponent<engine::CanvasGroup>()->alpha(0.5f);
  auto* group = inner->AddComponent<engine::CanvasGroup>();
  group->alpha(1.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  group->alpha(0.4f);
  // The outer 0.5 times the inner 0.4 gives 0.2.
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaAt(*inner), 0.2f);
  // A disabled group drops out of the product, leaving the outer 0.5.
  group->enabled(false);
  EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaAt(*inner), 0.5f);
}

// A 4 x 2 parent with its pivot at its lower-left corner, a child anchored to stretch across the
// parent's right half horizontally and sit at its middle vertically.
TEST_F(UiTest, RectTransformKeepsAnchorsOffsetsSizeAndPositionConsistent) {
  auto* parent = engine::GameObject::Create("parent")->AddComponent<engine::RectTransform>();
  parent->pivot({0, 0});
  parent->sizeDelta({4, 2});
  auto* go = engine::GameObject::Create("child");
  go->transform()->SetParent(parent->transform());
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin({0.5f, 0.5f});
  rect->anchorMax({1, 0.5f});
  rect->sizeDelta({0, 1});
  rect->anchoredPosition3D({0.25f, 0, 2});
  // The anchors' reference point for a centred pivot is (3, 1) in the parent.
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(3.25f, 1, 2));
  // The size is the span between the anchors plus sizeDelta. The anchors span x 2 to 4 and no
  // height, so (2, 0) + (0, 1) = (2, 1).
  EXPECT_EQ(rect->size(), engine::Vector2(2, 1));
  // Each offset runs from an anchor to its corner. The rectangle covers x 2.25 to 4.25 and y 0.5
  // to 1.5, and the anchors lie at (2, 1) and (4, 1).
  EXPECT_EQ(rect->offsetMin(), engine::Vector2(0.25f, -0.5f));
  EXPECT_EQ(rect->offsetMax(), engine::Vector2(0.25f, 0.5f));

  rect->offsetMin({-0.75f, -0.5f});  // the lower-left corner moves, the upper-right stays
  EXPECT_EQ(rect->offsetMax(), engine::Vector2(0.25f, 0.5f));
  EXPECT_EQ(rect->size(), engine::Vector2(3, 1));
  // The left edge is now at 1.25 and the right one still at 4.25, so the centre is at 2.75, which
  // is 0.25 left of the reference point at 3.
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(-0.25f, 0));
  // The top edge moves from 1.5 to 2.5, so the height becomes 2 and the centre rises by 0.5.
  rect->offsetMax({0.25f, 1.5f});
  EXPECT_EQ(rect->offsetMin(), engine::Vector2(-0.75f, -0.5f));
  EXPECT_EQ(rect->size(), engine::Vector2(3, 2));

  rect->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 1);
  EXPECT_EQ(rect->size(), engine::Vector2(1, 2));
  // The anchors still span 2, so a width of 1 needs a sizeDelta of -1. The height is not touched.
  EXPECT_EQ(rect->sizeDelta(), engine::Vector2(-1, 2));
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(-0.25f, 0.5f));  // the pivot stays

  go->transform()->localPosition({0, 0, 0});  // moving the transform moves the rectangle
  // The position (0, 0) less the reference point (3, 1).
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(-3, -1));
  rect->anchorMin({0, 0});  // new anchors keep the anchored position
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(-3, -1));
  // The anchors now span 4 by 1, and adding the kept sizeDelta (-1, 2) gives 3 by 3.
  EXPECT_EQ(rect->size(), engine::Vector2(3, 3));
}

TEST_F(UiTest, NativeSizeIsTheSpritesOwnSizeAndGraphicsShareColourAndHits) {
  auto* texture = engine::New<engine::Texture2D>(64, 64);
  auto* image = engine::GameObject::Create("i")->AddComponent<engine::Image>();
  image->SetNativeSize();  // no sprite: nothing
  // Without a sprite the call does not even add a RectTransform; with one it adds it on demand.
  EXPECT_EQ(image->gameObject()->GetComponent<engine::RectTransform>(), nullptr);
  image->sprite = engine::Sprite::Create(texture, {0, 0, 50, 20}, {0.5f, 0.5f}, 100);
  image->SetNativeSize();
  auto* rect = image->gameObject()->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // 50 and 20 pixels at 100 pixels per unit.
  EXPECT_EQ(rect->size(), engine::Vector2(0.5f, 0.2f));

  engine::Graphic* graphics[] = {image, engine::GameObject::Create("t")->AddComponent<engine::Text>()};
  for (engine::Graphic* g : graphics) {
    EXPECT_EQ(g->color, engine::Color::white);
    EXPECT_TRUE(g->raycastTarget);
  }
}

}  // namespace

TEST(UiChoiceTest, ToggleRaisesOnlyChangesAndPressesOnlyWhenLive) {
  engine::Engine::Reset();
  auto* toggle = engine::GameObject::Create("t")->AddComponent<engine::Toggle>();
  std::vector<bool> raised;
  const int key = 0;
  toggle->onValueChanged.AddListener(
      engine::Event<bool>::Listener::Lambda(nullptr, &key, [&raised](bool v) { raised.push_back(v); }));
  // This also shows that a new toggle starts off.
  toggle->isOn(false);  // no change
  toggle->isOn(true);
  // The silent change leaves the toggle off, so the next press turns it on and raises the second
  // true.
  toggle->SetIsOnWithoutNotify(false);
  toggle->Press();  // false -> true
  toggle->interactable = false;
  toggle->Press();
  toggle->interactable = true;
  toggle->gameObject()->SetActive(false);
  toggle->Press();
  // Had either of the last two presses counted, the toggle would be off and a false would have
  // been raised.
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(raised, (std::vector<bool>{true, true}));
  engine::Engine::Reset();
}

TEST(UiChoiceTest, DropdownIndexAlwaysNamesAnOptionAndTheCaptionFollows) {
  engine::Engine::Reset();
  engine::GameObject* go = engine::GameObject::Create("d");
  auto* dropdown = go->AddComponent<engine::Dropdown>();
  dropdown->captionText = engine::GameObject::Create("caption")->AddComponent<engine::Text>();
  std::vector<int> raised;
  const int key = 0;
  dropdown->onValueChanged.AddListener(
      engine::Event<int>::Listener::Lambda(nullptr, &key, [&raised](int v) { raised.push_back(v); }));

  dropdown->value(3);  // no options: stays 0, no event
  EXPECT_EQ(dropdown->value(), 0);
  dropdown->AddOptions({"english", "deutsch"});
  dropdown->AddOptions({"français"});
  // The first options fill the caption with entry 0 without raising an event, and the second call
  // appends to the list instead of replacing it.
  EXPECT_EQ(dropdown->captionText->text, "english");
  // Indexes are held between 0 and the last option: with three options 9 becomes 2 and -5 becomes
  // 0. The repeated 1 raises nothing.
  const struct {
    int in, out;
  } cases[] = {{1, 1}, {1, 1}, {9, 2}, {-5, 0}, {2, 2}};
  for (const auto& c : cases) {
    dropdown->value(c.in);
    EXPECT_EQ(dropdown->value(), c.out) << c.in;
    EXPECT_EQ(dropdown->captionText->text, dropdown->options()[static_cast<std::size_t>(c.out)]);
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 0, 2}));
  dropdown->SetValueWithoutNotify(1);
  // The caption follows a silent change as well.
  EXPECT_EQ(dropdown->captionText->text, "deutsch");
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText->text, "");
  // Neither the silent change nor the clearing, which moved the index from 1 to 0, added an event.
  EXPECT_EQ(raised.size(), 4u);
  engine::Engine::Reset();
}
