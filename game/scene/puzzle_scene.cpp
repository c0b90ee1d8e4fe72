/*
 * Assembles the puzzle scene as a tree of objects under one root, and supplies the child, camera
 * and sound helpers that the scene's part builders share. BuildPuzzleScene fills a PuzzleScene
 * step by step and hands it to those builders, which read the project, controller and root from
 * it. Order therefore matters: the camera, the wired project and the prefab registry come first,
 * then the lanterns and boosters, then the controller with its templates, and last the parts that
 * attach to them.
 */
#include "game/scene/puzzle_scene.h"

#include "game/scene/motions.h"
#include "game/scene/ui_art.h"

#include "engine/platform/animation.h"
#include "engine/platform/audio.h"
#include "engine/platform/camera.h"
#include "engine/platform/media.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/texture.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/effect.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/scene/bubble_templates.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"

namespace {

using namespace puzzle_nodes;

engine::GameObject* Child(const char* name, engine::GameObject* parent, engine::Vector3 position = {0, 0, 0}) {
  return SceneChild(name, parent, position);
}

// Links the shared nodes first, then adds the transparent bubble sprite for this scene.
void WireProject(MnProject& p) {
  WireSharedNodes(p);
  p.transparentBubble = NamedSprite("bubble_transparent");
}

// A collider 0.2 wide and 20 tall, centred 5 units up, so it covers y from -5 to 15 in its
// parent's space. `x` is the centre of the wall, not its inner face.
engine::Transform* Wall(const char* name, engine::GameObject* parent, float x) {
  engine::GameObject* wall = Child(name, parent, {x, 5, 0});
  wall->AddComponent<engine::BoxCollider2D>()->size({0.2f, 20});
  return wall->transform();
}

}  // namespace

// The parent must not be null, since its transform is read at once. The position is set after
// parenting, so it counts from the parent: a child at {0, 0, 20} under a camera at z -10 ends up
// at z 10.
engine::GameObject* SceneChild(const char* name, engine::GameObject* parent, engine::Vector3 position) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->localPosition(position);
  return go;
}

// The size of 5 is half the view's height. BuildLauncher finds this object by the name "Main
// Camera" directly under the root, so the name and parent must stay as they are.
engine::GameObject* SceneCamera(engine::GameObject* root, const char* backdrop) {
  engine::GameObject* cameraObject = SceneChild("Main Camera", root, {0, 0, -10});
  cameraObject->tag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic(true);
  camera->orthographicSize(5);
  AddSprite(SceneChild("Background", cameraObject, {0, 0, 20}), backdrop, -100);
  return cameraObject;
}

// Assigns a clip to each sound field, requested by name. Calling it again replaces the fields, and
// the effect list is emptied before it is refilled, so it does not grow.
void BuildSoundClips(MnSfx& sfx) {
  auto clip = [](const char* name) {
    return SharedByName<engine::AudioClip>(name, [] { return engine::New<engine::AudioClip>(0.1f); });
  };
  sfx.sfxPop = clip("Pop");
  sfx.sfxMetalPop = clip("MetalPop");
  sfx.sfxSpikePop = clip("SpikePop");
  sfx.sfxBounce = clip("Bounce");
  sfx.sfxBounceHit = clip("BounceHit");
  sfx.sfxDeathActive = clip("DeathActive");
  sfx.sfxDeathHit = clip("DeathHit");
  sfx.sfxFireworksShoot = clip("FireworksShoot");
  sfx.sfxFireworksBurst = clip("FireworksBurst");
  sfx.sfxBomb = clip("Bomb");
  sfx.sfxSwap = clip("Swap");
  sfx.sfxReadyGo = clip("ReadyGo");
  sfx.sfxSpikeHit = clip("SpikeHit");
  sfx.sfxParentHappy = clip("ParentHappy");
  sfx.sfxFailed1 = clip("Failed1");
  sfx.sfxVillainLaugh = clip("VillainLaugh");
  sfx.sfxVillainHit = clip("VillainHit");
  sfx.sfxLanternTap = clip("LanternTap");
  sfx.sfxCry = clip("Cry");
  sfx.sfxEffect.clear();
  // The position in this list is the clip's index, from Vine at 0 to Dragon2 at 5, so reordering
  // the names changes which sound an index picks.
  for (const char* name : {"Vine", "Fire", "Sun", "Water", "Dragon1", "Dragon2"}) sfx.sfxEffect.push_back(clip(name));
}

PuzzleScene BuildPuzzleScene() {
  // Lives until the function returns, so the whole tree is created within one batch.
  rEri::kit::BuildScope build;
  PuzzleScene scene;
  engine::GameObject* root = engine::GameObject::Create("Puzzle");
  scene.root = root;

  AddSceneServices(root);

  // The backdrop rides with the camera as it glides down the board.
  SceneCamera(root, "Background");

  // The project is wired and stored in the scene before any part is built, because the panels and
  // the shop dereference it and copy its flags.
  auto* project = Child("Project", root)->AddComponent<MnProject>();
  WireProject(*project);
  scene.project = project;
  Child("GameManager", root)->AddComponent<GameManager>();

  engine::GameObject* registry = Child("Prefabs", root);
  BuildBubbleRegistry(*registry->AddComponent<MnPrefab>(), registry->transform());

  engine::GameObject* sfx = Child("Sfx", root);
  auto* sounds = sfx->AddComponent<MnSfx>();
  sounds->audioSourceFx = sfx->AddComponent<engine::AudioSource>();
  BuildSoundClips(*sounds);
  RegisterMotions();
  engine::GameObject* effects = Child("Effect", root);
  BuildEffectTemplates(*effects->AddComponent<Effect>(), effects->transform());

  // Uses the same MnPrefab component that was filled above and adds the lantern particles to it,
  // so the registry has to exist by now.
  BuildLanterns(scene, root, *registry->GetComponent<MnPrefab>());
  BuildBoosters(scene, root);

  engine::GameObject* game = Child("Gameplay", root);
  auto* controller = game->AddComponent<GameplayController>();
  // Set before the builders below, since BuildLauncher writes through this pointer and the
  // extra-bubble offer keeps it.
  scene.controller = controller;
  engine::GameObject* templates = Child("Templates", game);
  engine::GameObject* bubble = BuildBubbleTemplate(templates->transform());
  // One bubble template serves both the controller and the board template.
  controller->BubblePrefab = bubble;
  {
    rEri::kit::Template board("ModePuzzle", templates->transform());
    board.Add<BubbleBoard>()->BubblePrefab = bubble;
    controller->ModePuzzlePrefab = board.root();
  }
  controller->BoardAttachPoint = Child("BoardAttachPoint", game)->transform();
  // The loaded bubble's slot. The waiting slot that BuildLauncher adds at x -0.9 falls between
  // this one and the next at -1.6.
  controller->LoadedPosition = Child("LoadedPosition", game, {0, -4, 0})->transform();
  controller->PosWaitingPosition = Child("PosWaitingPosition", game, {-1.6f, -4.4f, 0})->transform();
  controller->transformIconRescue = Child("IconRescue", game, {-2, 4.5f, 0})->transform();
  // Half the wall's width of 0.2 is moved outward on each side, so the inner faces lie exactly on
  // the LeftWall and RightWall limits.
  controller->LeftWallObject = Wall("LeftWall", game, GameplayController::LeftWall - 0.1f);
  controller->RightWallObject = Wall("RightWall", game, GameplayController::RightWall + 0.1f);
  BuildLauncher(scene, game);
  BuildAimArea(scene, game);
  BuildHud(scene, game);
  BuildStarBar(scene, game);
  // Must come before BuildPanels, which searches the root for the tutorial's controller to give it
  // the progress save; if it finds none, it skips that link without an error.
  BuildTutorial(scene, root);
  BuildPanels(scene, root);
  BuildShop(scene, root);
  return scene;
}
