// Feeds arbitrary bytes, as a --replay file, to the recording parser. A refused file gives one
// short line; an accepted one holds only events the replay can feed, and writes back to a text
// that reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::InputRecording r;
  std::string why;
  if (!app::ParseRecording(text, r, &why)) {
    if (why.empty() || why.size() > 200 || why.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  std::int64_t previous = 1;
  for (const app::RecordedEvent& e : r.events) {
    if (e.frame < previous || e.frame > r.frames || !std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
    previous = e.frame;
  }
  app::InputRecording again;
  if (!app::ParseRecording(app::FormatRecording(r), again, &why)) std::abort();
  if (again.events.size() != r.events.size() || again.frames != r.frames || again.seed != r.seed) std::abort();
  return 0;
}
