#pragma once
// The puzzle scene's data: the game's value nodes, the managers (MnProject, GameManager,
// MnPrefab, MnSfx, Effect, Bottle, BoosterManager), the controller with its board template
// (BubbleBoard over the bubble template), the main camera and the play-area walls.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"

class GameplayController;
class MnProject;

namespace puzzle_nodes {
using rEri::yNode::NodeKey;
using NodeInt = rEri::yNode::NodeObject::NodeInt;
using NodeBool = rEri::yNode::NodeObject::NodeBool;
using NodeString = rEri::yNode::NodeObject::NodeString;

inline constexpr NodeKey<NodeInt> kSelectedLevel{"selectedLevel"};
inline constexpr NodeKey<NodeInt> kLoadSceneIndex{"loadSceneIndex"};
inline constexpr NodeKey<NodeInt> kScoreCurrent{"scoreCurrent"};
inline constexpr NodeKey<NodeInt> kScoreHigh{"scoreHigh"};
inline constexpr NodeKey<NodeBool> kScoreHighStamp{"scoreHighStamp"};
inline constexpr NodeKey<NodeInt> kGoalCurrent{"goalCurrent"};
inline constexpr NodeKey<NodeInt> kGoalTarget{"goalTarget"};
inline constexpr NodeKey<NodeInt> kRemainingBubble{"remainingBubble"};
inline constexpr NodeKey<NodeInt> kMenuCount{"menuCount"};
inline constexpr NodeKey<NodeInt> kPlayerCoin{"playerCoin"};
inline constexpr NodeKey<NodeString> kMessageBar{"messageBar"};
}  // namespace puzzle_nodes

struct PuzzleScene {
  GameplayController* controller = nullptr;
  MnProject* project = nullptr;
  engine::GameObject* root = nullptr;
};

// Builds the scene under one root (in one creation batch) and returns its main parts. The
// controller builds the board on its first frame.
PuzzleScene BuildPuzzleScene();

// A named child object at a local position.
engine::GameObject* SceneChild(const char* name, engine::GameObject* parent, engine::Vector3 position = {0, 0, 0});

// The scene's parts by theme, each in its own file, called in this order by BuildPuzzleScene.
// The launcher slots and the camera's mover (puzzle_launcher.cpp).
void BuildLauncher(PuzzleScene& scene, engine::GameObject* gameplay);
// The play and swap areas and the aim lines (puzzle_aim.cpp).
void BuildAimArea(PuzzleScene& scene, engine::GameObject* gameplay);
// The HUD's counter and texts, the freed kids' stage, the end-of-level panels (puzzle_hud.cpp).
void BuildHud(PuzzleScene& scene, engine::GameObject* gameplay);
// The star bar (puzzle_star_bar.cpp).
void BuildStarBar(PuzzleScene& scene, engine::GameObject* gameplay);

class MnSfx;
// Every clip of the one-shot sounds, each named after its sound (a real mixer gives them their
// samples).
void BuildSoundClips(MnSfx& sfx);
