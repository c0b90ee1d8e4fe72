#include "game/scene/puzzle_scene.h"

void BuildLauncher(PuzzleScene&, engine::GameObject*) {}
