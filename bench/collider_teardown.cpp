// Tearing down a board's worth of static circle colliders: one parent holding N children, each
// with a collider, destroyed at once, as a level's board is at its end. The time per collider must
// stay flat as N grows (the reported complexity is linear).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/physics2d.h"
#include "engine/scene.h"

namespace {

void BM_ColliderTeardown(benchmark::State& state) {
  engine::Debug::SetConsoleOutput(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Engine::Reset();
    engine::GameObject* board = engine::GameObject::Create("board");
    for (int i = 0; i < n; ++i) {
      engine::GameObject* cell = engine::GameObject::Create("cell");
      cell->transform()->SetParent(board->transform());
      cell->transform()->position({static_cast<float>(i % 12) * 0.4f, static_cast<float>(i / 12) * 0.4f, 0});
      cell->AddComponent<engine::CircleCollider2D>()->radius(0.3f);
    }
    engine::Engine::Step(0.02f);  // every collider placed in the world
    const auto t0 = std::chrono::steady_clock::now();
    engine::DestroyImmediate(board);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  engine::Engine::Reset();
  state.SetComplexityN(n);
}
BENCHMARK(BM_ColliderTeardown)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
