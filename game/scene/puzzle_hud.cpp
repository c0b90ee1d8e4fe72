#include "game/scene/puzzle_scene.h"

void BuildHud(PuzzleScene&, engine::GameObject*) {}
