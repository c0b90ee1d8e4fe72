#include "engine/platform/storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace engine {
namespace {
namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Application::persistentDataPath() + "/storage-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    FileIO::DeleteDirectory(dir_);
    ASSERT_TRUE(FileIO::CreateDirectory(dir_));
  }
  void TearDown() override { FileIO::DeleteDirectory(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  std::string dir_;
};

// Sets or unsets an environment variable for one scope.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvScope() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PersistentDataPath, EnvironmentOrder) {
  struct Case {
    const char* data;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/d", "/x", "/h", "/d"},
      {nullptr, "/x", "/h", "/x/tovrin"},
      {"", "/x", "/h", "/x/tovrin"},
      {nullptr, nullptr, "/h", "/h/.local/share/tovrin"},
      {nullptr, "", "/h", "/h/.local/share/tovrin"},
      {nullptr, nullptr, nullptr, "tovrin"},
  };
  for (const auto& c : cases) {
    EnvScope d("TOVRIN_DATA_DIR", c.data), x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(Application::persistentDataPath(), c.expected);
  }
}

TEST(PersistentDataPath, OverrideAndBack) {
  const std::string fromEnv = Application::persistentDataPath();
  Application::SetPersistentDataPath("/somewhere/else");
  EXPECT_EQ(Application::persistentDataPath(), "/somewhere/else");
  Application::SetPersistentDataPath("");
  EXPECT_EQ(Application::persistentDataPath(), fromEnv);
}

TEST_F(StorageTest, TextRoundTripAndReplace) {
  const auto p = Path("a.txt");
  ASSERT_TRUE(FileIO::WriteAllText(p, "first"));
  ASSERT_TRUE(FileIO::WriteAllText(p, "h\xC3\xA9llo"));
  auto r = FileIO::ReadAllText(p);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(*r.value, "h\xC3\xA9llo");
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.txt"});  // no temporary left behind
}

TEST_F(StorageTest, EmptyTextMakesEmptyFile) {
  ASSERT_TRUE(FileIO::WriteAllText(Path("e"), ""));
  EXPECT_TRUE(FileIO::Exists(Path("e")));
  EXPECT_EQ(*FileIO::ReadAllText(Path("e")).value, "");
}

TEST_F(StorageTest, ByteOrderMarkIsSkippedOnReadAndNeverWritten) {
  const std::vector<std::uint8_t> withBom{0xEF, 0xBB, 0xBF, 'h', 'i'};
  ASSERT_TRUE(FileIO::WriteAllBytes(Path("bom"), withBom));
  EXPECT_EQ(*FileIO::ReadAllText(Path("bom")).value, "hi");
  EXPECT_EQ(*FileIO::ReadAllBytes(Path("bom")).value, withBom);  // bytes are untouched

  ASSERT_TRUE(FileIO::WriteAllText(Path("plain"), "hi"));
  EXPECT_EQ(FileIO::ReadAllBytes(Path("plain")).value->size(), 2u);

  // Only a leading mark is removed.
  ASSERT_TRUE(FileIO::WriteAllText(Path("mid"), "a\xEF\xBB\xBF"));
  EXPECT_EQ(*FileIO::ReadAllText(Path("mid")).value, "a\xEF\xBB\xBF");
}

TEST_F(StorageTest, BytesRoundTripWithZeros) {
  const std::vector<std::uint8_t> data{0, 1, 0, 255, 0};
  ASSERT_TRUE(FileIO::WriteAllBytes(Path("b.bin"), data));
  EXPECT_EQ(*FileIO::ReadAllBytes(Path("b.bin")).value, data);
}

TEST_F(StorageTest, MissingFileReadsFailWithText) {
  auto t = FileIO::ReadAllText(Path("missing"));
  EXPECT_FALSE(t);
  EXPECT_NE(t.error.find("missing"), std::string::npos);
  EXPECT_FALSE(FileIO::ReadAllBytes(Path("missing")));
  EXPECT_FALSE(FileIO::ReadAllText(dir_));  // a folder is no file
}

// Only regular files are read: a pipe would block the read forever, a device never ends.
TEST_F(StorageTest, ReadsRefuseEverythingButRegularFiles) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Path("zero"));
  fs::create_symlink(Path("real"), Path("link"));
  ASSERT_TRUE(FileIO::WriteAllText(Path("real"), "linked"));
  for (const char* name : {"pipe", "zero"}) {
    const auto text = FileIO::ReadAllText(Path(name));
    EXPECT_FALSE(text) << name;
    EXPECT_NE(text.error.find("not a regular file"), std::string::npos) << text.error;
    EXPECT_FALSE(FileIO::ReadAllBytes(Path(name))) << name;
  }
  // A link to a regular file reads as that file.
  EXPECT_EQ(FileIO::ReadAllText(Path("link")).value, "linked");
}

TEST_F(StorageTest, ReadsRefuseFilesOverTheSizeLimit) {
  EXPECT_EQ(FileIO::MaxReadBytes(), 64u * 1024 * 1024);
  ASSERT_TRUE(FileIO::WriteAllText(Path("ten"), "0123456789"));
  struct Case {
    const char* env;
    std::uint64_t set;
    bool reads;
  } cases[] = {
      {nullptr, 10, true}, {nullptr, 9, false}, {"9", 0, false}, {"10", 0, true},
      {"9", 10, true},  // the set value comes first
      {"junk", 0, true}, {"0", 0, true},  // not a positive number: the default
  };
  for (const Case& c : cases) {
    EnvScope env("TOVRIN_MAX_FILE_BYTES", c.env);
    FileIO::SetMaxReadBytes(c.set);
    const auto text = FileIO::ReadAllText(Path("ten"));
    const auto bytes = FileIO::ReadAllBytes(Path("ten"));
    EXPECT_EQ(text.ok(), c.reads) << (c.env ? c.env : "-") << " " << c.set;
    EXPECT_EQ(bytes.ok(), c.reads) << (c.env ? c.env : "-") << " " << c.set;
    if (!c.reads) {
      EXPECT_NE(text.error.find("over the size limit of 9 bytes"), std::string::npos) << text.error;
    }
  }
  FileIO::SetMaxReadBytes(0);
}

TEST_F(StorageTest, WriteIntoMissingFolderFails) {
  auto r = FileIO::WriteAllText(Path("no/such/file"), "x");
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(FileIO::DirectoryExists(Path("no")));
}

TEST_F(StorageTest, WriteOverFolderFailsAndLeavesNoTemporary) {
  ASSERT_TRUE(FileIO::CreateDirectory(Path("sub")));
  EXPECT_FALSE(FileIO::WriteAllText(Path("sub"), "x"));
  EXPECT_TRUE(FileIO::DirectoryExists(Path("sub")));
  EXPECT_EQ(Listing(), std::vector<std::string>{"sub"});
}

TEST_F(StorageTest, FailedWriteKeepsOldContent) {
  const auto p = Path("keep.txt");
  ASSERT_TRUE(FileIO::WriteAllText(p, "old"));
  // A file-size limit makes the write fail halfway, like a full disk.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileResult r = FileIO::WriteAllText(p, std::string(64 * 1024, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(*FileIO::ReadAllText(p).value, "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"keep.txt"});
}

TEST_F(StorageTest, ReaderSeesOldOrNewContentNeverAMix) {
  const auto p = Path("swap.txt");
  constexpr std::size_t kSize = 256 * 1024;
  const std::string a(kSize, 'A'), b(kSize, 'B');
  ASSERT_TRUE(FileIO::WriteAllText(p, a));
  std::atomic<bool> done{false};
  std::atomic<int> writeFailures{0};
  std::thread writer([&] {
    for (int i = 0; i < 40; ++i)
      if (!FileIO::WriteAllText(p, i % 2 ? a : b)) ++writeFailures;
    done = true;
  });
  int reads = 0, bad = 0;
  while (!done || reads == 0) {
    auto r = FileIO::ReadAllText(p);
    ++reads;
    if (!r || (*r.value != a && *r.value != b)) ++bad;
  }
  writer.join();
  EXPECT_EQ(writeFailures, 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
}

TEST_F(StorageTest, CreateDirectoryWithParentsAndOverFile) {
  EXPECT_TRUE(FileIO::CreateDirectory(Path("x/y/z")));
  EXPECT_TRUE(FileIO::DirectoryExists(Path("x/y/z")));
  EXPECT_TRUE(FileIO::CreateDirectory(Path("x/y/z")));  // existing is fine
  ASSERT_TRUE(FileIO::WriteAllText(Path("f"), "x"));
  auto r = FileIO::CreateDirectory(Path("f"));
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(FileIO::CreateDirectory(""));
}

TEST_F(StorageTest, ExistsTellsFilesFromFolders) {
  ASSERT_TRUE(FileIO::WriteAllText(Path("f"), "x"));
  EXPECT_TRUE(FileIO::Exists(Path("f")));
  EXPECT_FALSE(FileIO::DirectoryExists(Path("f")));
  EXPECT_FALSE(FileIO::Exists(dir_));
  EXPECT_TRUE(FileIO::DirectoryExists(dir_));
  EXPECT_FALSE(FileIO::Exists(Path("none")));
  EXPECT_FALSE(FileIO::Exists(""));
}

TEST_F(StorageTest, DeleteFileAndFolder) {
  ASSERT_TRUE(FileIO::WriteAllText(Path("f"), "x"));
  ASSERT_TRUE(FileIO::CreateDirectory(Path("d/e")));
  ASSERT_TRUE(FileIO::WriteAllText(Path("d/e/g"), "x"));

  EXPECT_FALSE(FileIO::Delete(Path("d")));  // a folder is not a file
  EXPECT_TRUE(FileIO::DirectoryExists(Path("d")));
  EXPECT_FALSE(FileIO::DeleteDirectory(Path("f")));  // and a file not a folder
  EXPECT_TRUE(FileIO::Exists(Path("f")));

  EXPECT_TRUE(FileIO::Delete(Path("f")));
  EXPECT_FALSE(FileIO::Exists(Path("f")));
  EXPECT_TRUE(FileIO::Delete(Path("f")));  // already gone
  EXPECT_TRUE(FileIO::DeleteDirectory(Path("d")));
  EXPECT_FALSE(FileIO::DirectoryExists(Path("d")));
  EXPECT_TRUE(FileIO::DeleteDirectory(Path("d")));
  EXPECT_FALSE(FileIO::DeleteDirectory("/"));
  EXPECT_FALSE(FileIO::DeleteDirectory(""));
}

TEST(ReportText, QuotesABoundedEscapedStart) {
  const std::string x120(120, 'x');
  struct Case {
    std::string input;
    bool quoted;
    std::string shown;
  } cases[] = {
      {"plain", true, "\"plain\""},
      {"plain", false, "plain"},
      {"", true, "\"\""},
      {"a\nb\r\tc", true, "\"a\\nb\\r\\tc\""},
      {"\x1b[31m\x7f", false, "\\x1B[31m\\x7F"},
      {std::string("nul\0", 4), false, "nul\\x00"},
      {"say \"hi\" \\", true, "\"say \\\"hi\\\" \\\\\""},
      {"say \"hi\"", false, "say \"hi\""},
      {"J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80", false, "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC2\x85\xC2\x9B", false, "\\u0085\\u009B"},                  // C1 controls
      {"\xFF\xC3(\xE2\x82\xC0\x80", false, "\\xFF\\xC3(\\xE2\\x82\\xC0\\x80"},  // not UTF-8
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},                        // a surrogate
      {x120, true, "\"" + x120 + "\""},
      {x120 + "y", true, "\"" + x120 + "\"... (121 bytes)"},
      {std::string(119, 'x') + "\xC3\xBC\xC3\xBC", false, std::string(119, 'x') + "\xC3\xBC... (123 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportText(c.input, c.quoted), c.shown) << c.shown;
}

TEST(ReportText, PathsAreShownBelowTheDataFolder) {
  const std::string base = Application::persistentDataPath();
  EXPECT_EQ(ShownPath(base + "/Tovrin/a.save"), "Tovrin/a.save");
  EXPECT_EQ(ShownPath(base + "/x\ny"), "x\\ny");
  EXPECT_EQ(ShownPath("/elsewhere/f"), "/elsewhere/f");
  EXPECT_EQ(ShownPath(base + "-other/f"), base + "-other/f");
  EXPECT_NE(FileIO::ReadAllText(base + "/no such file").error.find(":no such file:"), std::string::npos);
}

TEST(SafePath, Table) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"save.txt", true},
      {"sub/save.txt", true},
      {"a/b/c", true},
      {"..hidden", true},
      {"a..b", true},
      {"./a", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x", false},
      {"a/../b", false},
      {"a/..", false},
      {"a\\b", false},
      {"..\\x", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    std::string why = "unchanged";
    EXPECT_EQ(IsSafeRelativePath(c.name, &why), c.safe) << '"' << c.name << '"';
    if (c.safe) EXPECT_TRUE(why.empty());
    else EXPECT_FALSE(why.empty() || why == "unchanged") << '"' << c.name << '"';
  }
  EXPECT_FALSE(IsSafeRelativePath("..", nullptr));
}

TEST(SafePath, JoinCreatesNothing) {
  std::string why;
  EXPECT_EQ(SafeJoin("/base", "a/b.txt", &why), "/base/a/b.txt");
  EXPECT_EQ(SafeJoin("/base/", "a", &why), "/base/a");
  EXPECT_EQ(SafeJoin("/base", "../x", &why), std::nullopt);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(SafeJoin("/base", "/abs"), std::nullopt);
  EXPECT_FALSE(FileIO::DirectoryExists("/base"));
}

}  // namespace
}  // namespace engine
