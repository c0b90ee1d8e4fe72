// level_check [--assets DIR] [--first N] [--last N]: one line per problem of each level file,
// "<file>: <rule>: <where>: <detail>"; exit 0 when every file is valid, 1 otherwise, 2 on bad options.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/log.h"
#include "engine/platform/resources.h"
#include "game/level/global_data.h"
#include "game/level/level_check.h"
#include "tools/level_options.h"

int main(int argc, char** argv) {
  CLI::App app{"Checks level files against the level rules"};
  std::string assets;
  LevelRange range;
  app.add_option("--assets", assets, "assets folder (default: the program's)")->check(CLI::ExistingDirectory);
  AddLevelRange(app, range);
  if (const auto code = ParseToolOptions(app, argc, argv)) return *code;
  const auto [first, last] = range;
  if (!assets.empty()) engine::Resources::SetAssetsRoot(assets);

  int faulty = 0;
  for (int level = first; level <= last; ++level) {
    const std::string file = MapData::ResourcePath(level);
    const auto asset = engine::Resources::LoadText(file);
    if (!asset) {
      std::printf("%s: file: : Missing\n", file.c_str());
      ++faulty;
      continue;
    }
    const auto problems = CheckLevel(asset->text);
    for (const auto& p : problems) {
      std::printf("%s: %s: %s: %s\n", file.c_str(), p.rule.c_str(), p.where.c_str(), p.detail.c_str());
    }
    if (!problems.empty()) ++faulty;
  }
  std::printf("%d of %d level files faulty\n", faulty, last - first + 1);
  return faulty == 0 ? 0 : 1;
}
