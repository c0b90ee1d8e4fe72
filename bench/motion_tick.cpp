// One tick of 1,000 motion components on one tick node: followers, smoothers, transform bodies
// with their readers, and camera probes, in equal shares. "per_component" is the tick's time
// divided by the components; "allocs_per_tick" counts allocations in the tick. The second
// argument -1 mixes every kind; 0..12 ticks one kind only (a reader half and half with bodies).
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "core/lifecycle.h"
#include "engine/engine.h"
#include "engine/platform/camera.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "toolkit/motion/camera_probes.h"
#include "toolkit/motion/followers.h"
#include "toolkit/motion/transform_body.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using rEri::yNode::NodeObject::NodeFloat;

template <class C>
C* Add(int i, NodeFloat* tick) {
  GameObject* go = GameObject::Create("Motion");
  go->transform()->position({static_cast<float>(i % 50), static_cast<float>(i / 50), 3});
  C* c = go->AddComponent<C>();
  c->tickTime = tick;
  return c;
}

// range(0) components; range(1) one kind only (its index), or -1 for all kinds in turn.
void BM_MotionTick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int only = static_cast<int>(state.range(1));
  engine::Engine::Reset();
  rEri::BaseRegister::ResetForTests();
  NodeFloat* tick = rEri::yNode::NodeKey<NodeFloat>("benchMotionTick").Define({.value = 0, .isCompare = false});
  GameObject* cam = GameObject::Create("Camera");
  cam->tag("MainCamera");
  cam->AddComponent<engine::Camera>();
  Transform* goal = GameObject::Create("Goal")->transform();
  goal->position({5, 2, 1});
  goal->eulerAngles({10, 200, 30});
  rEri::yTransformBody* lastBody = nullptr;

  using namespace rEri;
  const std::vector<std::function<void(int)>> kinds = {
      [&](int i) {
        auto* c = Add<ToolFollow::FollowPosition>(i, tick);
        c->trans = c->transform(), c->target = goal;
      },
      [&](int i) {
        auto* c = Add<ToolFollow::FollowTransform>(i, tick);
        c->trans = c->transform(), c->target = goal;
      },
      [&](int i) {
        auto* c = Add<ToolFollow::FollowEuler>(i, tick);
        c->trans = c->transform(), c->target = goal, c->multiplier = 0.5f;
      },
      [&](int i) { Add<ToolLerp::LerpFloat>(i, tick)->to = 1; },
      [&](int i) { Add<ToolMove::MoveFloat>(i, tick)->to = 1; },
      [&](int i) {
        auto* c = Add<ToolLerp::LerpPosition>(i, tick);
        c->trans = c->transform(), c->target = goal;
      },
      [&](int i) {
        auto* c = Add<ToolLerp::LerpLocalPosition>(i, tick);
        c->trans = c->transform(), c->target = goal;
      },
      [&](int i) { lastBody = Add<yTransformBody>(i, tick); },
      [&](int i) { Add<ToolTransformBody::VelocityLocal>(i, tick)->yTransformBody = lastBody; },
      [&](int i) { Add<ToolTransformBody::AccelLocal>(i, tick)->yTransformBody = lastBody; },
      [&](int i) { Add<ToolTransformBody::OnStationary>(i, tick)->target = lastBody; },
      [&](int i) { Add<ToolTransform::InView>(i, tick); },
      [&](int i) { Add<ToolTransform::InDistance>(i, tick)->sqrMagnitude = 100; },
  };
  for (int i = 0; i < count; ++i) {
    // a reader needs a body before it
    if (only >= 8 && only <= 10 && i % 2 == 0) kinds[7](i);
    else kinds[only < 0 ? static_cast<std::size_t>(i) % kinds.size() : static_cast<std::size_t>(only)](i);
  }
  engine::Engine::Step(1.0f / 60);  // first frames: every component registers
  float dt = 1.0f / 60;
  for (int i = 0; i < 4; ++i) tick->Value(dt);  // warm-up

  const auto before = bench::AllocCount();
  for (auto _ : state) {
    dt = dt == 1.0f / 60 ? 1.0f / 61 : 1.0f / 60;
    tick->Value(dt);
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
  state.counters["per_component"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_MotionTick)
    ->ArgsProduct({{1000}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
