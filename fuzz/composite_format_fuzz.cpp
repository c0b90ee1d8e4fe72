// Feeds arbitrary bytes, as a composite format with up to four arguments, to the formatter, and as
// a pattern to the date-time and time-span writers. Layout: one byte choosing the argument kinds,
// then the format, then the text arguments, each after a NUL. The formatter must stay within its
// cap, a smaller cap must give a prefix of the full text, and the pattern writers stay linear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/platform/datetime.h"
#include "engine/platform/text_format.h"
#include "toolkit/base/time_span.h"
#include "toolkit/ui/text.h"

namespace {
constexpr std::size_t kSmallCap = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  const std::uint8_t kinds = data[0];
  std::vector<std::string> parts;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (;;) {
    const std::size_t nul = rest.find('\0');
    parts.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos || parts.size() == 5) break;
    rest.remove_prefix(nul + 1);
  }
  const std::string& format = parts[0];
  std::vector<std::string> texts(parts.begin() + 1, parts.end());

  // Each argument is a text, or a number of the kind the selector's two bits give.
  std::vector<engine::text::Arg> args;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int kind = (kinds >> (2 * i)) & 3;
    const std::int64_t n = static_cast<std::int64_t>(texts[i].size()) * 7919 - 40000;
    switch (kind) {
      case 0: args.emplace_back(texts[i]); break;
      case 1: args.emplace_back(static_cast<std::int32_t>(n)); break;
      case 2: args.emplace_back(static_cast<double>(n) / 7.0); break;
      default: args.emplace_back(static_cast<float>(n) * 1e30f); break;
    }
  }
  std::string full, small;
  engine::text::TryFormat(format, args, full);
  engine::text::TryFormat(format, args, small, kSmallCap);
  if (full.size() > engine::text::kCompositeOutputLimit || small.size() > kSmallCap) std::abort();
  if (full.compare(0, small.size(), small) != 0) std::abort();

  // The text blocks' formatter reads only its arguments and is capped too.
  if (rEri::yTool::FormatWithTexts(format, texts).size() > engine::text::kCompositeOutputLimit) std::abort();

  const engine::DateTime at = *engine::DateTime::FromTicks(static_cast<std::int64_t>(size) * 9'876'543'210'123 %
                                                           engine::DateTime::MaxTicks);
  if (at.ToString(format).size() > 3 * format.size() + 16) std::abort();
  const engine::TimeSpan span{static_cast<std::int64_t>(kinds) * -123'456'789'012'345};
  if (rEri::yTimeSpan::ToStringCustom(span, format).size() > 5 * format.size() + 16) std::abort();
  quiet.Clear();
  return 0;
}
