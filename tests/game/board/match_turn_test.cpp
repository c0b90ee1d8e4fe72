// What a turn pass hands the controller: its kill and drop lists, the streaks, rescued kids,
// pending plus-two and minus-two triggers, and the win and loss test that follows it.
#include <string>
#include <vector>

#include "game/board/board_support.h"
#include "game/controller/mn_project.h"

namespace board_test {
namespace {

using Cells = std::vector<std::string>;

class TurnTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    goalCurrent = Node("goalCurrent", 0);
    goalTarget = Node("goalTarget", 9);
    project->goalCurrent = goalCurrent;
    project->goalTarget = goalTarget;
  }
  static MnProject::NodeInt* Node(const std::string& key, int value) {
    auto* node = engine::Assets::Load<MnProject::NodeInt>(key, [&key](MnProject::NodeInt& n) {
      n.nodeValue.nodeSetting.key = key;
    });
    node->Value(value);
    return node;
  }
  // A fire shot landed at (5, 10): it lists the bubbles within two steps, the pass pops them.
  void FireTurn() {
    Bubble* shot = Land(5, 10, "0", 1);
    board->UpdateProccessListForSpecialBubble(shot, nullptr, nullptr);
    board->UpdateProcessList();
  }

  MnProject::NodeInt* goalCurrent = nullptr;
  MnProject::NodeInt* goalTarget = nullptr;
};

TEST_F(TurnTest, KillListInPopOrderDropListFromTheLastBubbleDown) {
  MakeBoard({"0 0", "1", "1", "1", "1", "1", "1", "1"});
  Land(2, 10, "0");
  board->UpdateProcessList();
  EXPECT_EQ(CellsOf(ctrl->KillList), (Cells{"2,10", "1,10", "0,10"}));
  EXPECT_EQ(CellsOf(ctrl->DropList), (Cells{"0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9"}));
  EXPECT_TRUE(ctrl->needUpdateBullet);
  EXPECT_TRUE(ctrl->NeedUpdateQuestionBubble);
}

TEST_F(TurnTest, StreaksCountScoringAndDroppingShots) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string shot;   // at (2, 10)
    bool fallenShot;    // a shot that fell out below already waits in the kill list
    int scored, dropped;
  };
  const Case cases[] = {
      {"a pop", {"0 0"}, "0", false, 3, 2},
      {"a pop that drops", {"0 0", "1", "1"}, "0", false, 3, 3},
      {"nothing pops", {"0 1"}, "0", false, 0, 0},
      {"nothing pops, a fallen shot scores", {"0 1"}, "0", true, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard(c.rows);
    ctrl->shootScoredCount = 2;
    ctrl->shootDropedCount = 2;
    if (c.fallenShot) ctrl->AddBubbleToKillList(NewBubble());
    Land(2, 10, c.shot);
    board->UpdateProcessList();
    EXPECT_EQ(ctrl->shootScoredCount, c.scored);
    EXPECT_EQ(ctrl->shootDropedCount, c.dropped);
    TearDown();
  }
}

// A kid counts whatever kind carries it, popped or dropped.
TEST_F(TurnTest, EveryPoppedOrDroppedKidCounts) {
  // Around the fire shot: a plain kid, a question, a smoke and a cannon each carrying a kid; a
  // kid hanging from a metal bubble out of the fire's reach falls.
  MakeBoard({". . . . 0/51 . 26/51 . . . 1", ". . . . 72/51 78/51", ". . . . 10", ". . . . 1/51"});
  Bubble* question = board->At(6, 10);
  Bubble* smoke = board->At(4, 9);
  ctrl->AddToLstSmokeBubble(smoke);
  ASSERT_EQ(ctrl->lstQuestion.size(), 1u);
  FireTurn();
  EXPECT_EQ(goalCurrent->Value(), 5);
  EXPECT_TRUE(ctrl->lstQuestion.empty());
  EXPECT_TRUE(ctrl->lstSmokeBubble.empty());
  EXPECT_FALSE(OnBoard(question));
  EXPECT_EQ(Remaining(), (Cells{"10,10"}));
}

TEST_F(TurnTest, PlusAndMinusTwoCountOnlyWhenPopped) {
  // The top pair is in the fire's reach; the lower pair hangs from a metal bubble that stays out
  // of it and falls.
  MakeBoard({". . . . 0/14 . 0/15", "", ". . . . . 10", ". . . . 0/14 0/15"});
  FireTurn();
  EXPECT_EQ(ctrl->ReduedShootBubble, 1);
  EXPECT_EQ(ctrl->AddedShootBubble, 1);
  EXPECT_EQ(board->At(4, 7), nullptr);
  EXPECT_EQ(board->At(5, 7), nullptr);
  EXPECT_EQ(ctrl->DropList.size(), 3u);
}

TEST_F(TurnTest, WinWhenEveryKidIsFreedLoseWhenNoShotIsLeft) {
  struct Case {
    const char* what;
    int current, target;
    bool shotLeft;
    int victory, defeat;
  };
  const Case cases[] = {
      {"a goal of none is won at once", 0, 0, false, 1, 0},
      {"the goal reached", 3, 3, true, 1, 0},
      {"more freed than asked (a gift's kid)", 4, 3, true, 1, 0},
      {"kids left, a shot left", 2, 3, true, 0, 0},
      {"kids left, no shot left", 2, 3, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeBoard({"0"});
    goalCurrent->Value(c.current);
    goalTarget->Value(c.target);
    if (c.shotLeft) ctrl->_loadedBubble = NewBubble();
    board->UpdateWinLose();
    EXPECT_EQ(ctrl->victoryAnnounced, c.victory);
    EXPECT_EQ(ctrl->defeatAnnounced, c.defeat);
    EXPECT_EQ(SelectLevel::autoNextLevel, c.victory == 1);
    TearDown();
  }
}

TEST_F(TurnTest, TwoKidsFreedInOneTurnStillWin) {
  MakeBoard({"0/51 0/51"});
  goalTarget->Value(1);
  Land(2, 10, "0");
  board->UpdateProcessList();
  board->UpdateWinLose();
  EXPECT_EQ(goalCurrent->Value(), 2);
  EXPECT_EQ(ctrl->victoryAnnounced, 1);
}

}  // namespace
}  // namespace board_test
