// Cost of the tween motors: one engine frame in which 1,000 playing motors, each driving two
// tweens, advance on the frame-time node (the target is under 100 us a frame in a Release build,
// with no allocation).
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "runtime/kit/tick_rig.h"
#include "toolkit/tween/tween_variants.h"
#include "toolkit/tween/tweener.h"

namespace {

using rEri::ToolTween::TweenLocalPosition;
using rEri::ToolTween::TweenLocalScale;
using rEri::ToolTweener::TweenerCurve;

TweenerCurve* Build(int n) {
  const rEri::kit::TickRig rig = rEri::kit::BuildTickRig();
  TweenerCurve* first = nullptr;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* shown = engine::GameObject::Create("shown");
    auto* move = shown->AddComponent<TweenLocalPosition>();
    move->target = shown->transform();
    move->to = {1, 2, 0};
    auto* grow = shown->AddComponent<TweenLocalScale>();
    grow->target = shown->transform();
    grow->to = {2, 2, 1};
    engine::GameObject* go = engine::GameObject::Create("motor");
    go->SetActive(false);
    auto* m = go->AddComponent<TweenerCurve>();
    m->tickTime = rig.tick->tickUpdate;
    m->iteration = 0;  // endless, so every motor plays in every frame
    m->isPingPong = true;
    m->target.emplace_back(shown);
    go->SetActive(true);
    if (!first) first = m;
  }
  engine::Engine::Step(0.016f);  // first-frame entries: every motor plays
  return first;
}

void BM_TweenMotorsFrame(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  TweenerCurve* first = Build(n);
  for (int i = 0; i < 10; ++i) engine::Engine::Step(0.016f);  // warm-up
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) engine::Engine::Step(0.016f);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(first->curveValue);
  state.counters["playing"] = first->IsRegister() ? 1 : 0;
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_TweenMotorsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
