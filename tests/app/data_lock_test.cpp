// One program instance per data folder.
#include "app/data_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderLockTest, OneHolderPerFolderUntilReleased) {
  const std::string dir = FreshDataDir() + "/nested";  // made when missing
  DataFolderLock first, second, other;
  std::string why;
  ASSERT_TRUE(first.Acquire(dir, &why)) << why;
  EXPECT_TRUE(fs::is_directory(dir));

  EXPECT_FALSE(second.Acquire(dir, &why));
  EXPECT_FALSE(second.held());
  EXPECT_NE(why.find(dir), std::string::npos) << why;
  EXPECT_NE(why.find("in use"), std::string::npos) << why;

  EXPECT_TRUE(other.Acquire(FreshDataDir("other"), &why)) << why;

  first.Release();
  EXPECT_TRUE(second.Acquire(dir, &why)) << why;
}

TEST(DataFolderLockTest, FolderThatCannotBeMadeIsReported) {
  const std::string base = FreshDataDir();
  fs::create_directories(base);
  std::ofstream(base + "/file") << "x";
  DataFolderLock lock;
  std::string why;
  EXPECT_FALSE(lock.Acquire(base + "/file/data", &why));
  EXPECT_FALSE(lock.held());
  EXPECT_NE(why.find(base + "/file/data"), std::string::npos) << why;
}

// The program takes the lock before it touches the folder.
TEST(DataFolderLockTest, SecondInstanceOnOneDataFolderIsRefused) {
  const std::string dir = FreshDataDir();
  Program first({"--levels", "1-560", "--verbose"}, dir);  // still running while the others start
  ASSERT_TRUE(first.WaitForOutput(kOpened)) << first.err;

  const Ran second = RunProgram({"--frames", "1", "--dt", "0.02"}, dir);
  EXPECT_NE(second.code, 0);
  EXPECT_EQ(Lines(second.err), 1u) << second.err;
  EXPECT_NE(second.err.find(dir), std::string::npos) << second.err;
  EXPECT_EQ(second.out.find(kOpened), std::string::npos) << "the second instance opened a scene";

  // Another folder is not locked by the first instance.
  const Ran elsewhere = RunProgram({"--frames", "1", "--dt", "0.02"}, FreshDataDir("other"));
  EXPECT_EQ(elsewhere.code, 0) << elsewhere.err;

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Finish(), 143) << first.err;

  // The lock ends with its holder.
  const Ran third = RunProgram({"--frames", "1", "--dt", "0.02"}, dir);
  EXPECT_EQ(third.code, 0) << third.err;
}


}  // namespace
}  // namespace app::testing
