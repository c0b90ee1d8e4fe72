// One drawn frame of a full level (the reported time is milliseconds per frame) in the window at
// 540 x 960 on the renderer the program takes (its label names it; under a display without a GPU
// that is SDL's software renderer): the scene's draw list through the main camera, every
// picture, text and line, and the present. cpu_ms_per_frame is the processor time of the whole
// process, every thread, per frame. Run by hand on a display, e.g.
//   xvfb-run -a -s "-screen 0 540x960x24" build/release/bench/bench_window_frame
// not part of CI. Target: under 4 ms a frame, and no live heap growth once the first frames have
// filled the window's caches (growth_bytes_per_frame: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <time.h>

#include "bench/alloc_count.h"
#include "engine/engine.h"
#include "engine/platform/random.h"
#include "engine/platform/resources.h"
#include "engine/sdl/window.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/scene/puzzle_scene.h"
#include "game/support/puzzle_rig.h"

namespace {

constexpr int kLevel = 25;

// A GL that draws on the processor spreads a frame over many threads: the wall time hides it.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void WindowFrame(benchmark::State& state) {
  engine::Resources::SetAssetsRoot(TOVRIN_ASSETS_ROOT);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "tovrin-bench-window-frame";
  std::filesystem::create_directories(data);
  ::setenv("TOVRIN_DATA_DIR", data.c_str(), 1);
  engine::sdl::WindowOptions o;
  o.artDir = std::string(TOVRIN_ASSETS_ROOT) + "/art";
  o.vsync = false;  // the frame's own cost, not the display's rate
  std::string why;
  std::unique_ptr<engine::sdl::Window> window = engine::sdl::Window::Open(o, &why);
  if (!window) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  GlobalData::Reset();
  GlobalData::LoadLevelData();
  // Resetting the game state drops the loaded levels: the level is put back after it.
  const MapData record = GlobalData::PreloadedMapData.at(kLevel);
  PuzzleRig::ResetGameState();
  GlobalData::PreloadedMapData[kLevel] = record;
  GlobalData::DataLoaded = true;
  engine::Random::InitState(1);
  PuzzleScene scene = BuildPuzzleScene();
  scene.project->selectedLevel->Value(kLevel);
  // The level's start: the board built and the camera's glide done.
  for (int i = 0; i < 300; ++i) engine::Engine::Step(1.0f / 60);
  // The first frames load every picture and render every text once.
  constexpr int kWarmUp = 10;
  for (int i = 0; i < kWarmUp; ++i) {
    window->Draw();
    window->PumpEvents();
  }
  const std::int64_t before = bench::LiveBytes();
  const std::uint64_t allocsBefore = bench::AllocCount();
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    window->Draw();
    window->PumpEvents();
  }
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  // Read before the counters, which allocate.
  const std::int64_t growth = bench::LiveBytes() - before;
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  bench::ReportAllocations(state, allocsBefore, "allocs_per_frame");
  state.counters["growth_bytes_per_frame"] = static_cast<double>(growth) / frames;
  state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
  state.SetLabel(window->rendererName());
  window.reset();
  engine::Engine::Reset();
}
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
