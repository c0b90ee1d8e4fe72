#include <string>
#include <vector>

#include "engine/platform/physics2d.h"
#include "engine/platform/renderer.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/gameplay_controller.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"

namespace {

// The areas' own layer: the touch test asks only this layer, so the colliders of the bubbles
// (the loaded one sits inside the swap area) never hide an area.
constexpr int kAimAreaLayer = 8;

// Wide enough for the widest walls (half the screen's width is capped at 0.5 x the orthographic
// size 5, less 0.1); the walls bounce the shot anyway.
constexpr float kPlayWidth = 4.8f;
// From the screen's bottom (1 below the launcher, so a touch below it aims downward) to its top.
constexpr float kBelowLauncher = 1;
constexpr float kAboveLauncher = 9;
constexpr float kSwapRadius = 0.5f;

// Dots 0.2 apart: the first arm reaches past the top of the play area, the second arm as far as
// the upgraded aim shows it.
constexpr int kFirstArmDots = 60;
constexpr int kSecondArmDots = 40;
const char* const kDotColours[] = {"blue", "red", "yellow", "green", "other", "pink", "purple"};

// A guide's node tree on `go`: both arms, the end markers, the shared dot template and sprites.
ArrowController* AddGuide(engine::GameObject* go, GameplayController* c, engine::GameObject* dot,
                          const std::vector<engine::Ref<engine::Sprite>>& sprites) {
  auto* guide = go->AddComponent<ArrowController>();
  guide->controller = c;
  guide->target = go->transform();
  guide->arm0 = SceneChild("Arm0", go)->transform();
  guide->arm1 = SceneChild("Arm1", go)->transform();
  guide->arm1->gameObject()->SetActive(false);
  guide->objRedDot1 = SceneChild("RedDot1", go)->transform();
  guide->objRedDot2 = SceneChild("RedDot2", go)->transform();
  guide->length0 = kFirstArmDots;
  guide->length1 = kSecondArmDots;
  guide->objDot = dot;
  guide->colorPack = sprites;
  return guide;
}

engine::GameObject* AreaObject(const char* name, engine::GameObject* parent, engine::Vector3 at) {
  engine::GameObject* go = SceneChild(name, parent, at);
  go->layer(kAimAreaLayer);
  return go;
}

}  // namespace

void BuildAimArea(PuzzleScene& scene, engine::GameObject* gameplay) {
  GameplayController* c = scene.controller;
  const engine::Vector3 launcher = c->LoadedPosition
                                       ? gameplay->transform()->InverseTransformPoint(c->LoadedPosition->position())
                                       : engine::Vector3{0, -4, 0};

  // Made before the play area, which it lies inside: the point test returns the first collider
  // made, so a tap on the launcher finds the swap area.
  auto* swap = AreaObject("SwapBubbleArea", gameplay, launcher)->AddComponent<engine::CircleCollider2D>();
  swap->radius(kSwapRadius);
  swap->isTrigger(true);
  c->swapBubbleArea = swap;

  const float middle = launcher.y + (kAboveLauncher - kBelowLauncher) / 2;
  auto* play = AreaObject("TouchableArea", gameplay, {0, middle, 0})->AddComponent<engine::BoxCollider2D>();
  play->size({kPlayWidth, kAboveLauncher + kBelowLauncher});
  play->isTrigger(true);
  c->touchableArea = play;

  // The main line points up from the launcher; it is shown at the first aim.
  engine::GameObject* arrows = SceneChild("Arrows", gameplay, launcher);
  engine::GameObject* dot = SceneChild("Dot", arrows);
  AddSprite(dot, "AimDot");
  dot->SetActive(false);
  std::vector<engine::Ref<engine::Sprite>> sprites;
  for (const char* colour : kDotColours) sprites.push_back(NamedSprite(std::string("aim_dot_") + colour));

  engine::GameObject* main = SceneChild("ShootArrow", arrows);
  main->transform()->localEulerAngles({0, 0, 90});
  c->_shootArrow = AddGuide(main, c, dot, sprites);
  main->SetActive(false);

  // The branch lines' template sits beside the main line, so each copy shares its parent.
  engine::GameObject* branch = SceneChild("ShootArrowBranch", arrows);
  branch->transform()->localEulerAngles({0, 0, 90});
  // The copies keep their own bend: only the main line's bend is the one the shot follows. The
  // controller makes the main line's dots at game start; the copies take theirs from the template.
  ArrowController* branchGuide = AddGuide(branch, c, dot, sprites);
  branchGuide->publishesBend = false;
  branchGuide->CreateDots();
  branch->SetActive(false);
  c->shootArrowPrefab = branch;
}
