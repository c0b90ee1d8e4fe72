// A floating-origin shift with 1,000 registered objects: every object and the origin move by the
// shift vector. Counters: allocations per shift.
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include "core/lifecycle.h"
#include "core/utilities.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "toolkit/motion/floating_origin.h"

namespace {

// Google Benchmark may call this function several times while it settles the iteration count, so
// each call resets the engine and builds its scene anew.
void BM_OriginShift(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine::Reset();
  rEri::BaseRegister::ResetForTests();
  auto* space = engine::GameObject::Create("Space")->AddComponent<rEri::MnSpace>();
  space->trans = engine::GameObject::Create("Origin")->transform();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Mover");
    go->transform()->position({static_cast<float>(i), 0, 0});
    go->AddComponent<rEri::ToolSpace::OriginObject>();
  }
  engine::Engine::Step(1.0f / 60);  // they register
  float sign = 1;
  // The two shifts cancel, so the objects start the loop where they were placed, and first-use
  // allocations fall before the count is taken.
  rEri::MnSpace::Translate({1000, 0, 0});  // warm-up
  rEri::MnSpace::Translate({-1000, 0, 0});

  const auto before = bench::AllocCount();
  for (auto _ : state) {
    // Alternating +1000 and -1000 keeps positions bounded; shifting one way for a million passes
    // would reach 1e9, where neighbouring floats are 64 apart.
    rEri::MnSpace::Translate({1000 * sign, 0, 0});
    sign = -sign;
  }
  state.counters["allocs_per_shift"] =
      benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
  // Taken from the list rather than from count, so objects that failed to register show in the
  // output.
  state.counters["listeners"] = static_cast<double>(space->listener.size());
  engine::Engine::Reset();
}
BENCHMARK(BM_OriginShift)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
