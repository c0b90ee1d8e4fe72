// Loading every level file into records, against the floor of reading the same bytes with read()
// into a padded buffer and parsing them with simdjson. BM_LoadVsFloor reports `ratio` = loader
// time / floor time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <simdjson.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The floor: each file read with open/read into one padded buffer and parsed with simdjson,
// walking every member of the parsed document; nothing of our own text loading is in it.
struct RawFloor {
  std::vector<std::string> paths;
  std::vector<char> buffer;
  simdjson::dom::parser parser;

  RawFloor() {
    for (int level = 1; level <= GlobalData::kLevelCount; ++level)
      paths.push_back(engine::Resources::AssetsRoot() + "/" + MapData::ResourcePath(level) + ".json");
  }

  // The bytes of `path` followed by simdjson's padding in `buffer`; its length, or -1.
  long Read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    long n = -1;
    if (::fstat(fd, &st) == 0) {
      const auto size = static_cast<std::size_t>(st.st_size);
      if (buffer.size() < size + simdjson::SIMDJSON_PADDING) buffer.resize(size + simdjson::SIMDJSON_PADDING);
      std::size_t got = 0;
      while (got < size) {
        const ssize_t r = ::read(fd, buffer.data() + got, size - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
      }
      if (got == size) n = static_cast<long>(size);
    }
    ::close(fd);
    return n;
  }

  std::size_t Run() {
    std::size_t members = 0;
    for (const std::string& path : paths) {
      const long n = Read(path);
      if (n < 0) continue;
      simdjson::dom::element doc;
      if (parser.parse(buffer.data(), static_cast<std::size_t>(n), false).get(doc)) continue;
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
};

void BM_LevelRecords(benchmark::State& state) {
  UseAssets();
  for (auto _ : state) benchmark::DoNotOptimize(LoadRecords());
  state.counters["levels"] = static_cast<double>(GlobalData::PreloadedMapData.size());
}
BENCHMARK(BM_LevelRecords)->Unit(benchmark::kMillisecond);

void BM_SimdjsonFloor(benchmark::State& state) {
  UseAssets();
  RawFloor floor;
  for (auto _ : state) benchmark::DoNotOptimize(floor.Run());
}
BENCHMARK(BM_SimdjsonFloor)->Unit(benchmark::kMillisecond);

// Both in each iteration, so the ratio compares the same machine state; target: within 3x.
void BM_LoadVsFloor(benchmark::State& state) {
  UseAssets();
  RawFloor raw;
  using Clock = std::chrono::steady_clock;
  Clock::duration loader{}, floor{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(LoadRecords());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(raw.Run());
    auto t2 = Clock::now();
    loader += t1 - t0;
    floor += t2 - t1;
  }
  state.counters["ratio"] = floor.count() ? static_cast<double>(loader.count()) / floor.count() : 0.0;
}
BENCHMARK(BM_LoadVsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
