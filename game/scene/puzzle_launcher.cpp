#include "game/controller/gameplay_controller.h"
#include "game/controller/moving_queue.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"

void BuildLauncher(PuzzleScene& scene, engine::GameObject* gameplay) {
  // The waiting bubble rests between the loaded slot and the post-waiting one.
  scene.controller->WaitingPosition = SceneChild("WaitingPosition", gameplay, {-0.9f, -4.2f, 0})->transform();
  // The launcher's picture under the loaded bubble.
  AddSprite(SceneChild("Launcher", gameplay, {0, -4.1f, 0.5f}), "Launcher", -1);
  // The start of a level glides the camera down the board.
  if (engine::Transform* camera = scene.root->transform()->Find("Main Camera"))
    camera->gameObject()->AddComponent<MovingQueue>();
}
