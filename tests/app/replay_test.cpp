// A recorded run replays to the same game: headless and in a window (a different screen size),
// the same outcome, score, shots and board. A damaged recording is refused before anything runs.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

TEST(Replay, ARecordedLevelReplaysToTheSameGameHeadlessAndInTheWindow) {
  const fs::path dir = FreshDataDir("files");
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::vector<std::string> extra;  // a cut run ends inside the level, with bubbles on the board
    const char* outcome;
  };
  const Case cases[] = {{"whole", {}, "level 12: won"}, {"cut", {"--frames", "600"}, "level 12: unfinished"}};
  const bool window = HasXvfbRun();
  if (!window) std::printf("xvfb-run is not installed: the window replays are skipped\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rec = (dir / (std::string(c.name) + ".rec")).string();
    const std::string recorded = (dir / (std::string(c.name) + "-recorded.txt")).string();
    std::vector<std::string> args = {"--headless", "--level", "12", "--record", rec, "--summary", recorded};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Ran r = RunProgram(args, FreshDataDir(std::string(c.name) + "-record"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string want = Bytes(recorded);
    ASSERT_EQ(want.rfind(c.outcome, 0), 0u) << want;
    EXPECT_NE(Bytes(rec).find(" down 0 "), std::string::npos) << "the player's presses are recorded";

    const std::string headless = (dir / (std::string(c.name) + "-headless.txt")).string();
    const Ran h = RunProgram({"--headless", "--replay", rec, "--summary", headless}, FreshDataDir(std::string(c.name) + "-headless"));
    ASSERT_EQ(h.code, 0) << h.out << h.err;
    EXPECT_EQ(Bytes(headless), want);
    // The replay takes no shots of its own: no automatic player's shot lines.
    EXPECT_EQ(h.out.find("  shot 1:"), std::string::npos) << h.out;

    if (!window) continue;
    const std::string shown = (dir / (std::string(c.name) + "-window.txt")).string();
    Program w({"--replay", rec, "--dt", "0.016666666666666666", "--summary", shown},
              FreshDataDir(std::string(c.name) + "-window"), {"xvfb-run", "-a", "-s", "-screen 0 540x960x24"},
              {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()},
              std::chrono::seconds(150));
    ASSERT_EQ(w.Finish(), 0) << w.out << w.err;
    EXPECT_NE(w.out.find("tovrin: playing in a window"), std::string::npos) << w.out;
    EXPECT_EQ(Bytes(shown), want);
  }
}

// The automatic player in the window aims and taps through the window's event queue, as a mouse
// does; what the game took is recorded, and the headless replay of it ends in the same game.
TEST(Replay, AWindowRunOfTheMouseReplaysHeadlessToTheSameGame) {
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it); no virtual display";
  const fs::path dir = FreshDataDir("files");
  fs::create_directories(dir);
  const std::string rec = (dir / "window.rec").string(), recorded = (dir / "window.txt").string();
  Program w({"--autoplay", "--level", "2", "--dt", "0.016666666666666666", "--record", rec, "--summary", recorded},
            FreshDataDir("window"), {"xvfb-run", "-a", "-s", "-screen 0 540x960x24"},
            {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()}, std::chrono::seconds(150));
  ASSERT_EQ(w.Finish(), 0) << w.out << w.err;
  EXPECT_NE(w.out.find("tovrin: playing in a window"), std::string::npos) << w.out;
  const std::string want = Bytes(recorded);
  ASSERT_EQ(want.rfind("level 2: won", 0), 0u) << want;
  EXPECT_NE(Bytes(rec).find(" down 0 "), std::string::npos) << "the mouse's presses are recorded";

  const std::string headless = (dir / "headless.txt").string();
  const Ran h = RunProgram({"--headless", "--replay", rec, "--summary", headless}, FreshDataDir("headless"));
  ASSERT_EQ(h.code, 0) << h.out << h.err;
  EXPECT_EQ(Bytes(headless), want);
}

// A person at the window: real mouse events from the X server (xdotool) pick level 1 on the map,
// press Play and shoot twice. The program records what the game took; the
// headless replay of that recording, with no automatic player at all, ends in the same game.
TEST(Replay, APersonsMouseRecordingReplaysHeadlessToTheSameGame) {
  if (!HasXvfbRun() || !HasCommand("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const fs::path dir = FreshDataDir("files");
  fs::create_directories(dir);
  const std::string rec = (dir / "person.rec").string(), recorded = (dir / "person.txt").string();
  // --verbose: the test follows the game by its log lines.
  Program w({"--record", rec, "--summary", recorded, "--verbose"}, FreshDataDir("person"),
            PersonDisplay(),
            {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()}, std::chrono::seconds(200));
  PersonSession person;
  ASSERT_TRUE(OpenPersonSession(w, person)) << w.out << w.err;
  const auto mouse = [&person](const std::string& actions) { return person.Mouse(actions); };
  const long pid = person.pid;
  using std::chrono::seconds;
  ASSERT_TRUE(w.WaitForLog("\"Map\" is loaded", 1, seconds(60))) << w.err;
  // Level 1's button on the map, and a moment later the dialog's Play button; again if the
  // dialog was not up yet.
  for (int tries = 0; tries < 5 && !w.WaitForLog("ShowGameScene", 1, seconds(3)); ++tries)
    ASSERT_TRUE(mouse("mousemove 68 785 click 1 sleep 0.7 mousemove 356 557 click 1"));
  ASSERT_TRUE(w.WaitForLog("ShowGameScene", 1, seconds(1))) << w.err;
  // A press above the launcher, a drag and the release; the first may come before the game takes
  // shots (or dismiss a hint), so each is repeated until its throw is heard.
  for (int shot = 1; shot <= 2; ++shot) {
    bool thrown = false;
    for (int tries = 0; tries < 10 && !thrown; ++tries) {
      ASSERT_TRUE(mouse("mousemove 270 420 mousedown 1 mousemove " + std::to_string(230 + 20 * shot) +
                        " 400 mouseup 1"));
      thrown = w.WaitForLog("Sfx-Throw", shot, seconds(2));
    }
    ASSERT_TRUE(thrown) << "shot " << shot << w.err.substr(0, 2000);
  }
  // The person closes the program: a quit signal ends it as 128 + the signal, saved and recorded.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_EQ(w.Finish(), 128 + SIGTERM) << w.out << w.err;
  const std::string want = Bytes(recorded);
  ASSERT_EQ(want.rfind("level 1: ", 0), 0u) << want;
  const std::string recording = Bytes(rec);
  EXPECT_NE(recording.find("player pointer"), std::string::npos) << "no automatic player: " << recording.substr(0, 300);

  const std::string headless = (dir / "headless.txt").string();
  const Ran h = RunProgram({"--headless", "--replay", rec, "--summary", headless}, FreshDataDir("headless"));
  ASSERT_EQ(h.code, 0) << h.out << h.err;
  EXPECT_EQ(Bytes(headless), want);
}

TEST(Replay, ADamagedRecordingIsRefusedWithOneBoundedLine) {
  const fs::path dir = FreshDataDir("files");
  fs::create_directories(dir);
  const std::string head = "tovrin-input 1\nseed 1\nlevels 1 1\ndt 0.016666666666666666\nplayer auto\nframes 100\n";
  const std::string good = head + "events 2\n5 down 0 0.5 0.25\n7 up 0 0.5 0.25\nend\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", "the file is empty"},
      {"not a recording", "hello\n", "not an input recording"},
      {"cut short", good.substr(0, good.size() - 4), "cut short"},
      {"cut mid-line", good.substr(0, good.size() - 10), "no line end"},
      {"header missing", "tovrin-input 1\nseed 1\n", "\"levels\""},
      {"seed too large", "tovrin-input 1\nseed 4294967296\n", "seed"},
      {"frame zero", head + "events 1\n0 down 0 0.5 0.5\nend\n", "frame"},
      {"frame past the run", head + "events 1\n101 down 0 0.5 0.5\nend\n", "frame"},
      {"frames out of order", head + "events 2\n7 down 0 0.5 0.5\n5 up 0 0.5 0.5\nend\n", "earlier"},
      {"bad button", head + "events 1\n5 down 7 0.5 0.5\nend\n", "button"},
      {"not a number", head + "events 1\n5 move nan 0.5\nend\n", "position"},
      {"far off screen", head + "events 1\n5 move 1e300 0.5\nend\n", "position"},
      {"unknown kind", head + "events 1\n5 jump 0.5 0.5\nend\n", "kind"},
      {"fewer events", head + "events 3\n5 down 0 0.5 0.5\nend\n", "only 1 of the 3"},
      {"more events", head + "events 0\n5 down 0 0.5 0.5\nend\n", "more events"},
      {"huge count", head + "events 99999999999\nend\n", "count"},
      {"after the end", good + "5 up 0 0.5 0.5\n", "after"},
      {"binary", std::string("tovrin-input 1\nseed \x01\xff\x7f\n", 24), "seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "damaged.rec";
    WriteAll(file, c.text);
    const Ran r = RunProgram({"--headless", "--replay", file.string()}, FreshDataDir("run"));
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_LT(r.err.size(), 400u) << r.err;
    EXPECT_EQ(r.err.rfind("tovrin: --replay ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(kOpened), std::string::npos) << "refused before the start";
  }
  // A missing file, and the good one for contrast.
  const Ran missing = RunProgram({"--headless", "--replay", (dir / "none.rec").string()}, FreshDataDir("run"));
  EXPECT_EQ(missing.code, 2) << missing.err;
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
  WriteAll(dir / "good.rec", good);
  const Ran ok = RunProgram({"--headless", "--replay", (dir / "good.rec").string()}, FreshDataDir("run"));
  EXPECT_EQ(ok.code, 0) << ok.err;
}

}  // namespace
}  // namespace app::testing
