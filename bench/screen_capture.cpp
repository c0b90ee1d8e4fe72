// Capture and PNG encode of a 540 x 960 frame (the reported time is milliseconds per capture):
// the screen taken at the end of the frame and encoded as a screenshot's file bytes.
//   BM_CaptureHeadless/scene: the headless frame buffer holding a drawn board (a gradient sky and
//     rows of shaded bubbles), the kind of frame a screenshot shows. Target: under 30 ms.
//   BM_CaptureHeadless/noise: every pixel random, the encoder's worst case (for comparison).
//   BM_CaptureWindow: the SDL window on the dummy video driver and software renderer, the frame
//     drawn, read back from the renderer and encoded; BM_WindowDrawOnly the same frame without
//     the capture.
// Run by hand on a Release build: build/release/bench/bench_screen_capture
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/platform/screen_capture.h"
#include "engine/sdl/window.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

engine::ScreenPixels Scene() {
  engine::ScreenPixels p{kWidth, kHeight, {}};
  p.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const std::uint8_t colours[6][3] = {{230, 60, 60}, {60, 200, 80}, {70, 110, 230}, {240, 210, 60}, {180, 80, 220}, {250, 140, 40}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      px[0] = static_cast<std::uint8_t>(20 + y * 60 / kHeight);
      px[1] = static_cast<std::uint8_t>(40 + y * 100 / kHeight);
      px[2] = static_cast<std::uint8_t>(90 + y * 120 / kHeight);
      px[3] = 255;
      // Bubbles of radius 22 on a 45 px grid in the upper two thirds, shaded towards their edge.
      if (y < kHeight * 2 / 3) {
        const int row = y / 45, col = (x - (row % 2) * 22) / 45;
        const float cx = col * 45.0f + 22.5f + (row % 2) * 22.0f, cy = row * 45.0f + 22.5f;
        const float d = std::hypot(x - cx, y - cy);
        if (d < 22.0f) {
          const auto& c = colours[static_cast<unsigned>(row * 7 + col * 3) % 6];
          const float shade = 1.0f - 0.4f * d / 22.0f;
          for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(c[k] * shade);
        }
      }
    }
  }
  return p;
}

engine::ScreenPixels Noise() {
  engine::ScreenPixels p{kWidth, kHeight, {}};
  p.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::uint32_t s = 12345;
  for (std::size_t i = 0; i < p.rgba.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    p.rgba[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(s >> 24);
  }
  return p;
}

void BM_CaptureHeadless(benchmark::State& state, engine::ScreenPixels (*make)()) {
  engine::Engine::Reset();
  engine::ScreenCapture::ResetForTests();
  engine::ScreenCapture::FrameBuffer() = make();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string why;
    const auto png = engine::ScreenCapture::CapturePNG(&why);
    if (png.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_CaptureHeadless, scene, &Scene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CaptureHeadless, noise, &Noise)->Unit(benchmark::kMillisecond);

// A software window on SDL's dummy driver over a fresh engine; none (and the benchmark skipped)
// where it cannot open.
std::unique_ptr<engine::sdl::Window> OpenDummyWindow(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Engine::Reset();
  engine::ScreenCapture::ResetForTests();
  engine::sdl::WindowOptions o;
  o.software = true;
  o.vsync = false;
  std::string why;
  std::unique_ptr<engine::sdl::Window> window = engine::sdl::Window::Open(o, &why);
  if (!window) state.SkipWithError(why.c_str());
  return window;
}

void BM_CaptureWindow(benchmark::State& state) {
  std::unique_ptr<engine::sdl::Window> window = OpenDummyWindow(state);
  if (!window) return;
  std::string why;
  for (auto _ : state) {
    engine::ScreenCapture::Request();
    window->Draw();
    const auto png = engine::ScreenCapture::CapturePNG(&why);
    if (png.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    benchmark::DoNotOptimize(png.data());
  }
  window.reset();
}
BENCHMARK(BM_CaptureWindow)->Unit(benchmark::kMillisecond);

// The same window's frame drawn and shown without a capture: what the capture adds is the
// difference.
void BM_WindowDrawOnly(benchmark::State& state) {
  std::unique_ptr<engine::sdl::Window> window = OpenDummyWindow(state);
  if (!window) return;
  for (auto _ : state) window->Draw();
  window.reset();
}
BENCHMARK(BM_WindowDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
