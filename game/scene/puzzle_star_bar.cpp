#include "game/scene/puzzle_scene.h"

void BuildStarBar(PuzzleScene&, engine::GameObject*) {}
