// Cost of one day-cycle sky tick written through its tick node (the target is under 10 us in a
// Release build). "FromSky" takes the effect colours from the two blended sky textures (four
// bilinear reads of them, one of the sun strip); "FromStrips" reads the four colour strips.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "engine/engine.h"
#include "engine/platform/lighting.h"
#include "engine/platform/renderer.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "toolkit/effects/sky.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Texture2D;
using rEri::yNode::NodeObject::NodeFloat;

Texture2D* Picture(int w, int h, Color a, Color b) {
  auto* t = engine::New<Texture2D>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, Color::Lerp(a, b, static_cast<float>(x + y) / static_cast<float>(w + h)));
  return t;
}

engine::Transform* Dome(const char* name) {
  auto* r = GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
  r->sharedMaterial(engine::New<engine::Material>());
  return r->gameObject()->transform();
}

void BM_SkyTick(benchmark::State& state) {
  engine::Engine::Reset();
  NodeFloat* tick = rEri::yNode::NodeKey<NodeFloat>("skyTick").Define({.value = 0, .isCompare = false});
  GameObject* go = GameObject::Create("sky");
  go->SetActive(false);
  auto* s = go->AddComponent<rEri::MobileSkySystem>();
  s->tickTime = tick;
  s->dayInterval = 60;  // a quick day, so the ticks cross every quarter
  s->useSkyForEffects = s->useSkyForFog = s->useSkyForClouds = state.range(0) != 0;
  s->nightSky = Picture(256, 256, Color::black, Color::blue);
  s->morningSky = Picture(256, 256, Color::red, Color::yellow);
  s->afternoonSky = Picture(256, 256, Color::cyan, Color::white);
  s->eveningSky = Picture(256, 256, Color::magenta, Color::blue);
  s->sunColorGradient = Picture(256, 1, Color::red, Color::white);
  s->customAmbientLight = Picture(256, 1, Color::grey, Color::white);
  s->customFogColor = Picture(256, 1, Color::grey, Color::blue);
  s->customCloudsTint = Picture(256, 1, Color::white, Color::clear);
  s->clouds = {Picture(4, 4, Color::white, Color::grey), Picture(4, 4, Color::grey, Color::white)};
  s->clearSkyMesh = Dome("clearSky");
  s->cloudsMesh = Dome("clouds");
  s->pivotSun = GameObject::Create("pivotSun")->transform();
  s->pivotMoon = GameObject::Create("pivotMoon")->transform();
  s->billboardSun = GameObject::Create("sun")->AddComponent<engine::SpriteRenderer>();
  s->sunDirectLight = GameObject::Create("sunLight")->AddComponent<engine::Light>();
  s->moonDirectLight = GameObject::Create("moonLight")->AddComponent<engine::Light>();
  go->SetActive(true);
  engine::Engine::Step(0.016f);  // registers it on the tick node
  for (int i = 0; i < 100; ++i) tick->Value(0.016f);  // warm-up: the material copies exist
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) tick->Value(0.016f);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(s->time);
  state.counters["registered"] = s->IsRegister() ? 1 : 0;
  engine::Engine::Reset();
  rEri::BaseRegister::Order(0);
}
BENCHMARK(BM_SkyTick)->ArgName("FromSky")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
