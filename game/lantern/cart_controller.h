#pragma once
// The lantern-fill popup: offers one lantern's fill for coins and pays for it.
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "game/controller/configurations.h"

class CartController : public rEri::SingletonM<CartController> {
 public:
  const char* TypeName() const override { return "CartController"; }

  Configurations::BoosterItem item = Configurations::BoosterItem::_10EXTRA;
  // Scene data: the popup's price and description texts.
  engine::Ref<engine::Text> price, desc;

  // Fills the popup for `valueItem` and opens it (menuBoosterShop).
  void ShowBuyBoosterPopup(Configurations::BoosterItem valueItem, int valuePrice, const std::string& valueDesc);
  // The popup's buy button.
  void BuyBooster();
  // Pays for a lantern item (8..11) and fills that lantern at once; other items do nothing.
  void BuyItem(Configurations::BoosterItem valueItem);
  // Takes `valuePrice` coins and closes the popup; with too few coins opens the coin store
  // instead and keeps the popup. Free while the tutorial waits for a coin purchase.
  static bool BuyChecker(int valuePrice);
};
