// What each element kind shows when its bubble pops: which effect states and curtains come, and
// when, counted from the first effect of a plain fire pop.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/animation.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble_support.h"
#include "game/controller/effect.h"
#include "game/scene/bubble_templates.h"

namespace bubble_test {
namespace {

class PopSequence : public PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    fx = MakeEffects();
    fx->board = board->AddComponent<BubbleBoard>();
  }

  // First time of each effect state played and each curtain or burst shown, from the pop's start.
  std::map<std::string, float> Run(int effectID) {
    sink->Clear();
    // The bursts end their own lives in the game's art; here the last pop's are taken away.
    for (const char* name : {"CombineFirstEffect(Clone)", "DragonBurst(Clone)"})
      while (engine::GameObject* go = engine::GameObject::Find(name)) engine::DestroyImmediate(go);
    Bubble* b = OnBoard(1, 5, 10);
    b->effectID = effectID;
    std::map<std::string, float> first;
    const float start = engine::Time::time();
    controller->StartCoroutine(b->Kill({}, -1));
    for (int i = 0; i < 4000 && b->gameObject()->activeSelf(); ++i) {
      for (const char* name : {"Tree1Green(Clone)", "Tree3Green(Clone)", "Tree11Green(Clone)", "Tree3Red(Clone)",
                               "DragonBurst(Clone)", "CombineFirstEffect(Clone)"})
        if (engine::GameObject* go = engine::GameObject::Find(name); go && go->activeSelf())
          first.emplace(name, engine::Time::time() - start);
      engine::Engine::Step(kFrame);
    }
    for (const auto& e : sink->entries())
      if (e.call.op == engine::MediaOp::Play && e.source.rfind("Effect", 0) == 0)
        first.emplace(e.call.arg, e.call.time - start);
    return first;
  }

  Effect* fx = nullptr;
};

TEST_F(PopSequence, EachElementKindShowsItsEffectsInItsOrder) {
  const float delay = Run(1).at("FireActive");
  struct Case {
    int effectID;
    std::map<std::string, float> shown;
  };
  const Case cases[] = {
      {1, {{"FireActive", 0}}},
      {2, {{"WaterActive", 0}}},
      {3, {{"FireActive", 0}, {"WaterExplore", 0.6f}}},
      {4, {{"Tree1Green(Clone)", 0}}},
      {5, {{"FireActive", 0}, {"Tree3Red(Clone)", 0.6f}}},
      {6, {{"WaterActive", 0}, {"Tree3Green(Clone)", 1.0f}}},
      {7, {{"Tree11Green(Clone)", 0}, {"WaterActive", 1.5f}, {"FireActive", 3.0f}}},
      {8, {{"EarthActive", 0}}},
      {9, {{"FireActive", 0}, {"EarthActive", 0.7f}}},
      {10, {{"EarthActive", 0}, {"WaterActive", 1.2f}}},
      {11, {{"CombineFirstEffect(Clone)", 0}, {"SunExplore", 0.85f}, {"WaterActive", 1.8f}, {"FireActive", 3.3f}}},
      {12, {{"EarthActive", 0}, {"Tree1Green(Clone)", 0.8f}}},
      {13, {{"CombineFirstEffect(Clone)", 0}, {"SunExplore", 0.85f}, {"Tree11Green(Clone)", 1.8f}, {"FireActive", 3.3f}}},
      {14, {{"CombineFirstEffect(Clone)", 0}, {"SunExplore", 0.85f}, {"Tree11Green(Clone)", 1.8f}, {"WaterActive", 3.3f}}},
      {15, {{"DragonBurst(Clone)", 0}, {"FireActive", 1.1f}, {"WaterActive", 1.1f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effectID);
    engine::Engine::Run(3000, 0.005f);  // everything of the last pop back and hidden
    const auto shown = Run(c.effectID);
    std::vector<std::string> names, expected;
    for (const auto& [name, t] : shown) names.push_back(name);
    for (const auto& [name, t] : c.shown) expected.push_back(name);
    EXPECT_EQ(names, expected);
    for (const auto& [name, t] : c.shown)
      if (shown.count(name)) {
        EXPECT_NEAR(shown.at(name), delay + t, 0.03f) << name;
      }
  }
}

}  // namespace
}  // namespace bubble_test
