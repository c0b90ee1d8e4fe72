// The end-of-level panels of the game scene: each shows when its flag turns true, and every
// button closes it by writing the flag false before its own effect.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "game/support/puzzle_rig.h"

namespace {

// The scene callbacks registered in SetUp capture this fixture and write to `loaded`, so TearDown
// clears the build list while the fixture still exists.
class PanelsTest : public ::testing::Test {
 protected:
  PuzzleRig rig{{"0"}};
  std::vector<int> loaded;  // build indices loaded through the panels

  void SetUp() override {
    // Stand-in scenes that only record that they were asked for.
    for (int index : {puzzle_nodes::kMapSceneIndex, puzzle_nodes::kGameSceneIndex})
      engine::SceneManager::AddToBuild(index, "Scene" + std::to_string(index),
                                       [this, index](engine::SceneBuilder&) { loaded.push_back(index); });
  }
  void TearDown() override { engine::SceneManager::ClearBuild(); }

  // Finds the inner Panel object, whose active state follows the flag, not the named parent above
  // it. Null when the path has no match.
  engine::GameObject* Panel(const char* name) const {
    engine::Transform* t = rig.project()->transform()->root()->Find(std::string("Panels/") + name + "/Panel");
    return t ? t->gameObject() : nullptr;
  }
  // A failed ASSERT returns from this helper alone: the calling test is marked failed but goes on
  // with its next line.
  void Click(const char* panel, const char* button) {
    engine::GameObject* p = Panel(panel);
    ASSERT_NE(p, nullptr) << panel;
    engine::Transform* b = p->transform()->Find(button);
    ASSERT_NE(b, nullptr) << button;
    b->gameObject()->GetComponent<engine::Button>()->Click();
  }
};

TEST_F(PanelsTest, PanelFollowsItsFlag) {
  MnProject* p = rig.project();
  // Checking hidden, shown and hidden again catches a panel that starts visible as well as one
  // that ignores either write.
  for (auto [flag, name] : {std::pair{p->menuWin.get(), "MenuWin"}, std::pair{p->menuLose.get(), "MenuLose"},
                            std::pair{p->menu10ExtraBubble.get(), "Menu10ExtraBubble"}}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Panel(name), nullptr);
    EXPECT_FALSE(Panel(name)->activeSelf());
    flag->Value(true);
    EXPECT_TRUE(Panel(name)->activeSelf());
    flag->Value(false);
    EXPECT_FALSE(Panel(name)->activeSelf());
  }
}

TEST_F(PanelsTest, ButtonsCloseThePanelThenLoadTheirScene) {
  struct Case {
    const char* panel;
    const char* button;
    int scene;
  };
  const Case cases[] = {{"MenuWin", "Continue", puzzle_nodes::kMapSceneIndex},
                        {"MenuLose", "Retry", puzzle_nodes::kGameSceneIndex},
                        {"MenuLose", "Map", puzzle_nodes::kMapSceneIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " " + c.button);
    // Each case gets its own rig, so the second MenuLose row does not start from a scene whose
    // Retry button was already clicked.
    PuzzleRig fresh({"0"});
    MnProject* p = fresh.project();
    // Every name except MenuWin selects the lose flag, so a row for another panel needs its own
    // branch here.
    auto& flag = std::string(c.panel) == "MenuWin" ? p->menuWin : p->menuLose;
    flag->Value(true);
    // `loaded` belongs to the fixture and outlives a case; an index left from the previous row
    // would fail the empty check below and end the wait loop at once.
    loaded.clear();
    engine::Transform* b = p->transform()->root()->Find(std::string("Panels/") + c.panel + "/Panel/" + c.button);
    ASSERT_NE(b, nullptr);
    b->gameObject()->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(flag->Value());
    EXPECT_TRUE(loaded.empty());  // the loader shows its screen first, then loads
    // Waits at most 60 steps of 1/60, one second of game time, and stops at the first load. If
    // none comes, the vector stays empty and the comparison fails instead of the test hanging.
    for (int frame = 0; frame < 60 && loaded.empty(); ++frame) engine::Engine::Step(1.0f / 60);
    EXPECT_EQ(loaded, std::vector<int>{c.scene});
  }
}

TEST_F(PanelsTest, AcceptAddsTenBubblesAndDeclineAddsNone) {
  MnProject* p = rig.project();
  GameplayController* c = rig.controller();
  // Taken before both answers, so they share one base: with 5 queued, Decline must leave 5 and
  // Accept must then give 15.
  const std::size_t queued = c->lstQueueBubble.size();
  p->menu10ExtraBubble->Value(true);
  Click("Menu10ExtraBubble", "Decline");
  EXPECT_FALSE(p->menu10ExtraBubble->Value());
  EXPECT_EQ(c->lstQueueBubble.size(), queued);

  // Decline closed the panel, so the flag is raised again before Accept; this also shows that a
  // declined offer can be opened a second time.
  p->menu10ExtraBubble->Value(true);
  Click("Menu10ExtraBubble", "Accept");
  EXPECT_FALSE(p->menu10ExtraBubble->Value());
  EXPECT_FALSE(Panel("Menu10ExtraBubble")->activeSelf());
  EXPECT_EQ(c->lstQueueBubble.size(), queued + 10);
}

}  // namespace
