// random_play [--assets DIR] [--first N] [--last N] [--seed N]... [--quiet]: plays each level with
// the random player on each seed and prints one line per game (outcome, game time, launches) and
// every fault it met, then the totals; exit 0 when no game met a fault, 1 otherwise, 2 on bad
// options.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/platform/resources.h"
#include "tools/autoplay/random_player.h"
#include "tools/level_options.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays levels with the random player and reports what a player would meet"};
  std::string assets;
  LevelRange range;
  // The 1 is the seed used when no --seed is given; seeds on the command line replace it rather
  // than join it.
  std::vector<std::uint32_t> seeds{1};
  bool quiet = false;
  app.add_option("--assets", assets, "assets folder (default: the program's)")->check(CLI::ExistingDirectory);
  AddLevelRange(app, range);
  app.add_option("--seed", seeds, "seeds of the hands (repeat for several)");
  app.add_flag("--quiet", quiet, "print only the games that met a fault");
  // A value here means the options already settled the run, for example bad input, and it becomes
  // the exit code.
  if (const auto code = ParseToolOptions(app, argc, argv)) return *code;
  // This has to come before the first game, because PlayRandomLevel reads the level records once
  // and keeps them for the whole process.
  if (!assets.empty()) engine::Resources::SetAssetsRoot(assets);

  int games = 0, faulty = 0, won = 0, lost = 0;
  double seconds = 0;
  for (int level = range.first; level <= range.last; ++level) {
    for (const std::uint32_t seed : seeds) {
      const autoplay::RandomPlayResult r = autoplay::PlayRandomLevel(level, {.seed = seed});
      // A level without a record comes back neither loaded nor faulty and stays out of the totals.
      // A game that failed before it started has a fault, so it is counted and printed below.
      if (!r.loaded && r.faults.empty()) {
        std::printf("level %d seed %u: unavailable\n", level, seed);
        continue;
      }
      ++games;
      won += r.won;
      lost += r.lost;
      seconds += r.seconds;
      if (!r.faults.empty()) ++faulty;
      if (!quiet || !r.faults.empty()) {
        const auto& s = r.stats;
        std::printf("level %d seed %u: %s after %.0f s, %d launches (aims %d: level %d, up %d, below %d; taps: swap %d, "
                    "booster %d, lantern %d, panel %d, in motion %d; spent: boosters %d, lanterns %d, fills bought %d, boosters bought %d; offers %d taken, "
                    "pauses %d)%s\n",
                    level, seed, r.won ? "won" : r.lost ? "lost" : "unfinished", static_cast<double>(r.seconds), s.launches,
                    s.aims, s.levelAims, s.verticalAims, s.belowAims, s.swapTaps, s.boosterTaps, s.lanternTaps, s.panelTaps,
                    s.tapsInMotion, s.boostersSpent, s.lanternsSpent, s.purchases, s.boostersBought, s.accepts, s.pauses, r.faults.empty() ? "" : ": FAULTS");
        for (const std::string& f : r.faults) std::printf("  %s\n", f.c_str());
      }
      // Flushing after each game keeps the finished lines visible if a later game hangs or
      // crashes.
      std::fflush(stdout);
    }
  }
  std::printf("random play: %d games, %d won, %d lost, %d with faults, %.0f s of game time\n", games, won, lost, faulty, seconds);
  // Lost and unfinished games do not affect the exit code by themselves; a game counts against it
  // once it has at least one fault.
  return faulty == 0 ? 0 : 1;
}
