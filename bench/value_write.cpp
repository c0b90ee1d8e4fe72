// Value writes through the change gate with 0, 1 and 10 typed listeners: a float, and a text
// longer than the short-string buffer. Time is per write, and so is the allocation counter; the
// closing lines give the marginal cost of one listener (10 listeners minus none, over 10).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "core/value.h"
#include "engine/engine.h"
#include "marginal.h"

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

using Text = std::optional<std::string>;

// The text kind's gate.
class TextValue final : public rEri::yValueEqual<Text> {
 protected:
  bool IsEqual(const Text& v) const override { return v == Value(); }
};

struct Sink {
  float sum = 0;
  std::size_t chars = 0;
  void OnFloat(float v) { sum += v; }
  void OnText(const Text& v) { chars += v ? v->size() : 0; }
};

// Every write is a change: the gate accepts and the listeners run.
struct FloatKind {
  using Value = FloatValue;
  static constexpr auto kListener = &Sink::OnFloat;
  float next = 1.0f;
  float Next() {
    next = next > 1.0e6f ? 1.0f : next + 1.0f;
    return next;
  }
};
// Two texts of one length, written in turn.
struct TextKind {
  using Value = TextValue;
  static constexpr auto kListener = &Sink::OnText;
  const Text texts[2] = {std::string("player-name-0123456789-abcdefghij-A"),
                         std::string("player-name-0123456789-abcdefghij-B")};
  std::size_t i = 0;
  const Text& Next() { return texts[i++ & 1]; }
};

template <class Kind>
void BM_Write(benchmark::State& state) {
  engine::Engine::Reset();
  typename Kind::Value value;
  value.Init(true);
  Sink sink;
  for (int i = 0; i < state.range(0); ++i)
    value.Listener(true, Kind::Value::Callback::Bind(&sink, Kind::kListener), false);
  Kind kind;
  value.Value(kind.Next());  // the first write sizes the storage later writes reuse
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) value.Value(kind.Next());
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(sink.sum);
  benchmark::DoNotOptimize(sink.chars);
  value.Init(false);
  engine::Engine::Reset();
}
void BM_FloatWrite(benchmark::State& state) { BM_Write<FloatKind>(state); }
void BM_TextWrite(benchmark::State& state) { BM_Write<TextKind>(state); }

// The refused write: the gate's cost alone.
void BM_FloatWriteRefused(benchmark::State& state) {
  engine::Engine::Reset();
  FloatValue value;
  value.Init(true);
  value.Value(1.0f);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) value.Value(1.0f);
  bench::ReportAllocations(state, before);
  engine::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_FloatWrite)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_TextWrite)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK(BM_FloatWriteRefused);
BENCH_MAIN_WITH_MARGINALS();
