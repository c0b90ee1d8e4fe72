#include <string>

#include "engine/platform/animation.h"
#include "engine/platform/ui.h"
#include "game/controller/mn_project.h"
#include "engine/platform/renderer.h"
#include "game/controller/gameplay_controller.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/template.h"

namespace {

// A floating text template: its 3D text reads the template's words in the template's colour.
engine::GameObject* TextTemplate(const char* name, engine::Transform* parent, engine::Color colour) {
  rEri::kit::Template text(name, parent);
  auto* mesh = text.Add<engine::TextMesh>();
  mesh->color = colour;
  return text.root();
}

// The shots left, as the counter box shows them.
class BubbleCounterText : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "BubbleCounterText"; }
  engine::Ref<engine::Text> label;
  void Update() override {
    const MnProject* p = MnProject::ins.get();
    if (label && p && p->remainingBubble) label->text = std::to_string(p->remainingBubble->Value());
  }
};

// The score so far, under the star bar.
class ScoreText : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ScoreText"; }
  engine::Ref<engine::Text> label;
  void Update() override {
    const MnProject* p = MnProject::ins.get();
    if (label && p && p->scoreCurrent) label->text = "Score " + std::to_string(p->scoreCurrent->Value());
  }
};

}  // namespace

void BuildHud(PuzzleScene& scene, engine::GameObject* gameplay) {
  GameplayController* c = scene.controller;
  engine::GameObject* hud = SceneChild("Hud", gameplay);
  engine::GameObject* counter = SceneChild("BubbleCounter", hud, {1.6f, -4.6f, 0});
  AddPicture(counter, "CounterBox");
  c->transformBubbleCounter = counter->transform();
  auto* count = counter->AddComponent<BubbleCounterText>();
  count->label = SceneChild("Count", counter)->AddComponent<engine::Text>();
  engine::GameObject* score = SceneChild("Score", hud, {0, 4.42f, 0});
  score->AddComponent<ScoreText>()->label = score->AddComponent<engine::Text>();
  engine::GameObject* templates = SceneChild("TextTemplates", hud);
  c->addBubbleTextPrefab = TextTemplate("AddBubbleText", templates->transform(), engine::Color::white);
  c->subBubbleTextPrefab = TextTemplate("SubBubbleText", templates->transform(), engine::Color{1, 0, 0, 1});

  // Where freed kids gather, and the display each one shows.
  SceneChild("KitList", hud);
  engine::GameObject* saved = SceneChild("KidSaved", hud, {0, 1, 0});
  auto* anim = saved->AddComponent<engine::Animation>();
  anim->clips.emplace_back(engine::New<engine::AnimationClip>("KidsaveAppear", 1.0f));
}
