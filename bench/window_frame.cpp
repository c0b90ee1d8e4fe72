// One drawn frame of a full level (the reported time is milliseconds per frame) in the window at 540 x 960: the scene's draw list through the
// main camera, every picture, text and line, and the present. Run by hand on a display, e.g.
//   SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 540x960x24" build/release/bench/bench_window_frame
// (the software renderer under a virtual display); not part of CI. Target: under 16.7 ms, one
// 60 Hz frame, on the software renderer (about 8.6 ms here at level 25).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
  PuzzleRig::ResetGameState();
  GlobalData::DataLoaded = true;
  engine::Random::InitState(1);
  PuzzleScene scene = BuildPuzzleScene();
  scene.project->selectedLevel->Value(kLevel);
  // The level's start: the board built and the camera's glide done.
  for (int i = 0; i < 300; ++i) engine::Engine::Step(1.0f / 60);
  for (auto _ : state) {
    window->Draw();
    window->PumpEvents();
  }
  window.reset();
  engine::Engine::Reset();
}
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
