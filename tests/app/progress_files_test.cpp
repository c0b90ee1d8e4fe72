// The progress files and the folders as a player or a packager meets them: what stands in the
// progress file's place, a folder the program cannot write, assets that are not there, and
// input files that are not regular files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the program to its end with extra variables, and for root without its power to write
// where the permissions say no.
Ran RunAs(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& env = {}) {
  std::vector<std::string> launcher;
  if (::geteuid() == 0) launcher = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
  Program p(args, dir, launcher, env);
  const int code = p.Finish();
  return {code, p.out, p.err};
}

// A data folder where level 1 is won (progress and last good copy in place).
fs::path PlayedFolder(const std::string& dir) {
  const Ran first = RunProgram({"--level", "1"}, dir);
  EXPECT_EQ(first.code, 0) << first.err;
  return fs::path(dir) / "Tovrin";
}

// What stands in the progress file's place is reported, moved aside as it is, the game goes on
// from the last good copy, and this run and the next save.
TEST(ProgressFilesTest, WhatCannotBeUsedIsSetAsideAsItIsAndTheNextRunsSave) {
  struct Case {
    const char* what;
    const char* report;
  };
  for (const Case& c : {Case{"over the size limit", "over the size limit"}, Case{"invalid UTF-8", "damaged or edited"},
                        Case{"a folder", "not a regular file"}, Case{"a link to a file outside", "not a regular file"}}) {
    SCOPED_TRACE(c.what);
    const std::string dir = FreshDataDir(c.what);
    const fs::path folder = PlayedFolder(dir);
    const fs::path file = folder / "progress.save";
    const std::string what = c.what;
    const fs::path outside = fs::path(dir) / "outside.txt";
    const std::vector<std::string> env;
    std::string placed;
    fs::remove(file);
    const std::uintmax_t oversize = (64u << 20) + 1;  // one byte over the default limit
    if (what == "over the size limit") {
      PutBytes(file, Bytes(folder / "progress_last_good.save"));
      fs::resize_file(file, oversize);
    } else if (what == "invalid UTF-8") {
      placed = "{\"Hash\": \"" + std::string(1500, '\xff') + "\"}";
    }
    if (!placed.empty()) PutBytes(file, placed);
    if (what == "a folder") fs::create_directory(file);
    if (what == "a link to a file outside") {
      PutBytes(outside, "root:x:0:0:a line of a system file");
      fs::create_symlink(outside, file);
    }
    Program p({}, dir, {}, env);
    EXPECT_EQ(p.Finish(), 0) << p.err;
    EXPECT_NE(p.err.find(c.report), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("kept aside as Tovrin/progress.bad.save"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("a line of a system file"), std::string::npos) << p.err;
    EXPECT_NE(p.out.find("level 2: won in "), std::string::npos) << "from the last good copy:\n" << p.out;
    const fs::path aside = folder / "progress.bad.save";
    if (!placed.empty()) {
      EXPECT_TRUE(Bytes(aside) == placed) << Bytes(aside).size() << " bytes set aside of " << placed.size();
    } else if (what == "over the size limit") {
      EXPECT_EQ(fs::file_size(aside), oversize);
    } else if (what == "a folder") {
      EXPECT_TRUE(fs::is_directory(aside));
    } else {
      EXPECT_TRUE(fs::is_symlink(aside));
    }

    Program next({}, dir, {}, env);
    EXPECT_EQ(next.Finish(), 0) << next.err;
    EXPECT_NE(next.out.find("level 3: selected on the map"), std::string::npos) << next.out;
  }
}

// A data folder whose files can be written but not replaced: every failed save is reported
// when it happens and the run ends with 3; nothing already saved is lost.
TEST(ProgressFilesTest, AReadOnlyDataFolderEndsTheRunWithAnExitCodeAndAReport) {
  const std::string dir = FreshDataDir();
  const fs::path folder = PlayedFolder(dir);
  const std::string saved = Bytes(folder / "progress.save");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const Ran r = RunAs({"--level", "2"}, dir);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.out.find("level 2: won in "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("ProgressSave:Save:Tovrin/progress.save:the progress could not be saved"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("save(s) of the progress failed"), std::string::npos) << r.err;
  EXPECT_EQ(Bytes(folder / "progress.save"), saved);
}

// Without a level file the program refuses to start, naming the folder, and writes nothing.
TEST(ProgressFilesTest, AnAssetsFolderWithoutLevelsIsRefusedBeforeAnythingIsWritten) {
  const fs::path empty = FreshDataDir("empty-assets");
  fs::create_directories(empty);
  for (const std::string& assets : {empty.string(), (empty / "missing").string()}) {
    SCOPED_TRACE(assets);
    const std::string dir = FreshDataDir();
    Program p({"--levels", "1-3"}, dir, {}, {"TOVRIN_ASSETS_DIR=" + assets});
    EXPECT_EQ(p.Finish(), 1);
    EXPECT_EQ(Lines(p.err), 1u) << p.err;
    EXPECT_NE(p.err.find(assets.substr(assets.size() - 20)), std::string::npos) << p.err;
    EXPECT_EQ(p.out, "");
    EXPECT_FALSE(fs::exists(dir)) << "the data folder was touched";
  }
}

// A recording that is a pipe is refused at once instead of waiting for a writer.
TEST(ProgressFilesTest, AReplayOfAPipeIsRefused) {
  const fs::path dir = FreshDataDir();
  fs::create_directories(dir);
  const fs::path fifo = dir / "recording.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Program p({"--replay", fifo.string()}, (dir / "data").string(), {}, {}, std::chrono::seconds(20));
  EXPECT_EQ(p.Finish(), 2);
  EXPECT_EQ(Lines(p.err), 1u) << p.err;
  EXPECT_NE(p.err.find("not a regular file"), std::string::npos) << p.err;
}

}  // namespace
}  // namespace app::testing
