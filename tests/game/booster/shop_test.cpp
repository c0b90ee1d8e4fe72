// The shop panels through the pointer: a booster pressed at count 0 opens the booster shop, which
// sells each booster at its price through the purchase step; too few coins open the coin store,
// which sells nothing; a lantern not yet full opens its fill popup. An open panel takes every
// tap, so nothing under it (board, bars, another panel) sees one.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ui.h"
#include "game/controller/aim_support.h"
#include "game/controller/configurations.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/lantern/lantern_support.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

using NodeInt = rEri::yNode::NodeObject::NodeInt;

engine::GameObject* Find(const std::string& path) {
  engine::GameObject* root = engine::GameObject::Find("Puzzle");
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

bool Shown(const char* panel) {
  engine::GameObject* go = Find(std::string("Shop/") + panel + "/Panel");
  return go && go->activeInHierarchy();
}

std::string TextOf(const std::string& path) {
  engine::GameObject* go = Find(path);
  auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "<none>";
}

// A tap as the player makes it: press and release at the object's place, a frame each.
void Tap(PuzzleRig& rig, const std::string& path) {
  engine::GameObject* go = Find(path);
  ASSERT_NE(go, nullptr) << path;
  const engine::Vector3 at = go->transform()->position();
  input_driver::Press(at);
  rig.Step();
  input_driver::Release(at);
  rig.Step(2);
}

// A touch above the launcher and its release; true when it threw a shot.
bool Shoots(PuzzleRig& rig) {
  rig.StepSeconds(1);  // the launcher loaded and at rest
  const int before = rig.project()->countBubbleThrow;
  const engine::Vector3 at = aim_support::Toward(rig.controller(), 100);
  input_driver::Touch(0, engine::TouchPhase::Began, at);
  rig.Step();
  input_driver::Touch(0, engine::TouchPhase::Ended, at);
  rig.StepSeconds(0.5f);
  return rig.project()->countBubbleThrow > before;
}

TEST(Shop, ABoosterAtZeroOpensTheShopWhichBuysHoldsTapsAndCloses) {
  PuzzleRig rig({"0 1 2 3 0 1 2 3", " 3 2 1 0 3 2 1"});
  MnProject* p = rig.project();
  p->playerCoin->Value(25);
  ASSERT_EQ(p->itemRainbow->Value(), 0);
  Tap(rig, "Boosters/RainbowBubble");
  ASSERT_TRUE(p->menuShop->Value());
  ASSERT_TRUE(Shown("MenuShop"));
  EXPECT_EQ(TextOf("Shop/MenuShop/Panel/Coins"), "You have 25 coins");
  EXPECT_FALSE(Shoots(rig)) << "a drag over the open shop aims nothing";

  Tap(rig, "Shop/MenuShop/Panel/Wares/RainbowBubble/Buy");
  EXPECT_EQ(p->itemRainbow->Value(), 1);
  EXPECT_EQ(p->playerCoin->Value(), 5);
  EXPECT_EQ(TextOf("Shop/MenuShop/Panel/Wares/RainbowBubble/Icon/Count"), "1");
  EXPECT_TRUE(Shown("MenuShop")) << "the shop stays open for more";

  // Five coins do not buy a dragon egg: the coin store opens over the shop and sells nothing.
  Tap(rig, "Shop/MenuShop/Panel/Wares/DragonEgg/Buy");
  EXPECT_EQ(p->itemDragonEgg->Value(), 0);
  EXPECT_EQ(p->playerCoin->Value(), 5);
  ASSERT_TRUE(Shown("MenuStore"));
  EXPECT_EQ(TextOf("Shop/MenuStore/Panel/Text"), "Coins are not sold here.");
  EXPECT_EQ(TextOf("Shop/MenuStore/Panel/Coins"), "You have 5 coins");
  // The shop's buttons under the store take no tap.
  Tap(rig, "Shop/MenuShop/Panel/Wares/SuperSwap/Buy");
  EXPECT_EQ(p->itemSuperSwap->Value(), 0);
  EXPECT_EQ(p->playerCoin->Value(), 5);

  Tap(rig, "Shop/MenuStore/Panel/Close");
  EXPECT_FALSE(p->menuStore->Value());
  EXPECT_FALSE(Shown("MenuStore"));
  EXPECT_TRUE(Shown("MenuShop"));
  Tap(rig, "Shop/MenuShop/Panel/Close");
  EXPECT_FALSE(p->menuShop->Value());
  EXPECT_FALSE(Shown("MenuShop"));
  EXPECT_TRUE(Shoots(rig)) << "play goes on once the shop is closed";
}

TEST(Shop, EveryBoosterSellsAtItsPriceIntoItsOwnCount) {
  PuzzleRig rig({"0 1 2 3 0 1 2 3", " 3 2 1 0 3 2 1"});
  MnProject* p = rig.project();
  struct Ware {
    const char* name;
    int price;
    NodeInt* count;
  };
  const Ware wares[] = {
      {"RainbowBubble", CoinManager::COST_RAINBOW, p->itemRainbow.get()},
      {"SuperAim", CoinManager::COST_SUPERAIM, p->itemSuperAim.get()},
      {"SuperSwap", CoinManager::COST_SUPERSWAP, p->itemSuperSwap.get()},
      {"DragonEgg", CoinManager::COST_DRAGONEGG, p->itemDragonEgg.get()},
      {"AntiVillain", CoinManager::COST_ANTI_VILLAIN, p->itemAntiVillain.get()},
      {"AntiDeath", CoinManager::COST_ANTI_DEATH, p->itemAntiDeath.get()},
      {"AntiLanternDrain", CoinManager::COST_ANTI_LATERNDRAIN, p->itemAntiDrain.get()},
  };
  p->menuShop->Value(true);
  rig.Step();
  for (std::size_t i = 0; i < std::size(wares); ++i) {
    SCOPED_TRACE(wares[i].name);
    const std::string row = std::string("Shop/MenuShop/Panel/Wares/") + wares[i].name;
    EXPECT_EQ(TextOf(row + "/Buy"), std::to_string(wares[i].price) + " coins");
    p->playerCoin->Value(wares[i].price);
    Tap(rig, row + "/Buy");
    EXPECT_EQ(p->playerCoin->Value(), 0);
    for (std::size_t j = 0; j < std::size(wares); ++j) EXPECT_EQ(wares[j].count->Value(), j <= i ? 1 : 0) << wares[j].name;
    EXPECT_FALSE(p->menuStore->Value());
  }
}

// While the tutorial waits for a purchase the purchase is free, and it ends the wait.
TEST(Shop, APurchaseTheTutorialWaitsForIsFree) {
  PuzzleRig rig({"0 1 2 3 0 1 2 3", " 3 2 1 0 3 2 1"});
  MnProject* p = rig.project();
  TutorialController::isWaitingCoin = true;
  p->menuShop->Value(true);
  rig.Step();
  Tap(rig, "Shop/MenuShop/Panel/Wares/SuperAim/Buy");
  EXPECT_EQ(p->itemSuperAim->Value(), 1);
  EXPECT_EQ(p->playerCoin->Value(), 0);
  EXPECT_FALSE(TutorialController::isWaitingCoin);
}

TEST(Shop, ALanternNotYetFullOffersItsFillAndTooFewCoinsOpenTheStore) {
  PuzzleRig rig(FourLanternLevel());
  MnProject* p = rig.project();
  Bottle* bar = Bottle::ins.get();
  bar->SetFill(1, 0.4f);
  p->playerCoin->Value(14);
  Tap(rig, "Lanterns/Red");
  ASSERT_TRUE(Shown("MenuBoosterShop"));
  EXPECT_EQ(TextOf("Shop/MenuBoosterShop/Panel/Desc"), "Fill the red lantern now.");
  EXPECT_EQ(TextOf("Shop/MenuBoosterShop/Panel/Price"), "15");
  Tap(rig, "Shop/MenuBoosterShop/Panel/Buy");
  EXPECT_TRUE(Shown("MenuStore"));
  EXPECT_TRUE(Shown("MenuBoosterShop")) << "the popup stays open under the store";
  EXPECT_FLOAT_EQ(bar->Fill(1), 0.4f);
  Tap(rig, "Shop/MenuStore/Panel/Close");
  p->playerCoin->Value(15);
  Tap(rig, "Shop/MenuBoosterShop/Panel/Buy");
  rig.Step();
  EXPECT_FALSE(Shown("MenuBoosterShop")) << "a purchase closes the popup";
  EXPECT_EQ(p->playerCoin->Value(), 0);
  EXPECT_FLOAT_EQ(bar->Fill(1), 1.0f);
}

// A lantern just spent is still emptying when the player taps it again and buys its fill: the
// coins buy a full lantern, not one that goes on emptying.
TEST(Shop, AFillBoughtWhileTheLanternStillEmptiesStaysFull) {
  PuzzleRig rig(FourLanternLevel());
  MnProject* p = rig.project();
  Bottle* bar = Bottle::ins.get();
  ASSERT_NE(ReadyLoaded(rig), nullptr);
  bar->SetFill(1, 1);
  p->playerCoin->Value(40);
  Tap(rig, "Lanterns/Red");
  rig.StepSeconds(0.6f);
  ASSERT_GT(bar->Fill(1), 0);
  ASSERT_LT(bar->Fill(1), 0.999f);
  Tap(rig, "Lanterns/Red");
  ASSERT_TRUE(Shown("MenuBoosterShop"));
  Tap(rig, "Shop/MenuBoosterShop/Panel/Buy");
  rig.StepSeconds(2);
  EXPECT_EQ(p->playerCoin->Value(), 25);
  EXPECT_FLOAT_EQ(bar->Fill(1), 1.0f);
}

}  // namespace
