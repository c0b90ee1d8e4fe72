// The program in a window on a virtual display: the automatic player clicks its way from the
// map through a level to the victory panel, and the screenshots show what a person would see:
// the board's bubbles in their colours, and the panel once the level is won.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/color_text.h"
#include "engine/sdl/art.h"
#include "program_support.h"

#include <spawn.h>
#include <sys/wait.h>

namespace app::testing {
namespace {

namespace fs = std::filesystem;
using engine::sdl::Picture;

// What a picture of this name shows at its middle: the art's own pixel, or the placeholder's
// colour where the art is missing.
engine::Color32 MiddleColour(const std::string& name) {
  const std::string art = std::string(TOVRIN_SOURCE_DIR) + "/assets/art/" + name + ".png";
  if (const std::optional<Picture> p = engine::sdl::LoadPicture(art)) return p->At(p->width / 2, p->height / 2);
  return engine::sdl::PlaceholderColor(name);
}

bool Near(engine::Color32 a, engine::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

engine::Color32 Tinted(engine::Color32 c, engine::Color tint) {
  auto ch = [](std::uint8_t v, float t) { return static_cast<std::uint8_t>(std::lround(v * std::clamp(t, 0.0f, 1.0f))); };
  return {ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), 255};
}

int CountNear(const Picture& p, engine::Color32 c) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += Near(p.At(x, y), c, 6);
  return n;
}

// The window where a display exists, unless the run asks for the headless game; without a
// display the headless game, whatever was asked.
TEST(WindowPlay, TheWindowOpensWhereADisplayExistsUnlessTheRunIsHeadless) {
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it); no virtual display";
  struct Case {
    std::vector<std::string> args;
    bool display;
    bool window;
  };
  const Case cases[] = {
      {{}, true, true},
      {{"--headless"}, true, false},
      {{"--level", "1"}, true, false},
      {{"--levels", "1-2"}, true, false},
      {{"--autoplay", "--level", "1"}, true, true},
      {{}, false, false},
      {{"--autoplay"}, false, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown + (c.display ? " on a display" : " without a display"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", "3"});
    const std::vector<std::string> xvfb = {"xvfb-run", "-a", "-s", "-screen 0 540x960x24"};
    const std::string dir = FreshDataDir();
    Program p(args, dir, c.display ? xvfb : std::vector<std::string>{},
              {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()});
    EXPECT_EQ(p.Finish(), 0) << p.err;
    EXPECT_EQ(p.out.find("tovrin: playing in a window") != std::string::npos, c.window) << p.out;
    // A range keeps its status lines in the log.
    const std::string said = p.out + Bytes(std::filesystem::path(dir) / "tovrin.log");
    EXPECT_NE(said.find(kShutDown), std::string::npos) << p.out;
  }
}

// A virtual display of our own, so that a test can end it under the program.
class OwnDisplay {
 public:
  OwnDisplay() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&fa, devnull, 2);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "540x960x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(devnull);
    ::close(ready[1]);
    // Xvfb writes its display number once it takes connections.
    char buf[32] = {};
    std::size_t got = 0;
    pollfd p{ready[0], POLLIN, 0};
    while (pid_ > 0 && got < sizeof buf - 1 && ::poll(&p, 1, 20000) > 0) {
      const ssize_t n = ::read(ready[0], buf + got, sizeof buf - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (std::string_view(buf, got).find('\n') != std::string_view::npos) break;
    }
    ::close(ready[0]);
    if (got > 0) {
      name_.assign(1, ':');
      name_.append(buf, std::strcspn(buf, "\n"));
    }
  }
  ~OwnDisplay() { End(); }
  const std::string& name() const { return name_; }
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The display goes away under a running game: the program quits through its shutdown, as on a
// quit, and the settings are written.
TEST(WindowPlay, LosingTheDisplayQuitsThroughTheShutdown) {
  if (!HasCommand("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it); no virtual display";
  OwnDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string data = FreshDataDir();
  Program p({}, data, {}, {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                           WindowAsanOptions()});
  ASSERT_TRUE(p.WaitForOutput("tovrin: playing in a window")) << p.out << p.err;
  display.End();
  EXPECT_EQ(p.Finish(), 0) << p.out << p.err;
  EXPECT_NE(p.err.find("the connection to the display was lost"), std::string::npos) << p.err;
  EXPECT_NE(p.out.find(kShutDown), std::string::npos) << p.out;
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.json"));
}

TEST(WindowPlay, AutomaticPlayerClicksThroughALevelAndTheScreenshotsShowIt) {
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it); no virtual display";
  const std::string data = FreshDataDir();
  // Kept in the build tree after the run, to look at: <build>/screenshots.
  const fs::path shots = fs::path(TOVRIN_PROGRAM).parent_path().parent_path() / "screenshots";
  std::error_code ec;
  for (const char* old : {"map.png", "level-start.png", "level.png", "level.cells", "victory.png", "toast.png", "loading.png"})
    fs::remove(shots / old, ec);
  const std::string asan = WindowAsanOptions();
  Program p({"--autoplay", "--level", "1", "--dt", "0.0166667", "--screenshot-dir", shots.string()}, data,
            {"xvfb-run", "-a", "-s", "-screen 0 540x960x24"},
            {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", asan}, std::chrono::seconds(150));
  const int code = p.Finish();
  ASSERT_EQ(code, 0) << p.out << p.err;
  EXPECT_NE(p.out.find("tovrin: playing in a window"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("level 1: won"), std::string::npos) << p.out;

  std::optional<Picture> pictures[6];
  const char* names[6] = {"map.png", "level.png", "victory.png", "level-start.png", "toast.png", "loading.png"};
  for (int i = 0; i < 6; ++i) {
    pictures[i] = engine::sdl::LoadPicture((shots / names[i]).string());
    ASSERT_TRUE(pictures[i]) << names[i];
    EXPECT_EQ(pictures[i]->width, 540) << names[i];
    EXPECT_EQ(pictures[i]->height, 960) << names[i];
  }
  const Picture& level = *pictures[1];

  // Each board bubble: its colour at its centre. Some may be under a flying bubble, an effect or
  // the tutorial's text.
  std::ifstream cells(shots / "level.cells");
  // The band's lower edge (4.05 units above the middle) and a bubble's radius below it.
  const int kHudBandBottom = level.height / 2 - static_cast<int>(std::lround(4.05 * 96)) + 20;
  int seen = 0, matching = 0;
  std::string misses;
  for (std::string line; std::getline(cells, line);) {
    std::istringstream in(line);
    int x = 0, y = 0;
    std::string sprite, tint;
    ASSERT_TRUE(in >> x >> y >> sprite >> tint) << line;
    engine::Color c;
    ASSERT_TRUE(engine::TryParseHtmlString("#" + tint, c)) << line;
    // A tall board's top rows stand above the window or behind the HUD's band.
    if (y < kHudBandBottom || y >= level.height || x < 0 || x >= level.width) continue;
    ++seen;
    const engine::Color32 want = Tinted(MiddleColour(sprite), c);
    if (Near(level.At(x, y), want, 12))
      ++matching;
    else
      misses += line + "\n";
  }
  ASSERT_GE(seen, 10) << "the board should hold bubbles after the first shot";
  EXPECT_GE(matching * 4, seen * 3) << matching << " of " << seen << " cells show their colour; misses:\n" << misses;

  // The moves counter (its box at 1.6, -4.6 units from the middle) shows the shots left in white.
  int counterText = 0;
  const int cx = level.width / 2 + static_cast<int>(std::lround(1.6 * 96)), cy = level.height / 2 + static_cast<int>(std::lround(4.6 * 96));
  for (int y = cy - 20; y <= cy + 20; ++y)
    for (int x = cx - 20; x <= cx + 20; ++x) counterText += Near(level.At(x, y), {255, 255, 255, 255}, 30);
  EXPECT_GT(counterText, 30) << "the counter shows no number";

  // The score under the star bar (4.42 units above the middle) reads otherwise once a shot has
  // popped bubbles: its text's pixels change.
  const Picture& start = *pictures[3];
  int changed = 0;
  const int sy = level.height / 2 - static_cast<int>(std::lround(4.42 * 96));
  for (int y = sy - 16; y <= sy + 16; ++y)
    for (int x = level.width / 2 - 120; x <= level.width / 2 + 120; ++x) changed += !Near(start.At(x, y), level.At(x, y), 40);
  EXPECT_GT(changed, 40) << "the score text shows no change after the first pops";

  // The victory panel: a 4 x 3 unit picture (96 pixels a unit) shows only once the level is won;
  // its texts and button cover part of it.
  const engine::Color32 panel = MiddleColour("Panel");
  EXPECT_GT(CountNear(*pictures[2], panel), 384 * 288 / 4);
  EXPECT_LT(CountNear(level, panel), 384 * 288 / 10);

  // Its title, score and stars: rows of text across the panel's middle (1, 0.4 and -0.1 units
  // above its centre), where the bare panel shows one colour.
  const Picture& victory = *pictures[2];
  auto marked = [&](float unitsUp) {
    const int cy = victory.height / 2 - static_cast<int>(std::lround(unitsUp * 96));
    int n = 0;
    for (int y = cy - 12; y <= cy + 12; ++y)
      for (int x = victory.width / 2 - 150; x <= victory.width / 2 + 150; ++x) n += !Near(victory.At(x, y), panel, 60);
    return n;
  };
  for (const float row : {1.0f, 0.4f, -0.1f}) EXPECT_GT(marked(row), 150) << "no text " << row << " units up";
  EXPECT_LT(marked(-0.42f), 100) << "the empty band between the texts and the button";

  // The first toast ("Ready Go!"): its bar across the window 2.4 units below the middle, with the
  // message's letters on it; the bar is gone before the first shot leaves.
  const Picture& toast = *pictures[4];
  const engine::Color32 band = MiddleColour("HudBand");
  const int ty = toast.height / 2 + static_cast<int>(std::lround(2.4 * 96));
  auto bandPixels = [&](const Picture& pic, int x0, int x1) {
    int n = 0;
    for (int y = ty - 40; y <= ty + 40; ++y)
      for (int x = x0; x <= x1; ++x) n += Near(pic.At(x, y), band, 12);
    return n;
  };
  EXPECT_GT(bandPixels(toast, 20, 100), 81 * 81 / 2) << "no toast bar left of the text";
  EXPECT_LT(bandPixels(start, 20, 100), 81 * 81 / 10) << "the toast is still up as the first shot leaves";
  int letters = 0;
  for (int y = ty - 14; y <= ty + 14; ++y)
    for (int x = toast.width / 2 - 80; x <= toast.width / 2 + 80; ++x) letters += Near(toast.At(x, y), {255, 255, 255, 255}, 40);
  EXPECT_GT(letters, 150) << "the toast shows no text";

  // Between the map and the level the loading screen's panel shows.
  EXPECT_GT(CountNear(*pictures[5], panel), 384 * 288 / 4) << "no loading screen";
}

}  // namespace
}  // namespace app::testing
