#include <string>

#include "engine/platform/animation.h"
#include "engine/platform/ui.h"
#include "game/controller/mn_project.h"
#include "engine/platform/renderer.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/message_toast.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "nodes/on_value.h"
#include "runtime/kit/connect.h"
#include "runtime/kit/template.h"
#include "runtime/kit/tick_rig.h"
#include "services/messages/mn_popup_bar.h"
#include "toolkit/logic/convert.h"
#include "toolkit/tween/tween_variants.h"
#include "toolkit/tween/tweener.h"
#include "toolkit/ui/text.h"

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
// star bar. The node's changes pass through a number-to-text converter (and a prefix) into the
// label; the first frame sends the value the node holds by then.
class FirstValue : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "FirstValue"; }
  engine::Ref<MnProject::NodeInt> number;
  engine::Ref<rEri::ToolConvert::ConvertToString> convert;
  void Start() override {
    if (number && convert) convert->FromInt(number->Value());
  }
};

void ShowNumber(engine::GameObject* on, const engine::Ref<MnProject::NodeInt>& number, rEri::yText* label,
                std::string prefix = {}) {
  constexpr auto write = static_cast<void (rEri::yText::*)(const std::string&)>(&rEri::yText::text);
  auto* changes = on->AddComponent<rEri::yValueClass::Listener::OnValueInt>();
  changes->target.push_back(number);
  auto* convert = on->AddComponent<rEri::ToolConvert::ConvertToString>();
  rEri::kit::Connect(changes->eventInt, convert, &rEri::ToolConvert::ConvertToString::FromInt);
  if (prefix.empty()) {
    rEri::kit::Connect(convert->onConvert, label, write);
  } else {
    auto* add = on->AddComponent<rEri::yTool::AddString>();
    add->front = std::move(prefix);
    rEri::kit::Connect(convert->onConvert, add, &rEri::yTool::AddString::Add);
    rEri::kit::Connect(add->eventString, label, write);
  }
  auto* first = on->AddComponent<FirstValue>();
  first->number = number;
  first->convert = convert;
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
  ShowNumber(counter, scene.project->remainingBubble, SceneChild("Count", counter)->AddComponent<rEri::yText>());
  engine::GameObject* score = SceneChild("Score", hud, {0, 4.42f, 0});
  ShowNumber(score, scene.project->scoreCurrent, score->AddComponent<rEri::yText>(), "Score ");
  engine::GameObject* templates = SceneChild("TextTemplates", hud);
  c->addBubbleTextPrefab = TextTemplate("AddBubbleText", templates->transform(), engine::Color::white);
  c->subBubbleTextPrefab = TextTemplate("SubBubbleText", templates->transform(), engine::Color{1, 0, 0, 1});

  // The toast bar: the game's messages one at a time, between the board and the launcher, each
  // faded in and out over 1.2 s of real time.
  engine::GameObject* toast = SceneChild("Toast", hud, {0, kToastY, 0});
  engine::GameObject* bar = SceneChild("Bar", toast);
  bar->SetActive(false);
  AddPicture(bar, "HudBand");
  auto* fade = bar->AddComponent<rEri::ToolTween::TweenCanvasAlpha>();
  fade->target = bar->AddComponent<engine::CanvasGroup>();
  fade->to = 1;
  auto* popup = toast->AddComponent<rEri::MnPopupBar>();
  popup->text = SceneChild("Text", bar)->AddComponent<engine::Text>();
  auto* motor = toast->AddComponent<rEri::ToolTweener::TweenerCurve>();
  motor->tickTime = rEri::kit::DefineTickNode(rEri::kit::kTickUnscaledUpdate);
  motor->playAuto = false;
  motor->duration = 1.2f;
  motor->target.emplace_back(bar);
  motor->curveForward.keys({{0, 0, 0, 0}, {0.15f, 1, 0, 0}, {0.85f, 1, 0, 0}, {1, 0, 0, 0}});
  auto* show = toast->AddComponent<MessageToast>();
  show->message = scene.project->messageBar;
  show->bar = bar;
  show->motor = motor;
  rEri::kit::Connect(popup->tryShowNext, show, &MessageToast::Show);
  rEri::kit::Connect(motor->onComplete, show, &MessageToast::Done);

  // Where freed kids gather, and the display each one shows.
  SceneChild("KitList", hud);
  engine::GameObject* saved = SceneChild("KidSaved", hud, {0, 1, 0});
  auto* anim = saved->AddComponent<engine::Animation>();
  anim->clips.push_back(SharedByName<engine::AnimationClip>(
      "KidsaveAppear", [] { return engine::New<engine::AnimationClip>("KidsaveAppear", 1.0f); }));
}
