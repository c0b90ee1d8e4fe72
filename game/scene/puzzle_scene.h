#pragma once
// The puzzle scene's data: the game's value nodes, the managers (MnProject, GameManager,
// MnPrefab, MnSfx, Effect, Bottle, BoosterManager), the controller with its board template
// (BubbleBoard over the bubble template), the main camera and the play-area walls.
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"

namespace engine {
class Button;
}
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
// The level map's and the progress save's nodes, shared by every scene (game_state.cpp).
inline constexpr NodeKey<NodeInt> kMaxLevel{"maxLevel"};
inline constexpr NodeKey<NodeInt> kTotalStar{"totalStar"};
inline constexpr NodeKey<NodeInt> kSelectedLevelStar{"selectedLevelStar"};
inline constexpr NodeKey<NodeBool> kShowPlayDialog{"showPlayDialog"};
inline constexpr NodeKey<NodeBool> kMenuWin{"menuWin"};
inline constexpr NodeKey<NodeBool> kMenuLose{"menuLose"};
inline constexpr NodeKey<NodeBool> kMenu10ExtraBubble{"menu10ExtraBubble"};
inline constexpr NodeKey<NodeBool> kMenuStore{"menuStore"};
inline constexpr NodeKey<NodeBool> kMenuShop{"menuShop"};
inline constexpr NodeKey<NodeBool> kMenuBoosterShop{"menuBoosterShop"};
inline constexpr NodeKey<NodeInt> kItemSuperSwap{"itemSuperSwap"};
inline constexpr NodeKey<NodeInt> kItemRainbow{"itemRainbow"};
inline constexpr NodeKey<NodeInt> kItemSuperAim{"itemSuperAim"};
inline constexpr NodeKey<NodeInt> kItemDragonEgg{"itemDragonEgg"};
inline constexpr NodeKey<NodeInt> kItemAntiVillain{"itemAntiVillain"};
inline constexpr NodeKey<NodeInt> kItemAntiDeath{"itemAntiDeath"};
inline constexpr NodeKey<NodeInt> kItemAntiDrain{"itemAntiDrain"};
// The build list's indices.
inline constexpr int kBootSceneIndex = 0;
inline constexpr int kMapSceneIndex = 1;
inline constexpr int kGameSceneIndex = 2;
// Scene nodes and the group (one per scene, same keys): the key is also the save file's name.
inline constexpr const char* kArrayLevelScore = "arrayLevelScore";
inline constexpr const char* kArrayLevelStar = "arrayLevelStar";
inline constexpr const char* kProgressGroup = "progress";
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
// The scene's main camera under `root` (orthographic, 10 units tall), with the named backdrop
// riding on it as the view moves.
engine::GameObject* SceneCamera(engine::GameObject* root, const char* backdrop);

// The scene's parts by theme, each in its own file, called in this order by BuildPuzzleScene.
// The launcher slots and the camera's mover (puzzle_launcher.cpp).
void BuildLauncher(PuzzleScene& scene, engine::GameObject* gameplay);
// The play and swap areas and the aim lines (puzzle_aim.cpp).
void BuildAimArea(PuzzleScene& scene, engine::GameObject* gameplay);
// The HUD's counter and texts, the freed kids' stage, the end-of-level panels (puzzle_hud.cpp).
void BuildHud(PuzzleScene& scene, engine::GameObject* gameplay);
// The star bar (puzzle_star_bar.cpp).
void BuildStarBar(PuzzleScene& scene, engine::GameObject* gameplay);
// The booster bar, built before the controller (puzzle_boosters.cpp).
void BuildBoosters(PuzzleScene& scene, engine::GameObject* root);

class MnPrefab;
// The lantern bar and the fill particles' templates in `prefabs` (puzzle_lanterns.cpp).
void BuildLanterns(PuzzleScene& scene, engine::GameObject* root, MnPrefab& prefabs);
// The tutorial: its controller with the cat figure, the picture panel, the help text and the
// arrow layer (puzzle_tutorial.cpp).
void BuildTutorial(PuzzleScene& scene, engine::GameObject* root);

class ProgressSave;
// Every node that lives across scenes, defined (or found) and linked into the project, with the
// star sprites.
void WireSharedNodes(MnProject& project);
// The game state every scene shares, under `parent` ("Progress"): the scene's level arrays (level
// 1 open by default), the selected map button's node and the progress group with its save, over
// the shared nodes the project already holds (WireSharedNodes).
ProgressSave* BuildGameState(MnProject& project, engine::GameObject* parent);

// The end-of-level panels (win, lose, extra-bubble offer) and the progress load at the game's
// start (puzzle_panels.cpp); the last part BuildPuzzleScene builds.
void BuildPanels(PuzzleScene& scene, engine::GameObject* root);
// The booster shop, the lantern-fill popup and the coin store (puzzle_shop.cpp), over the
// end-of-level panels.
void BuildShop(PuzzleScene& scene, engine::GameObject* root);

// The level map: `levels` buttons named by their level numbers, the play dialog, the map's show
// and the progress (map_scene.cpp).
struct MapScene {
  MnProject* project = nullptr;
  engine::GameObject* root = nullptr;
  engine::GameObject* buttons = nullptr;  // the buttons' parent
  engine::GameObject* playDialog = nullptr;
  engine::Button* feedback = nullptr;  // the feedback mail's button
};
MapScene BuildMapScene(int levels = 560);
// The first scene: the start-up managers, kept across loads, and the boot that loads the map.
void BuildBootScene();
// The services every scene uses, on the boot scene's kept managers root: the routine host, the
// scene loader with its loading screen, the quality manager and the modal window
// (scene_services.cpp).
void AddKeptServices(engine::GameObject* managers);
// The routine host and the scene loader, each only when none exists yet.
void AddSceneServices(engine::GameObject* root);
// Wires `event` to load a build scene through the scene loader.
void ConnectLoad(engine::Event<>& event, int buildIndex);

class MnSfx;
// Every clip of the one-shot sounds, each named after its sound (a real mixer gives them their
// samples).
void BuildSoundClips(MnSfx& sfx);
