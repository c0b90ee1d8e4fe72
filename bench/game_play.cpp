// A whole level of the game, headless, on the deterministic clock: the automatic player plays it
// once and its pointer input is recorded frame by frame; then the level is replayed from that
// input alone (no planning), as the game would run it for a player.
// - LevelReplay: simulated game seconds per wall second (target at least 1000), with the
//   automatic player's thinking time per shot from the recording run (target under 50 ms).
// - GameFrame: one frame of the full game scene (board, controller, queue, aim, flights, pops)
//   during play, in microseconds (target under 1% of a 16.7 ms frame: 167 us), with its heap
//   allocations (target: none in a steady frame).
// - SteadyFrame: a frame with the board at rest while the player aims, and one with the pointer
//   held still, with their heap allocations (target: none).
// - HeapOverTenThousandFrames: replays back to back for 10,000 frames; the live heap at the same
//   point of every replay must not grow.
// The progress saves of a won level (two atomic writes, each with its fsync) go to a data folder in
// memory (/dev/shm when there is one): on a disk they cost more than the whole level's frames, and
// what is measured here is the game, not the disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/random.h"
#include "engine/platform/resources.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/scene/puzzle_scene.h"
#include "game/support/puzzle_rig.h"
#include "tools/autoplay/level_seed.h"
#include "tools/autoplay/player.h"

namespace {

constexpr int kLevel = 25;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrameCap = 60 * 60 * 10;

struct Event {
  int frame;
  enum Kind { Down, Move, Up } kind;
  engine::Vector2 at;
};

struct Recording {
  std::vector<Event> events;
  int frames = 0;
  std::vector<double> thinkMs;
  bool won = false;
};

const MapData& Record() {
  static const MapData record = [] {
    engine::Resources::SetAssetsRoot(TOVRIN_ASSETS_ROOT);
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path data =
        (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) / "tovrin-bench-game-play";
    std::filesystem::create_directories(data);
    ::setenv("TOVRIN_DATA_DIR", data.c_str(), 1);
    GlobalData::Reset();
    GlobalData::LoadLevelData();
    return GlobalData::PreloadedMapData.at(kLevel);
  }();
  return record;
}

// A fresh game of the level, as the game scene opens it.
void OpenLevel() {
  const MapData record = Record();
  PuzzleRig::ResetGameState();
  GlobalData::PreloadedMapData[kLevel] = record;
  GlobalData::DataLoaded = true;
  engine::Random::InitState(autoplay::LevelSeed(1, kLevel));
  PuzzleScene scene = BuildPuzzleScene();
  scene.project->selectedLevel->Value(kLevel);
}

bool Ended() {
  const MnProject* p = MnProject::ins.get();
  return p && ((p->menuWin && p->menuWin->Value()) || (p->menuLose && p->menuLose->Value()));
}

const Recording& Recorded() {
  static const Recording rec = [] {
    Recording r;
    OpenLevel();
    autoplay::Player player;
    player.onShot = [&r](const autoplay::ShotReport& s) { r.thinkMs.push_back(s.thinkMs); };
    engine::Vector3 last{};
    for (int f = 0; f < kFrameCap && !Ended(); ++f) {
      player.Frame();
      engine::Engine::Step(kFrame);
      const engine::Vector3 m = engine::Input::mousePosition();
      const engine::Vector2 at{m.x, m.y};
      if (engine::Input::GetMouseButtonDown(0)) r.events.push_back({f, Event::Down, at});
      else if (engine::Input::GetMouseButton(0) && (m.x != last.x || m.y != last.y)) r.events.push_back({f, Event::Move, at});
      if (engine::Input::GetMouseButtonUp(0)) r.events.push_back({f, Event::Up, at});
      last = m;
      r.frames = f + 1;
    }
    player.Flush();
    const MnProject* p = MnProject::ins.get();
    r.won = p && p->menuWin && p->menuWin->Value();
    PuzzleRig::ResetGameState();
    return r;
  }();
  return rec;
}

// Plays the recorded input into a fresh game; `perFrame` runs after every frame.
template <class F>
void Replay(const Recording& rec, F&& perFrame) {
  OpenLevel();
  std::size_t next = 0;
  for (int f = 0; f < rec.frames; ++f) {
    // Fed before the frame, applied in its Input phase, as recorded.
    for (; next < rec.events.size() && rec.events[next].frame == f; ++next) {
      const Event& e = rec.events[next];
      if (e.kind == Event::Down) engine::Input::MouseDown(0, e.at);
      if (e.kind == Event::Move) engine::Input::MouseMove(e.at);
      if (e.kind == Event::Up) engine::Input::MouseUp(0, e.at);
    }
    perFrame(f);
  }
}

void ThinkCounters(benchmark::State& state, const Recording& rec) {
  double sum = 0, most = 0;
  for (double t : rec.thinkMs) {
    sum += t;
    most = std::max(most, t);
  }
  state.counters["shots"] = static_cast<double>(rec.thinkMs.size());
  state.counters["think_ms_per_shot"] = rec.thinkMs.empty() ? 0 : sum / static_cast<double>(rec.thinkMs.size());
  state.counters["think_ms_max"] = most;
  state.counters["won"] = rec.won ? 1 : 0;
}

void BM_LevelReplay(benchmark::State& state) {
  const Recording& rec = Recorded();
  double wall = 0;
  bool won = true;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Replay(rec, [](int) { engine::Engine::Step(kFrame); });
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    won = won && Ended() && MnProject::ins->menuWin->Value();
    PuzzleRig::ResetGameState();
  }
  const double game = static_cast<double>(rec.frames) * kFrame * static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["frames"] = rec.frames;
  state.counters["replay_won"] = won ? 1 : 0;
  ThinkCounters(state, rec);
}
BENCHMARK(BM_LevelReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameFrame(benchmark::State& state) {
  const Recording& rec = Recorded();
  double stepSeconds = 0;
  std::int64_t frames = 0, framesAllocating = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    Replay(rec, [&](int) {
      const bool playing = GameplayController::ins && GameplayController::ins->gameStarted;
      const std::uint64_t a0 = bench::AllocCount();
      const auto t0 = std::chrono::steady_clock::now();
      engine::Engine::Step(kFrame);
      if (playing) {
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        const std::uint64_t made = bench::AllocCount() - a0;
        allocs += made;
        framesAllocating += made > 0;
      }
    });
    PuzzleRig::ResetGameState();
  }
  const double timed = frames ? static_cast<double>(frames) : 1.0;
  state.counters["frame_us"] = frames ? stepSeconds * 1e6 / timed : 0;
  state.counters["frames_timed"] = static_cast<double>(frames);
  // Heap allocations a frame of play, and the share of frames that make any (a shot's landing,
  // pops and effects may; a steady frame makes none). Target: 0 a steady frame.
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / timed;
  state.counters["allocating_frame_share"] = static_cast<double>(framesAllocating) / timed;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Steady frames of a level in play: the board at rest and the player aiming (the pointer held on
// the play area and moving, so the aim guide probes the board every frame), then idle frames.
// allocs_per_frame: heap allocations a frame (target 0).
void BM_SteadyFrame(benchmark::State& state) {
  const Recording& rec = Recorded();
  const Event* press = nullptr;
  for (const Event& e : rec.events)
    if (e.kind == Event::Down) {
      press = &e;
      break;
    }
  if (!press) {
    state.SkipWithError("the recording has no shot");
    return;
  }
  OpenLevel();
  for (int f = 0; f < press->frame; ++f) engine::Engine::Step(kFrame);
  engine::Input::MouseDown(0, press->at);
  for (int f = 0; f < 30; ++f) engine::Engine::Step(kFrame);  // every buffer of the aim has grown
  const bool aim = state.range(0) == 1;
  std::uint64_t frames = 0;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    if (aim) engine::Input::MouseMove({press->at.x + static_cast<float>(frames % 40) - 20.0f, press->at.y});
    engine::Engine::Step(kFrame);
    ++frames;
  }
  bench::ReportAllocations(state, before, "allocs_per_frame");
  state.SetLabel(aim ? "aiming" : "pointer held still");
  PuzzleRig::ResetGameState();
}
BENCHMARK(BM_SteadyFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_HeapOverTenThousandFrames(benchmark::State& state) {
  const Recording& rec = Recorded();
  constexpr int kSamplePoint = 300;  // after the start phases, before the first shot lands
  for (auto _ : state) {
    std::vector<std::int64_t> samples;
    std::int64_t peak = 0;
    int played = 0;
    while (played < 10000) {
      Replay(rec, [&](int f) {
        engine::Engine::Step(kFrame);
        peak = std::max(peak, bench::LiveBytes());
        if (f == kSamplePoint) samples.push_back(bench::LiveBytes());
      });
      played += rec.frames;
      PuzzleRig::ResetGameState();
    }
    // The first replay builds every cache once; growth is counted from the second on.
    const std::int64_t first = samples.size() > 1 ? samples[1] : samples.front();
    state.counters["replays"] = static_cast<double>(samples.size());
    state.counters["frames_played"] = played;
    state.counters["live_bytes_at_sample"] = static_cast<double>(first);
    state.counters["growth_bytes"] = static_cast<double>(samples.back() - first);
    state.counters["peak_live_bytes"] = static_cast<double>(peak);
  }
}
BENCHMARK(BM_HeapOverTenThousandFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
