// Listener calls through the ordered listener lists (the path every value write takes) and the
// engine event, with allocations per invoke. "per_listener" is the invoke time over the listeners;
// the closing lines give the marginal cost of one listener (10 listeners minus none, over 10).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_count.h"
#include "core/action_sorted.h"
#include "engine/delegate.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "marginal.h"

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

void Report(benchmark::State& state, int n, std::uint64_t allocsBefore) {
  bench::ReportAllocations(state, allocsBefore);
  if (n == 0) return;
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
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) list.Invoke(0.016f);
  Report(state, n, before);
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
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) list.Invoke(0.016f);
  Report(state, n, before);
  if (n) benchmark::DoNotOptimize(receivers.front().sum);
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
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) list.Invoke();
  Report(state, n, before);
  rEri::BaseRegister::Order(0);
  engine::Engine::Reset();
}

// The engine event with run-time listeners on live components.
void BM_EventLiveComponents(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  auto* go = engine::GameObject::Create("Receivers");
  engine::Event<float> ev;
  for (int i = 0; i < n; ++i) ev.AddListener(engine::Bind(go->AddComponent<LiveReceiver>(), &LiveReceiver::OnValue));
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) ev.Invoke(0.016f);
  Report(state, n, before);
  engine::Engine::Reset();
}

// One live listener after 10,000 listeners whose components were destroyed: the first invoke
// drops the dead entries, so every later one costs one listener.
template <class Store>
void DeadThenLive(benchmark::State& state, Store& store) {
  engine::Engine::Reset();
  std::vector<engine::GameObject*> dead;
  for (int i = 0; i < 10'000; ++i) {
    dead.push_back(engine::GameObject::Create("Dead"));
    store.Add(engine::Bind(dead.back()->AddComponent<LiveReceiver>(), &LiveReceiver::OnValue));
  }
  auto* live = engine::GameObject::Create("Live")->AddComponent<LiveReceiver>();
  store.Add(engine::Bind(live, &LiveReceiver::OnValue));
  for (auto* g : dead) engine::DestroyImmediate(g);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) store.Invoke(0.016f);
  bench::ReportAllocations(state, before);
  state.counters["stored_after"] = static_cast<double>(store.Stored());
  engine::Engine::Reset();
}

void BM_EventAfterDestroyedListeners(benchmark::State& state) {
  struct {
    engine::Event<float> ev;
    void Add(engine::Event<float>::Listener l) { ev.AddListener(std::move(l)); }
    void Invoke(float v) { ev.Invoke(v); }
    std::size_t Stored() const { return static_cast<std::size_t>(ev.GetRuntimeListenerCount()); }
  } store;
  DeadThenLive(state, store);
}

void BM_ListAfterDestroyedListeners(benchmark::State& state) {
  struct {
    rEri::ActionSorted<float> list;
    void Add(rEri::ActionSorted<float>::Callback l) { list.Listener(true, std::move(l)); }
    void Invoke(float v) { list.Invoke(v); }
    std::size_t Stored() const { return list.Count(0); }
  } store;
  DeadThenLive(state, store);
}

// Adding n listeners to a fresh list: every add looks for dead entries to drop first.
void BM_AddListeners(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PlainReceiver> receivers(static_cast<std::size_t>(n));
  for (auto _ : state) {
    rEri::ActionSorted<float> list;
    for (auto& r : receivers) list.Listener(true, engine::Delegate<void(float)>::Bind(&r, &PlainReceiver::OnValue));
    benchmark::DoNotOptimize(list.Count(0));
  }
  state.counters["ns_per_add"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
}

BENCHMARK(BM_FloatLiveComponents)->Arg(0)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_FloatPlainObjects)->Arg(0)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_VoidLiveComponents)->Arg(0)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_EventLiveComponents)->Arg(0)->Arg(1)->Arg(10)->Arg(1000);
BENCHMARK(BM_EventAfterDestroyedListeners);
BENCHMARK(BM_ListAfterDestroyedListeners);
BENCHMARK(BM_AddListeners)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCH_MAIN_WITH_MARGINALS();
