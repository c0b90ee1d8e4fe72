// The driver spends a full lantern or a free booster through the pointer only where the part
// clears more than a plain shot, and the board then shows what the part does.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/bubble_board.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/player.h"

namespace autoplay {
namespace {

constexpr int kRedLantern = 1;  // button type; colour index 1, fire

int BoardCount(const PuzzleRig& rig) { return static_cast<int>(rig.board()->_bubbleList.size()); }

// Plays until the first shot is reported; the board's count before and after it.
struct FirstShot {
  ShotReport report{};
  bool played = false;
  int before = 0;
  int after = 0;
};

FirstShot PlayFirstShot(PuzzleRig& rig) {
  Player player;
  FirstShot out;
  out.before = BoardCount(rig);
  player.onShot = [&](const ShotReport& r) {
    if (out.played) return;
    out.report = r;
    out.played = true;
    out.after = BoardCount(rig);
  };
  for (int frame = 0; frame < 60 * 60 && !out.played; ++frame) {
    player.Frame();
    rig.Step();
    // A shot that ends the level is reported once the turn has left the board as it stays.
    if (rig.controller()->gameEnded && player.shots() > 0) {
      rig.StepSeconds(1.0f);
      player.Flush();
    }
  }
  return out;
}

void FillRedLantern() {
  Bottle* bar = Bottle::ins.get();
  ASSERT_NE(bar, nullptr);
  bar->ButtonObject(kRedLantern)->SetActive(true);
  bar->SetFill(Bottle::ButtonColour(kRedLantern), 1.0f);
}

// Pairs of three colours and a lone green: the green shot the launcher holds pops nothing
// plainly, while fire or a rainbow clears around where it lands.
const std::vector<std::string> kPairs = {
    "0 0 1 1 2 2 0 0 1 1 2 2", " 1 1 2 2 0 0 1 1 2 2 0", "2 2 0 0 1 3 2 2 0 0 1 1", " 0 0 1 1 2 2 0 0 1 1 2",
};

TEST(PlayerSpending, AFullLanternThatClearsMoreIsTappedAndItsFirePops) {
  PuzzleRig rig(kPairs, {.mapSizeY = 10, .moves = 10, .forcedFirst = 3, .forcedSecond = 3});
  FillRedLantern();
  const FirstShot shot = PlayFirstShot(rig);
  ASSERT_TRUE(shot.played);
  EXPECT_EQ(shot.report.lanternBits, 1);
  EXPECT_EQ(shot.report.kind, (ShotKind{3, 1}));
  EXPECT_EQ(shot.report.booster, -1);
  // The fire's rings and what they no longer hold left the board, as the plan said.
  EXPECT_GT(shot.report.popped, 6);
  EXPECT_EQ(shot.after, shot.before + 1 - shot.report.popped - shot.report.dropped);
  EXPECT_LT(Bottle::ins->Fill(Bottle::ButtonColour(kRedLantern)), 0.999f);
  // A tap on a lantern not full opens the coin shop; the player never made one.
  EXPECT_FALSE(rig.project()->menuBoosterShop && rig.project()->menuBoosterShop->Value());
}

TEST(PlayerSpending, AFullLanternIsKeptWhenThePlainShotClearsMore) {
  // One colour everywhere: the plain shot pops the whole board, more than fire's rings could.
  PuzzleRig rig({"0 0 0 0 0 0 0 0 0 0 0 0", " 0 0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0 0 0"},
                {.mapSizeY = 10, .moves = 10, .forcedFirst = 0, .forcedSecond = 0});
  FillRedLantern();
  const FirstShot shot = PlayFirstShot(rig);
  ASSERT_TRUE(shot.played);
  EXPECT_EQ(shot.report.lanternBits, 0);
  EXPECT_EQ(shot.report.kind, (ShotKind{0, 0}));
  EXPECT_GE(Bottle::ins->Fill(Bottle::ButtonColour(kRedLantern)), 0.999f);
}

TEST(PlayerSpending, AFreeRainbowIsUsedWhereItsPairsBeatThePlainShot) {
  PuzzleRig rig(kPairs, {.mapSizeY = 10, .moves = 10, .forcedFirst = 3, .forcedSecond = 3});
  rig.project()->itemRainbow->Value(1);
  const FirstShot shot = PlayFirstShot(rig);
  ASSERT_TRUE(shot.played);
  EXPECT_EQ(shot.report.booster, kRainbow);
  EXPECT_EQ(shot.report.kind, (ShotKind{3, 16}));
  EXPECT_GE(shot.report.popped, 3);
  EXPECT_EQ(shot.after, shot.before + 1 - shot.report.popped - shot.report.dropped);
  EXPECT_EQ(rig.project()->itemRainbow->Value(), 0);
}

// A hint that waits for a purchase: the player taps a lantern that is not full, buys its fill in
// the popup (free while the hint waits), and only then shoots.
TEST(PlayerSpending, AHintThatWaitsForAPurchaseIsMetInTheFillPopupBeforeTheFirstShot) {
  MapData record = PuzzleRig::MakeRecord(kPairs);
  record.bombFill = record.horzFill = 0.1f;
  PuzzleRig rig(record, {.play = false});
  TutorialItem hint;
  hint.world = hint.level = 1;
  hint.dismissMethod = DismissMethod::buySomething;
  hint.text = "Buy a fill";
  GlobalData::lstTutorial = {hint};
  MnProject* p = rig.project();
  Player player;
  bool popupSeen = false, waitedFirst = false, filled = false;
  Bottle* bar = Bottle::ins.get();
  for (int frame = 0; frame < 60 * 60 && p->countBubbleThrow == 0; ++frame) {
    player.Frame();
    rig.Step();
    popupSeen = popupSeen || p->menuBoosterShop->Value();
    waitedFirst = waitedFirst || TutorialController::isWaitingCoin;
    filled = filled || bar->Fill(0) >= 0.999f || bar->Fill(1) >= 0.999f;
    if (TutorialController::isWaitingCoin) {
      EXPECT_EQ(p->countBubbleThrow, 0) << "no shot before the purchase";
    }
  }
  EXPECT_TRUE(waitedFirst);
  EXPECT_TRUE(popupSeen);
  EXPECT_EQ(p->countBubbleThrow, 1);
  EXPECT_FALSE(TutorialController::isWaitingCoin);
  EXPECT_FALSE(p->menuBoosterShop->Value());
  EXPECT_EQ(p->playerCoin->Value(), 0) << "the purchase the hint asked for is free";
  EXPECT_TRUE(filled);
}

}  // namespace
}  // namespace autoplay
