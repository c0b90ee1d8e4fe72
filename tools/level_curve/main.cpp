// level_curve [--assets DIR] [--out FILE] TABLE...: one PNG of the difficulty of the 560 levels from
// autoplay_run tables (one run per seed, played with the levels' own moves): the win rate over
// the runs, the shots the won games used against the level's moves, the scores against the star
// thresholds, and the first level of each mechanic marked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/platform/storage.h"
#include "game/level/map_data.h"
#include "tools/level_gen/level_gen.h"
#include "tools/picture_sheet.h"

namespace {

using picture_sheet::Image;
using picture_sheet::Rgb;
constexpr Rgb kWhite{255, 255, 255}, kBlack{20, 20, 20}, kGrid{225, 225, 225}, kWorld{190, 190, 190};
constexpr Rgb kMark{200, 60, 200}, kWon{60, 170, 80}, kLost{220, 70, 60}, kShots{90, 140, 230};
constexpr Rgb kMoves{220, 60, 40}, kScore{120, 120, 120}, kStar1{190, 120, 60}, kStar2{150, 150, 170},
    kStar3{235, 180, 20};

// Both corners included, in either order.
void Fill(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  // The + 1 turns the inclusive far corner into the exclusive one Box takes, so equal coordinates
  // still draw a line one pixel thick.
  img.Box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1, c);
}

// One table row for one level; an "unfinished" game is stored with won false, and so counts as
// lost in the win rate.
struct Run {
  bool won;
  int shots;
  int score;
};

// Takes a copy because it sorts, so the caller's order survives. An even count averages the middle
// pair (3 and 4 give 3.5); an empty list gives 0.
double Median(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

constexpr int kLevels = 560, kLeft = 70, kPitch = 2, kPanelH = 200, kGap = 46, kTop = 70;
// 70 + 560 * 2 + 30 = 1220 pixels; each level owns a column kPitch wide.
constexpr int kWidth = kLeft + kLevels * kPitch + 30;

// Levels count from 1: level 1 starts at x 70, level 560 at 1188.
int X(int level) { return kLeft + (level - 1) * kPitch; }

// A panel: its frame, world lines, value lines and the title; returns the y of its bottom.
int Panel(Image& img, int index, const std::string& title, double top, const std::vector<double>& lines,
          const std::vector<int>& firsts) {
  // Panel 0 spans y 70 to 270, panel 1 316 to 516; the gap leaves room for the next title.
  const int y0 = kTop + index * (kPanelH + kGap), y1 = y0 + kPanelH;
  for (int level = 1; level <= kLevels; level += 10) Fill(img, X(level) - 1, y0, X(level) - 1, y1, level % 50 == 1 ? kWorld : kGrid);
  for (const double v : lines) {
    // Pixel y grows downwards, so values are subtracted from the bottom; `top` must not be zero.
    // With top 1, the value 0.25 lies 50 pixels up.
    const int y = y1 - static_cast<int>(v / top * kPanelH);
    Fill(img, kLeft, y, X(kLevels) + 1, y, kGrid);
    // A stream prints 0.25 as it is, where std::to_string would pad it to six decimals.
    std::ostringstream s;
    s << v;
    img.Text(6, y - 3, s.str(), kBlack);
  }
  for (const int f : firsts) Fill(img, X(f), y0, X(f), y1, kMark);
  Fill(img, kLeft - 1, y1, X(kLevels) + 1, y1, kBlack);
  img.Text(kLeft, y0 - 12, title, kBlack);
  return y1;
}

}  // namespace

// Reads every table and level file before drawing, because the scales of the shots and scores
// panels depend on the largest value of all levels. Each panel's frame goes down before its data,
// which paints over the grid.
int main(int argc, char** argv) {
  CLI::App app{"Draws the difficulty of the levels from the automatic player's tables"};
  std::string assets = "assets", out = "build/level_curve.png";
  std::vector<std::string> tables;
  app.add_option("--assets", assets, "assets folder");
  app.add_option("--out", out, "picture to write");
  app.add_option("tables", tables, "autoplay_run tables, one per seed")->required();
  CLI11_PARSE(app, argc, argv);

  std::map<int, std::vector<Run>> runs;
  for (const auto& path : tables) {
    // A table that cannot be opened yields no lines and simply adds no runs.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      int level = 0, shots = 0, score = 0;
      std::string word;
      // Headings and other lines that do not parse are skipped; columns after the score are
      // ignored.
      if (!(s >> level >> word >> shots >> score) || level < 1 || level > kLevels) continue;
      if (word != "won" && word != "lost" && word != "unfinished") continue;
      runs[level].push_back({word == "won", shots, score});
    }
  }
  // One slot more than there are levels, so a level number is its own index and slot 0 stays
  // unused.
  std::vector<MapData> levels(kLevels + 1);
  for (int level = 1; level <= kLevels; ++level) {
    const auto text = engine::FileIO::ReadAllText(assets + "/" + level_gen::LevelFile(level));
    std::vector<LevelProblem> problems;
    if (text) levels[static_cast<std::size_t>(level)].Read(*text.value, problems);
  }
  std::vector<int> firsts;
  for (const auto& m : level_gen::Mechanics()) firsts.push_back(m.firstLevel);

  // These floors keep both scales above zero, since they become divisors.
  int topShots = 10, topScore = 1000;
  for (int level = 1; level <= kLevels; ++level) {
    const MapData& m = levels[static_cast<std::size_t>(level)];
    topShots = std::max(topShots, m.moves);
    // Only the third threshold feeds the scale, so it has to be the highest of the three, the
    // order ReadTuning demands too.
    topScore = std::max(topScore, m.targets[2]);
    for (const Run& r : runs[level]) {
      if (r.won) topScore = std::max(topScore, r.score);
      if (r.won) topShots = std::max(topShots, r.shots);
    }
  }
  // Rounds up to a multiple of ten and leaves exact ones alone: 43 becomes 50, 40 stays 40. The
  // next line does the same with 10000.
  topShots = (topShots + 9) / 10 * 10;
  topScore = (topScore + 9999) / 10000 * 10000;

  Image img(kWidth, kTop + 3 * (kPanelH + kGap) + 10);
  std::size_t most = 0;
  for (const auto& [level, r] : runs) most = std::max(most, r.size());
  img.Text(kLeft, 8, "Difficulty of the 560 levels: the automatic player, up to " + std::to_string(most) +
                         " runs (seeds) a level; thin lines every world, darker every 5 worlds; magenta: a mechanic's first level",
           kBlack);
  // Mechanics mostly start ten levels, or 20 pixels, apart, so their names are staggered over four
  // rows. `firsts` was filled in the order of Mechanics(), so one index serves both.
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    img.Text(X(firsts[i]) - 2, 22 + static_cast<int>(i % 4) * 10, level_gen::Mechanics()[i].name, kMark);
  }

  // Win rate.
  int bottom = Panel(img, 0, "win rate over the runs (green won share, red lost share)", 1.0, {0.25, 0.5, 0.75, 1.0}, firsts);
  for (int level = 1; level <= kLevels; ++level) {
    const auto& r = runs[level];
    // A level without runs stays blank, which tells it from one that was always lost.
    if (r.empty()) continue;
    // The cast avoids whole-number division: 4 wins in 5 runs give 0.8, a bar of 160 pixels.
    const double rate = static_cast<double>(std::count_if(r.begin(), r.end(), [](const Run& x) { return x.won; })) / r.size();
    const int h = static_cast<int>(rate * kPanelH);
    Fill(img, X(level), bottom - h, X(level) + kPitch - 1, bottom - 1, kWon);
    Fill(img, X(level), bottom - kPanelH, X(level) + kPitch - 1, bottom - h - 1, rate < 1 ? Rgb{250, 215, 210} : kWhite);
    // A strip four pixels high flags a level with even a single loss, which a thin pale share
    // could hide.
    if (rate < 1) Fill(img, X(level), bottom - kPanelH, X(level) + kPitch - 1, bottom - kPanelH + 3, kLost);
  }
  // The bars have covered the marks Panel drew, so a short piece of each is drawn again on top.
  for (const int f : firsts) Fill(img, X(f), bottom - kPanelH, X(f), bottom - kPanelH + 12, kMark);

  // Shots used by the won games against the moves.
  const double s = topShots;
  bottom = Panel(img, 1, "shots of the won games (blue: fewest to most, dark: median) and the moves (red)", s,
                 {s / 4, s / 2, 3 * s / 4, s}, firsts);
  for (int level = 1; level <= kLevels; ++level) {
    std::vector<int> shots;
    for (const Run& r : runs[level])
      if (r.won) shots.push_back(r.shots);
    // The same mapping as in Panel, so data and value lines agree; `bottom` must already be this
    // panel's.
    const auto y = [&](double v) { return bottom - static_cast<int>(v / s * kPanelH); };
    if (!shots.empty()) {
      // Both iterators are dereferenced below, so the list must not be empty.
      const auto [lo, hi] = std::minmax_element(shots.begin(), shots.end());
      Fill(img, X(level), y(*hi), X(level) + kPitch - 1, y(*lo), kShots);
      Fill(img, X(level), y(Median(shots)), X(level) + kPitch - 1, y(Median(shots)) + 1, Rgb{20, 50, 140});
    }
    const int mv = levels[static_cast<std::size_t>(level)].moves;
    // Drawn last, so the moves stay visible over the range and the median, and drawn even where no
    // game was won.
    Fill(img, X(level), y(mv), X(level) + kPitch - 1, y(mv) + 1, kMoves);
  }

  // Scores of the won games against the thresholds.
  const double sc = topScore;
  bottom = Panel(img, 2, "scores of the won games (grey: lowest to highest) and the star thresholds (bronze, silver, gold)",
                 sc, {sc / 4, sc / 2, 3 * sc / 4, sc}, firsts);
  for (int level = 1; level <= kLevels; ++level) {
    std::vector<int> scores;
    for (const Run& r : runs[level])
      if (r.won) scores.push_back(r.score);
    const auto y = [&](double v) { return bottom - static_cast<int>(v / sc * kPanelH); };
    if (!scores.empty()) {
      const auto [lo, hi] = std::minmax_element(scores.begin(), scores.end());
      Fill(img, X(level), y(*hi), X(level) + kPitch - 1, y(*lo), Rgb{200, 200, 200});
      Fill(img, X(level), y(Median(scores)), X(level) + kPitch - 1, y(Median(scores)), kScore);
    }
    const auto& t = levels[static_cast<std::size_t>(level)].targets;
    const Rgb stars[] = {kStar1, kStar2, kStar3};
    // Gold comes last and covers the others where thresholds fall on the same pixel row.
    for (int k = 0; k < 3; ++k) Fill(img, X(level), y(t[static_cast<std::size_t>(k)]), X(level) + kPitch - 1, y(t[static_cast<std::size_t>(k)]), stars[k]);
  }
  // Labels levels 1, 51, 101 and so on, the ones with the darker lines; `bottom` is still the last
  // panel's.
  for (int level = 1; level <= kLevels; level += 50) img.Text(X(level), bottom + 4, std::to_string(level), kBlack);

  if (!img.Save(out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %zu levels played\n", out.c_str(), runs.size());
  return 0;
}
