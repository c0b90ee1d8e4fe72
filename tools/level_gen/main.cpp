// level_gen [--seed N] [--assets DIR] [--first N] [--last N]: writes the level files and the
// tutorial list below the assets folder. Every level is checked first; a level that breaks a rule
// is printed and nothing of it is written (exit 1).
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/log.h"
#include "engine/platform/storage.h"
#include "game/level/global_data.h"
#include "game/level/level_check.h"
#include "tools/level_gen/level_gen.h"
#include "tools/level_options.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the level files and the tutorial list"};
  std::string assets = "assets";
  std::uint32_t seed = level_gen::kDefaultSeed;
  LevelRange range;
  app.add_option("--assets", assets, "assets folder");
  app.add_option("--seed", seed, "seed of the content");
  AddLevelRange(app, range);
  if (const auto code = ParseToolOptions(app, argc, argv)) return *code;
  const auto [first, last] = range;

  int faulty = 0;
  for (int level = first; level <= last; ++level) {
    const std::string text = level_gen::WriteLevelText(level_gen::GenerateLevel(level, seed));
    const auto problems = CheckLevel(text);
    for (const auto& p : problems) {
      std::printf("level %d: %s: %s: %s\n", level, p.rule.c_str(), p.where.c_str(), p.detail.c_str());
    }
    if (!problems.empty()) {
      ++faulty;
      continue;
    }
    const std::string file = assets + "/" + level_gen::LevelFile(level);
    const auto folder = file.substr(0, file.rfind('/'));
    if (!engine::FileIO::CreateDirectory(folder) || !engine::FileIO::WriteAllText(file, text)) {
      std::printf("level %d: cannot write %s\n", level, file.c_str());
      ++faulty;
    }
  }
  if (!engine::FileIO::WriteAllText(assets + "/" + level_gen::kTutorialFile, level_gen::WriteTutorialList())) {
    std::printf("cannot write the tutorial list\n");
    ++faulty;
  }
  std::printf("%d levels written, %d faulty\n", last - first + 1 - faulty, faulty);
  return faulty == 0 ? 0 : 1;
}
