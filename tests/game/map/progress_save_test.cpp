// The progress on disk: a round trip through a new run, a damaged or edited file replaced by
// the last good copy (reported, set aside as it is, the good copy never overwritten with it), an
// older file never taking the newer one's place, a failed save reported, and a win saved once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"
#include "game/map/map_support.h"
#include "game/map/progress_save.h"
#include "nodes/save.h"

namespace {

namespace fs = std::filesystem;
using rEri::yPersistentData;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The pass phrase setting for one scope.
struct SaveKey {
  explicit SaveKey(const char* key) { ::setenv("TOVRIN_SAVE_KEY", key, 1); }
  ~SaveKey() { ::unsetenv("TOVRIN_SAVE_KEY"); }
};

class ProgressTest : public MapTest {
 protected:
  ProgressSave* save() const { return map.root->transform()->Find("Progress")->gameObject()->GetComponent<ProgressSave>(); }
  static std::string File(const char* key) { return yPersistentData::TryGetString(key).value_or("<none>"); }

  // A played state: level 3 won with 2 stars, coins and a booster, all saved.
  void Play() {
    Build(5);
    project()->playerCoin->Value(75);
    project()->itemRainbow->Value(4);
    project()->selectedLevel->Value(3);
    SetStars(3, 2);
    SetScore(3, 2100);
  }
  void ExpectPlayedState() {
    EXPECT_EQ(project()->playerCoin->Value(), 75);
    EXPECT_EQ(project()->itemRainbow->Value(), 4);
    EXPECT_EQ(project()->selectedLevel->Value(), 3);
    EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 3), 2100);
    EXPECT_EQ(level_progress::At(project()->arrayLevelStar.get(), 3), 2);
    EXPECT_EQ(project()->scoreHigh->Value(), 2100);  // button 3 selected itself from the stored state
  }
};

TEST_F(ProgressTest, NewRunShowsTheSavedProgress) {
  Play();
  EXPECT_EQ(File("progress"), File("progress_last_good"));
  Restart();
  Build(5);
  ExpectPlayedState();
  EXPECT_TRUE(Button(4)->objUnlocked->activeSelf());
}

TEST_F(ProgressTest, DamagedOrEditedMainFileGivesTheLastGoodState) {
  struct Case {
    const char* what;
    std::string (*spoil)(const std::string& good);
  };
  const Case cases[] = {
      {"cut short", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
      {"not JSON", [](const std::string&) { return std::string("\x01garbage{{"); }},
      {"edited coins",
       [](const std::string& good) {
         std::string t = good;
         const auto at = t.find("75");
         return at == std::string::npos ? t : t.replace(at, 2, "99");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Play();
    const std::string good = File("progress_last_good");
    const std::string spoiled = c.spoil(good);
    ASSERT_NE(spoiled, good);
    yPersistentData::SetString("progress", spoiled);
    Restart();
    engine::LogSink log;
    Build(5);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "ProgressSave:Load:Tovrin/progress.save:damaged or edited"))
        << (log.Entries().empty() ? "" : log.Entries().front().text);
    ExpectPlayedState();
    EXPECT_EQ(File("progress.bad"), spoiled);  // kept for a look, never written over
    // The map's show saved the good state again, one save later.
    EXPECT_EQ(File("progress"), File("progress_last_good"));
    EXPECT_NE(File("progress_last_good"), spoiled);
  }
}

TEST_F(ProgressTest, BothFilesDamagedStartsFreshAndKeepsBoth) {
  Play();
  yPersistentData::SetString("progress", "{");
  yPersistentData::SetString("progress_last_good", "[1, 2");
  Restart();
  engine::LogSink log;
  Build(5);
  EXPECT_EQ(log.Count(engine::LogType::Exception) >= 2, true);
  EXPECT_EQ(project()->playerCoin->Value(), 0);
  EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 0), 1);  // level 1 open
  EXPECT_EQ(File("progress.bad"), "{");
  EXPECT_EQ(File("progress_last_good.bad"), "[1, 2");
}

// Whatever stands in the progress file's place is reported, moved aside untouched under the
// first free name, and the next win is saved.
TEST_F(ProgressTest, WhatCannotBeUsedIsSetAsideAsItIsAndSavingGoesOn) {
  const fs::path outside = fs::path(rEri::yApp::yPersistentDataPath()).parent_path().parent_path() / "outside.txt";
  struct Case {
    const char* what;
    const char* report;
    std::string aside;  // the key it is kept under
  };
  const Case cases[] = {
      {"invalid UTF-8", "damaged or edited", "progress.bad"},
      {"over the size limit", "over the size limit", "progress.bad"},
      {"a folder", "not a regular file", "progress.bad"},
      {"a link to a file outside", "not a regular file", "progress.bad"},
      {"ten copies aside already", "damaged or edited", "progress.bad.10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Play();
    const fs::path file = FileOf("progress");
    const std::string what = c.what;
    std::string placed;
    fs::remove(file);
    if (what == "invalid UTF-8") {
      placed = "{\"Hash\": \"" + std::string(1500, '\xff') + "\"}";
      PutBytes(file, placed);
    } else if (what == "over the size limit") {
      placed = File("progress_last_good") + std::string(2000, ' ');
      PutBytes(file, placed);
      engine::FileIO::SetMaxReadBytes(File("progress_last_good").size() + 100);
    } else if (what == "a folder") {
      fs::create_directory(file);
      PutBytes(file / "inside", "kept");
    } else if (what == "a link to a file outside") {
      PutBytes(outside, "secret-line-of-a-system-file");
      fs::create_symlink(outside, file);
    } else {
      placed = "{";
      PutBytes(file, placed);
      for (int i = 0; i < 10; ++i) PutBytes(FileOf(i ? "progress.bad." + std::to_string(i) : "progress.bad"), "older");
    }
    Restart();
    engine::LogSink log;
    Build(5);
    engine::FileIO::SetMaxReadBytes(0);
    ExpectPlayedState();  // from the last good copy
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, c.report));
    for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("secret"), std::string::npos) << e.text;
    const fs::path aside = FileOf(c.aside);
    if (what == "a folder") {
      EXPECT_EQ(Bytes(aside / "inside"), "kept");
    } else if (what == "a link to a file outside") {
      EXPECT_TRUE(fs::is_symlink(aside));
      EXPECT_EQ(Bytes(outside), "secret-line-of-a-system-file");
    } else {
      EXPECT_TRUE(Bytes(aside) == placed) << Bytes(aside).size() << " bytes set aside of " << placed.size();
    }
    const int failed = ProgressSave::FailedSaves();
    SetScore(4, 4321);  // a win is saved
    EXPECT_EQ(ProgressSave::FailedSaves(), failed);
    EXPECT_NE(File("progress").find("4321"), std::string::npos);
    EXPECT_EQ(File("progress"), File("progress_last_good"));
  }
  fs::remove(outside);
}

TEST_F(ProgressTest, ASaveThatFailsIsReportedAndCounted) {
  Play();
  const int failed = ProgressSave::FailedSaves();
  fs::remove(FileOf("progress"));
  fs::create_directory(FileOf("progress"));  // a save cannot replace a folder
  engine::LogSink log;
  SetScore(4, 10);
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "ProgressSave:Save:Tovrin/progress.save:the progress could not be saved"));
  EXPECT_EQ(ProgressSave::FailedSaves(), failed + 1);
}

// A copy of an earlier state put in place of the newer file neither replaces the newer last good
// copy nor is loaded over it: it is reported and set aside.
TEST_F(ProgressTest, AnOlderFileInPlaceOfTheNewerIsReportedAndTheNewerStateKept) {
  Play();
  const std::string older = File("progress");
  SetScore(4, 900);
  yPersistentData::SetString("progress", older);
  Restart();
  engine::LogSink log;
  Build(5);
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "older than the last good copy")) << log.Entries().size();
  EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 4), 900);
  EXPECT_EQ(File("progress.bad"), older);
  EXPECT_NE(File("progress_last_good").find("900"), std::string::npos);
  EXPECT_EQ(File("progress"), File("progress_last_good"));
}

// Files written before the save counter existed still load.
TEST_F(ProgressTest, AFileWithoutASaveCounterLoads) {
  Play();
  std::optional<rEri::Token> doc = engine::json::Parse(File("progress"));
  ASSERT_TRUE(doc);
  rEri::Token& values = (*doc)["Content"]["Values"];
  values.erase("generation");
  (*doc)["Hash"] = rEri::ExtHash::HashSHA256UTF8(save()->group->nodeValue.KeyEncrypt() + engine::json::Render((*doc)["Content"]));
  const std::string old = engine::json::Render(*doc);
  yPersistentData::SetString("progress", old);
  yPersistentData::SetString("progress_last_good", old);
  Restart();
  engine::LogSink log;
  Build(5);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0u) << log.Entries().front().text;
  ExpectPlayedState();
}

// Progress made under one pass phrase fails the check under another and is set aside; with its
// own pass phrase again it comes back.
TEST_F(ProgressTest, ProgressSetAsideUnderAnotherPassPhraseComesBackWithItsOwn) {
  Play();
  {
    SaveKey other("another pass phrase");
    Restart();
    Build(5);
    EXPECT_EQ(project()->playerCoin->Value(), 0);
    SetScore(1, 300);
  }
  Restart();
  engine::LogSink log;
  Build(5);
  ExpectPlayedState();
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "restored from Tovrin/progress.bad"));
  {
    SaveKey other("another pass phrase");
    Restart();
    Build(5);
    EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 1), 300);
  }
}

TEST_F(ProgressTest, GameSceneStartsFromTheStoredArraysAndAWinSavesThem) {
  Play();
  engine::DestroyImmediate(map.root);
  PuzzleScene game = BuildPuzzleScene();
  MnProject* p = game.project;
  EXPECT_EQ(level_progress::At(p->arrayLevelScore.get(), 3), 2100);
  EXPECT_EQ(level_progress::At(p->arrayLevelStar.get(), 3), 2);
  p->itemRainbow->Value(3);                                // spent in the game, not saved yet
  level_progress::Set(p->arrayLevelScore.get(), 4, 500);  // a win writes the arrays: saved
  engine::DestroyImmediate(game.root);
  Restart();
  Build(5);
  EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 4), 500);
  EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 3), 2100);
  EXPECT_EQ(project()->itemRainbow->Value(), 3);
}

TEST_F(ProgressTest, SharedValuesChangedSinceTheLastSaveSurviveTheNextShow) {
  Play();
  project()->itemRainbow->Value(1);  // a booster spent in a lost game: nothing saved it
  project()->playerCoin->Value(60);
  Show();
  EXPECT_EQ(project()->itemRainbow->Value(), 1);
  EXPECT_EQ(project()->playerCoin->Value(), 60);
  EXPECT_EQ(level_progress::At(project()->arrayLevelScore.get(), 3), 2100);
}

}  // namespace
