// Feeds arbitrary text to the HTTP time reader with the default pattern, as a response body. An
// accepted value is the matched text, a signed 64-bit count of microseconds, and the time is the
// origin plus it in whole milliseconds; anything else is refused, never wrapped.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/datetime.h"
#include "engine/platform/regex.h"
#include "services/time/world_time_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::Regex regex(R"((?<=\btime=")[^"]*)");
  static const engine::DateTime origin = *engine::DateTime::Make(1970, 1, 1);
  if (!regex.ok()) std::abort();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string value;
  const auto r = rEri::ToolWorldTime::ReadHttpTime(text, regex, origin, &value);
  if (r.ok == !r.error.empty()) std::abort();
  if (!r.ok) return 0;
  if (value.size() > text.size() || text.find(value) == std::string_view::npos) std::abort();
  const std::int64_t ms = (r.time.Ticks() - origin.Ticks()) / engine::TimeSpan::TicksPerMillisecond;
  if ((r.time.Ticks() - origin.Ticks()) % engine::TimeSpan::TicksPerMillisecond != 0) std::abort();
  // The matched digits (spaces and one '+' aside) give the same milliseconds.
  std::string digits;
  for (char c : value)
    if (c == '-' || (c >= '0' && c <= '9')) digits += c;
  std::int64_t micros = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), micros);
  if (ec != std::errc() || end != digits.data() + digits.size() || micros / 1000 != ms) std::abort();
  return 0;
}
