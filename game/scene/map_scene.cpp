// The level map: the routine host, the game state with the progress, the map's show on the
// buttons' parent, one button per level and the play dialog.
#include <string>

#include "engine/platform/ui.h"
#include "game/controller/mn_project.h"
#include "game/map/level_map.h"
#include "game/map/progress_save.h"
#include "game/map/panel_flag.h"
#include "game/map/select_level.h"
#include "game/scene/puzzle_scene.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"

namespace {

using rEri::kit::Connect;

engine::GameObject* Part(const char* name, engine::GameObject* parent, bool active = true) {
  engine::GameObject* go = SceneChild(name, parent);
  go->SetActive(active);
  return go;
}

// A level button: its parts below it, the tap wired to Select.
SelectLevel* LevelButton(int level, engine::GameObject* parent) {
  engine::GameObject* go = SceneChild(std::to_string(level).c_str(), parent);
  auto* button = go->AddComponent<engine::Button>();
  auto* select = go->AddComponent<SelectLevel>();
  select->objLocked = Part("Locked", go, false);
  engine::GameObject* open = Part("Unlocked", go, false);
  select->objUnlocked = open;
  select->objPlayed = Part("Played", open, false);
  select->objNotPlayed = Part("NotPlayed", open, false);
  select->textLevel = SceneChild("Level", open)->AddComponent<engine::Text>();
  for (int i = 1; i <= 3; ++i)
    select->imageStar.emplace_back(SceneChild(("Star" + std::to_string(i)).c_str(), open)->AddComponent<engine::Image>());
  Connect(button->onClick, select, &SelectLevel::Select);
  return select;
}

}  // namespace

MapScene BuildMapScene(int levels) {
  rEri::kit::BuildScope build;
  MapScene scene;
  engine::GameObject* root = engine::GameObject::Create("Map");
  scene.root = root;
  SceneChild("Coroutine", root)->AddComponent<rEri::MnCoroutine>();
  auto* project = SceneChild("Project", root)->AddComponent<MnProject>();
  scene.project = project;
  WireSharedNodes(*project);
  ProgressSave* progress = BuildGameState(*project, root);

  // The map's show comes first: its creation and enable entries run before the buttons'.
  engine::GameObject* buttons = SceneChild("Levels", root);
  scene.buttons = buttons;
  auto* map = buttons->AddComponent<LevelMap>();
  map->progress = progress;
  map->levelCount = levels;
  for (int level = 1; level <= levels; ++level) LevelButton(level, buttons);

  engine::GameObject* holder = SceneChild("PlayDialog", root);
  engine::GameObject* dialog = Part("Dialog", holder, false);
  scene.playDialog = dialog;
  auto* panel = holder->AddComponent<PanelFlag>();
  panel->flag = project->showPlayDialog;
  panel->panel = dialog;
  auto* play = SceneChild("Play", dialog)->AddComponent<engine::Button>();
  auto* loader = play->gameObject()->AddComponent<SceneLoader>();
  loader->buildIndex = puzzle_nodes::kGameSceneIndex;
  Connect(play->onClick, panel, &PanelFlag::Close);
  Connect(play->onClick, loader, &SceneLoader::Load);
  Connect(SceneChild("Close", dialog)->AddComponent<engine::Button>()->onClick, panel, &PanelFlag::Close);
  return scene;
}
