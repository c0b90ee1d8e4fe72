// Cost of the tick loop: one engine frame in which a tick source writes its nodes and 1,000
// ticked components advance on the frame-time node. "per_tick" is the frame time divided by the
// ticked components (the target is under 25 ns in a Release build).
#include <benchmark/benchmark.h>

#include "runtime/kit/tick_rig.h"
#include "runtime/tick.h"
#include "nodes/node_value.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

using rEri::yNode::NodeObject::NodeFloat;

class Mover : public rEri::BaseTick {
 public:
  float position = 0;

 protected:
  void Tick(float dt) override { position += dt; }
};

constexpr int kOrders = 4;  // ticked components spread over a few registration orders

// Builds the scene: the tick rig, n ticked components (on no node when `ticked` is false).
Mover* Build(int n, bool ticked = true) {
  const rEri::kit::TickRig rig = rEri::kit::BuildTickRig();
  engine::GameObject* movers = engine::GameObject::Create("Movers");
  movers->SetActive(false);
  Mover* first = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* m = movers->AddComponent<Mover>();
    if (ticked) m->tickTime = rig.tick->tickUpdate;
    m->baseRegister.order = i % kOrders;
    if (!first) first = m;
  }
  movers->SetActive(true);
  engine::Engine::Step(0.016f);  // first-frame entries: every mover registers
  return first;
}

void BM_TickLoopFrame(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  Mover* first = Build(n);
  for (auto _ : state) engine::Engine::Step(0.016f);
  benchmark::DoNotOptimize(first->position);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_tick"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_TickLoopFrame)->Arg(1000);

// The same frame with the components on no node: what the engine's own per-component entries
// (Update, LateUpdate, FixedUpdate) cost, which every component pays whether ticked or not.
void BM_EngineFrameUnticked(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  Build(n, false);
  for (auto _ : state) engine::Engine::Step(0.016f);
  state.counters["per_component"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_EngineFrameUnticked)->Arg(1000);

// One write of the frame-time node alone: the tick dispatch without the engine frame.
void BM_TickNodeWrite(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  Mover* first = Build(n);
  NodeFloat* node = rEri::kit::kTickUpdate.Get();
  for (auto _ : state) node->Value(0.016f);
  benchmark::DoNotOptimize(first->position);
  state.counters["per_tick"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_TickNodeWrite)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
