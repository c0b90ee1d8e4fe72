// One frame (Engine::Step) of a small scene with one frame hook: the frame loop's own cost.
// Counters: ns and allocations per frame (target: no allocation).
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/scene.h"

namespace {

class Ticker : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

void BM_FrameWithOneHook(benchmark::State& state) {
  engine::Engine::Reset();
  Ticker* t = engine::GameObject::Create("ticker")->AddComponent<Ticker>();
  int hooked = 0;
  engine::Engine::AddFrameHook([&hooked] { ++hooked; });
  engine::Engine::Step(0.02f);

  const auto before = bench::AllocCount();
  for (auto _ : state) engine::Engine::Step(0.02f);
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / frames);
  state.counters["ns_per_frame"] = benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(hooked);
  benchmark::DoNotOptimize(t->ticks);
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithOneHook);

}  // namespace

BENCHMARK_MAIN();
