// The skid-mark mesh of a full ring of 1,024 sections. Rebuild: the mesh cleared and given the
// ring's six arrays in the frame after a section changed (target: under 50 us a frame, no
// allocation). Refill: every section of the ring written anew (one quad each), then that frame.
#include "bench/alloc_count.h"

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/platform/mesh.h"
#include "engine/scene.h"
#include "toolkit/effects/skidmark.h"

namespace {

constexpr float kDt = 1.0f / 60;

rEri::MnSkidmark* Ring() {
  engine::Engine::Reset();
  engine::GameObject* go = engine::GameObject::Create("Skidmarks");
  auto* mn = go->AddComponent<rEri::MnSkidmark>();
  mn->meshFilter = go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>();
  engine::Engine::Step(kDt);
  return mn;
}

// A mark along a gentle curve, so every quad has its own corners.
int Fill(rEri::MnSkidmark* mn, int last, float& z) {
  for (int i = 0; i < mn->maxSection; ++i) {
    z += 0.2f;
    last = mn->AddSkidMark({0.1f * z, 0, z}, {0, 1, 0}, 0.8f, last);
  }
  return last;
}

void BM_SkidRingRefill(benchmark::State& state) {
  rEri::MnSkidmark* mn = Ring();
  float z = 0;
  int last = Fill(mn, -1, z);
  engine::Engine::Step(kDt);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    last = Fill(mn, last, z);
    engine::Engine::Step(kDt);
  }
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(mn->mesh->version());
  engine::Engine::Reset();
}
BENCHMARK(BM_SkidRingRefill)->Unit(benchmark::kMicrosecond);

void BM_SkidMeshRebuild(benchmark::State& state) {
  rEri::MnSkidmark* mn = Ring();
  float z = 0;
  int last = Fill(mn, -1, z);
  engine::Engine::Step(kDt);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    z += 0.2f;
    last = mn->AddSkidMark({0, 0, z}, {0, 1, 0}, 0.8f, last);
    engine::Engine::Step(kDt);
  }
  bench::ReportAllocations(state, before);
  engine::Engine::Reset();
}
BENCHMARK(BM_SkidMeshRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
