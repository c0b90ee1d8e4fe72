#pragma once
// Options the level tools share: a range of levels, and one way to end on a bad command line.
#include <optional>

#include <CLI/CLI.hpp>

#include "engine/log.h"
#include "game/level/global_data.h"

struct LevelRange {
  int first = 1;
  int last = GlobalData::kLevelCount;
};

inline void AddLevelRange(CLI::App& app, LevelRange& range) {
  app.add_option("--first", range.first, "first level")->check(CLI::Range(1, GlobalData::kLevelCount));
  app.add_option("--last", range.last, "last level")->check(CLI::Range(1, GlobalData::kLevelCount));
}

// Parses the command line; the exit code when the program should stop (0 after --help, 2 on a
// bad option), else nullopt with the log kept off the console.
inline std::optional<int> ParseToolOptions(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  engine::Debug::SetConsoleOutput(false);
  return std::nullopt;
}
