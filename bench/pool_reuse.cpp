// The pool's reuse: Get a copy and hand it back, at once and through a deferred return merged on
// the pool's next frame, with eight copies of a template in use. After warm-up neither allocates.
// Counters: allocations per Get + Add.
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "services/application/mn_pool.h"
#include "services/application/pool_self.h"

namespace {

constexpr int kInUse = 8;

struct Rig {
  rEri::MnPool* pool = nullptr;
  engine::GameObject* prefab = nullptr;

  Rig() {
    engine::Engine::Reset();
    pool = engine::GameObject::Create("Pool")->AddComponent<rEri::MnPool>();
    pool->container = engine::GameObject::Create("Container")->transform();
    prefab = engine::GameObject::Create("Coin");
    prefab->SetActive(false);
    prefab->AddComponent<rEri::ToolPool::PoolSelf>()->trans = prefab->transform();
    engine::Engine::Step(1.0f / 60);
  }
  ~Rig() { engine::Engine::Reset(); }
  // Takes kInUse copies and gives them back (deferred: on the pool's next frame).
  void Round(std::vector<engine::GameObject*>& used, bool deferred) {
    used.clear();
    for (int i = 0; i < kInUse; ++i) used.push_back(pool->Get(prefab));
    for (engine::GameObject* go : used) pool->Add(prefab, go, deferred);
    if (deferred) engine::Engine::Step(1.0f / 60);
  }
};

void BM_PoolGetAdd(benchmark::State& state) {
  const bool deferred = state.range(0) != 0;
  Rig rig;
  std::vector<engine::GameObject*> used;
  used.reserve(kInUse);
  for (int i = 0; i < 4; ++i) rig.Round(used, deferred);  // warm-up: the copies and the lists exist

  const auto before = bench::AllocCount();
  for (auto _ : state) rig.Round(used, deferred);
  const double pairs = static_cast<double>(state.iterations()) * kInUse;
  state.counters["allocs_per_get_add"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / pairs);
  state.SetLabel(deferred ? "deferred, with the pool's frame" : "at once");
}
BENCHMARK(BM_PoolGetAdd)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
