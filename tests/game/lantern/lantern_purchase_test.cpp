// Filling a lantern for coins: the popup a tap on a lantern that is not full opens, and the
// purchase with enough coins, too few, and while the tutorial waits for a purchase.
#include <gtest/gtest.h>

#include "engine/platform/ui.h"
#include "game/controller/configurations.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/lantern/cart_controller.h"
#include "game/lantern/lantern_support.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

using Item = Configurations::BoosterItem;

TEST(LanternPurchaseTest, TapOnALanternNotYetFullOffersItsFill) {
  PuzzleRig rig(FourLanternLevel());
  MnProject* p = rig.project();
  Bottle* bar = Bottle::ins.get();
  CartController* cart = CartController::ins.get();
  ASSERT_TRUE(cart);
  p->descs.assign(12, "");
  p->descs[10] = "Fill the sun lantern";
  bar->SetFill(2, 0.97f);  // charged, not yet usable
  bar->UseBottle(4);
  EXPECT_TRUE(p->menuBoosterShop->Value());
  EXPECT_EQ(cart->item, Item::LANDTERNFILL_YELLOW);
  EXPECT_EQ(cart->price->text, "15");
  EXPECT_EQ(cart->desc->text, "Fill the sun lantern");
  EXPECT_EQ(Bottle::ins->EffectID, 0);
  rig.Step();
  EXPECT_TRUE(cart->price->gameObject()->activeInHierarchy());  // the popup shows
}

TEST(LanternPurchaseTest, PurchaseFillsTheLanternForItsPriceOrOpensTheStore) {
  struct Case {
    const char* what;
    int coins;
    bool tutorialWaits;
    int coinsAfter;
    bool filled;
  };
  for (const Case& k : {Case{"enough", 40, false, 25, true}, Case{"exactly enough", 15, false, 0, true},
                        Case{"too few", 14, false, 14, false}, Case{"tutorial pays", 3, true, 3, true}}) {
    SCOPED_TRACE(k.what);
    PuzzleRig rig(FourLanternLevel());
    MnProject* p = rig.project();
    Bottle* bar = Bottle::ins.get();
    CartController* cart = CartController::ins.get();
    p->playerCoin->Value(k.coins);
    TutorialController::isWaitingCoin = k.tutorialWaits;
    bar->SetFill(1, 0.4f);
    bar->UseBottle(1);  // red: opens the popup
    ASSERT_TRUE(p->menuBoosterShop->Value());
    cart->BuyBooster();
    rig.Step();
    EXPECT_EQ(p->playerCoin->Value(), k.coinsAfter);
    EXPECT_FLOAT_EQ(bar->Fill(1), k.filled ? 1.0f : 0.4f);
    EXPECT_EQ(p->menuBoosterShop->Value(), !k.filled);
    EXPECT_EQ(p->menuStore->Value(), !k.filled);
    EXPECT_FALSE(TutorialController::isWaitingCoin && k.filled);
    EXPECT_EQ(bar->Fills()[0] + bar->Fills()[2] + bar->Fills()[3], 0);
  }
}

// Play can fill the lantern while its popup is open; buying it then would take coins for nothing.
TEST(LanternPurchaseTest, FillForALanternThatFilledMeanwhileCostsNothing) {
  PuzzleRig rig(FourLanternLevel());
  MnProject* p = rig.project();
  Bottle* bar = Bottle::ins.get();
  CartController* cart = CartController::ins.get();
  p->playerCoin->Value(40);
  bar->SetFill(1, 0.4f);
  bar->UseBottle(1);  // red: opens the popup
  ASSERT_TRUE(p->menuBoosterShop->Value());
  bar->SetFill(1, 1);
  rig.Step();
  cart->BuyBooster();
  rig.Step();
  EXPECT_EQ(p->playerCoin->Value(), 40);
  EXPECT_FALSE(p->menuBoosterShop->Value());
  EXPECT_FALSE(p->menuStore->Value());
  EXPECT_FLOAT_EQ(bar->Fill(1), 1);
}

TEST(LanternPurchaseTest, ItemsThatAreNoLanternBuyNothing) {
  PuzzleRig rig(FourLanternLevel());
  MnProject* p = rig.project();
  p->playerCoin->Value(100);
  CartController::ins->BuyItem(Item::_10EXTRA);
  rig.Step();
  EXPECT_EQ(p->playerCoin->Value(), 100);
  EXPECT_EQ(Bottle::ins->Fills(), (std::array<float, 4>{}));
  // Each lantern item fills its own lantern.
  for (auto [item, colour] : {std::pair{Item::LANDTERNFILL_BLUE, 0}, std::pair{Item::LANDTERNFILL_RED, 1},
                              std::pair{Item::LANDTERNFILL_YELLOW, 2}, std::pair{Item::LANDTERNFILL_GREEN, 3}}) {
    CartController::ins->BuyItem(item);
    rig.Step();
    EXPECT_FLOAT_EQ(Bottle::ins->Fill(colour), 1) << colour;
  }
  EXPECT_EQ(p->playerCoin->Value(), 40);
}

}  // namespace
