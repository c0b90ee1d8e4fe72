#include "game/scene/puzzle_scene.h"

void BuildAimArea(PuzzleScene&, engine::GameObject*) {}
