// The model's shot against the real board: for boards of every reaction the simulation claims to
// reproduce and a fan of angles, the predicted landing cell and the board after the turn must be
// what the game itself makes of the same shot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/board_model.h"
#include "tools/autoplay/simulate.h"

namespace autoplay {
namespace {

using Cells = std::map<std::tuple<int, int>, int>;

Cells Occupied(const BoardModel& m) {
  Cells out;
  for (int row = 0; row < m.LengthY(); ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const int y = BoardGrid::RowOf(m.mapSizeY, row);
      if (const ModelBubble* b = m.At(x, y)) out[{x, y}] = b->id;
    }
  }
  return out;
}

struct Board {
  const char* name;
  std::vector<std::string> rows;
  int shot;
};

const Board kBoards[] = {
    // Colour groups with a hanging tail that drops when its anchor pops.
    {"groups",
     {"0 0 1 1 2 2 3 3 0 0 1 1", " 1 1 2 2 3 3 0 0 1 1 2", "2 . . 3 . 0 . 1 . 2 . 3", " 2 . . 3 . . 1 . . 2 .",
      ". 0/51 . . . . . . . 0 . ."},
     2},
    // A lock of the shot's colour, a cloud holding a cluster, spikes, a bad bubble and a kid.
    {"kinds",
     {"1 1 1 . . . . . . 1 1 1", " 1 19:0 0 . 63 . . 11 . 0 1", ". 0 0 . 1 1 . . 999 0 0 .", " . 0/51 . . 1 . . . . 0 .",
      ". . . . . . . . . . . ."},
     0},
    // A lock of the shot's colour holding two chains on each side: its pop unlocks them.
    {"locks", {"16:2 16:2 19:1 16:3 16:3 1 1 . . 0 0 0", " . 1 1 . . . 1 . . 0 .", ". . . . . . . . . . . ."}, 1},
    // A sparse field: long flights, wall bounces, top-row landings.
    {"sparse", {". . . 2 . . . . 2 . . .", " . . . 2 . . . 2 . . .", ". . . . . . . . . . . ."}, 2},
};

TEST(SimulateShot, PredictsTheRealLandingAndTurnOnEveryAngle) {
  int compared = 0;
  // The fan must exercise the turn, not only landings.
  int pops = 0, drops = 0, kids = 0, unlocked = 0;
  for (const Board& board : kBoards) {
    for (float angle = 12.0f; angle <= 168.0f; angle += 6.5f) {
      PuzzleRig rig(board.rows, {.mapSizeY = 10});
      const auto model = CaptureModel(*rig.controller());
      ASSERT_TRUE(model.has_value());
      const ShotOutcome predicted = SimulateShot(*model, {board.shot, 0}, angle);

      Bubble* shot = rig.Shoot(board.shot, angle);
      ASSERT_NE(shot, nullptr);
      ASSERT_TRUE(rig.StepUntilLanded());
      const GridCell landed{shot->_positionX, shot->_positionY};
      // The turn pass, and the chains' unlock a tenth of a second apart.
      rig.StepSeconds(1.0f);
      SCOPED_TRACE(std::string(board.name) + " at " + std::to_string(angle));
      ASSERT_FALSE(predicted.deflected);
      ASSERT_TRUE(predicted.landed);
      EXPECT_EQ(predicted.cell, landed);
      EXPECT_EQ(Occupied(predicted.after), Occupied(CaptureModel(*rig.board())));
      ++compared;
      pops += predicted.popped.empty() ? 0 : 1;
      drops += predicted.dropped.empty() ? 0 : 1;
      kids += predicted.kids;
      unlocked += predicted.unlocked;
    }
  }
  EXPECT_GT(compared, 60);
  EXPECT_GT(pops, 10);
  EXPECT_GT(drops, 3);
  EXPECT_GT(kids, 0);
  EXPECT_GT(unlocked, 0);
}

}  // namespace
}  // namespace autoplay
