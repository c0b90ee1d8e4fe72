// autoplay_run [--assets DIR] [--first N] [--last N] [--moves N] [--seed N] [--shots]: plays each
// level with the automatic player and prints one line per level (and its shots), then the totals; exit 0 when every
// level was won, 1 otherwise, 2 on bad options.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/platform/resources.h"
#include "tools/autoplay/player.h"
#include "tools/level_options.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays levels with the automatic player"};
  std::string assets;
  LevelRange range;
  // 0 keeps each level's own move count, as PlayLevel overrides it only for a value above 0; the
  // option itself accepts 1 to 999.
  int moves = 0;
  std::uint32_t seed = 1;
  bool shots = false;
  app.add_option("--assets", assets, "assets folder (default: the program's)")->check(CLI::ExistingDirectory);
  AddLevelRange(app, range);
  app.add_option("--moves", moves, "moves for every level instead of its own (calibration)")->check(CLI::Range(1, 999));
  app.add_option("--seed", seed, "seed of the random stream");
  app.add_flag("--shots", shots, "also print every shot");
  if (const auto code = ParseToolOptions(app, argc, argv)) return *code;
  // Must come before the first PlayLevel, which reads the level records and tutorial list once and
  // keeps them for the whole run.
  if (!assets.empty()) engine::Resources::SetAssetsRoot(assets);

  int won = 0;
  int played = 0;
  double worstThink = 0;
  double thinkSum = 0;
  int thinkCount = 0;
  std::printf("level won shots score stars frames think_max_ms\n");
  for (int level = range.first; level <= range.last; ++level) {
    autoplay::PlayOptions options;
    options.moves = moves;
    options.seed = seed;
    const autoplay::PlayResult r = autoplay::PlayLevel(level, options);
    ++played;
    won += r.won ? 1 : 0;
    worstThink = std::max(worstThink, r.maxThinkMs);
    for (const auto& shot : r.log) {
      // Summed over shots, not levels: 10 shots of 5 ms and 30 of 9 ms give a mean of 320 / 40 = 8
      // ms, not 7.
      thinkSum += shot.thinkMs;
      ++thinkCount;
    }
    if (shots) {
      for (const auto& shot : r.log) {
        std::printf("  shot angle %.2f kind %d/%d%s lanterns %d booster %d popped %d dropped %d kids %d score %d goal %d think %.1f ms\n",
                    shot.angle, shot.kind.id, shot.kind.effect, shot.swapped ? " swapped" : "", shot.lanternBits, shot.booster, shot.popped, shot.dropped, shot.kids,
                    shot.scoreAfter, shot.goalAfter, shot.thinkMs);
      }
    }
    // The order of the tests matters: a level that started but reached neither end within the
    // frame cap is "unfinished", and one that never started or has no record is "unavailable".
    std::printf("%d %s %d %d %d %d %.1f\n", level, r.won ? "won" : r.lost ? "lost" : r.loaded ? "unfinished" : "unavailable", r.shots,
                r.score, r.stars, r.frames, r.maxThinkMs);
    // Shows each level's line as soon as it is done, even when the output goes to a pipe or file.
    std::fflush(stdout);
  }
  std::printf("won %d of %d; thinking per shot: mean %.1f ms, max %.1f ms\n", won, played,
              thinkCount ? thinkSum / thinkCount : 0.0, worstThink);
  // Unfinished and unavailable levels count as played, so a single one makes the exit code 1.
  return won == played ? 0 : 1;
}
