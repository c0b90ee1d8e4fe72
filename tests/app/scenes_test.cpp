// Every scene of the build list builds and runs clean.
#include "app/scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/storage.h"
#include "runtime/node_port.h"
#include "runtime/startup.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "nodes/save.h"
#include "services/messages/mn_popup_window.h"

namespace app::testing {
namespace {

using engine::Engine;
using engine::LogType;
using engine::SceneManager;

// Clears the process-wide state that a test changes: the singletons, the thread object, the scene
// build list and the data path. The fixture calls it before and after each test, so none depends
// on which one ran earlier.
void ResetProgram() {
  rEri::MnSingleton::ResetForTests();
  rEri::MnThread::ResetForTests();
  SceneManager::ClearBuild();
  engine::Application::SetPersistentDataPath("");
}

// The base fixture is set up first and torn down last, so both resets run while the base's
// environment is in place. Since the build list is emptied here, each test has to call
// RegisterScenes itself before it loads a scene.
class ScenesTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ResetProgram();
  }
  void TearDown() override {
    ResetProgram();
    CoreTest::TearDown();
  }
};

// Joins the entries that are not plain log lines, one per row with the numeric type in front. An
// empty result means no problem, so comparing with "" prints the offending messages when a test
// fails.
std::string Problems(const engine::LogSink& sink) {
  std::string s;
  for (const auto& e : sink.Entries())
    if (e.type != LogType::Log) s += "  [" + std::to_string(static_cast<int>(e.type)) + "] " + e.text + "\n";
  return s;
}

TEST_F(ScenesTest, EveryBuildSceneLoadsAndRunsWithoutWarningOrError) {
  // As the program starts.
  rEri::InstallNodePort();
  RegisterScenes();
  // The count comes from the build list, so a newly registered scene is covered without a change
  // here; the check above zero keeps an empty list from passing with nothing run.
  const int count = SceneManager::sceneCountInBuildSettings();
  ASSERT_GT(count, 0);

  engine::LogSink sink;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("build index " + std::to_string(i));
    ASSERT_TRUE(SceneManager::LoadScene(i));
    EXPECT_EQ(SceneManager::activeSceneIndex(), i);
    // 120 steps of 1/60 are two seconds of game time, enough for work that starts some frames
    // after the load to show its problems.
    for (int frame = 0; frame < 120; ++frame) Engine::Step(1.0f / 60);
    EXPECT_EQ(Problems(sink), "") << "scene \"" << SceneManager::activeSceneName() << "\"";
    // Emptied per scene, or one scene's warning would be reported again for every later index.
    sink.Clear();
  }
  // The sink is declared outside the loop so that it is still there to catch what the shutdown
  // logs.
  Engine::Shutdown();
  EXPECT_EQ(Problems(sink), "") << "at shutdown";
}

// Steps frames until the scene is active (at most `frames`: the loading screen shows first).
bool StepUntilScene(int index, int frames = 60) {
  // The scene is checked before each step, so one that is already active costs no frame; the
  // comparison after the loop also counts a scene that arrives in the very last step.
  for (int i = 0; i < frames && SceneManager::activeSceneIndex() != index; ++i) Engine::Step(1.0f / 60);
  return SceneManager::activeSceneIndex() == index;
}

// Splits the path at the first slash: "Map/PlayDialog/Dialog/Play" looks up the root "Map" and
// then "PlayDialog/Dialog/Play" below it. The target must carry a Button. A failed ASSERT here
// returns from this helper only, and the calling test carries on with its next line.
void Click(const char* path) {
  const auto slash = std::string_view(path).find('/');
  engine::GameObject* root = engine::GameObject::Find(std::string_view(path).substr(0, slash));
  ASSERT_NE(root, nullptr) << path;
  engine::Transform* t = root->transform()->Find(std::string_view(path).substr(slash + 1));
  ASSERT_NE(t, nullptr) << path;
  t->gameObject()->GetComponent<engine::Button>()->Click();
}

TEST_F(ScenesTest, BootOpensTheMapWhoseDialogPlaysTheLevelAndTheWinPanelGoesBack) {
  rEri::InstallNodePort();
  RegisterScenes();
  // Saved values are wiped at the start and again at the end, so progress from one test cannot
  // change what another sees.
  rEri::yPersistentData::DeleteAll();
  engine::LogSink sink;
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  // Only the boot scene is loaded by the test; the move on to the map has to come from the program
  // itself within the 60 frames.
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kMapSceneIndex));
  EXPECT_EQ(SceneManager::activeSceneName(), "Map");

  Click("Levels/1");
  // Kept only for its address: after the return to the map, Find must give this same object, not a
  // new one of the same name.
  const engine::GameObject* buttons = engine::GameObject::Find("Levels");
  // 61 steps are just over one second of game time, which lets the dialog open before Play is
  // clicked.
  for (int frame = 0; frame < 61; ++frame) Engine::Step(1.0f / 60);
  ASSERT_TRUE(MnProject::ins->showPlayDialog->Value());
  Click("Map/PlayDialog/Dialog/Play");
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kGameSceneIndex));
  EXPECT_EQ(engine::GameObject::Find("Levels"), nullptr) << "the level buttons leave with the map";
  EXPECT_EQ(MnProject::ins->selectedLevel->Value(), 1);
  EXPECT_FALSE(MnProject::ins->showPlayDialog->Value());
  for (int frame = 0; frame < 10; ++frame) Engine::Step(1.0f / 60);

  // Raising the flag stands in for winning, so the way back is tested without playing the level.
  MnProject::ins->menuWin->Value(true);
  Click("Puzzle/Panels/MenuWin/Panel/Continue");
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kMapSceneIndex));
  EXPECT_EQ(engine::GameObject::Find("Levels"), buttons) << "the map is built again around the same buttons";
  EXPECT_FALSE(MnProject::ins->menuWin->Value());
  EXPECT_EQ(Problems(sink), "");
  rEri::yPersistentData::DeleteAll();
}

TEST_F(ScenesTest, TheLoadingScreenShowsFromThePlayButtonUntilAfterTheLevelIsLoaded) {
  rEri::InstallNodePort();
  RegisterScenes();
  rEri::yPersistentData::DeleteAll();
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kMapSceneIndex));
  const engine::Transform* found = engine::GameObject::Find("Managers")->transform()->Find("Loading/Screen");
  ASSERT_NE(found, nullptr);
  // This pointer is used across the scene loads below, which relies on the object under "Managers"
  // surviving them.
  const engine::GameObject* screen = found->gameObject();
  EXPECT_FALSE(screen->activeSelf()) << "the boot's own load shows no loading screen";
  Click("Levels/1");
  for (int frame = 0; frame < 61; ++frame) Engine::Step(1.0f / 60);
  Click("Map/PlayDialog/Dialog/Play");
  // Frames with the screen up, before and after the game scene arrives.
  int before = 0, after = 0, frames = 0;
  float fill = 0;
  const engine::Transform* bar = screen->transform()->Find("Bar");
  // Runs all 120 frames instead of stopping when the level arrives, because the frames after the
  // load and the hiding of the screen are checked too.
  for (; frames < 120; ++frames) {
    Engine::Step(1.0f / 60);
    // Hidden frames are skipped; a visible one counts as `after` once the game scene is active,
    // otherwise as `before`.
    if (!screen->activeSelf()) continue;
    (SceneManager::activeSceneIndex() == puzzle_nodes::kGameSceneIndex ? after : before) += 1;
    fill = std::max(fill, bar->localScale().x);
  }
  EXPECT_EQ(SceneManager::activeSceneIndex(), puzzle_nodes::kGameSceneIndex);
  // A quarter second is 15 frames at 1/60, so asking for 10 leaves some slack on either side of
  // the load.
  EXPECT_GE(before, 10) << "a quarter second before the load";
  EXPECT_GE(after, 10) << "and after it";
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_GT(fill, 0.3f) << "the bar grows with the progress";
  EXPECT_EQ(rEri::MnCoroutine::ins->gameObject()->transform()->root()->gameObject()->name(), "Managers")
      << "one routine host, kept across the loads";
  rEri::yPersistentData::DeleteAll();
}

// The text of the engine::Text at `path` below the root object, or "(none)".
std::string TextAt(const char* root, const char* path) {
  // A missing root, child or component each falls through to "(none)", so the caller's comparison
  // fails with a readable value instead of a null dereference.
  engine::GameObject* r = engine::GameObject::Find(root);
  engine::Transform* t = r ? r->transform()->Find(path) : nullptr;
  const engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "(none)";
}

// A caller of the modal window, as the quit confirmation uses it: it hears the answer once.
class Asker : public engine::Component {
 public:
  std::vector<bool> answers;
  void Answer(bool value) {
    answers.push_back(value);
    // Takes itself off with a fresh Bind of the same object and method, so every round of the test
    // has to register again.
    rEri::StPopupWindow::Listener(engine::Bind(this, &Asker::Answer), false);
  }
};

TEST_F(ScenesTest, TheKeptModalWindowFadesInAsksAndAnswersThroughItsButtons) {
  rEri::InstallNodePort();
  RegisterScenes();
  rEri::yPersistentData::DeleteAll();
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kMapSceneIndex));
  const engine::Transform* found = engine::GameObject::Find("Managers")->transform()->Find("PopupWindow/Panel");
  ASSERT_NE(found, nullptr);
  const engine::GameObject* panel = found->gameObject();
  EXPECT_FALSE(panel->activeSelf());
  auto* asker = engine::GameObject::Create("Asker")->AddComponent<Asker>();
  for (const char* button : {"Cancel", "Accept"}) {
    SCOPED_TRACE(button);
    // Each round starts from a reset window, then sets texts and listener, and shows it last.
    rEri::StPopupWindow::Reset();
    rEri::StPopupWindow::HeaderLocalized("warning");
    rEri::StPopupWindow::BodyLocalized("do you want to quit?");
    rEri::StPopupWindow::AcceptLocalized("quit");
    rEri::StPopupWindow::Listener(engine::Bind(asker, &Asker::Answer), true);
    rEri::StPopupWindow::Show();
    // Half a second of frames must cover the whole fade, as alpha is expected to have reached 1.
    for (int frame = 0; frame < 30; ++frame) Engine::Step(1.0f / 60);
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->GetComponent<engine::CanvasGroup>()->alpha(), 1);
    EXPECT_EQ(TextAt("Managers", "PopupWindow/Panel/Body"), "do you want to quit?");
    EXPECT_EQ(TextAt("Managers", "PopupWindow/Panel/Accept"), "quit");
    Click((std::string("Managers/PopupWindow/Panel/") + button).c_str());
    for (int frame = 0; frame < 30; ++frame) Engine::Step(1.0f / 60);
    EXPECT_FALSE(panel->activeSelf()) << "faded out and hidden";
  }
  // One answer per round in click order: Cancel gives false, Accept gives true. A listener called
  // twice would make the list longer.
  EXPECT_EQ(asker->answers, (std::vector<bool>{false, true}));
  rEri::yPersistentData::DeleteAll();
}

TEST_F(ScenesTest, TheCounterShowsTheShotsLeftTheHudTheScoreAndThePanelsTheirTexts) {
  rEri::InstallNodePort();
  RegisterScenes();
  rEri::yPersistentData::DeleteAll();
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kMapSceneIndex));
  Click("Levels/1");
  for (int frame = 0; frame < 61; ++frame) Engine::Step(1.0f / 60);
  Click("Map/PlayDialog/Dialog/Play");
  ASSERT_TRUE(StepUntilScene(puzzle_nodes::kGameSceneIndex));
  for (int frame = 0; frame < 10; ++frame) Engine::Step(1.0f / 60);

  MnProject& p = *MnProject::ins;
  const char* counter = "Gameplay/Hud/BubbleCounter/Count";
  ASSERT_GT(p.remainingBubble->Value(), 0);
  EXPECT_EQ(TextAt("Puzzle", counter), std::to_string(p.remainingBubble->Value()));
  // Written straight to the node, without a shot, to show that the counter follows the value
  // within one frame.
  p.remainingBubble->Value(7);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(TextAt("Puzzle", counter), "7");

  struct Case {
    engine::Ref<MnProject::NodeBool> flag;
    const char* line;
    const char* text;
  };
  // Set before the panels open, since the win panel's score and star lines are expected to show
  // it.
  p.scoreCurrent->Value(1234);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(TextAt("Puzzle", "Gameplay/Hud/Score"), "Score 1234");
  // The expected stars come from the game's own rule and the loaded level's targets, so this
  // checks the panel's text and not the rule.
  const int stars = GameManager::StarsFor(1234, GameManager::ins->StarTargets);
  // Needs to be a named string that outlives `cases`, which keeps only its c_str() pointer. Only 1
  // takes the singular; 0 gives "0 stars".
  const std::string starsText = std::to_string(stars) + (stars == 1 ? " star" : " stars");
  const Case cases[] = {
      {p.menuWin, "Panels/MenuWin/Panel/Title", "Level complete!"},
      {p.menuWin, "Panels/MenuWin/Panel/Score", "Score 1234"},
      {p.menuWin, "Panels/MenuWin/Panel/Stars", starsText.c_str()},
      {p.menuLose, "Panels/MenuLose/Panel/Title", "Out of bubbles"},
      {p.menu10ExtraBubble, "Panels/Menu10ExtraBubble/Panel/Offer", "Take 10 more bubbles?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.flag->Value(true);
    for (int frame = 0; frame < 3; ++frame) Engine::Step(1.0f / 60);
    EXPECT_EQ(TextAt("Puzzle", c.line), c.text);
    // Lowered again and stepped, so the next case opens its panel afresh, even when it uses the
    // same flag.
    c.flag->Value(false);
    for (int frame = 0; frame < 3; ++frame) Engine::Step(1.0f / 60);
  }
  rEri::yPersistentData::DeleteAll();
}

}  // namespace
}  // namespace app::testing
