// The build list: each scene is the function that creates its objects and wires them.
//
// Scene 0 "Boot" holds the start-up managers (kept across loads) and the boot component, which
// loads scene 1 on its first frame. Scene 1 "Map" is the level map; its play dialog loads scene
// 2 "Game", the puzzle, whose end panels go back to the map or play the level again.
#include "app/scenes.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/scene/puzzle_scene.h"

namespace app {

void RegisterScenes() {
  engine::SceneManager::AddToBuild(puzzle_nodes::kBootSceneIndex, "Boot", [](engine::SceneBuilder&) { BuildBootScene(); });
  engine::SceneManager::AddToBuild(puzzle_nodes::kMapSceneIndex, "Map", [](engine::SceneBuilder&) { BuildMapScene(); });
  engine::SceneManager::AddToBuild(puzzle_nodes::kGameSceneIndex, "Game",
                                   [](engine::SceneBuilder&) { BuildPuzzleScene(); });
}

}  // namespace app
