// level_sheet [--assets DIR] [--out DIR] [--first-world N] [--last-world N]: one PNG per world,
// World_<w>.png, with the ten boards of its levels side by side; each kind has its colour and
// mark. A level file that does not read is drawn as an empty board with its problems printed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/log.h"
#include "engine/platform/storage.h"
#include "game/level/map_data.h"
#include "tools/level_options.h"
#include "tools/picture_sheet.h"

namespace {

using picture_sheet::Image;
using picture_sheet::Rgb;

// Rows sit 14 pixels apart while cells are 16 wide, close to 16 * sqrt(3) / 2 = 13.9, so staggered
// rows nest like a honeycomb. kLabel is the strip above each board that holds its text.
constexpr int kCell = 16, kRowPitch = 14, kPad = 8, kLabel = 14;
// Twelve cells, half a cell more for the shifted rows, and padding on both sides: 192 + 8 + 16 =
// 216 pixels.
constexpr int kBoardW = 12 * kCell + kCell / 2 + 2 * kPad;
constexpr int kPerRow = 5;


// Besides the plain bubbles, this colours a lock's inside from its data value and the four
// quarters of a random bubble, so a value without a colour of its own shows there as light grey.
Rgb ColourOf(int kind) {
  switch (kind) {
    case 0: return {50, 110, 235};
    case 1: return {225, 45, 45};
    case 2: return {245, 210, 30};
    case 3: return {50, 180, 70};
    case 4: case 69: return {150, 70, 205};
    case 70: return {250, 120, 195};
    default: return {200, 200, 200};
  }
}

const Rgb kWhite{255, 255, 255}, kBlack{20, 20, 20}, kDark{70, 70, 80};

bool Among(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// Paints in two layers: the kind picks the body, then the sub id puts its mark on top, whatever
// the kind. The order matters, since later pixels simply replace earlier ones. cx and cy are the
// centre in sheet pixels, with y growing downwards.
void DrawBubble(Image& img, double cx, double cy, const std::array<int, 5>& b) {
  const int kind = b[MapData::kTypeID], sub = b[MapData::kSubID], data = b[MapData::kDataValue];
  // 7.36 pixels, so neighbours 16 apart in a row keep a thin gap between them.
  const double r = kCell * 0.46;
  if (Among(kind, {0, 1, 2, 3, 4, 69, 70})) {
    img.Disc(cx, cy, r, ColourOf(kind));
  } else if (Among(kind, {19, 20, 21, 44, 45, 46, 47, 48, 49})) {  // lock: inner colour in a frame
    img.Box(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r), static_cast<int>(cy + r), {110, 70, 30});
    img.Disc(cx, cy, r * 0.6, ColourOf(data));
  } else if (Among(kind, {16, 17, 18, 35, 36, 37, 38, 39, 40})) {  // chain: grey links along its line
    img.Disc(cx, cy, r, {120, 120, 130});
    // Slope 0 is a level line, 1 falls to the right because y grows downwards, and -1, left for
    // 18, 37 and 40, rises to the right.
    const double slope = Among(kind, {16, 35, 38}) ? 0 : Among(kind, {17, 36, 39}) ? 1 : -1;
    for (int t = -6; t <= 6; ++t) img.Disc(cx + t, cy + slope * t, 1.3, kDark);
  } else if (kind == 12) {  // ice
    img.Disc(cx, cy, r, {195, 240, 255});
    img.Ring(cx, cy, r, 1.5, {90, 170, 220});
  } else if (kind == 13) {  // death: a dark bubble with a white cross
    img.Disc(cx, cy, r, kBlack);
    for (int t = -4; t <= 4; ++t) {
      img.Disc(cx + t, cy + t, 0.9, kWhite);
      img.Disc(cx + t, cy - t, 0.9, kWhite);
    }
  } else if (kind == 26) {  // question
    img.Disc(cx, cy, r, kWhite);
    img.Text(static_cast<int>(cx - 2), static_cast<int>(cy - 4), "?", kBlack);
  } else if (Among(kind, {27, 28, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61})) {  // random: four colours
    // An even q takes the left half and q below 2 the top half: 0 is top left, 1 top right, 2
    // bottom left, 3 bottom right. The centre column and row go to the right and bottom quarters,
    // so no pixel is painted twice.
    for (int q = 0; q < 4; ++q) {
      const Rgb c = ColourOf(q);
      for (int y = -7; y <= 7; ++y)
        for (int x = -7; x <= 7; ++x)
          if (std::hypot(x, y) <= r && ((x < 0) == (q % 2 == 0)) && ((y < 0) == (q < 2))) {
            img.Set(static_cast<int>(cx) + x, static_cast<int>(cy) + y, c);
          }
    }
  } else if (Among(kind, {22, 23, 29, 30, 33, 34, 41, 42, 43})) {  // bumper
    img.Disc(cx, cy, r, {255, 150, 20});
    img.Ring(cx, cy, r * 0.6, 2, {150, 60, 0});
  } else if (kind == 63) {  // cloud
    img.Disc(cx, cy, r, {240, 240, 250});
    img.Ring(cx, cy, r, 1, {170, 170, 190});
  } else if (kind == 64) {  // lantern drain
    img.Disc(cx, cy, r, {20, 100, 100});
    img.Disc(cx, cy, r * 0.35, {140, 255, 240});
  } else if (Among(kind, {65, 66, 67, 68})) {  // gift: a box with a ribbon
    img.Box(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r), static_cast<int>(cy + r), {200, 60, 140});
    img.Box(static_cast<int>(cx - 1), static_cast<int>(cy - r), static_cast<int>(cx + 1), static_cast<int>(cy + r), {255, 230, 90});
    img.Box(static_cast<int>(cx - r), static_cast<int>(cy - 1), static_cast<int>(cx + r), static_cast<int>(cy + 1), {255, 230, 90});
  } else if (Among(kind, {72, 73, 76, 77})) {  // smoke; the hidden ones darker, the small ones smaller
    const Rgb c = Among(kind, {72, 76}) ? Rgb{160, 160, 160} : Rgb{95, 95, 95};
    img.Disc(cx, cy, Among(kind, {76, 77}) ? r * 0.7 : r, c);
  } else if (kind >= 78 && kind <= 83) {  // cannon
    img.Disc(cx, cy, r, {30, 40, 90});
    // The barrel points up for all six kinds; the sheet does not tell them apart.
    img.Box(static_cast<int>(cx - 2), static_cast<int>(cy - r), static_cast<int>(cx + 2), static_cast<int>(cy), {230, 230, 240});
  } else {
    img.Disc(cx, cy, r, {255, 0, 255});  // anything else stands out
  }
  if (sub == 51) {  // kid
    img.Disc(cx, cy, r * 0.5, kWhite);
    img.Ring(cx, cy, r * 0.5, 1.2, kBlack);
    img.Set(static_cast<int>(cx - 1), static_cast<int>(cy - 1), kBlack);
    img.Set(static_cast<int>(cx + 1), static_cast<int>(cy - 1), kBlack);
  } else if (sub == 15 || sub == 14) {  // plus or minus two
    const Rgb c = sub == 15 ? kWhite : kBlack;
    // Box leaves out its end pixel, so this bar is 9 wide and 2 high; the plus adds the same bar
    // upright.
    img.Box(static_cast<int>(cx - 4), static_cast<int>(cy - 1), static_cast<int>(cx + 5), static_cast<int>(cy + 1), c);
    if (sub == 15) img.Box(static_cast<int>(cx - 1), static_cast<int>(cy - 4), static_cast<int>(cx + 1), static_cast<int>(cy + 5), c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws one picture sheet of level boards per world"};
  std::string assets = "assets", out = "build/level_sheets";
  int firstWorld = 1, lastWorld = 56;
  app.add_option("--assets", assets, "assets folder")->check(CLI::ExistingDirectory);
  app.add_option("--out", out, "output folder");
  app.add_option("--first-world", firstWorld, "first world")->check(CLI::Range(1, 56));
  app.add_option("--last-world", lastWorld, "last world")->check(CLI::Range(1, 56));
  if (const auto code = ParseToolOptions(app, argc, argv)) return *code;
  if (!engine::FileIO::CreateDirectory(out)) {
    std::printf("cannot create %s\n", out.c_str());
    return 1;
  }
  int failed = 0;
  for (int world = firstWorld; world <= lastWorld; ++world) {
    std::vector<MapData> levels(10);
    // All ten boards of a sheet share the height of the tallest, and never have fewer than seven
    // rows.
    int tallest = 7;
    for (int n = 1; n <= 10; ++n) {
      const int level = 10 * (world - 1) + n;
      const auto text = engine::FileIO::ReadAllText(assets + "/" + MapData::ResourcePath(level) + ".json");
      std::vector<LevelProblem> problems;
      // When the file cannot be read, Read is not called and the count printed is 0. Either way
      // the loop goes on, so the sheet is still drawn and only the exit code tells of the failure.
      if (!text || !levels[n - 1].Read(*text.value, problems)) {
        std::printf("level %d does not read (%zu problems)\n", level, problems.size());
        ++failed;
      }
      // Grid rows count from 0 up to mapSizeY, hence the one extra.
      tallest = std::max(tallest, levels[n - 1].mapSizeY + 1);
    }
    // With seven rows this gives 14 + 98 + 16 = 128 pixels.
    const int boardH = kLabel + tallest * kRowPitch + 2 * kPad;
    Image img(kBoardW * kPerRow, boardH * 2, {235, 230, 220});
    for (int n = 0; n < 10; ++n) {
      const MapData& m = levels[n];
      // Five boards to a row: n = 7 lands in column 2 of the second row, at ox = 432 and oy =
      // boardH.
      const int ox = (n % kPerRow) * kBoardW, oy = (n / kPerRow) * boardH;
      img.Box(ox + 2, oy + kLabel, ox + kBoardW - 2, oy + boardH - 2, {45, 50, 70});
      const int level = 10 * (world - 1) + n + 1;
      img.Text(ox + 4, oy + 3,
               "Level " + std::to_string(level) + "  moves " + std::to_string(m.moves) + "  kids " +
                   std::to_string(m.target),
               kBlack);
      for (const auto& b : m.bubbleData) {
        // Flips the grid, so the row at mapSizeY is drawn at the top and row 0 at the bottom.
        const int row = m.mapSizeY - b[MapData::kGridY];
        // The shift follows the parity of the grid row itself, not of the flipped row, which would
        // change with the board's height.
        const bool shifted = (b[MapData::kGridY] & 1) != 0;
        // For example, with mapSizeY 9, a bubble at x 2, y 9 is in drawn row 0 and shifted: cx =
        // ox + 8 + 32 + 8 + 8 = ox + 56, and cy = oy + 14 + 8 + 0 + 8 = oy + 30.
        const double cx = ox + kPad + b[MapData::kGridX] * kCell + (shifted ? kCell / 2.0 : 0) + kCell / 2.0;
        const double cy = oy + kLabel + kPad + row * kRowPitch + kCell / 2.0;
        DrawBubble(img, cx, cy, b);
      }
    }
    const std::string file = out + "/World_" + std::to_string(world) + ".png";
    if (!img.Save(file)) {
      std::printf("cannot write %s\n", file.c_str());
      ++failed;
    }
  }
  // One unread level or unsaved sheet is enough for exit code 1, but only after every requested
  // world has been tried.
  return failed == 0 ? 0 : 1;
}
