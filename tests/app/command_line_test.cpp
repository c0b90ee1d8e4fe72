// The program's command line, as a user types it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, BadCommandLineGetsOneLineNamingTheOptionAndExitCode2) {
  struct Case {
    std::vector<std::string> args;
    std::string names;  // what the error line must name
  };
  const std::vector<Case> cases = {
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
      {{"--dt"}, "--dt"},
      {{"--bogus"}, "--bogus"},
      {{"--frames", "5", "stray"}, "stray"},
      // What is quoted stays on one bounded line.
      {{"--bo\ngus\x1b[2J"}, "--bo?gus?[2J"},
      {{"--frames", std::string(100000, '7')}, "--frames"},
      {{std::string(100000, 'x')}, "xxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " '" + a + "'";
    SCOPED_TRACE("tovrin" + shown.substr(0, 100));
    const std::string dir = FreshDataDir();
    const Ran r = RunProgram(c.args, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_LT(r.err.size(), 300u);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir)) << "a refused command line touched the data folder";
  }
}

TEST(CommandLineTest, HelpListsEveryOptionWithItsDefault) {
  const Ran r = RunProgram({"--help"}, FreshDataDir());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* text : {"--frames", "300", "--dt", "real clock", "--help", "Exit codes"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << " in:\n" << r.out;
}

TEST(CommandLineTest, GoodCommandLinesRun) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames", "3", "--dt", "0.02"},
                                               std::vector<std::string>{"--frames=3", "--dt=0"}}) {
    const Ran r = RunProgram(args, FreshDataDir());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("tovrin: ran 3 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kShutDown), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace app::testing
