// The game's shop panels: the booster shop (menuShop), the lantern-fill popup (menuBoosterShop)
// and the coin store (menuStore). Coins cannot be bought: the store only says so. Every panel
// covers the screen with a tap catcher below its own buttons, so taps meant for it never reach
// the board, the bars or a panel under it.
#include <array>
#include <string>

#include "engine/platform/ui.h"
#include "game/booster/booster_manager.h"
#include "game/controller/configurations.h"
#include "game/controller/mn_project.h"
#include "game/lantern/cart_controller.h"
#include "game/map/panel_flag.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/kit.h"

namespace {

using rEri::kit::Connect;
using NodeInt = rEri::yNode::NodeObject::NodeInt;

constexpr engine::Color kInk{0.29f, 0.2f, 0.42f, 1};
// Nearer than the end-of-level panels (z -3); the store opens over the other two.
constexpr float kShopZ = -4, kStoreZ = -5;

// One booster for sale: pays through the purchase step and adds one to the count.
class BoosterOffer : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "BoosterOffer"; }
  engine::Ref<NodeInt> count;
  int price = 0;
  void Buy() {
    if (!count) return;
    if (CartController::BuyChecker(price)) count->Value(count->Value() + 1);
  }
};

// The coins a panel shows while it is open.
class CoinsText : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "CoinsText"; }
  engine::Ref<engine::Text> label;
  void Update() override {
    const MnProject* p = MnProject::ins.get();
    const int coins = p && p->playerCoin ? p->playerCoin->Value() : 0;
    if (label) label->text = "You have " + std::to_string(coins) + (coins == 1 ? " coin" : " coins");
  }
};

PanelFlag* ShopPanel(const char* name, engine::GameObject* parent, const engine::Ref<PanelFlag::NodeBool>& flag,
                     const char* picture, float z) {
  engine::GameObject* holder = SceneChild(name, parent);
  engine::GameObject* panel = SceneChild("Panel", holder, {0, 0, z});
  // Enabled before the panel's buttons, so they stay above it.
  auto* catcher = SceneChild("TapCatcher", panel)->AddComponent<engine::Button>();
  catcher->size = {12, 20};
  AddPicture(SceneChild("Back", panel), picture);
  panel->SetActive(false);
  auto* p = holder->AddComponent<PanelFlag>();
  p->flag = flag;
  p->panel = panel;
  return p;
}

engine::Text* Line(const char* name, PanelFlag* panel, engine::Vector3 at, std::string text = {}) {
  auto* t = SceneChild(name, panel->panel.get(), at)->AddComponent<engine::Text>();
  t->text = std::move(text);
  t->color = kInk;
  return t;
}

engine::Button* Button(const char* name, const char* label, PanelFlag* panel, engine::Vector3 at,
                       engine::GameObject* under = nullptr) {
  engine::GameObject* go = SceneChild(name, under ? under : panel->panel.get(), at);
  AddPicture(go, "PanelButton");
  auto* b = go->AddComponent<engine::Button>();
  b->size = {1.6f, 0.5f};
  go->AddComponent<engine::Text>()->text = label;
  return b;
}

struct Ware {
  const char* button;  // the booster bar's button name, and its picture
  const char* shown;
  engine::Ref<NodeInt> MnProject::*count;
  int price;
};

const std::array<Ware, 7> kWares{{
    {"RainbowBubble", "Rainbow", &MnProject::itemRainbow, CoinManager::COST_RAINBOW},
    {"SuperAim", "Long aim", &MnProject::itemSuperAim, CoinManager::COST_SUPERAIM},
    {"SuperSwap", "Third slot", &MnProject::itemSuperSwap, CoinManager::COST_SUPERSWAP},
    {"DragonEgg", "Dragon egg", &MnProject::itemDragonEgg, CoinManager::COST_DRAGONEGG},
    {"AntiVillain", "Minus shield", &MnProject::itemAntiVillain, CoinManager::COST_ANTI_VILLAIN},
    {"AntiDeath", "Skull shield", &MnProject::itemAntiDeath, CoinManager::COST_ANTI_DEATH},
    {"AntiLanternDrain", "Drain guard", &MnProject::itemAntiDrain, CoinManager::COST_ANTI_LATERNDRAIN},
}};

constexpr float kRowTop = 1.95f;
constexpr float kRowStep = 0.6f;

void BoosterShop(MnProject& project, engine::GameObject* parent) {
  PanelFlag* shop = ShopPanel("MenuShop", parent, project.menuShop, "ShopPanel", kShopZ);
  Line("Title", shop, {0, 2.95f, 0}, "Boosters");
  shop->panel->AddComponent<CoinsText>()->label = Line("Coins", shop, {0, 2.5f, 0});
  engine::GameObject* rows = SceneChild("Wares", shop->panel.get());
  for (std::size_t i = 0; i < kWares.size(); ++i) {
    const Ware& w = kWares[i];
    const float y = kRowTop - kRowStep * static_cast<float>(i);
    engine::GameObject* row = SceneChild(w.button, rows, {0, y, 0});
    engine::GameObject* icon = SceneChild("Icon", row, {-2.15f, 0, 0});
    AddPicture(icon, std::string("Booster_") + w.button);
    // The count the player holds, on a badge as on the booster bar.
    engine::GameObject* badge = SceneChild("Count", icon, {0.2f, -0.2f, 0});
    AddPicture(badge, "CountBadge");
    auto* held = icon->AddComponent<BoosterButton>();
    held->count = project.*w.count;
    held->label = badge->AddComponent<engine::Text>();
    auto* name = SceneChild("Name", row, {-0.6f, 0, 0})->AddComponent<engine::Text>();
    name->text = w.shown;
    name->color = kInk;
    engine::Button* buy = Button("Buy", (std::to_string(w.price) + " coins").c_str(), shop, {1.6f, 0, 0}, row);
    auto* offer = buy->gameObject()->AddComponent<BoosterOffer>();
    offer->count = project.*w.count;
    offer->price = w.price;
    Connect(buy->onClick, offer, &BoosterOffer::Buy);
  }
  Connect(Button("Close", "Close", shop, {0, -2.8f, 0})->onClick, shop, &PanelFlag::Close);
}

// The lantern-fill popup: the description and price the lantern's tap hands it.
void LanternPopup(MnProject& project, engine::GameObject* parent) {
  PanelFlag* popup = ShopPanel("MenuBoosterShop", parent, project.menuBoosterShop, "StorePanel", kShopZ);
  Line("Title", popup, {0, 1.15f, 0}, "Lantern fill");
  auto* cart = popup->gameObject()->AddComponent<CartController>();
  cart->desc = Line("Desc", popup, {0, 0.55f, 0});
  Line("PriceLabel", popup, {-0.45f, 0, 0}, "Price in coins:");
  cart->price = Line("Price", popup, {1.55f, 0, 0});
  Connect(Button("Buy", "Buy", popup, {-0.95f, -1.0f, 0})->onClick, cart, &CartController::BuyBooster);
  Connect(Button("Close", "Close", popup, {0.95f, -1.0f, 0})->onClick, popup, &PanelFlag::Close);

  using Item = Configurations::BoosterItem;
  const auto at = [](Item i) { return static_cast<std::size_t>(i); };
  project.descs.resize(at(Item::LANDTERNFILL_GREEN) + 1);
  project.descs[at(Item::LANDTERNFILL_BLUE)] = "Fill the blue lantern now.";
  project.descs[at(Item::LANDTERNFILL_RED)] = "Fill the red lantern now.";
  project.descs[at(Item::LANDTERNFILL_YELLOW)] = "Fill the yellow lantern now.";
  project.descs[at(Item::LANDTERNFILL_GREEN)] = "Fill the green lantern now.";
}

void CoinStore(MnProject& project, engine::GameObject* parent) {
  PanelFlag* store = ShopPanel("MenuStore", parent, project.menuStore, "StorePanel", kStoreZ);
  Line("Title", store, {0, 1.15f, 0}, "Not enough coins");
  Line("Text", store, {0, 0.55f, 0}, "Coins are not sold here.");
  store->panel->AddComponent<CoinsText>()->label = Line("Coins", store, {0, 0, 0});
  Connect(Button("Close", "Close", store, {0, -1.0f, 0})->onClick, store, &PanelFlag::Close);
}

}  // namespace

void BuildShop(PuzzleScene& scene, engine::GameObject* root) {
  engine::GameObject* shop = SceneChild("Shop", root);
  BoosterShop(*scene.project, shop);
  LanternPopup(*scene.project, shop);
  CoinStore(*scene.project, shop);
}
