// Whole levels from the assets played by the planner on the real board: each shot's colour is
// drawn by the board's own rule and launched at the planned angle, so the planner's choices meet
// the real turn, scroll and drop. The first levels must all be won within their moves.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/board/bubble_board.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/map_data.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/board_model.h"
#include "tools/autoplay/planner.h"

namespace autoplay {
namespace {

struct RigGame {
  bool won = false;
  int shots = 0;
};

// Frames until the board and the controller are at rest after a turn (bounded).
void Settle(PuzzleRig& rig) {
  for (int i = 0; i < 1200; ++i) {
    rig.Step();
    const GameplayController* c = rig.controller();
    const BubbleBoard* b = rig.board();
    if (c && b && c->_flyingBubbles.empty() && !b->isMoving && !b->needUpdateBoard && !BubbleBoard::needUpdateMoving &&
        c->KillList.empty() && c->DropList.empty())
      return;
  }
}

RigGame PlayOnRig(int level) {
  RigGame game;
  MapData record;
  if (!record.LoadData(level)) return game;
  PuzzleRig rig(record, {.level = level});
  BubbleBoard* board = rig.board();
  MnProject* project = rig.project();
  if (!board || !project || !project->goalCurrent) return game;
  // The rig has no launcher: a blank waiting bubble stands for the queue, so the game keeps its
  // chance between shots.
  rig.controller()->_waitingBubble = rig.controller()->NewQueueBubble();
  ShotKind loaded{board->GetRandomColor(), 0};
  ShotKind waiting{board->GetRandomColor(), 0};
  for (; game.shots < record.moves; ++game.shots) {
    BoardModel model = *CaptureModel(*rig.controller());
    model.loaded = loaded;
    model.waiting = waiting;
    const Plan plan = ChooseShot(model);
    if (!plan.valid) break;
    if (plan.swap) std::swap(loaded, waiting);
    rig.Shoot(loaded.id, plan.angle);
    rig.StepUntilLanded();
    Settle(rig);
    if (project->goalCurrent->Value() >= record.target) {
      game.won = true;
      ++game.shots;
      break;
    }
    if (rig.controller()->gameEnded) break;
    // Minus-two bubbles take queue bubbles; the stand-in comes back.
    if (!rig.controller()->_waitingBubble) rig.controller()->_waitingBubble = rig.controller()->NewQueueBubble();
    loaded = waiting;
    waiting = {board->GetRandomColor(), 0};
  }
  return game;
}

TEST(RigPlay, WinsTheFirstLevelsWithinTheirMoves) {
  for (const int level : {1, 2, 3, 11, 21}) {
    const RigGame game = PlayOnRig(level);
    EXPECT_TRUE(game.won) << "level " << level << " after " << game.shots << " shots";
  }
}

}  // namespace
}  // namespace autoplay
