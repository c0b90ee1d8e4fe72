// What a hint waits for before it goes (swap, lanterns, a purchase), the lantern fill entries,
// and the free booster given once per installation and booster.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "game/booster/booster_manager.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/scene/puzzle_scene.h"
#include "nodes/save.h"
#include "tutorial_support.h"

namespace tutorial_test {
namespace {

using Waits = TutorialFixture;

// Runs one hint per row of the table: it must outlast both time and a touch, and go only once the
// row's own action is done.
TEST_F(Waits, EachWaitHoldsBackAimingUntilThePlayerHasDoneIt) {
  struct Case {
    const char* name;
    DismissMethod method;
    std::function<bool()> waiting;
    std::function<void(PuzzleRig&, GameplayController*)> done;
  };
  const Case cases[] = {
      {"swap", DismissMethod::swapClick, [] { return TutorialController::isWaitingSwap; },
       [](PuzzleRig& rig, GameplayController* c) {
         // The swap runs through the controller's own coroutine and gets a second of frames to
         // finish, while the purchase row simply clears its waiting flag.
         c->bubbleSwapping = true;
         c->StartCoroutine(c->SwappingBubble());
         rig.StepSeconds(1, kDt);
       }},
      {"purchase", DismissMethod::buySomething, [] { return TutorialController::isWaitingCoin; },
       [](PuzzleRig&, GameplayController*) { TutorialController::isWaitingCoin = false; }},
  };
  for (const Case& k : cases) {
    Play({Hint({.dismiss = k.method})});
    EXPECT_TRUE(k.waiting()) << k.name;
    // Well past the 0.8 s lock plus the five seconds after which a timed hint would go, so only
    // the wait can be holding this one.
    StepTo(8);
    EXPECT_TRUE(HelpShown()) << k.name;
    Tap();
    EXPECT_EQ(c()->SHOOT_COUNT, 0) << k.name;  // no aim while the hint waits
    k.done(*rig_, c());
    // The hint notices the end of its wait while frames run, not inside the action itself.
    rig_->Step(2, kDt);
    EXPECT_FALSE(HelpShown()) << k.name;
    EXPECT_EQ(t()->ShownCount(), 0u) << k.name;
    // The old rig must go before the next Play, which builds the new rig before its assignment
    // destroys the old one; that destructor would then reset the game state under the new rig.
    rig_.reset();
  }
}

TEST_F(Waits, LanternHintWaitsUntilEveryFilledLanternIsUsed) {
  TutorialItem hint = Hint({.dismiss = DismissMethod::laternToFill});
  // HintSpec has no fields for the lantern flags, so they are set on the finished item. Two flags
  // make the count of lanterns to use start at 2.
  hint.fillBomb = hint.fillSnake = true;
  Play({hint});
  EXPECT_EQ(TutorialController::FillLantern, 2);
  StepTo(3);
  // Takes the count from 2 to 1, which must leave the hint up; the second decrement reaches 0 and
  // lets it go.
  --TutorialController::FillLantern;  // one lantern used
  rig_->Step(2, kDt);
  EXPECT_TRUE(HelpShown());
  --TutorialController::FillLantern;
  rig_->Step(2, kDt);
  EXPECT_FALSE(HelpShown());
}

TEST_F(Waits, LanternFillEntryFillsAtOnceShowsNothingAndItsCountIsClearedByTheNextMoment) {
  TutorialItem fill = Hint({.appear = TutorialAppear::laternFill, .dismiss = DismissMethod::laternToFill, .text = ""});
  fill.fillHorz = fill.fillSnake = true;
  Play({});
  // Put in the list after Play, so that the fill happens in the call below, where the sink can see
  // its sound logged.
  GlobalData::lstTutorial = {fill};
  engine::LogSink sink;
  TutorialController::ShowTutorial(1, TutorialController::laternFill);
  EXPECT_EQ(TutorialController::FillLantern, 2);
  EXPECT_TRUE(sink.Contains(engine::LogType::Log, "Sfx-LanternFill"));
  EXPECT_FALSE(HelpShown());
  EXPECT_FALSE(PanelShown());
  // No entry in the list belongs to this moment, yet the call still clears the count left by the
  // fill.
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  EXPECT_EQ(TutorialController::FillLantern, 0);
  rig_->Step(1, kDt);
  ASSERT_NE(Bottle::ins.get(), nullptr);
  // Clearing the count doesn't empty the lanterns: the two flagged ones are still full, and index
  // 1, which had no flag, stays at 0.
  EXPECT_FLOAT_EQ(Bottle::ins->Fill(0), 1);
  EXPECT_FLOAT_EQ(Bottle::ins->Fill(3), 1);
  EXPECT_FLOAT_EQ(Bottle::ins->Fill(1), 0);
  StepTo(1);
  EXPECT_EQ(t()->ShownCount(), 0u);
  EXPECT_FALSE(c()->isShooting);
}

TEST_F(Waits, LanternIsFullHintMarksTheLanternBar) {
  Play({});
  GlobalData::lstTutorial = {Hint({.appear = TutorialAppear::laternIsFull, .level = 7})};
  // The rig was built for level 1, so the selected level is moved to match the one passed to
  // ShowTutorial.
  rig_->project()->selectedLevel->Value(7);
  TutorialController::ShowTutorial(7, TutorialController::laternIsFull);
  EXPECT_TRUE(Bottle::isShowed);
  EXPECT_EQ(Bottle::lastLevel, 7);
}

// Adds booster buttons at known places, so that a test can work out where a hint's arrow has to
// point.
class FreeBooster : public TutorialFixture {
 protected:
  // A booster bar button named as the bar names it, wired into its field.
  static void Button(engine::Ref<engine::GameObject> BoosterManager::*field, const char* name, engine::Vector3 at) {
    engine::GameObject* b = engine::GameObject::Create(name);
    b->transform()->SetParent(BoosterManager::ins->transform(), false);
    // Set after the parenting, so that the button ends up at this world position wherever the bar
    // is.
    b->transform()->position(at);
    BoosterManager::ins.get()->*field = b;
  }
  // Child 0 of the layer is the arrow template, so shown arrow i is child i + 1.
  engine::Vector3 ArrowAt(int i) const { return t()->objArrow->transform()->parent()->GetChild(i + 1)->position(); }
};

TEST_F(FreeBooster, GivenOncePerInstallationAndBoosterAndTheFirstArrowPointsAtTheButton) {
  const auto hint = [](const char* sui) {
    return Hint({.appear = TutorialAppear::afterFirstThrow,
                 .arrows = {Arrow(Direction::down, 1, 1), Arrow(Direction::up, 2, 2)},
                 .sui = sui});
  };
  Play({});
  Button(&BoosterManager::rainBow, "RainbowBubble", {1.5f, -4.5f, 0});
  Button(&BoosterManager::antiDeath, "AntiDeath", {-1.5f, -4.5f, 0});
  GlobalData::lstTutorial = {hint("RainbowBubble")};
  const int before = rig_->project()->itemRainbow->Value();
  // The second show must put up the same arrows but leave the count at before + 1, because the
  // mark is already stored.
  for (int show = 0; show < 2; ++show) {
    TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
    EXPECT_EQ(rig_->project()->itemRainbow->Value(), before + 1) << show;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Promotion-RainbowBubble"), 1);
    ASSERT_EQ(t()->ArrowCount(), 2u);
    EXPECT_NEAR(ArrowAt(0).x, 1.5f, 1e-5f);  // 0.5 above the button, every time
    EXPECT_NEAR(ArrowAt(0).y, -4.0f, 1e-5f);
    EXPECT_NEAR(ArrowAt(1).y, 1.6f, 1e-5f);  // the others keep their own places
    // A hint lasts about 5.8 s. The first goes before 7; the second, shown at 7, goes near 12.8,
    // before 14.
    StepTo(7 * (show + 1));
    ASSERT_EQ(t()->ArrowCount(), 0u);
  }
  // Another booster is still due; a name that is no booster gives nothing.
  GlobalData::lstTutorial = {hint("AntiDeath"), hint("Rainbow")};
  const int deaths = rig_->project()->itemAntiDeath->Value();
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  EXPECT_EQ(rig_->project()->itemAntiDeath->Value(), deaths + 1);
  EXPECT_EQ(rig_->project()->itemRainbow->Value(), before + 1);
  // Both hints show together with two arrows each, so indexes 0 and 1 belong to AntiDeath and 2
  // and 3 to the unknown name.
  ASSERT_EQ(t()->ArrowCount(), 4u);
  EXPECT_NEAR(ArrowAt(0).x, -1.5f, 1e-5f);
  EXPECT_NEAR(ArrowAt(2).y, 0.6f, 1e-5f);  // the unknown booster's arrow at its own place
}

TEST_F(FreeBooster, MarkOutlivesTheProcess) {
  Play({});
  Button(&BoosterManager::superAim, "SuperAim", {0, -4.5f, 0});
  GlobalData::lstTutorial = {Hint({.appear = TutorialAppear::afterFirstThrow, .sui = "PrecisionReticle"})};
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  ASSERT_TRUE(engine::PlayerPrefs::Save().ok);
  engine::PlayerPrefs::ReloadForTests();
  // Taken after the first show, so the second must leave it unchanged if the mark came back from
  // the saved store.
  const int count = rig_->project()->itemSuperAim->Value();
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  EXPECT_EQ(rig_->project()->itemSuperAim->Value(), count);
}

// The program may end between the hint and the next show of the map: the count comes back
// with the mark, so the free booster is neither lost nor given twice.
TEST_F(FreeBooster, CountIsSavedWithTheMark) {
  Play({});
  Button(&BoosterManager::rainBow, "RainbowBubble", {1.5f, -4.5f, 0});
  GlobalData::lstTutorial = {Hint({.appear = TutorialAppear::afterFirstThrow, .sui = "RainbowBubble"})};
  const int before = rig_->project()->itemRainbow->Value();
  TutorialController::ShowTutorial(1, TutorialController::afterFirstThrow);
  ASSERT_EQ(rig_->project()->itemRainbow->Value(), before + 1);

  // The shutdown saves the key-value store; a new run reads the files as they are.
  ASSERT_TRUE(engine::PlayerPrefs::Save().ok);
  // Copied out because destroying the rig deletes the saved progress. The copies are written back
  // after that reset, as a new process would find them.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* key : {"progress", "progress_last_good"})
    if (auto text = rEri::yPersistentData::TryGetString(key)) files.emplace_back(key, *text);
  rig_.reset();
  for (const auto& [key, text] : files) rEri::yPersistentData::SetString(key, text);
  engine::PlayerPrefs::ReloadForTests();
  // Marks the game data as loaded, with a tutorial list that isn't empty, so that building the map
  // reads no asset.
  GlobalData::DataLoaded = true;
  GlobalData::lstTutorial.emplace_back();
  const MapScene map = BuildMapScene(3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Promotion-RainbowBubble"), 1);
  EXPECT_EQ(map.project->itemRainbow->Value(), before + 1);
  // No rig is left whose destructor would do this, so the test resets the game state itself.
  PuzzleRig::ResetGameState();
}

}  // namespace
}  // namespace tutorial_test
