// Spending lanterns on the loaded bubble: which taps may spend, the timeline of one spend on the
// deterministic clock, the parts combining on one shot, and the drain.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/aim_support.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/lantern/lantern_support.h"
#include "game/level/global_data.h"
#include "game/scene/puzzle_scene.h"
#include "game/support/input_driver.h"

namespace {

TEST(LanternSpendTest, CheckValidRefusesALanternAlreadySpentOnTheShotAndAnyWhileABoosterIsInUse) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  const Bottle* bar = Bottle::ins.get();
  // Buttons 1 red, 2 blue, 3 green, 4 yellow own the bits 1, 2, 4, 8.
  struct Case {
    int effect;
    bool valid[4];
  };
  for (const Case& k : {Case{0, {true, true, true, true}}, Case{1, {false, true, true, true}},
                        Case{2, {true, false, true, true}}, Case{5, {false, true, false, true}},
                        Case{8, {true, true, true, false}}, Case{10, {true, false, true, false}},
                        Case{15, {false, false, false, false}}}) {
    SCOPED_TRACE(k.effect);
    Bottle::ins->EffectID = k.effect;
    for (int type = 1; type <= 4; ++type) EXPECT_EQ(bar->CheckValid(type), k.valid[type - 1]) << type;
  }
  Bottle::ins->EffectID = 0;
  c->State(100);
  for (int type = 1; type <= 4; ++type) EXPECT_FALSE(bar->CheckValid(type)) << type;
  c->State(0);
  EXPECT_FALSE(bar->CheckValid(0));
  EXPECT_FALSE(bar->CheckValid(5));
}

TEST(LanternSpendTest, SpentLanternGivesTheLoadedBubbleItsPartAndTheShotCarriesIt) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  Bottle* bar = Bottle::ins.get();
  engine::MediaSink sink;
  engine::Ref<Bubble> loaded = ReadyLoaded(rig);
  ASSERT_TRUE(loaded);
  bar->SetFill(1, 1);

  bar->UseBottle(1);  // red: fire
  EXPECT_EQ(Calls(sink, "LanternTap"), 1);
  EXPECT_EQ(c->State(), 101);
  EXPECT_EQ(Bottle::ins->EffectID, 1);
  EXPECT_TRUE(bar->redEffect->activeSelf());
  EXPECT_EQ(bar->redEffect->transform()->position(), bar->redWater->transform()->position());
  EXPECT_TRUE(c->bubbleSwapping);  // no swap while the part passes

  rig.StepSeconds(0.5f);  // after 0.45 s: particle, deactive clip, the emptying
  EXPECT_TRUE(bar->ParticleRed->activeSelf());
  EXPECT_EQ(Calls(sink, "Play(RedDeactive)"), 1);
  EXPECT_LT(bar->Fill(1), 1);
  EXPECT_EQ(loaded->effectID, 0);

  rig.StepSeconds(1.3f);  // after 1.75 s the loaded bubble holds the part
  EXPECT_EQ(loaded->effectID, 1);
  EXPECT_TRUE(bar->lastEffect->activeSelf());

  rig.StepSeconds(1.1f);  // after 2.8 s everything is put away
  EXPECT_FALSE(bar->redEffect->activeSelf());
  EXPECT_FALSE(bar->ParticleRed->activeSelf());
  EXPECT_FALSE(bar->lastEffect->activeSelf());
  EXPECT_FALSE(c->bubbleSwapping);
  EXPECT_FLOAT_EQ(bar->Fill(1), 0);  // 0.02 a step, a step at least every 0.02 s

  ASSERT_TRUE(c->ShootBubble({0, 5, 0}));
  EXPECT_EQ(Bottle::ins->EffectID, 0);
  EXPECT_TRUE(loaded->isMoving);
  EXPECT_EQ(loaded->effectID, 1);
  EXPECT_NE(c->State(), 101);
}

TEST(LanternSpendTest, TwoLanternsCombineOnOneShotAndASecondTapOnEitherOnlySounds) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  ASSERT_TRUE(ReadyLoaded(rig));
  Bottle* bar = Bottle::ins.get();
  engine::MediaSink sink;
  bar->SetFills({1, 1, 1, 1});
  bar->UseBottle(1);
  bar->UseBottle(2);
  EXPECT_EQ(Bottle::ins->EffectID, 3);
  rig.StepSeconds(3);
  EXPECT_EQ(c->_loadedBubble->effectID, 3);

  sink.Clear();
  bar->SetFills({1, 1, 1, 1});
  bar->UseBottle(1);
  bar->UseBottle(2);
  rig.StepSeconds(3);
  EXPECT_EQ(Calls(sink, "LanternTap"), 2);
  EXPECT_EQ(Calls(sink, "Deactive"), 0);
  EXPECT_EQ(Bottle::ins->EffectID, 3);
  EXPECT_EQ(bar->Fills(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(LanternSpendTest, SunGivesBranchLinesUntilTwoOtherPartsJoinItAndTheDotsFollowTheParts) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  ASSERT_TRUE(ReadyLoaded(rig));
  Bottle* bar = Bottle::ins.get();
  struct Step {
    int type;
    int effect;
    bool branches;
  };
  bar->SetFills({1, 1, 1, 1});
  for (const Step& s : {Step{4, 8, true}, Step{1, 9, true}, Step{2, 11, false}}) {
    SCOPED_TRACE(s.type);
    bar->UseBottle(s.type);
    rig.StepSeconds(3);
    EXPECT_EQ(c->_loadedBubble->effectID, s.effect);
    EXPECT_EQ(c->_shootArrow->dotEffectId, s.effect);
    EXPECT_EQ(static_cast<bool>(c->_shootArrow1), s.branches);
    EXPECT_EQ(static_cast<bool>(c->_shootArrow2), s.branches);
  }
}

TEST(LanternSpendTest, TapsThatCannotActDoNothing) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  ASSERT_TRUE(ReadyLoaded(rig));
  Bottle* bar = Bottle::ins.get();
  MnProject* p = rig.project();
  engine::MediaSink sink;
  bar->SetFills({1, 1, 1, 1});
  struct Case {
    const char* what;
    int menus;
    bool shooting;
    bool throwing;  // released, the shot leaves within 0.2 s, before any part could reach it
    int state;
    int type;
    int taps;  // tap sounds
  };
  for (const Case& k : {Case{"panel open", 1, false, false, 0, 1, 0}, Case{"shooting", 0, true, false, 0, 1, 0},
                        Case{"throwing", 0, false, true, 0, 1, 0}, Case{"defeat", 0, false, false, 4, 1, 0},
                        Case{"victory", 0, false, false, 5, 1, 0}, Case{"booster in use", 0, false, false, 100, 1, 1},
                        Case{"no such button", 0, false, false, 0, 7, 1}}) {
    SCOPED_TRACE(k.what);
    sink.Clear();
    p->menuCount->Value(k.menus);
    c->isShooting = k.shooting;
    c->isThrowing = k.throwing;
    c->State(k.state);
    bar->UseBottle(k.type);
    EXPECT_EQ(Calls(sink, "LanternTap"), k.taps);
    EXPECT_EQ(Bottle::ins->EffectID, 0);
    EXPECT_FALSE(p->menuBoosterShop->Value());
    EXPECT_EQ(c->State(), k.state);
  }
  p->menuCount->Value(0);
  c->isShooting = false;
  c->isThrowing = false;
  c->State(0);
  rig.StepSeconds(3);
  EXPECT_EQ(c->_loadedBubble->effectID, 0);
  EXPECT_EQ(bar->Fills(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(LanternSpendTest, DrainShowsTheExplosionOnEveryLanternInUseAndEmptiesThem) {
  MapData level = FourLanternLevel();
  level.fireFill = 0;  // yellow unused
  PuzzleRig rig(level);
  Bottle* bar = Bottle::ins.get();
  engine::MediaSink sink;
  bar->SetFills({1, 0, 1, 1});
  Bottle::DrainLanterns();
  EXPECT_TRUE(bar->RedDrainExplosion->activeSelf());  // empty, but in use
  EXPECT_TRUE(bar->BlueDrainExplosion->activeSelf());
  EXPECT_TRUE(bar->GreenDrainExplosion->activeSelf());
  EXPECT_FALSE(bar->YellowDrainExplosion->activeSelf());
  EXPECT_EQ(Calls(sink, "Play(YellowDeactive)"), 0);
  EXPECT_EQ(Calls(sink, "Deactive"), 3);
  rig.StepSeconds(1.6f);
  EXPECT_FALSE(bar->RedDrainExplosion->activeSelf());
  rig.StepSeconds(0.5f);  // 0.02 a step, a step at least every 0.02 s
  EXPECT_EQ(bar->Fills(), (std::array<float, 4>{0, 0, 1, 0}));
}

// A lantern spent and never shot, then the next level: its lantern bar starts with no lantern
// spent, so a tap on a full lantern spends it.
TEST(LanternSpendTest, ALanternSpentWithoutAShotIsNotSpentInTheNextLevel) {
  PuzzleRig rig(FourLanternLevel());
  struct BuildList {
    BuildList() {
      engine::SceneManager::AddToBuild(puzzle_nodes::kGameSceneIndex, "Game",
                                       [](engine::SceneBuilder&) { BuildPuzzleScene(); });
    }
    ~BuildList() { engine::SceneManager::ClearBuild(); }
  } build;
  GlobalData::PreloadedMapData[2] = FourLanternLevel();
  auto tapRed = [&rig] {
    const engine::Vector3 at = Bottle::ins->bottleRed->transform()->position();
    input_driver::Press(at);
    rig.Step();
    input_driver::Release(at);
    rig.Step();
  };
  ASSERT_TRUE(ReadyLoaded(rig));
  Bottle::ins->SetFill(1, 1);
  tapRed();
  rig.StepSeconds(3);
  ASSERT_EQ(rig.controller()->_loadedBubble->effectID, 1);

  rig.project()->selectedLevel->Value(2);
  ASSERT_TRUE(engine::SceneManager::LoadScene(puzzle_nodes::kGameSceneIndex));
  rig.Step();
  ASSERT_TRUE(rig.StepUntilPlaying());
  engine::Ref<Bubble> loaded = ReadyLoaded(rig);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->effectID, 0);
  Bottle::ins->SetFill(1, 1);
  tapRed();
  rig.StepSeconds(3);
  EXPECT_EQ(loaded->effectID, 1) << "the red lantern counted as spent on this level's shot";
  EXPECT_FLOAT_EQ(Bottle::ins->Fill(1), 0);
}

// A lantern spent while a swap runs: the swap's end must not lift the lantern's hold, or a shot
// leaves before the part arrives and the lantern is lost.
TEST(LanternSpendTest, ALanternSpentDuringASwapStillReachesTheNextShot) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  Bottle* bar = Bottle::ins.get();
  ASSERT_TRUE(ReadyLoaded(rig));
  bar->SetFill(1, 1);
  const engine::Vector3 swap = c->swapBubbleArea->transform()->position();
  input_driver::Press(swap);
  rig.Step();
  input_driver::Release(swap);
  rig.Step();
  ASSERT_TRUE(c->bubbleSwapping);
  bar->UseBottle(1);
  rig.StepSeconds(1);  // the swap is over, the part has not arrived
  EXPECT_TRUE(c->bubbleSwapping);
  const int throws = rig.project()->countBubbleThrow;
  const engine::Vector3 aim = aim_support::Toward(c, 100);
  input_driver::Touch(0, engine::TouchPhase::Began, aim);
  rig.Step();
  input_driver::Touch(0, engine::TouchPhase::Ended, aim);
  rig.StepSeconds(0.5f);
  EXPECT_EQ(rig.project()->countBubbleThrow, throws) << "a shot before the part arrives";
  rig.StepSeconds(1.5f);
  EXPECT_FALSE(c->bubbleSwapping);
  engine::Ref<Bubble> loaded = c->_loadedBubble;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->effectID, 1);
}

}  // namespace

namespace {

// The last shot has left and landed: the launcher is empty until the level ends or an offer refills
// it, so there is no bubble for the part.
TEST(LanternSpendTest, ATapWithNothingLoadedKeepsTheLanternFull) {
  PuzzleRig rig(FourLanternLevel(), {.moves = 0});
  GameplayController* c = rig.controller();
  Bottle* bar = Bottle::ins.get();
  bar->SetFills({1, 1, 1, 1});
  ASSERT_FALSE(c->_loadedBubble);
  ASSERT_FALSE(c->gameEnded);
  bar->UseBottle(1);
  rig.StepSeconds(3);
  EXPECT_EQ(bar->EffectID, 0);
  EXPECT_EQ(bar->Fills(), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_NE(c->State(), static_cast<int>(Configurations::State::USINGLANTERN));
}

}  // namespace
