// Feeds arbitrary bytes, as the text of a level file, to the level reader, to the validator and,
// when the reader accepts the text, to the board's set-up. None may crash; the same text read
// twice gives the same record, and the board built from it holds each of its bubbles on the cell
// it names, linked both ways to its neighbours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/level_check.h"
#include "game/level/level_limits.h"
#include "game/level/map_data.h"
#include "game/support/puzzle_rig.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The puzzle scene is built once; each accepted level replaces the board's bubbles.
PuzzleRig& Rig() {
  static PuzzleRig* rig = [] {
    engine::Debug::SetConsoleOutput(false);
    return new PuzzleRig(std::vector<std::string>{"0 1"}, RigOptions{.mapSizeY = 2, .moves = 0, .play = false});
  }();
  return *rig;
}

void BuildBoard(const MapData& record) {
  PuzzleRig& rig = Rig();
  BubbleBoard* board = rig.board();
  GameplayController* c = rig.controller();
  Check(board && c);
  for (const engine::Ref<Bubble>& r : board->_bubbleList)
    if (r) engine::DestroyImmediate(r->gameObject());
  board->_bubbleList.clear();
  board->_CloudBubbles.clear();
  c->lstQuestion.clear();
  c->lstSmokeBubble.clear();
  c->lstCannon.clear();
  board->SetUpLevel(record);

  Check(board->_bubbleList.size() <= record.bubbleData.size());
  for (const engine::Ref<Bubble>& r : board->_bubbleList) {
    Bubble* b = r.get();
    Check(b && board->At(b->_positionX, b->_positionY) == b);
    for (const engine::Ref<Bubble>& n : b->linkedBubbles) {
      bool back = false;
      for (const engine::Ref<Bubble>& m : n->linkedBubbles) back = back || m.get() == b;
      Check(back);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;  // reports stay in memory, cleared each input
  Rig();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<LevelProblem> problems;
  MapData first;
  const bool ok = first.Read(text, problems);
  std::vector<LevelProblem> again;
  MapData second;
  Check(second.Read(text, again) == ok && again.size() == problems.size());
  if (ok) {
    Check(first.moves == second.moves && first.mapSizeY == second.mapSizeY);
    Check(level_limits::MovesPlayable(first.moves) && level_limits::RowPlayable(first.mapSizeY));
    Check(first.bubbleData.size() <= static_cast<std::size_t>(level_limits::kMaxBubbles));
  }
  (void)CheckLevel(text);
  if (ok) BuildBoard(first);
  quiet.Clear();
  return 0;
}
