// The level buttons: open and closed levels, the stars they show and add to the total, the
// selection, the tap's dialog and the self-selection after a win, in real time.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/platform/ui.h"
#include "game/map/map_support.h"

namespace {

bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

TEST_F(MapTest, LevelIsOpenWhenTheOneBeforeHasAScore) {
  Build(4);
  SetScore(1, 500);  // opens level 2
  SetStars(1, 2);
  Show();
  struct Case {
    int level;
    bool open, played;
    int litStars;
  };
  const Case cases[] = {{1, true, true, 2}, {2, true, false, 0}, {3, false, false, 0}, {4, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SelectLevel* b = Button(c.level);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, c.level);
    EXPECT_EQ(b->textLevel->text, std::to_string(c.level));
    EXPECT_EQ(Active(b->objLocked), !c.open);
    EXPECT_EQ(Active(b->objUnlocked), c.open);
    if (!c.open) continue;
    EXPECT_EQ(Active(b->objPlayed), c.played);
    EXPECT_EQ(Active(b->objNotPlayed), !c.played);
    ASSERT_EQ(b->imageStar.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(b->imageStar[i]->sprite.get(),
                (i < c.litStars ? project()->spriteStarOn : project()->spriteStarOff).get())
          << "star " << i;
  }
}

TEST_F(MapTest, ButtonWhoseNameIsNoNumberIsReportedAndKeepsLevelOne) {
  engine::LogSink log;
  auto* b = engine::GameObject::Create("Level" + std::string(300, '7'))->AddComponent<SelectLevel>();
  EXPECT_EQ(b->id, 1);
  const auto texts = log.Texts(engine::LogType::Exception);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("SelectLevel:Awake:the name is no level number"), std::string::npos);
  EXPECT_LT(texts[0].size(), 250u);
}

TEST_F(MapTest, LevelOneIsClosedWithoutTheOpeningEntry) {
  Build(2);
  level_progress::Set(project()->arrayLevelScore.get(), 0, 0);
  Show();
  EXPECT_TRUE(Active(Button(1)->objLocked));
}

TEST_F(MapTest, StarTotalIsCountedAfreshAtEveryShow) {
  Build(4);
  SetScore(1, 100);
  SetScore(2, 100);
  SetStars(1, 2);
  SetStars(2, 3);
  SetStars(4, 3);  // level 4 is closed: its stars do not count
  Show();
  EXPECT_EQ(project()->totalStar->Value(), 5);
  Show();
  EXPECT_EQ(project()->totalStar->Value(), 5);
}

TEST_F(MapTest, SelectingCopiesTheLevelsStoredState) {
  Build(4);
  SetScore(2, 1234);
  SetStars(2, 2);
  Button(2)->SelectOnly();
  EXPECT_EQ(project()->selectedLevel->Value(), 2);
  EXPECT_EQ(project()->scoreHigh->Value(), 1234);
  EXPECT_EQ(project()->selectedLevelStar->Value(), 2);
  EXPECT_EQ(project()->maxLevel->Value(), 2);
  EXPECT_EQ(project()->selectedMapNode->Value().get(), Button(2)->transform());
  Button(1)->SelectOnly();
  EXPECT_EQ(project()->maxLevel->Value(), 2);  // only ever rises
  EXPECT_EQ(project()->scoreHigh->Value(), 0);
}

TEST_F(MapTest, ButtonOfTheSelectedLevelSelectsItselfAtCreation) {
  Build(4);
  project()->selectedLevel->Value(3);
  SetScore(3, 900);  // saves the selection too
  Restart();  // keeps the saved progress and the selection in it
  Build(4);
  EXPECT_EQ(project()->selectedLevel->Value(), 3);
  EXPECT_EQ(project()->scoreHigh->Value(), 900);
  EXPECT_EQ(project()->selectedMapNode->Value().get(), Button(3)->transform());
}

TEST_F(MapTest, TapOpensThePlayDialogOneSecondLaterEvenWhenTimeStands) {
  Build(2);
  engine::Time::timeScale(0);
  Button(1)->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(project()->selectedLevel->Value(), 1);
  Step(59);
  EXPECT_FALSE(project()->showPlayDialog->Value());
  Step(2);
  EXPECT_TRUE(project()->showPlayDialog->Value());
  EXPECT_TRUE(map.playDialog->activeSelf());
}

TEST_F(MapTest, PlayDialogCloseWritesItsFlagFalse) {
  Build(2);
  project()->showPlayDialog->Value(true);
  ASSERT_TRUE(map.playDialog->activeSelf());
  map.playDialog->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(project()->showPlayDialog->Value());
  EXPECT_FALSE(map.playDialog->activeSelf());
}

TEST_F(MapTest, AfterAWinTheNextLevelSelectsItselfThenOpensTheDialog) {
  Build(10);
  SetScore(7, 800);  // level 7 won: level 8 is open
  project()->selectedLevel->Value(7);
  engine::Time::timeScale(0);
  SelectLevel::autoNextLevel = true;
  Show();
  EXPECT_FALSE(SelectLevel::autoNextLevel);
  Step(59);
  EXPECT_EQ(project()->selectedLevel->Value(), 7);
  Step(2);
  EXPECT_EQ(project()->selectedLevel->Value(), 8);
  EXPECT_FALSE(project()->showPlayDialog->Value());
  Step(60);
  EXPECT_TRUE(project()->showPlayDialog->Value());

  // Showing the map again does nothing further.
  project()->showPlayDialog->Value(false);
  project()->selectedLevel->Value(7);
  Show();
  Step(180);
  EXPECT_EQ(project()->selectedLevel->Value(), 7);
  EXPECT_FALSE(project()->showPlayDialog->Value());
}

TEST_F(MapTest, WinOfTheLastLevelClearsTheFlagAtTheNextShow) {
  for (int levels : {5, 560}) {
    SCOPED_TRACE(levels);
    Reset();
    Build(levels);
    project()->selectedLevel->Value(levels);
    SetScore(levels, 800);
    SelectLevel::autoNextLevel = true;
    Show();
    EXPECT_FALSE(SelectLevel::autoNextLevel);
    Step(180);
    EXPECT_EQ(project()->selectedLevel->Value(), levels);
    EXPECT_FALSE(project()->showPlayDialog->Value());
  }
}

}  // namespace

namespace {

// Pictures and clips are shared assets: one per name, however often the scenes that show them
// are built (art_gen and the window read the live sprites by name).
TEST_F(MapTest, RebuildingTheMapMakesNoNewPictures) {
  Build(10);
  engine::Engine::Step(1.0f / 60);
  const engine::Sprite* locked = Button(1)->objLocked->GetComponent<engine::Image>()->sprite.get();
  EXPECT_EQ(locked, Button(2)->objLocked->GetComponent<engine::Image>()->sprite.get());
  const std::size_t live = engine::ObjectStore::LiveCount();
  for (int i = 0; i < 3; ++i) {
    engine::DestroyImmediate(map.root);
    Build(10);
    engine::Engine::Step(1.0f / 60);
  }
  EXPECT_EQ(Button(1)->objLocked->GetComponent<engine::Image>()->sprite.get(), locked);
  EXPECT_EQ(engine::ObjectStore::LiveCount(), live);

  // The game scene's pictures and clips too.
  engine::DestroyImmediate(map.root);
  std::size_t gameLive = 0;
  for (int i = 0; i < 3; ++i) {
    PuzzleScene game = BuildPuzzleScene();
    engine::Engine::Step(1.0f / 60);
    engine::DestroyImmediate(game.root);
    engine::Engine::Step(1.0f / 60);
    if (i == 0) gameLive = engine::ObjectStore::LiveCount();
    EXPECT_EQ(engine::ObjectStore::LiveCount(), gameLive) << "game scene built " << i + 1 << " times";
  }
}

}  // namespace

namespace {

// Leaving the map and building it again reuses its level buttons (building and tearing down
// 560 of them per level played was a fifth of a headless run); a built-again map shows the
// progress as a new one would, and its buttons are out of sight while the map is gone.
TEST_F(MapTest, ABuiltAgainMapReusesItsButtonsAndShowsTheNewProgress) {
  Build(4);
  Step();
  SelectLevel* first = Button(1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Active(Button(2)->objLocked));
  SetScore(1, 300);  // saved: opens level 2
  SetStars(1, 3);
  project()->selectedLevel->Value(1);
  project()->scoreHigh->Value(0);
  engine::DestroyImmediate(map.root);
  EXPECT_FALSE(map.buttons->activeInHierarchy()) << "the buttons leave with the map";
  engine::GameObject* keptButtons = map.buttons;

  Build(4);
  Step();
  EXPECT_EQ(map.buttons, keptButtons);
  EXPECT_TRUE(map.buttons->activeInHierarchy());
  EXPECT_EQ(Button(1), first);
  EXPECT_TRUE(Active(Button(2)->objUnlocked));
  EXPECT_TRUE(Active(Button(1)->objPlayed));
  EXPECT_EQ(project()->totalStar->Value(), 3);
  EXPECT_EQ(project()->scoreHigh->Value(), 300) << "the selected level's button selects itself, as at creation";

  // Another number of levels builds them anew.
  engine::DestroyImmediate(map.root);
  Build(6);
  Step();
  EXPECT_NE(Button(6), nullptr);
  EXPECT_NE(Button(1), first);
}

}  // namespace
