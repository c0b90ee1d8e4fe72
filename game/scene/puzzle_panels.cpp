// The end-of-level panels and the game scene's progress. Each panel is a holder with its
// PanelFlag and an inactive panel object below it holding the buttons.
#include <string>

#include "engine/platform/ui.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/map/panel_flag.h"
#include "game/map/progress_save.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "game/tutorial/tutorial_controller.h"
#include "runtime/kit/kit.h"

namespace {

using rEri::kit::Connect;

// The offer's acceptance: ten more bubbles for the controller.
class ExtraBubbleOffer : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ExtraBubbleOffer"; }
  static constexpr int kBubbles = 10;
  engine::Ref<GameplayController> controller;
  void Accept() {
    if (controller) controller->AddBubbles(kBubbles);
  }
};

constexpr engine::Color kPanelInk{0.29f, 0.2f, 0.42f, 1};

// A line of text on a panel, `y` units above its centre.
engine::Text* PanelText(const char* name, PanelFlag* panel, float y, std::string text = {}) {
  engine::GameObject* go = SceneChild(name, panel->panel.get(), {0, y, 0});
  auto* t = go->AddComponent<engine::Text>();
  t->text = std::move(text);
  t->color = kPanelInk;  // the panel is light
  return t;
}

// The victory panel's score and stars, read from the game while the panel shows (the end
// sequence has settled them before it opens the panel).
class WinTexts : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "WinTexts"; }
  engine::Ref<engine::Text> score, stars;
  void Update() override {
    const MnProject* p = MnProject::ins.get();
    const int value = p && p->scoreCurrent ? p->scoreCurrent->Value() : 0;
    const GameManager* m = GameManager::ins.get();
    const int won = m ? GameManager::StarsFor(value, m->StarTargets) : 0;
    if (score) score->text = "Score " + std::to_string(value);
    if (stars) stars->text = std::to_string(won) + (won == 1 ? " star" : " stars");
  }
};

PanelFlag* Panel(const char* name, engine::GameObject* parent, const engine::Ref<PanelFlag::NodeBool>& flag) {
  engine::GameObject* holder = SceneChild(name, parent);
  engine::GameObject* panel = SceneChild("Panel", holder, {0, 0, -3});
  AddPicture(panel, "Panel");
  panel->SetActive(false);
  auto* p = holder->AddComponent<PanelFlag>();
  p->flag = flag;
  p->panel = panel;
  return p;
}

// Panel buttons side by side along the panel's lower edge: x is the button's centre.
engine::Button* PanelButton(const char* name, PanelFlag* panel, float x = 0) {
  engine::GameObject* go = SceneChild(name, panel->panel.get(), {x, -0.8f, 0});
  AddPicture(go, "PanelButton");
  auto* b = go->AddComponent<engine::Button>();
  b->size = {1.6f, 0.5f};
  go->AddComponent<engine::Text>()->text = name;
  return b;
}

// Closes the panel, then loads the scene.
void CloseAndLoad(engine::Button* b, PanelFlag* panel, int buildIndex) {
  Connect(b->onClick, panel, &PanelFlag::Close);
  ConnectLoad(b->onClick, buildIndex);
}

}  // namespace

void BuildPanels(PuzzleScene& scene, engine::GameObject* root) {
  MnProject& project = *scene.project;
  ProgressSave* progress = BuildGameState(project, root);
  progress->loadOnCreation = true;
  if (auto* tutorial = root->GetComponentInChildren<TutorialController>(true)) tutorial->progress = progress;

  engine::GameObject* panels = SceneChild("Panels", root);
  PanelFlag* win = Panel("MenuWin", panels, project.menuWin);
  CloseAndLoad(PanelButton("Continue", win), win, puzzle_nodes::kMapSceneIndex);
  PanelText("Title", win, 1.0f, "Level complete!");
  auto* winTexts = win->panel->AddComponent<WinTexts>();
  winTexts->score = PanelText("Score", win, 0.4f);
  winTexts->stars = PanelText("Stars", win, -0.1f);

  PanelFlag* lose = Panel("MenuLose", panels, project.menuLose);
  CloseAndLoad(PanelButton("Retry", lose, -0.9f), lose, puzzle_nodes::kGameSceneIndex);
  CloseAndLoad(PanelButton("Map", lose, 0.9f), lose, puzzle_nodes::kMapSceneIndex);
  PanelText("Title", lose, 0.8f, "Out of bubbles");

  PanelFlag* extra = Panel("Menu10ExtraBubble", panels, project.menu10ExtraBubble);
  PanelText("Title", extra, 0.8f, "Out of bubbles");
  PanelText("Offer", extra, 0.2f, "Take 10 more bubbles?");
  engine::Button* accept = PanelButton("Accept", extra, -0.9f);
  auto* offer = accept->gameObject()->AddComponent<ExtraBubbleOffer>();
  offer->controller = scene.controller;
  Connect(accept->onClick, offer, &ExtraBubbleOffer::Accept);
  Connect(accept->onClick, extra, &PanelFlag::Close);
  Connect(PanelButton("Decline", extra, 0.9f)->onClick, extra, &PanelFlag::Close);
}
