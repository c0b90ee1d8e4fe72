/*
 * Sets up the values the scenes share and the object that saves the player's progress.
 * WireSharedNodes fills the project's fields with nodes found by key. BuildGameState then gathers
 * some of those nodes with two arrays and a counter into one group, and hands the group to a
 * ProgressSave. WireSharedNodes therefore has to run first on the same project.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/texture.h"
#include "game/controller/mn_project.h"
#include "game/map/progress_save.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/kit.h"

namespace {

using namespace puzzle_nodes;
using MonoIntArray = rEri::yNode::NodeObject::MonoIntArray;

// Takes the setting key from the node key's own name, so the two cannot differ.
template <class N, class P>
N* Shared(const NodeKey<N>& key, P value) {
  return key.Define({.value = value, .setting = {.key = std::string(key.name())}});
}

// Each call allocates its own vector, so two arrays never share storage, and an empty list still
// gives a non-null vector. The component belongs to `go`.
MonoIntArray* Array(engine::GameObject* go, const char* key, std::vector<std::int32_t> values) {
  auto* a = go->AddComponent<MonoIntArray>();
  a->nodeValue.nodeSetting.key = key;
  a->nodeValue.value = std::make_shared<std::vector<std::int32_t>>(std::move(values));
  return a;
}

}  // namespace

// Numbers start at 0, except selectedLevel and maxLevel, which start at 1.
void WireSharedNodes(MnProject& p) {
  p.selectedLevel = Shared(kSelectedLevel, 1);
  p.loadSceneIndex = Shared(kLoadSceneIndex, 0);
  p.scoreCurrent = Shared(kScoreCurrent, 0);
  p.scoreHigh = Shared(kScoreHigh, 0);
  p.scoreHighStamp = Shared(kScoreHighStamp, false);
  p.goalCurrent = Shared(kGoalCurrent, 0);
  p.goalTarget = Shared(kGoalTarget, 0);
  p.remainingBubble = Shared(kRemainingBubble, 0);
  p.menuCount = Shared(kMenuCount, 0);
  p.playerCoin = Shared(kPlayerCoin, 0);
  p.messageBar = Shared(kMessageBar, std::string());
  p.maxLevel = Shared(kMaxLevel, 1);
  p.totalStar = Shared(kTotalStar, 0);
  p.selectedLevelStar = Shared(kSelectedLevelStar, 0);
  p.showPlayDialog = Shared(kShowPlayDialog, false);
  p.menuWin = Shared(kMenuWin, false);
  p.menuLose = Shared(kMenuLose, false);
  p.menu10ExtraBubble = Shared(kMenu10ExtraBubble, false);
  p.menuStore = Shared(kMenuStore, false);
  p.menuShop = Shared(kMenuShop, false);
  p.menuBoosterShop = Shared(kMenuBoosterShop, false);
  p.itemSuperSwap = Shared(kItemSuperSwap, 0);
  p.itemRainbow = Shared(kItemRainbow, 0);
  p.itemSuperAim = Shared(kItemSuperAim, 0);
  p.itemDragonEgg = Shared(kItemDragonEgg, 0);
  p.itemAntiVillain = Shared(kItemAntiVillain, 0);
  p.itemAntiDeath = Shared(kItemAntiDeath, 0);
  p.itemAntiDrain = Shared(kItemAntiDrain, 0);
  p.spriteStarOff = NamedSprite("star_off");
  p.spriteStarOn = NamedSprite("star_on");
}

// The returned save lives on the new child of `parent` and goes with it.
ProgressSave* BuildGameState(MnProject& p, engine::GameObject* parent) {
  // Members first, then the group and its save, all on one object: entries run in that order.
  engine::GameObject* state = SceneChild("Progress", parent);
  // An element 0 above 0 opens level 1.
  MonoIntArray* score = Array(state, kArrayLevelScore, {1});
  MonoIntArray* stars = Array(state, kArrayLevelStar, {});
  p.arrayLevelScore = score;
  p.arrayLevelStar = stars;
  // Not added to the group below, so it is not part of the saved progress.
  p.selectedMapNode = state->AddComponent<MnProject::MonoTransform>();
  // Counts the saves, so an older copy of the file is told from a newer one.
  auto* generation = state->AddComponent<rEri::yNode::NodeObject::MonoLong>();
  generation->nodeValue.nodeSetting.key = "generation";

  auto* group = state->AddComponent<ProgressSave::Group>();
  group->nodeValue.nodeSetting.key = kProgressGroup;
  group->nodeValue.keyEncrypt = "tovrin-progress";
  // A reference, so the loop appends to the group's own list and not to a copy.
  std::vector<engine::Ref<engine::Object>>& members = group->nodeValue.arrayObject;
  for (engine::Object* member :
       std::initializer_list<engine::Object*>{score, stars, p.maxLevel.get(), p.selectedLevel.get(), p.playerCoin.get(),
                                              p.itemSuperSwap.get(), p.itemRainbow.get(), p.itemSuperAim.get(),
                                              p.itemDragonEgg.get(), p.itemAntiVillain.get(), p.itemAntiDeath.get(),
                                              p.itemAntiDrain.get(), generation})
    members.emplace_back(member);
  auto* save = state->AddComponent<ProgressSave>();
  save->group = group;
  // The same counter is also a group member, so it is stored together with the progress it counts.
  save->generation = generation;
  // Only the two arrays are listed; coins, boosters and level numbers are in the group but not
  // here. Listing the counter could let one save set off the next.
  save->saveOnChange = {score, stars};
  return save;
}
