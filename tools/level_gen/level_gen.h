#pragma once
// The level content generator: the 560 level files and the tutorial list, built from a seed on
// the game's own level record (MapData). Each level draws from its own stream (seed, level), so
// one level or one world can be rebuilt alone and gives the same bytes every time.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/level/map_data.h"

namespace level_gen {

inline constexpr std::uint32_t kDefaultSeed = 20261226;

// A mechanic that levels bring in one at a time, with the level where it first appears.
struct Mechanic {
  const char* name;
  int firstLevel;
};
const std::vector<Mechanic>& Mechanics();

// Moves and star thresholds measured by play (the automatic player); they replace the
// generator's first guesses.
struct Tuning {
  int moves = 0;
  std::array<int, 3> targets{};
};
using TuningTable = std::map<int, Tuning>;
// One line per level: "level moves star1 star2 star3"; "#" starts a comment. Lines that do not
// read are reported in `problems` and skipped.
TuningTable ReadTuning(const std::string& text, std::vector<std::string>* problems = nullptr);
std::string WriteTuning(const TuningTable& table);
// The committed table, tools/level_gen/tuning.txt, as compiled in.
const TuningTable& CommittedTuning();

// Levels drawn again from another stream: a level the automatic player won with one shot is
// drawn again until it asks for more. One line per level: "level variant" (0 is the first draw).
using VariantTable = std::map<int, int>;
VariantTable ReadVariants(const std::string& text, std::vector<std::string>* problems = nullptr);
// The committed table, tools/level_gen/variants.txt, as compiled in.
const VariantTable& CommittedVariants();

// The record of one level (1..560); every record keeps every rule of CheckLevel. A level in
// `tuning` takes its moves and thresholds from there, one in `variants` its stream.
MapData GenerateLevel(int level, std::uint32_t seed = kDefaultSeed, const TuningTable* tuning = &CommittedTuning(),
                      const VariantTable* variants = &CommittedVariants());

// A record in the level file format: one attribute a line, one bubble a line.
std::string WriteLevelText(const MapData& m);

// The tutorial list: the steps of the first levels, a hint with a picture for each level where a
// mechanic first appears, the lantern fills and the free boosters.
std::string WriteTutorialList();

// Relative file names below the assets folder.
std::string LevelFile(int level);              // "levels/json/Level_<w>_<n>.json"
inline const char* kTutorialFile = "TutorialList.json";

}  // namespace level_gen
