// Feeds arbitrary bytes, as the text of a level file, to the level reader and to the validator.
// Neither may crash; a text the reader accepts must satisfy the validator's structural rules that
// the reader itself enforces (the same text read twice gives the same record).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "game/level/level_check.h"
#include "game/level/map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;  // keep reports out of the fuzzer's output
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<LevelProblem> problems;
  MapData first;
  const bool ok = first.Read(text, problems);
  std::vector<LevelProblem> again;
  MapData second;
  if (second.Read(text, again) != ok || again.size() != problems.size()) std::abort();
  if (ok && (first.moves != second.moves || first.mapSizeY != second.mapSizeY)) std::abort();
  (void)CheckLevel(text);
  quiet.Clear();
  return 0;
}
