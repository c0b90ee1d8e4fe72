#pragma once
// The level content generator: the 560 level files and the tutorial list, built from a seed on
// the game's own level record (MapData). Each level draws from its own stream (seed, level), so
// one level or one world can be rebuilt alone and gives the same bytes every time.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/map_data.h"

namespace level_gen {

inline constexpr std::uint32_t kDefaultSeed = 20261226;

// A mechanic that levels bring in one at a time, with the level where it first appears.
struct Mechanic {
  const char* name;
  int firstLevel;
  const char* hint;  // the tutorial text shown on that level
  const char* sui;   // the free booster that comes with the hint, or ""
};
const std::vector<Mechanic>& Mechanics();

// The record of one level (1..560); every record keeps every rule of CheckLevel.
MapData GenerateLevel(int level, std::uint32_t seed = kDefaultSeed);

// A record in the level file format: one attribute a line, one bubble a line.
std::string WriteLevelText(const MapData& m);

// The tutorial list: one hint for each level where a mechanic first appears.
std::string WriteTutorialList();

// Relative file names below the assets folder.
std::string LevelFile(int level);              // "levels/json/Level_<w>_<n>.json"
inline const char* kTutorialFile = "TutorialList.json";

}  // namespace level_gen
