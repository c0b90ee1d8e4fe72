// The terminal stays quiet: a headless game's log lines go to the log file in the data folder,
// the terminal shows only warnings and worse unless --verbose asks for everything, and a range
// shows its progress and table without the per-level summary.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

TEST(LogFile, TheGamesLogGoesToTheDataFolderAndTheTerminalShowsOnlyWarnings) {
  const std::string dir = FreshDataDir();
  const Ran quiet = RunProgram({"--level", "1"}, dir);
  ASSERT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("[log] "), std::string::npos) << quiet.err.substr(0, 600);
  const fs::path log = fs::path(dir) / "tovrin.log";
  const std::string first = Bytes(log);
  EXPECT_NE(first.find("[log] Sfx-Throw"), std::string::npos) << first.substr(0, 600);
  EXPECT_NE(quiet.out.find("level 1: won in "), std::string::npos) << quiet.out;

  const Ran loud = RunProgram({"--level", "1", "--verbose"}, dir);
  ASSERT_EQ(loud.code, 0) << loud.err;
  EXPECT_NE(loud.err.find("[log] Sfx-Throw"), std::string::npos);
  EXPECT_EQ(Bytes(fs::path(dir) / "tovrin.log.1"), first) << "the run before is kept beside the log";
  EXPECT_NE(Bytes(log).find("[log] Sfx-Throw"), std::string::npos);
}

TEST(LogFile, ARangeShowsItsTableAndNoSummaryLines) {
  const std::string dir = FreshDataDir();
  const Ran r = RunProgram({"--levels", "1-2"}, dir);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("2 of 2 levels won"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("tovrin: summary"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("tovrin: "), std::string::npos) << "status lines belong in the log:\n" << r.out;
  EXPECT_EQ(r.err.find("[log] "), std::string::npos) << r.err.substr(0, 600);
  const std::string log = Bytes(fs::path(dir) / "tovrin.log");
  EXPECT_NE(log.find("tovrin: summary"), std::string::npos);
  EXPECT_NE(log.find("tovrin: opened scene 0"), std::string::npos);
}

}  // namespace
}  // namespace app::testing
