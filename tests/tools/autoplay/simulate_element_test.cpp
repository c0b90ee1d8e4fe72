// Element shots on the model against the real board: the processes of the shot's bits, the
// element bubbles they reach and the drop afterwards leave the same board, and the predicted pops
// and drops are the ones the game lists.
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

using Cells = std::map<std::tuple<int, int>, std::tuple<int, int>>;

Cells Occupied(const BoardModel& m) {
  Cells out;
  for (int row = 0; row < m.LengthY(); ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const int y = BoardGrid::RowOf(m.mapSizeY, row);
      if (const ModelBubble* b = m.At(x, y)) out[{x, y}] = {b->id, b->effect};
    }
  }
  return out;
}

struct ElementBubble {
  int x, y, effect;
};

struct Case {
  const char* name;
  int shotEffect;
  std::vector<ElementBubble> onBoard;
};

// Plain colours, a lock holding chains (not removable, so only the vine takes them), a kid, a
// tail that drops once its anchor burns, and room to land on every angle.
const std::vector<std::string> kRows = {
    "0 0 1 1 2 2 3 3 0 0 1 1", " 1 1 2 2 3 3 0 0 1 1 2", "2 16:2 19:1 16:2 . 0 . 1 . 2 . 3",
    " 2 . . 3 . . 1 . . 2 .",  ". 0/51 . . . . . . . 0 . .", " . . . . . . . . . 3 .",
};

const Case kCases[] = {
    {"fire", 1, {}},
    {"water", 2, {}},
    {"vine", 4, {}},
    {"sun", 8, {}},
    {"fire and water", 3, {}},
    {"sun and vine", 12, {}},
    {"fire, vine and sun", 13, {}},
    {"all four", 15, {}},
    // A plain shot beside element bubbles runs theirs; a fire shot chains into them.
    {"plain into elements", 0, {{9, 5, 1}, {9, 6, 2}, {6, 7, 8}, {3, 7, 4}}},
    {"fire into elements", 1, {{9, 5, 2}, {9, 6, 8}, {6, 7, 1}, {3, 7, 13}}},
};

TEST(SimulateShot, ElementShotsLeaveTheBoardTheGameLeaves) {
  for (const Case& c : kCases) {
    int compared = 0, popping = 0, dropping = 0;
    for (float angle = 14.0f; angle <= 166.0f; angle += 8.0f) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(angle));
      PuzzleRig rig(kRows, {.mapSizeY = 10});
      for (const ElementBubble& e : c.onBoard) {
        Bubble* b = rig.At(e.x, e.y);
        ASSERT_NE(b, nullptr);
        b->effectID = e.effect;
      }
      const auto model = CaptureModel(*rig.controller());
      ASSERT_TRUE(model.has_value());
      const ShotOutcome predicted = SimulateShot(*model, {1, c.shotEffect}, angle);
      if (predicted.deflected || predicted.death) continue;

      GameplayController* ctrl = rig.controller();
      const int killsBefore = ctrl->killListed;
      const int dropsBefore = ctrl->dropListed;
      Bubble* shot = rig.Shoot(1, angle, c.shotEffect);
      ASSERT_NE(shot, nullptr);
      ASSERT_TRUE(rig.StepUntilLanded());
      EXPECT_EQ(predicted.cell, (GridCell{shot->_positionX, shot->_positionY}));
      // The turn pass, then every delayed pop: a lock frees its chains when its own pop plays, up to
      // six seconds later under a sweep.
      rig.StepSeconds(8.0f);
      ASSERT_TRUE(predicted.landed);
      Cells real = Occupied(CaptureModel(*rig.board()));
      EXPECT_EQ(Occupied(predicted.after), real);
      EXPECT_EQ(static_cast<int>(predicted.popped.size()), ctrl->killListed - killsBefore);
      EXPECT_EQ(static_cast<int>(predicted.dropped.size()), ctrl->dropListed - dropsBefore);
      ++compared;
      popping += predicted.popped.size() > 1 ? 1 : 0;
      dropping += predicted.dropped.empty() ? 0 : 1;
    }
    SCOPED_TRACE(c.name);
    EXPECT_GT(compared, 12);
    EXPECT_GT(popping, 6);
    EXPECT_GT(dropping, 0);
  }
}

}  // namespace
}  // namespace autoplay
