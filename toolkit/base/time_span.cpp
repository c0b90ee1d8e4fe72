#include "toolkit/base/time_span.h"

#include <cstdint>

#include "engine/platform/text_format.h"

namespace rEri {

namespace {

void ReplaceAll(std::string& text, std::string_view marker, std::int32_t value) {
  std::size_t at = text.find(marker);
  if (at == std::string::npos) return;
  const std::string digits = engine::text::FormatNumber(value, "00");
  std::string out;
  std::size_t start = 0;
  for (; at != std::string::npos; at = text.find(marker, start)) {
    out.append(text, start, at - start);
    out += digits;
    start = at + marker.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string yTimeSpan::ToStringCustom(TimeSpan span, std::string_view pattern) {
  // The replacements write only digits and signs, so no step makes a marker for a later one.
  std::string text(pattern);
  ReplaceAll(text, "dd", span.Days());
  ReplaceAll(text, "hh", span.Hours());
  ReplaceAll(text, "mm", span.Minutes());
  ReplaceAll(text, "ss", span.Seconds());
  return text;
}

}  // namespace rEri
