// The program's command line, as a user types it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program once per row, in a child process, and holds all rows to one contract: exit code
// 2, a single short line on stderr naming the culprit, nothing on stdout and no data folder made.
TEST(CommandLineTest, BadCommandLineGetsOneLineNamingTheOptionAndExitCode2) {
  struct Case {
    std::vector<std::string> args;
    std::string names;  // what the error line must name
  };
  // Many rows sit just outside a limit: 4294967296 is 2^32, one more than a 32-bit unsigned seed
  // can hold. Where two options conflict, the expected text can be a shared prefix: "--re" accepts
  // a message naming either --replay or --record. In the row with a newline and an escape
  // character, both must come out as "?", so that quoted input can neither break the line nor
  // control the terminal.
  std::vector<Case> cases = {
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames", ""}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--frames", "12abc"}, "--frames"},
      {{"--frames"}, "--frames"},
      {{"--dt", "abc"}, "--dt"},
      {{"--dt", ""}, "--dt"},
      {{"--dt", "-1"}, "--dt"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt", "inf"}, "--dt"},
      {{"--dt", "1e300"}, "--dt"},
      {{"--dt", "0"}, "--dt"},  // a headless run would never end
      {{"--dt", "-0"}, "--dt"},
      {{"--dt"}, "--dt"},
      {{"--bogus"}, "--bogus"},
      {{"--level", "0"}, "--level"},
      {{"--level", "561"}, "--level"},
      {{"--level", "two"}, "--level"},
      {{"--levels", "5-3"}, "--levels"},
      {{"--levels", "1-561"}, "--levels"},
      {{"--levels", "7"}, "--levels"},
      {{"--levels", "1-2-3"}, "--levels"},
      {{"--level", "3", "--levels", "1-2"}, "--level"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--data", ""}, "--data"},
      {{"--screenshot-dir", ""}, "--screenshot-dir"},
      {{"--autoplay", "--headless"}, "--autoplay"},
      {{"--record", ""}, "--record"},
      {{"--summary", ""}, "--summary"},
      {{"--settings", ""}, "--settings"},
      {{"--settings", "/nonexistent/deploy.json"}, "cannot be read"},
      {{"--replay", "r.rec", "--record", "s.rec"}, "--re"},
      {{"--replay", "r.rec", "--level", "2"}, "--level"},
      {{"--replay", "r.rec", "--seed", "2"}, "--seed"},
      {{"--frames", "5", "stray"}, "stray"},
      // What is quoted stays on one bounded line.
      {{"--bo\ngus\x1b[2J"}, "--bo?gus?[2J"},
      {{"--frames", std::string(100000, '7')}, "--frames"},
      {{std::string(100000, 'x')}, "xxxxxxxxxx"},
  };
  // A settings file that is not a JSON object is refused like any bad argument.
  const fs::path settings = fs::temp_directory_path() / ("tovrin-settings-" + std::to_string(::getpid()) + ".json");
  {
    // The object breaks off after its key, so parsing must fail. The temporary stream closes with
    // this statement, before any run reads the file.
    std::ofstream(settings) << R"({"http.timeout": )";
  }
  // Added separately because the path holds the process id and is known only at run time.
  cases.push_back({{"--settings", settings.string()}, "not JSON"});
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " '" + a + "'";
    // Two rows carry arguments of 100,000 characters, so the trace is cut to 100.
    SCOPED_TRACE("tovrin" + shown.substr(0, 100));
    // `FreshDataDir` deletes the folder and returns its path without creating it, so if it exists
    // after the run, the program made it.
    const std::string dir = FreshDataDir();
    const Ran r = RunProgram(c.args, dir);
    EXPECT_EQ(r.code, 2);
    // `Lines` counts newline characters, so 1 also requires the message to end its line.
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // This bound matters for the oversized arguments: quoting one in full would exceed it many
    // times over.
    EXPECT_LT(r.err.size(), 300u);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir)) << "a refused command line touched the data folder";
  }
  // The checks in the loop are non-fatal, so the file is removed even when a row fails.
  fs::remove(settings);
}

TEST(CommandLineTest, HelpListsEveryOptionWithItsDefault) {
  const Ran r = RunProgram({"--help"}, FreshDataDir());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  // Only the presence of each text is checked, so the help can be reordered or reworded around
  // them.
  for (const char* text : {"--level", "--levels", "A-B", "--seed", "--data", "--frames", "no limit", "--dt", "1/60",
                           "--help", "--settings", "Exit codes", "map.png", "level-start.png", "level.png", "victory.png"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << " in:\n" << r.out;
}

TEST(CommandLineTest, GoodCommandLinesRun) {
  // Covers both spellings, value as the next argument and value after "=". The vector type is
  // written out because a range-for cannot deduce it from nested braces.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames", "3", "--dt", "0.02"},
                                               std::vector<std::string>{"--frames=3", "--dt=1"}}) {
    // Both passes get the same path, as it is built from the test's name, and the call wipes what
    // the first pass left.
    const Ran r = RunProgram(args, FreshDataDir());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("tovrin: ran 3 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kShutDown), std::string::npos) << r.out;
  }
}

// The run command plays: a level to its end with one line per shot, the progress saved, and the
// next run going on from there.
TEST(CommandLineTest, ARunPlaysTheFirstLevelNotYetWonAndTheNextRunGoesOn) {
  // Called once and shared by both runs; a second call would delete the progress that the next run
  // must pick up.
  const std::string dir = FreshDataDir();
  const Ran first = RunProgram({}, dir);
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("level 1: selected on the map"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("  shot 1: angle "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("level 1: won in "), std::string::npos) << first.out;
  EXPECT_TRUE(fs::exists(fs::path(dir) / "Tovrin" / "progress.save"));

  // No level is named, so the choice of level 2 can only come from the saved win; the seed does
  // not select a level.
  const Ran second = RunProgram({"--seed", "7"}, dir);
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.out.find("level 2: selected on the map"), std::string::npos) << second.out;
}

// Run from any folder, without the assets variable the test runner sets, the program finds the
// levels, art and sounds of its build.
TEST(CommandLineTest, TheProgramFindsItsAssetsFromAnyFolder) {
  const fs::path was = fs::current_path();
  const fs::path elsewhere = FreshDataDir("elsewhere");
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);
  // `Program` is used directly because `RunProgram` takes no environment. The entry replaces the
  // inherited variable with an empty one.
  Program p({"--level", "1"}, FreshDataDir(), {}, {"TOVRIN_ASSETS_DIR="});
  // A child takes its working directory when it is spawned, so the test can go back at once
  // without moving the running program.
  fs::current_path(was);
  EXPECT_EQ(p.Finish(), 0) << p.err;
  EXPECT_NE(p.out.find("level 1: won in "), std::string::npos) << p.out;
  EXPECT_EQ(p.out.find(":Missing"), std::string::npos) << p.out.substr(0, 400);
}

TEST(CommandLineTest, ARangePrintsATableAndAChosenLevelIsPlayedWhateverTheProgress) {
  const std::string dir = FreshDataDir();
  const Ran range = RunProgram({"--levels", "1-2"}, dir);
  EXPECT_EQ(range.code, 0) << range.err;
  EXPECT_NE(range.out.find("level  won  shots  score  stars"), std::string::npos) << range.out;
  EXPECT_NE(range.out.find("2 of 2 levels won"), std::string::npos) << range.out;
  // Lines per shot belong to single-level runs, so finding one here would mean the range printed
  // both forms.
  EXPECT_EQ(range.out.find("  shot 1:"), std::string::npos) << "a range reports by table";

  // Level 2 was just won in this same folder, so playing it again shows that naming a level
  // overrides the usual choice of the first one not yet won.
  const Ran chosen = RunProgram({"--level", "2"}, dir);
  EXPECT_NE(chosen.out.find("level 2: won in "), std::string::npos) << chosen.out;
}

// A damaged progress file is reported and play goes on from the last good copy.
TEST(CommandLineTest, ADamagedProgressFileIsReportedAndTheLastGoodStateIsUsed) {
  const std::string dir = FreshDataDir();
  // This run wins level 1 and leaves the progress that the damaged file must not cost the player.
  ASSERT_EQ(RunProgram({}, dir).code, 0);
  const fs::path file = fs::path(dir) / "Tovrin" / "progress.save";
  ASSERT_TRUE(fs::exists(file));
  {
    // Mode "w" empties the file first, so nothing of the good save remains in it.
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The replacement is still well-formed JSON, so a parser alone would accept it.
    std::fputs("{\"WARNING!!\": 1, \"Hash\": \"00\", \"Content\": \"{}\"}", f);
    // Closing flushes the text to disk before the next run reads it.
    std::fclose(f);
  }
  const Ran r = RunProgram({}, dir);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("progress"), std::string::npos) << r.err;
  // Had the progress been lost, the run would have started again at level 1.
  EXPECT_NE(r.out.find("level 2: selected on the map"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace app::testing
