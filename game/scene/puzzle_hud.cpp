#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "runtime/kit/template.h"

namespace {

using NodeInt = puzzle_nodes::NodeInt;
using NodeBool = puzzle_nodes::NodeBool;

// The end-of-level state the sequences write. The level map's scene may define them first;
// a key defined again with the same settings finds the node already made.
constexpr puzzle_nodes::NodeKey<NodeInt> kSelectedLevelStar{"selectedLevelStar"};
constexpr puzzle_nodes::NodeKey<NodeBool> kMenuWin{"menuWin"};
constexpr puzzle_nodes::NodeKey<NodeBool> kMenuLose{"menuLose"};
constexpr puzzle_nodes::NodeKey<NodeBool> kMenu10ExtraBubble{"menu10ExtraBubble"};

template <class N, class P>
void DefineIfMissing(engine::Ref<N>& link, const puzzle_nodes::NodeKey<N>& key, P value) {
  if (!link) link = key.Define({.value = value, .setting = {.key = std::string(key.name())}});
}

void WireEndState(MnProject& p, engine::GameObject* gameplay) {
  DefineIfMissing(p.selectedLevelStar, kSelectedLevelStar, 0);
  DefineIfMissing(p.menuWin, kMenuWin, false);
  DefineIfMissing(p.menuLose, kMenuLose, false);
  DefineIfMissing(p.menu10ExtraBubble, kMenu10ExtraBubble, false);
  if (!p.arrayLevelScore) p.arrayLevelScore = SceneChild("LevelScores", gameplay)->AddComponent<MnProject::MonoIntArray>();
  if (!p.arrayLevelStar) p.arrayLevelStar = SceneChild("LevelStars", gameplay)->AddComponent<MnProject::MonoIntArray>();
}

// A floating text template: its 3D text reads the template's words in the template's colour.
engine::GameObject* TextTemplate(const char* name, engine::Transform* parent, engine::Color colour) {
  rEri::kit::Template text(name, parent);
  auto* mesh = text.Add<engine::TextMesh>();
  mesh->color = colour;
  return text.root();
}

}  // namespace

void BuildHud(PuzzleScene& scene, engine::GameObject* gameplay) {
  GameplayController* c = scene.controller;
  if (scene.project) WireEndState(*scene.project, gameplay);
  engine::GameObject* hud = SceneChild("Hud", gameplay);
  c->transformBubbleCounter = SceneChild("BubbleCounter", hud, {1.6f, -4.6f, 0})->transform();
  engine::GameObject* templates = SceneChild("TextTemplates", hud);
  c->addBubbleTextPrefab = TextTemplate("AddBubbleText", templates->transform(), engine::Color::white);
  c->subBubbleTextPrefab = TextTemplate("SubBubbleText", templates->transform(), engine::Color{1, 0, 0, 1});

  // Where freed kids gather, and the display each one shows.
  SceneChild("KitList", hud);
  engine::GameObject* saved = SceneChild("KidSaved", hud, {0, 1, 0});
  auto* anim = saved->AddComponent<engine::Animation>();
  anim->clips.emplace_back(engine::New<engine::AnimationClip>("KidsaveAppear", 1.0f));
}
