// Loading every level file into records, against the floor of reading the same bytes and parsing
// them with simdjson. BM_LoadVsFloor reports `ratio` = loader time / floor time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <simdjson.h>

#include "engine/platform/resources.h"
#include "game/level/global_data.h"
#include "game/level/map_data.h"

namespace {

void UseAssets() {
  if (!std::getenv("TOVRIN_ASSETS_DIR")) engine::Resources::SetAssetsRoot(TOVRIN_ASSETS_ROOT);
}

std::size_t LoadRecords() {
  GlobalData::Reset();
  GlobalData::LoadLevelData();
  return GlobalData::PreloadedMapData.size();
}

// Reads each file as the loader does and walks every member of the parsed document.
std::size_t SimdjsonFloor(simdjson::dom::parser& parser) {
  std::size_t members = 0;
  for (int level = 1; level <= GlobalData::kLevelCount; ++level) {
    const auto text = engine::Resources::LoadText(MapData::ResourcePath(level));
    if (!text) continue;
    simdjson::dom::element doc;
    if (parser.parse(text->text).get(doc)) continue;
    simdjson::dom::object lvl;
    if (doc["Level"].get(lvl)) continue;
    for (auto field : lvl) {
      ++members;
      simdjson::dom::array bubbles;
      if (!field.value.get(bubbles)) {
        for (auto b : bubbles) {
          simdjson::dom::object o;
          if (!b.get(o))
            for (auto m : o) {
              std::string_view v;
              if (!m.value.get(v)) members += v.size() > 0;
            }
        }
      }
    }
  }
  return members;
}

void BM_LevelRecords(benchmark::State& state) {
  UseAssets();
  for (auto _ : state) benchmark::DoNotOptimize(LoadRecords());
  state.counters["levels"] = static_cast<double>(GlobalData::PreloadedMapData.size());
}
BENCHMARK(BM_LevelRecords)->Unit(benchmark::kMillisecond);

void BM_SimdjsonFloor(benchmark::State& state) {
  UseAssets();
  simdjson::dom::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(SimdjsonFloor(parser));
}
BENCHMARK(BM_SimdjsonFloor)->Unit(benchmark::kMillisecond);

// Both in each iteration, so the ratio compares the same machine state; target: within 3x.
void BM_LoadVsFloor(benchmark::State& state) {
  UseAssets();
  simdjson::dom::parser parser;
  using Clock = std::chrono::steady_clock;
  Clock::duration loader{}, floor{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(LoadRecords());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(SimdjsonFloor(parser));
    auto t2 = Clock::now();
    loader += t1 - t0;
    floor += t2 - t1;
  }
  state.counters["ratio"] = floor.count() ? static_cast<double>(loader.count()) / floor.count() : 0.0;
}
BENCHMARK(BM_LoadVsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
