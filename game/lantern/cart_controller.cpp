/*
 * Sells lantern fills for coins. ShowBuyBoosterPopup stores the item that BuyBooster later hands
 * to BuyItem, so the popup has to be opened before BuyBooster is called. BuyItem finds the colour
 * and cost, BuyChecker takes the coins, and the gameplay controller is then told to fill the
 * lantern.
 */
#include "game/lantern/cart_controller.h"

#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/tutorial/tutorial_controller.h"

void CartController::ShowBuyBoosterPopup(Configurations::BoosterItem valueItem, int valuePrice,
                                         const std::string& valueDesc) {
  item = valueItem;
  if (price) price->text = std::to_string(valuePrice);
  if (desc) desc->text = valueDesc;
  if (MnProject* p = MnProject::ins.get(); p && p->menuBoosterShop) p->menuBoosterShop->Value(true);
}

void CartController::BuyBooster() { BuyItem(item); }

void CartController::BuyItem(Configurations::BoosterItem valueItem) {
  using Item = Configurations::BoosterItem;
  int colour = -1;
  int cost = 0;
  // The cost comes from the item again, not from the price shown, so the popup's caller must pass
  // the same constant.
  switch (valueItem) {
    case Item::LANDTERNFILL_BLUE: colour = 0, cost = CoinManager::COST_BLUE_LANTERN; break;
    case Item::LANDTERNFILL_RED: colour = 1, cost = CoinManager::COST_RED_LANTERN; break;
    case Item::LANDTERNFILL_YELLOW: colour = 2, cost = CoinManager::COST_YELLOW_LANTERN; break;
    case Item::LANDTERNFILL_GREEN: colour = 3, cost = CoinManager::COST_GREEN_LANTERN; break;
    default: return;
  }
  // Play may have filled the lantern while the popup was open: close it and keep the coins.
  if (const Bottle* bar = Bottle::ins.get(); bar && bar->Fill(colour) >= 0.999f) {
    if (MnProject* p = MnProject::ins.get(); p && p->menuBoosterShop) p->menuBoosterShop->Value(false);
    return;
  }
  if (!BuyChecker(cost)) return;
  if (GameplayController* c = GameplayController::ins.get()) c->UpdateBottleStatus(colour, true);
}

bool CartController::BuyChecker(int valuePrice) {
  MnProject* p = MnProject::ins.get();
  if (!p || !p->playerCoin) return false;
  // The price is given first and taken back below: 30 coins at a price of 50 go to 80 and return
  // to 30. Clearing the flag ends the gift after one purchase.
  if (TutorialController::isWaitingCoin) p->playerCoin->Value(p->playerCoin->Value() + valuePrice);
  if (p->playerCoin->Value() < valuePrice) {
    // The popup is not closed here, so its item stays on offer.
    if (p->menuStore) p->menuStore->Value(true);
    return false;
  }
  p->playerCoin->Value(p->playerCoin->Value() - valuePrice);
  if (p->menuBoosterShop) p->menuBoosterShop->Value(false);
  TutorialController::isWaitingCoin = false;
  return true;
}
