// Cost of one listener call through an ordered listener list, the path every value write takes.
// "per_listener" is the time of one listener call (invoke time / listeners).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/action_sorted.h"
#include "engine/delegate.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

struct LiveReceiver : engine::Component {
  float sum = 0.0f;
  void OnValue(float v) { sum += v; }
  void OnEvent() { sum += 1.0f; }
};

struct PlainReceiver {
  float sum = 0.0f;
  void OnValue(float v) { sum += v; }
  void OnEvent() { sum += 1.0f; }
};

constexpr int kOrders = 4;  // listeners spread over a few registration orders, as in scenes

void Report(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_listener"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Member-function delegates on live engine components (checked receivers).
void BM_FloatLiveComponents(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  auto* go = engine::GameObject::Create("Receivers");
  rEri::ActionSortedSingle<float> single;
  rEri::ActionSortedBase<float>& list = single;
  for (int i = 0; i < n; ++i) {
    rEri::BaseRegister::Order(i % kOrders);
    list.Listener(true, engine::Bind(go->AddComponent<LiveReceiver>(), &LiveReceiver::OnValue));
  }
  for (auto _ : state) list.Invoke(0.016f);
  benchmark::DoNotOptimize(go->GetComponent<LiveReceiver>()->sum);
  Report(state, n);
  rEri::BaseRegister::Order(0);
  engine::Engine::Reset();
}

// Member-function delegates on plain objects (unchecked receivers).
void BM_FloatPlainObjects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PlainReceiver> receivers(static_cast<std::size_t>(n));
  rEri::ActionSortedSingle<float> single;
  rEri::ActionSortedBase<float>& list = single;
  for (int i = 0; i < n; ++i) {
    rEri::BaseRegister::Order(i % kOrders);
    list.Listener(true, engine::Delegate<void(float)>::Bind(&receivers[static_cast<std::size_t>(i)], &PlainReceiver::OnValue));
  }
  for (auto _ : state) list.Invoke(0.016f);
  benchmark::DoNotOptimize(receivers.front().sum);
  Report(state, n);
  rEri::BaseRegister::Order(0);
}

// The argument-less form (event nodes) on live components.
void BM_VoidLiveComponents(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  auto* go = engine::GameObject::Create("Receivers");
  rEri::ActionSortedSingle<> single;
  rEri::ActionSortedBase<>& list = single;
  for (int i = 0; i < n; ++i) {
    rEri::BaseRegister::Order(i % kOrders);
    list.Listener(true, engine::Bind(go->AddComponent<LiveReceiver>(), &LiveReceiver::OnEvent));
  }
  for (auto _ : state) list.Invoke();
  benchmark::DoNotOptimize(go->GetComponent<LiveReceiver>()->sum);
  Report(state, n);
  rEri::BaseRegister::Order(0);
  engine::Engine::Reset();
}

BENCHMARK(BM_FloatLiveComponents)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_FloatPlainObjects)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_VoidLiveComponents)->Arg(1)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
