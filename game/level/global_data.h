#pragma once
// Every level record, the tutorial list and the game mode, for the whole run.
#include <map>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/map_data.h"

class GlobalData final {
 public:
  GlobalData() = delete;

  enum class GameMode : int { PUZZLE_MODE = 0, ENDLESS_MODE = 1 };
  static constexpr int kLevelCount = 560;

  static inline std::vector<TutorialItem> lstTutorial;
  static inline bool DataLoaded = false;
  // Only the levels whose file loaded; a faulty file was reported and has no entry.
  static inline std::map<int, MapData> PreloadedMapData;
  static inline GameMode gameMode = GameMode::PUZZLE_MODE;

  // Loads every level once; later calls do nothing, whatever the first one found.
  static void LoadLevelData();
  // Loads the tutorial list while it is empty. An entry with a fault is reported and left out.
  static void LoadTutorial();
  // Reads one arrow object; a missing or malformed attribute is reported and keeps its default.
  static TutorialArrowItem ParseTutorialArrow(const nlohmann::ordered_json& arrow);
  // Sets the moves of the levels a JSON object names; only whole numbers 1..999 are taken, any
  // other value (and a level that did not load) is reported and changes nothing.
  static void MovesUpdate(std::string_view text);

  // Back to the state of first use (tests, and a reload of the assets).
  static void Reset();
};
