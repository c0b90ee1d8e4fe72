// The scroll view stand-in places its content in its viewport from the normalized position.
#include "engine/platform/layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/delegate.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

using engine::Vector2;

class LayoutStandInTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(LayoutStandInTest, NormalizedPositionPlacesContentEdgesOnTheView) {
  auto* view = engine::GameObject::Create("view")->AddComponent<engine::RectTransform>();
  view->sizeDelta({4, 2});
  view->pivot({0, 0});  // the view spans (0, 0)..(4, 2) in its own space
  auto* go = engine::GameObject::Create("content");
  go->transform()->SetParent(view->transform());
  auto* content = go->AddComponent<engine::RectTransform>();
  content->sizeDelta({10, 6});
  content->pivot({0.5f, 1});
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->content = content;  // no viewport: the scroll view's own rectangle is the view
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener(
      engine::Delegate<void(Vector2)>::Lambda(nullptr, this, [&changes](Vector2 v) { changes.push_back(v); }));

  struct Case {
    Vector2 position;
    Vector2 contentMin;  // the content's lower-left corner in the view's space
  };
  const Case cases[] = {{{0, 0}, {0, 0}}, {{1, 1}, {-6, -4}}, {{0.5f, 0.25f}, {-3, -1}}};
  for (const Case& c : cases) {
    scroll->normalizedPosition(c.position);
    EXPECT_EQ(scroll->normalizedPosition(), c.position);
    const engine::Vector3 at = go->transform()->localPosition();
    EXPECT_EQ(Vector2(at.x, at.y), c.contentMin + Vector2(5, 6));
  }
  EXPECT_EQ(changes.size(), 3u);
  scroll->normalizedPosition({0.5f, 0.25f});  // unchanged: no event
  scroll->normalizedPosition({std::numeric_limits<float>::quiet_NaN(), 0});
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(scroll->normalizedPosition(), Vector2(0.5f, 0.25f));
}

}  // namespace
