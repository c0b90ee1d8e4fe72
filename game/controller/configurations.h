/*
 * Gathers enumerations and compile-time prices, plus one piece of changeable state,
 * CoinManager::action, whose gameState is shared by the code that includes it.
 */
#pragma once
// The shop's vocabulary: game states, the shop items that index the descriptions, and the prices.
#include <string_view>

namespace Configurations {

enum class State {
  NOTHING = 0,
  DELAY = 1,
  SHOPPING = 2,
  GETFREECOIN = 3,
  FULLSCREEN = 4,
  MOREAPP = 5,
  WARNING = 6,
  SETTING = 7,
  BUYCOINS = 8,
  USINGBOOSTER = 100,
  USINGLANTERN = 101,
  PLAYING = 102,
  WIN = 103,
  LOSE = 104,
};

// The values are used as indexes, so renumbering an item would make it point at another
// description. The leading underscore is there because a name cannot begin with a digit.
enum class BoosterItem {
  _10EXTRA = 7,
  LANDTERNFILL_BLUE = 8,
  LANDTERNFILL_RED = 9,
  LANDTERNFILL_YELLOW = 10,
  LANDTERNFILL_GREEN = 11,
};

}  // namespace Configurations

// Prices in coins and the coin popup's timing.
struct CoinManager {
  // The one member that can change at run time; the costs and popup settings are constants.
  Configurations::State gameState = Configurations::State::NOTHING;
  static CoinManager action;

  static constexpr int COST_RAINBOW = 20;
  static constexpr int COST_SUPERAIM = 25;
  static constexpr int COST_SUPERSWAP = 10;
  static constexpr int COST_DRAGONEGG = 100;
  static constexpr int COST_ANTI_VILLAIN = 20;
  static constexpr int COST_ANTI_DEATH = 20;
  static constexpr int COST_ANTI_LATERNDRAIN = 20;
  static constexpr int COST_10EXTRA = 40;
  static constexpr int COST_BLUE_LANTERN = 15;
  static constexpr int COST_RED_LANTERN = 15;
  static constexpr int COST_YELLOW_LANTERN = 15;
  static constexpr int COST_GREEN_LANTERN = 15;
  static constexpr float POPUP_DELAY_TIME = 0.55f;
  static constexpr std::string_view POPUP_SHOW_ANIMATION = "OpenCoinPopup";
  static constexpr std::string_view POPUP_HIDE_ANIMATION = "HideCoinPopup";
};

// Defined outside the struct because the type is incomplete inside it, and inline so that several
// source files can include the header without duplicate definitions.
inline CoinManager CoinManager::action{};
