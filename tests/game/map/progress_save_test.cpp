// The progress on disk: a round trip through a new run, a damaged or edited file replaced by
// the last good copy (reported, kept aside, the good copy never overwritten with it), and no
// save over a file that could not be kept aside.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "game/map/map_support.h"
#include "game/map/progress_save.h"
#include "nodes/save.h"

namespace {

using rEri::yPersistentData;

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
    EXPECT_EQ(File("progress_last_good"), good);
    EXPECT_EQ(File("progress"), good);  // the map's show saved the good state again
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

TEST_F(ProgressTest, FileThatCannotBeKeptAsideIsNeverSavedOver) {
  Play();
  yPersistentData::SetString("progress", "{");
  Restart();
  for (int i = 1; i < 10; ++i) yPersistentData::SetString("progress.bad." + std::to_string(i), "older");
  yPersistentData::SetString("progress.bad", "older");
  engine::LogSink log;
  Build(5);
  ExpectPlayedState();  // from the last good copy
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "could not be kept aside"));
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "ProgressSave:Save:refused"));
  SetScore(4, 10);  // a win: still refused
  EXPECT_EQ(File("progress"), "{");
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
