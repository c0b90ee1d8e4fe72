// The game state a level starts from and the counts the board raises: score, freed kids, the
// level's numbers copied at start, the status reset and the state manager's operations.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/board/bubble_board.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/support/puzzle_rig.h"
#include "engine/log.h"

namespace {

// The record is built by hand so that the two forced bubbles and the star targets can be set
// before the rig starts the level from it.
TEST(GameStateTest, StartCopiesTheLevelsNumbers) {
  MapData m = PuzzleRig::MakeRecord({"0 1/51 2/51"}, {.moves = 17});
  m.forcedFirstBubble = 2;
  m.forcedSecondBubble = 69;
  m.targets = {10, 20, 30};
  PuzzleRig rig(m, {.level = 5});
  const GameManager* g = GameManager::ins.get();
  EXPECT_EQ(rig.controller()->BUBBLE_SHOOT, 17);
  EXPECT_EQ(g->forcedFirstBubble, 2);
  EXPECT_EQ(g->forcedSecondBubble, 69);
  EXPECT_EQ(g->StarTargets, (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(g->RequiredResource, 1);
  // Two of the row's three cells carry the 51 suffix, and the target counts those cells, not the
  // bubbles: "0 1/51 2/51" gives 2.
  EXPECT_EQ(rig.project()->goalTarget->Value(), 2);
  EXPECT_EQ(rig.project()->goalCurrent->Value(), 0);
  EXPECT_EQ(rig.project()->scoreCurrent->Value(), 0);
  EXPECT_EQ(rig.controller()->bubbleBoard->transform()->parent(), rig.controller()->BoardAttachPoint.get());
}

TEST(GameStateTest, PointsAndFreedKidsAddToTheirNodes) {
  PuzzleRig rig({"0"});
  GameplayController* c = rig.controller();
  // Lowered first, so that finding it raised below can only come from the point calls. The score
  // adds up across them: 30 + 0 + 12 = 42.
  c->needUpdateHUD = false;
  c->GiveBubblePoint(30);
  c->GiveBubblePoint(0);
  c->GiveBubblePoint(12);
  EXPECT_EQ(rig.project()->scoreCurrent->Value(), 42);
  EXPECT_TRUE(c->needUpdateHUD);
  // Lowered again, because the points above already raised it and would hide a kid count that
  // failed to.
  c->needUpdateHUD = false;
  c->AddRescuedKidBubble();
  c->AddRescuedKidBubble();
  EXPECT_EQ(rig.project()->goalCurrent->Value(), 2);
  EXPECT_TRUE(c->needUpdateHUD);
}

TEST(GameStateTest, StatusResetsEachTimeTheManagerIsEnabled) {
  PuzzleRig rig({"0/51"});
  GameManager* g = GameManager::ins.get();
  MnProject* p = rig.project();
  // Everything gets a value that differs from its reset value, so a field the reset skips shows up
  // below.
  p->scoreCurrent->Value(5);
  p->scoreHigh->Value(9);
  p->scoreHighStamp->Value(true);
  p->goalCurrent->Value(1);
  g->bombFill = g->horzFill = g->snakeFill = g->fireFill = 0.5f;
  g->forcedFirstBubble = g->forcedSecondBubble = 2;
  g->ComboCount = g->CurrentResource = g->RequiredResource = 4;
  g->sui = "x";
  g->ind = 7;
  g->isCompleted = true;
  g->StarTargets = {1, 2, 3};

  // Switching the manager off and on runs the reset within the call; no frame is stepped before
  // the checks.
  g->enabled(false);
  g->enabled(true);
  EXPECT_EQ(p->scoreCurrent->Value(), 0);
  EXPECT_FALSE(p->scoreHighStamp->Value());
  EXPECT_EQ(p->goalCurrent->Value(), 0);
  EXPECT_EQ(p->goalTarget->Value(), 0);
  // One sum covers the four fills: each was 0.5, so a single one left over would make it 0.5
  // instead of 0.
  EXPECT_EQ(g->bombFill + g->horzFill + g->snakeFill + g->fireFill, 0);
  EXPECT_EQ(g->forcedFirstBubble, -1);
  EXPECT_EQ(g->forcedSecondBubble, -1);
  EXPECT_EQ(g->ComboCount, 0);
  EXPECT_EQ(g->CurrentResource, 0);
  // Goes back to 1, not 0, the same value a freshly started level shows.
  EXPECT_EQ(g->RequiredResource, 1);
  EXPECT_EQ(g->sui, "");
  EXPECT_EQ(g->StarTargets, (std::array<int, 3>{}));
  // Left as they were; scoreHigh is the stored best the map read when the level was selected.
  EXPECT_EQ(p->scoreHigh->Value(), 9);
  EXPECT_EQ(g->ind, 7);
  EXPECT_TRUE(g->isCompleted);
}

TEST(GameStateTest, RemoteMovesGoToTheLevelTableAndEndlessIsRefused) {
  PuzzleRig rig({"0"}, {.level = 3, .moves = 30});
  MnProject* p = rig.project();
  auto* moves = p->gameObject()->AddComponent<MnProject::MonoString>();
  p->monoMoves = moves;
  // The text maps a level number, written as a string key, to its move count: level 3 goes from
  // the rig's 30 to 12. The node must be assigned to monoMoves and filled before MovesUpdated is
  // called.
  moves->Value(std::string(R"({"3": 12})"));
  p->MovesUpdated();
  EXPECT_EQ(GlobalData::PreloadedMapData.at(3).moves, 12);

  // There is no endless scene: the choice is reported and the puzzle game stays as it was.
  engine::LogSink log;
  // The log sink has to exist before this call to catch the report. A refusal leaves mode,
  // selected level and scene index untouched, so no scene change is requested.
  p->SetModeEndless();
  EXPECT_EQ(GlobalData::gameMode, GlobalData::GameMode::PUZZLE_MODE);
  EXPECT_EQ(p->selectedLevel->Value(), 3);
  EXPECT_EQ(p->loadSceneIndex->Value(), 0);
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "MnProject:SetModeEndless:unavailable"));
}

}  // namespace
