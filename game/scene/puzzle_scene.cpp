#include "game/scene/puzzle_scene.h"

PuzzleScene BuildPuzzleScene() { return {}; }
