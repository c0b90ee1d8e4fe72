/*
 * Gives the rest of the game one place, MnProject::ins, to reach shared values. Gameplay code
 * writes scores and goals through these links, and MnPrefab reads the selected level to choose its
 * colour range. The instance or a link may be absent, so users test both before touching a node.
 * On start it loads the level data and then the tutorial.
 */
#pragma once
// The game's observable state as links to value nodes, and the one-time load of the level files
// and the tutorial list.
#include <string>
#include <vector>

#include "core/base.h"
#include "game/controller/configurations.h"
#include "engine/object.h"
#include "engine/platform/texture.h"
#include "nodes/node_value.h"

class MnProject : public rEri::SingletonM<MnProject> {
 public:
  const char* TypeName() const override { return "MnProject"; }
  using NodeInt = rEri::yNode::NodeObject::NodeInt;
  using NodeBool = rEri::yNode::NodeObject::NodeBool;
  using NodeString = rEri::yNode::NodeObject::NodeString;
  using MonoString = rEri::yNode::NodeObject::MonoString;
  using MonoIntArray = rEri::yNode::NodeObject::MonoIntArray;
  using MonoTransform = rEri::yNode::NodeObject::MonoTransform;

  engine::Ref<MonoTransform> selectedMapNode;
  // MovesUpdated hands this text to GlobalData, as an empty string when the node holds no value.
  engine::Ref<MonoString> monoMoves;
  Configurations::State state = Configurations::State::NOTHING;
  engine::Ref<NodeInt> loadSceneIndex;
  engine::Ref<MonoIntArray> arrayLevelScore;
  engine::Ref<MonoIntArray> arrayLevelStar;
  engine::Ref<NodeString> messageBar;
  engine::Ref<NodeString> messageBarLocalized;
  engine::Ref<NodeInt> playerCoin;
  engine::Ref<NodeInt> itemSuperSwap, itemRainbow, itemSuperAim, itemDragonEgg, itemAntiVillain, itemAntiDeath,
      itemAntiDrain;
  engine::Ref<NodeInt> selectedLevel;
  engine::Ref<NodeInt> menuCount;
  engine::Ref<NodeBool> menuStore, menuShop, menuBoosterShop, showPlayDialog, menuWin, menuLose, menu10ExtraBubble;
  engine::Ref<engine::Sprite> spriteStarOff, spriteStarOn;
  engine::Ref<NodeInt> selectedLevelStar;
  // GameplayController::GiveBubblePoint adds to it and GameManager::ResetStatus sets it to 0.
  engine::Ref<NodeInt> scoreCurrent;
  engine::Ref<NodeInt> scoreHigh;
  engine::Ref<NodeBool> scoreHighStamp;
  int scoreEndlessTarget = 100;
  // Goes up by 1 for each call of AddRescuedKidBubble.
  engine::Ref<NodeInt> goalCurrent;
  engine::Ref<NodeInt> goalTarget;
  engine::Ref<NodeInt> remainingBubble;
  engine::Ref<NodeInt> maxLevel;
  engine::Ref<NodeInt> totalStar;
  engine::Ref<engine::Sprite> transparentBubble;
  std::vector<std::string> descs;
  int countBubbleThrow = 0;

  void LoadJsonData();
  void MovesUpdated();
  void SetModeEndless();

 protected:
  void Started() override { LoadJsonData(); }
};
