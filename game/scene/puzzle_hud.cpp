#include <string>

#include "engine/platform/animation.h"
#include "engine/platform/ui.h"
#include "game/controller/mn_project.h"
#include "engine/platform/renderer.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/message_toast.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/connect.h"
#include "runtime/kit/template.h"
#include "services/messages/mn_popup_bar.h"

namespace {

constexpr float kHudBandY = 4.55f;
constexpr float kToastY = -2.4f;

// A floating text template: its 3D text reads the template's words in the template's colour.
engine::GameObject* TextTemplate(const char* name, engine::Transform* parent, engine::Color colour) {
  rEri::kit::Template text(name, parent);
  auto* mesh = text.Add<engine::TextMesh>();
  mesh->color = colour;
  return text.root();
}

// A number of the game state as a text: the shots left in the counter box, the score under the
// star bar.
class NumberText : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "NumberText"; }
  engine::Ref<engine::Text> label;
  engine::Ref<MnProject::NodeInt> MnProject::*number = nullptr;
  std::string prefix;
  void Update() override {
    const MnProject* p = MnProject::ins.get();
    if (label && p && number && p->*number) label->text = prefix + std::to_string((p->*number)->Value());
  }
};

NumberText* ShowNumber(engine::GameObject* on, engine::Ref<MnProject::NodeInt> MnProject::*number,
                       std::string prefix = {}) {
  auto* shown = on->AddComponent<NumberText>();
  shown->number = number;
  shown->prefix = std::move(prefix);
  return shown;
}

}  // namespace

void BuildHud(PuzzleScene& scene, engine::GameObject* gameplay) {
  GameplayController* c = scene.controller;
  engine::GameObject* hud = SceneChild("Hud", gameplay);
  // The star bar and the score stand on their own band: on a tall board the top rows pass
  // under it instead of over the texts. Drawn first, so everything of the HUD is above it.
  AddPicture(SceneChild("Band", hud, {0, kHudBandY, 0}), "HudBand");
  engine::GameObject* counter = SceneChild("BubbleCounter", hud, {1.6f, -4.6f, 0});
  AddPicture(counter, "CounterBox");
  c->transformBubbleCounter = counter->transform();
  ShowNumber(counter, &MnProject::remainingBubble)->label = SceneChild("Count", counter)->AddComponent<engine::Text>();
  engine::GameObject* score = SceneChild("Score", hud, {0, 4.42f, 0});
  ShowNumber(score, &MnProject::scoreCurrent, "Score ")->label = score->AddComponent<engine::Text>();
  engine::GameObject* templates = SceneChild("TextTemplates", hud);
  c->addBubbleTextPrefab = TextTemplate("AddBubbleText", templates->transform(), engine::Color::white);
  c->subBubbleTextPrefab = TextTemplate("SubBubbleText", templates->transform(), engine::Color{1, 0, 0, 1});

  // The toast bar: the game's messages one at a time, between the board and the launcher.
  engine::GameObject* toast = SceneChild("Toast", hud, {0, kToastY, 0});
  engine::GameObject* bar = SceneChild("Bar", toast);
  bar->SetActive(false);
  AddPicture(bar, "HudBand");
  auto* popup = toast->AddComponent<rEri::MnPopupBar>();
  popup->text = SceneChild("Text", bar)->AddComponent<engine::Text>();
  auto* show = toast->AddComponent<MessageToast>();
  show->message = scene.project->messageBar;
  show->bar = bar;
  rEri::kit::Connect(popup->tryShowNext, show, &MessageToast::Show);

  // Where freed kids gather, and the display each one shows.
  SceneChild("KitList", hud);
  engine::GameObject* saved = SceneChild("KidSaved", hud, {0, 1, 0});
  auto* anim = saved->AddComponent<engine::Animation>();
  anim->clips.push_back(SharedByName<engine::AnimationClip>(
      "KidsaveAppear", [] { return engine::New<engine::AnimationClip>("KidsaveAppear", 1.0f); }));
}
