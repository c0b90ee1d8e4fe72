/*
 * Exercises the PlayerPrefs key-value store against real files in a folder made for each test.
 * Values go through the setters into memory, Save writes them to prefs.json, and ReloadForTests
 * drops the memory so that the next access reads the file again. That reading is lazy, so the
 * tests about damaged files touch a key before they look at warnings or at files moved aside. The
 * store, the data path and the read limit are shared by the whole process, so what a test changes
 * has to be put back.
 */
#include "engine/platform/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/log.h"

#include <sys/stat.h>

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleOutput(false);
    // Read before the path is redirected below, because afterwards the call would return the
    // test's own folder.
    base_ = Application::persistentDataPath();
    // The test's name is part of the folder name, so no two tests in this fixture share a
    // prefs.json.
    dir_ = base_ + "/prefs-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    FileIO::DeleteDirectory(dir_);
    Application::SetPersistentDataPath(dir_);
    // Drops whatever an earlier test left in memory; the next access then loads from the new
    // folder.
    PlayerPrefs::ReloadForTests();
  }
  void TearDown() override {
    PlayerPrefs::ReloadForTests();
    Application::SetPersistentDataPath("");
    FileIO::DeleteDirectory(dir_);
  }
  std::string File() const { return dir_ + "/prefs.json"; }
  // An ASSERT in a helper leaves only the helper, so a failed write is reported but the calling
  // test goes on.
  void WriteFile(const std::string& text) {
    ASSERT_TRUE(FileIO::CreateDirectory(dir_));
    ASSERT_TRUE(FileIO::WriteAllText(File(), text));
  }

  std::string base_, dir_;
};

TEST_F(PrefsTest, MissingKeysGiveDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("none", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("none", "dflt"), "dflt");
  EXPECT_FALSE(PlayerPrefs::HasKey("none"));
  EXPECT_FALSE(FileIO::Exists(File()));  // reading creates nothing
}

TEST_F(PrefsTest, EntriesSurviveReload) {
  PlayerPrefs::SetInt("Promotion-Bomb", 1);
  PlayerPrefs::SetInt("neg", std::numeric_limits<int>::min());
  // 0.1f has no exact binary form, and the check after the reload uses plain equality, so the
  // saved text needs enough digits to give back the same float.
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetFloat("tiny", 1e-30f);
  // A two-byte UTF-8 letter, quotes and a newline: the last two must be escaped in JSON and
  // unescaped on reading.
  PlayerPrefs::SetString("name", "J\xC3\xBCrgen \"quoted\"\n");
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::ReloadForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("Promotion-Bomb"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("neg"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-30f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "J\xC3\xBCrgen \"quoted\"\n");
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("a", 2);
  // No Save came after the 2, so the reload discards it and finds the 1 in the file.
  PlayerPrefs::ReloadForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, OneKindPerKey) {
  PlayerPrefs::SetInt("k", 5);
  // A getter of another kind treats the key as missing and returns the caller's default; the 5 is
  // not converted to 5.0.
  EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetString("k", "text");  // replaces the int
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  PlayerPrefs::SetFloat("f", 2.0f);  // a whole float stays a float across a reload
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ReloadForTests();
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteKey("a");  // absent is fine
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // Saving after DeleteAll has to write the empty state too, or the reload would bring old entries
  // back.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ReloadForTests();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, NonFiniteFloatIsRefused) {
  LogSink sink;
  PlayerPrefs::SetFloat("f", 3.0f);
  PlayerPrefs::SetFloat("f", std::nanf(""));
  PlayerPrefs::SetFloat("f", std::numeric_limits<float>::infinity());
  // A refused value leaves the earlier one in place. Setting 3.0 logs nothing, so the two warnings
  // belong to the NaN and the infinity.
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 3.0f);
  EXPECT_EQ(sink.Count(LogType::Warning), 2u);
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"broken json", "{\"a\": 1,"}, {"not an object", "[1, 2]"}, {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the .bad file of the previous case; otherwise this case's file would be moved to a
    // numbered name.
    FileIO::DeleteDirectory(dir_);
    WriteFile(c.text);
    PlayerPrefs::ReloadForTests();
    // The sink can start after ReloadForTests and still catch the warning, because the file is
    // read only at the HasKey call below.
    LogSink sink;
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(sink.Count(LogType::Warning), 1u);
    EXPECT_TRUE(sink.Contains(LogType::Warning, "prefs.json"));
    EXPECT_FALSE(FileIO::Exists(File()));
    auto bad = FileIO::ReadAllText(File() + ".bad");
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad.value, c.text);

    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    EXPECT_EQ(*FileIO::ReadAllText(File() + ".bad").value, c.text);  // the save left it alone
  }
}

TEST_F(PrefsTest, HandEditedFileKeepsWhatItCanRead) {
  LogSink sink;
  // Starts with a UTF-8 byte order mark, which must not make the file count as damaged. SetUp has
  // already reset the store, so the first getter reads this text.
  WriteFile("\xEF\xBB\xBF{\"i\": 4, \"f\": 0.5, \"s\": \"x\", \"list\": [1], \"flag\": true, "
            "\"huge\": 9999999999, \"neg\": -3}");
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 4);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("list"));
  EXPECT_FALSE(PlayerPrefs::HasKey("flag"));
  EXPECT_EQ(PlayerPrefs::GetInt("huge", -1), -1);  // out of int range
  EXPECT_EQ(PlayerPrefs::GetInt("neg"), -3);
  // One warning covers both "list" and "flag". The oversized "huge" is a number, so it is not
  // among the entries set aside.
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
  EXPECT_TRUE(sink.Contains(LogType::Warning, "prefs.json.unsupported"));

  // The entries of other kinds are kept in a file of their own, which saves leave alone; the
  // same entries found again are not kept twice.
  const std::string aside = "{\n  \"flag\": true,\n  \"list\": [\n    1\n  ]\n}\n";
  // An exact comparison: keys in alphabetical order, "flag" before "list" although the input has
  // them reversed, two-space indents and a final newline.
  EXPECT_EQ(FileIO::ReadAllText(File() + ".unsupported").value, aside);
  // Nothing has been saved yet, so prefs.json still holds "flag" and "list" and this load meets
  // them a second time.
  PlayerPrefs::ReloadForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 4);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(FileIO::ReadAllText(File() + ".unsupported").value, aside);
  EXPECT_FALSE(FileIO::Exists(File() + ".unsupported.1"));
}

// A file that exists but cannot be read is never replaced by the next save: it is moved aside
// first, as a damaged one is.
TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
  struct Case {
    const char* name;
    bool pipe;
  };
  for (const Case& c : {Case{"too large", false}, Case{"a pipe", true}}) {
    SCOPED_TRACE(c.name);
    FileIO::DeleteDirectory(dir_);
    ASSERT_TRUE(FileIO::CreateDirectory(dir_));
    const std::string kept = c.pipe ? "" : "{\"keep\": 1}";
    if (c.pipe) {
      // Opening a pipe that has no writer normally blocks, so reaching the end of this case also
      // shows that loading does not wait on it.
      ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    } else {
      WriteFile(kept);
      // The text is 11 bytes long, so a limit of 4 makes the read fail although the JSON is valid.
      FileIO::SetMaxReadBytes(4);
    }
    PlayerPrefs::ReloadForTests();
    LogSink sink;
    EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
    // Must follow HasKey, which does the loading under the small limit, and come before the reads
    // below, which need the whole 11 bytes.
    FileIO::SetMaxReadBytes(0);
    EXPECT_EQ(sink.Count(LogType::Warning), 1u);
    EXPECT_TRUE(sink.Contains(LogType::Warning, "prefs.json.bad"));
    PlayerPrefs::SetInt("fresh", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    struct stat st {};
    // lstat inspects the entry without opening it, so the pipe can be checked without blocking.
    ASSERT_EQ(::lstat((File() + ".bad").c_str(), &st), 0);
    if (c.pipe) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else {
      EXPECT_EQ(FileIO::ReadAllText(File() + ".bad").value, kept);
    }
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 2);
  }
}

// Earlier damaged files are never replaced by a later one; when no place is left, the store is
// not saved over its file.
TEST_F(PrefsTest, FilesKeptAsideAreNeverReplaced) {
  WriteFile("first broken");
  PlayerPrefs::ReloadForTests();
  // Needed for its side effect: it loads the file and so moves it to .bad. Without it the next
  // WriteFile would overwrite "first broken".
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  WriteFile("second broken");
  PlayerPrefs::ReloadForTests();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(FileIO::ReadAllText(File() + ".bad").value, "first broken");
  EXPECT_EQ(FileIO::ReadAllText(File() + ".bad.1").value, "second broken");

  // With .bad and .bad.1 already there, .bad.2 to .bad.9 fill all ten places.
  for (int i = 2; i < 10; ++i) ASSERT_TRUE(FileIO::WriteAllText(File() + ".bad." + std::to_string(i), "old"));
  WriteFile("third broken");
  PlayerPrefs::ReloadForTests();
  LogSink sink;
  PlayerPrefs::SetInt("a", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(FileIO::ReadAllText(File()).value, "third broken");
  EXPECT_TRUE(sink.Contains(LogType::Warning, "prefs.json"));
}

TEST_F(PrefsTest, FailedSaveKeepsEntriesAndReports) {
  // The data folder's place is taken by a file, so the folder cannot be made.
  Application::SetPersistentDataPath(base_);
  ASSERT_TRUE(FileIO::WriteAllText(dir_, "in the way"));
  // Pointing the path back at dir_ makes the save below try to use a plain file as its folder.
  Application::SetPersistentDataPath(dir_);
  LogSink sink;
  PlayerPrefs::SetInt("a", 3);
  const FileResult r = PlayerPrefs::Save();
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
  // A failed save does not cost the entries in memory, so a later one can still write them.
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
  FileIO::Delete(dir_);
}

TEST_F(PrefsTest, NumbersInTheFileUseAPoint) {
  PlayerPrefs::SetFloat("f", 0.5f);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string text = *FileIO::ReadAllText(File()).value;
  // A decimal comma, as some locales use, would give "0,5", which is not valid as a JSON number.
  EXPECT_NE(text.find("0.5"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine
