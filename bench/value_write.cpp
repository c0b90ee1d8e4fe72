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


void BM_FloatWrite(benchmark::State& state) {
  engine::Engine::Reset();
  FloatValue value;
  value.Init(true);
  Sink sink;
  for (int i = 0; i < state.range(0); ++i)
    value.Listener(true, FloatValue::Callback::Bind(&sink, &Sink::OnFloat), false);

  float next = 1.0f;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    value.Value(next);  // always a change: the gate accepts and the listeners run
    next += 1.0f;
    if (next > 1.0e6f) next = 1.0f;
  }
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(sink.sum);
  value.Init(false);
  engine::Engine::Reset();
}

void BM_TextWrite(benchmark::State& state) {
  engine::Engine::Reset();
  TextValue value;
  value.Init(true);
  Sink sink;
  for (int i = 0; i < state.range(0); ++i)
    value.Listener(true, TextValue::Callback::Bind(&sink, &Sink::OnText), false);

  // Two texts of one length, written in turn: every write is a change.
  const Text texts[2] = {std::string("player-name-0123456789-abcdefghij-A"), std::string("player-name-0123456789-abcdefghij-B")};
  value.Value(texts[1]);  // the first write sizes the storage later writes reuse
  std::size_t i = 0;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) value.Value(texts[i++ & 1]);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(sink.chars);
  value.Init(false);
  engine::Engine::Reset();
}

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
