// Cost of the tick loop: one engine frame in which a tick source writes its nodes and 1,000
// ticked components advance on the frame-time node. "per_tick" is the frame time divided by the
// ticked components (the target is under 25 ns in a Release build).
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/tick.h"
#include "nodes/node_value.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeFloat;

class Mover : public rEri::BaseTick {
 public:
  float position = 0;

 protected:
  void Tick(float dt) override { position += dt; }
};

NodeFloat* TickNode(const std::string& name) {
  return engine::Assets::Load<NodeFloat>(name, [](NodeFloat& n) { n.nodeValue.isCompare = false; });
}

constexpr int kOrders = 4;  // ticked components spread over a few registration orders

// Builds the scene: MnTime, one tick source with every node, n ticked components (on no node
// when `ticked` is false).
Mover* Build(int n, bool ticked = true) {
  engine::GameObject* time = engine::GameObject::Create("Time");
  time->SetActive(false);
  auto* t = time->AddComponent<rEri::MnTime>();
  t->timeScale = engine::Assets::Load<NodeFloat>("timeScale", [](NodeFloat& f) { f.nodeValue.value = 1; });
  t->timeScaleCache = TickNode("timeScaleCache");
  t->timePause = engine::Assets::Load<NodeBool>("timePause");
  time->SetActive(true);

  engine::GameObject* go = engine::GameObject::Create("Tick");
  go->SetActive(false);
  auto* s = go->AddComponent<rEri::yTick::Tick>();
  s->isAppPause = engine::Assets::Load<NodeBool>("isAppPause");
  s->tickUpdate = TickNode("tickUpdate");
  s->tickUnscaledUpdate = TickNode("tickUnscaledUpdate");
  s->tickSmooth = TickNode("tickSmooth");
  s->tickUnscaledSmooth = TickNode("tickUnscaledSmooth");
  s->tickLate = TickNode("tickLate");
  s->tickUnscaledLate = TickNode("tickUnscaledLate");
  s->tickFixed = TickNode("tickFixed");
  s->tickUnscaledFixed = TickNode("tickUnscaledFixed");
  s->tickStart = TickNode("tickStart");
  s->tickUnscaledStart = TickNode("tickUnscaledStart");
  s->tickLevel = TickNode("tickLevel");
  s->tickUnscaledLevel = TickNode("tickUnscaledLevel");
  go->SetActive(true);

  engine::GameObject* movers = engine::GameObject::Create("Movers");
  movers->SetActive(false);
  Mover* first = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* m = movers->AddComponent<Mover>();
    if (ticked) m->tickTime = s->tickUpdate;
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
  NodeFloat* node = engine::Assets::Find<NodeFloat>("tickUpdate");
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
