/*
 * Tests how Resources::LoadText turns an extensionless path into an asset's name and text. The
 * fixture builds a small asset tree on disk and makes it the root, so lookups meet real files.
 * Missing assets give nullopt silently, while paths that could leave the root give nullopt with a
 * warning. The root is a process-wide setting, taken from SetAssetsRoot or else from the
 * environment.
 */
#include "engine/platform/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleOutput(false);
    root_ = Application::persistentDataPath() + "/assets-fixture";
    FileIO::DeleteDirectory(root_);
    ASSERT_TRUE(FileIO::CreateDirectory(root_ + "/levels/json"));
    Put("levels/json/Level_1_1.json", "{\"Level\":{}}");
    Put("TutorialList.txt", "tutorial");
    // Two files for one asset path, to fix the order of lookup: .json comes before .txt.
    Put("both.json", "json wins");
    Put("both.txt", "txt loses");
    Put("bare", "no extension");
    // Begins with a UTF-8 byte order mark, which the loaded text must not contain.
    Put("bom.json", "\xEF\xBB\xBF{}");
    Resources::SetAssetsRoot(root_);
  }
  void TearDown() override {
    // An empty root removes the override, so the environment or the default applies again.
    Resources::SetAssetsRoot("");
    FileIO::DeleteDirectory(root_);
  }
  void Put(const std::string& rel, const std::string& text) {
    ASSERT_TRUE(FileIO::WriteAllText(root_ + "/" + rel, text));
  }

  std::string root_;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"levels/json/Level_1_1", "Level_1_1", "{\"Level\":{}}"},
      {"TutorialList", "TutorialList", "tutorial"},
      {"both", "both", "json wins"},
      {"bare", "bare", "no extension"},
      {"bom", "bom", "{}"},
  };
  for (const auto& c : cases) {
    auto a = Resources::LoadText(c.path);
    ASSERT_TRUE(a.has_value()) << c.path;
    // The name is only the last part of the path, without its folders.
    EXPECT_EQ(a->name, c.name);
    EXPECT_EQ(a->text, c.text);
  }
}

TEST_F(ResourcesTest, MissingAssetIsQuietNullopt) {
  LogSink sink;
  EXPECT_EQ(Resources::LoadText("levels/json/Level_9_9"), std::nullopt);
  EXPECT_EQ(Resources::LoadText("levels"), std::nullopt);  // a folder is no asset
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(ResourcesTest, UnsafePathsAreRefusedWithWarning) {
  // The file really exists beside the root, so a nullopt for it means the path was refused, not
  // that nothing was there.
  Put("../outside.txt", "secret");
  const char* paths[] = {"../outside", "levels/../../outside", "/etc/passwd", "a\\b", ""};
  for (const char* p : paths) {
    // A new sink for each path, so the count of one applies to that path alone.
    LogSink sink;
    EXPECT_EQ(Resources::LoadText(p), std::nullopt) << p;
    EXPECT_EQ(sink.Count(LogType::Warning), 1u) << p;
  }
  // Lies outside root_, so TearDown would not remove it.
  FileIO::Delete(root_ + "/../outside.txt");
}

TEST_F(ResourcesTest, RootDefaultsToEnvironment) {
  Resources::SetAssetsRoot("");
  const char* old = std::getenv("TOVRIN_ASSETS_DIR");
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("TOVRIN_ASSETS_DIR", root_.c_str(), 1);
  EXPECT_EQ(Resources::AssetsRoot(), root_);
  EXPECT_TRUE(Resources::LoadText("bare").has_value());
  ::unsetenv("TOVRIN_ASSETS_DIR");
  // With neither an override nor the variable, some non-empty default must remain.
  EXPECT_FALSE(Resources::AssetsRoot().empty());
  EXPECT_NE(Resources::AssetsRoot(), root_);
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (saved) ::setenv("TOVRIN_ASSETS_DIR", saved->c_str(), 1);
  Resources::SetAssetsRoot("/x");
  EXPECT_EQ(Resources::AssetsRoot(), "/x");
}

}  // namespace
}  // namespace engine
