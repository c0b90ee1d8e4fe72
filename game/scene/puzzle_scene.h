#pragma once
// The puzzle scene's data: the game's value nodes, the managers (MnProject, GameManager,
// MnPrefab, MnSfx, Effect, Bottle, BoosterManager), the controller with its board template
// (BubbleBoard over the bubble template) and the play-area walls.
#include "engine/object.h"
#include "engine/scene.h"

class GameplayController;
class MnProject;

struct PuzzleScene {
  GameplayController* controller = nullptr;
  MnProject* project = nullptr;
  engine::GameObject* root = nullptr;
};

// Builds the scene under one root (in one creation batch) and returns its main parts.
PuzzleScene BuildPuzzleScene();
