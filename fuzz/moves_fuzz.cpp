// Feeds arbitrary bytes, as the remote moves-override document, to the override. It may change
// only the moves of loaded levels, and only to whole numbers from 1 to 999.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "game/level/global_data.h"

namespace {
constexpr int kLoaded = 8;  // levels 1..8 stand loaded with 30 moves
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reports stay in memory, cleared each input; the console would take a line per refusal.
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  GlobalData::Reset();
  for (int level = 1; level <= kLoaded; ++level) GlobalData::PreloadedMapData[level].moves = 30;
  GlobalData::MovesUpdate(std::string_view(reinterpret_cast<const char*>(data), size));
  if (GlobalData::PreloadedMapData.size() != kLoaded) std::abort();
  for (const auto& [level, record] : GlobalData::PreloadedMapData)
    if (record.moves != 30 && (record.moves < 1 || record.moves > 999)) std::abort();
  quiet.Clear();
  return 0;
}
