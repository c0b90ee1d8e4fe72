// The turn of one shot on a full 12 x 40 board: the attach with its neighbour reactions, then the
// turn pass (colour group, pops, drop test) and, for an element shot, its process. Targets: under
// 50 us per shot, and under 150 us for a shot that pops the whole board of one colour. The board
// is rebuilt before every shot; only the shot's turn is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

constexpr int kRows = 40;

// Colours in blocks two cells wide and two rows high, so every shot meets a group.
// With `oneColour` every cell is colour 0, so the shot's group is the whole board.
std::vector<std::string> FullRows(bool oneColour = false) {
  std::vector<std::string> rows;
  for (int y = kRows; y >= 1; --y) {
    std::string row;
    const int cells = (y % 2 == 1) ? 11 : 12;  // odd rows are shifted
    for (int x = 0; x < cells; ++x) row += std::to_string(oneColour ? 0 : (x / 2 + y / 2) % 4) + " ";
    rows.push_back(row);
  }
  return rows;
}

void Turn(benchmark::State& state, int effectID, bool oneColour = false) {
  engine::Debug::SetConsoleOutput(false);  // the level's start lines would flood the report
  const MapData record = PuzzleRig::MakeRecord(FullRows(oneColour), {.mapSizeY = kRows, .target = 1});
  std::size_t popped = 0, fell = 0;
  std::vector<double> shots;
  for (auto _ : state) {
    // The turn alone: the start phases need not run.
    auto rig = std::make_unique<PuzzleRig>(record, RigOptions{.mapSizeY = kRows, .target = 1, .play = false});
    BubbleBoard* board = rig->board();
    const int x = 5;
    Bubble* above = rig->At(x, 1);
    Bubble* shot = rig->Launch(above ? above->ID : 0, {0, -5, 0}, {0, 0}, effectID);
    const auto t0 = std::chrono::steady_clock::now();
    board->AddFlyingBubble(shot, x, 0);
    board->UpdateProcessList();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(board->_bubbleList.size());
    popped += rig->controller()->KillList.size();
    fell += rig->controller()->DropList.size();
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    shots.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  // The median shot: the mean of a shared machine carries its page faults and preemptions.
  if (!shots.empty()) {
    std::nth_element(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(shots.size() / 2), shots.end());
    state.counters["median_us"] = shots[shots.size() / 2] * 1e6;
  }
  state.counters["popped"] = benchmark::Counter(static_cast<double>(popped), benchmark::Counter::kAvgIterations);
  state.counters["fell"] = benchmark::Counter(static_cast<double>(fell), benchmark::Counter::kAvgIterations);
}

void BM_TurnNormalShot(benchmark::State& state) { Turn(state, 0); }
void BM_TurnFireShot(benchmark::State& state) { Turn(state, 1); }
void BM_TurnFourPartShot(benchmark::State& state) { Turn(state, 15); }
void BM_TurnWholeBoardPop(benchmark::State& state) { Turn(state, 0, true); }
BENCHMARK(BM_TurnNormalShot)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_TurnFireShot)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_TurnFourPartShot)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_TurnWholeBoardPop)->Unit(benchmark::kMicrosecond)->Iterations(100)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
