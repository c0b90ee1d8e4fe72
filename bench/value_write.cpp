// A float value written through its change gate, with 0, 1 and 10 typed listeners.
// Counters: ns per write, and ns per listener call (the write's cost spread over its listeners).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/value.h"
#include "engine/engine.h"

namespace {

// The float kind's gate as the typed value builds it: approximately equal payloads are equal.
class FloatValue final : public rEri::yValueThreshold<float> {
 protected:
  bool IsEqual(const float& v) const override {
    const float current = Value();
    const float scale = std::fmax(std::fabs(v), std::fabs(current)) * 0.000001f;
    return std::fabs(v - current) < std::fmax(scale, 8.0f * 1.401298e-45f);
  }
  bool IsDefault(const float& v) const override { return v == ValueDefault(); }
  bool IsThreshold(const float& v) const override { return std::fabs(v - Value()) < valueThreshold; }
};

struct Sink {
  float sum = 0;
  void OnValue(float v) { sum += v; }
};

void BM_ValueWrite(benchmark::State& state) {
  engine::Engine::Reset();
  const int listeners = static_cast<int>(state.range(0));
  FloatValue value;
  value.Init(true);
  Sink sink;
  for (int i = 0; i < listeners; ++i)
    value.Listener(true, rEri::ActionSortedBase<float>::Callback::Bind(&sink, &Sink::OnValue), false);

  float next = 1.0f;
  for (auto _ : state) {
    value.Value(next);  // always a change: the gate accepts and the listeners run
    next += 1.0f;
    if (next > 1.0e6f) next = 1.0f;
  }
  benchmark::DoNotOptimize(sink.sum);

  const auto writes = static_cast<double>(state.iterations());
  state.counters["ns_per_write"] = benchmark::Counter(writes * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (listeners > 0)
    state.counters["ns_per_listener_call"] =
        benchmark::Counter(writes * listeners * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  value.Init(false);
  engine::Engine::Reset();
}

// The refused write: the gate's cost alone.
void BM_ValueWriteRefused(benchmark::State& state) {
  engine::Engine::Reset();
  FloatValue value;
  value.Init(true);
  value.Value(1.0f);
  for (auto _ : state) value.Value(1.0f);
  state.counters["ns_per_write"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_ValueWrite)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_ValueWriteRefused);
BENCHMARK_MAIN();
