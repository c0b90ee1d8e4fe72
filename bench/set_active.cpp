// The activation cascade: SetActive(false) then SetActive(true) on a root with 100 children, each
// with one component that has enable and disable entries (101 objects).
// Counters: ns and allocations per SetActive call.
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene.h"

namespace {

class Toggled : public engine::Component {
 public:
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
  void OnDisable() override { --enables; }
};

void BM_SetActive(benchmark::State& state) {
  engine::Engine::Reset();
  engine::GameObject* root = engine::GameObject::Create("root");
  root->AddComponent<Toggled>();
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* child = engine::GameObject::Create("child" + std::to_string(i));
    child->transform()->SetParent(root->transform(), false);
    child->AddComponent<Toggled>();
  }
  engine::Engine::Step(0.02f);  // first-frame entries done: the cascade below is the steady state
  root->SetActive(false);
  root->SetActive(true);

  const auto before = bench::AllocCount();
  for (auto _ : state) {
    root->SetActive(false);
    root->SetActive(true);
  }
  const auto calls = static_cast<double>(state.iterations()) * 2;
  state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / calls);
  state.counters["ns_per_call"] = benchmark::Counter(calls * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(root->GetComponent<Toggled>()->enables);
  engine::Engine::Reset();
}
BENCHMARK(BM_SetActive);

}  // namespace

BENCHMARK_MAIN();
