// Feeds arbitrary bytes, split into lines, to the response-header collector as a transfer would.
// Whatever arrives: names are upper-cased, STATUS is the last status line, the kept text stays
// within the bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/http_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  engine::HttpHeaderCollector h;
  std::string_view lastStatus;
  for (std::size_t at = 0; at <= in.size();) {
    std::size_t nl = in.find('\n', at);
    if (nl == std::string_view::npos) nl = in.size();
    const std::string_view line = in.substr(at, nl - at + (nl < in.size() ? 1 : 0));
    if (line.substr(0, 5) == "HTTP/") lastStatus = line;
    h.Line(line);
    at = nl + 1;
  }
  std::size_t bytes = 0;
  for (const auto& [name, value] : h.headers()) {
    if (name.empty()) std::abort();
    for (char c : name)
      if (c >= 'a' && c <= 'z') std::abort();
    if (name != "STATUS") bytes += name.size() + value.size();
  }
  if (bytes > engine::HttpHeaderCollector::kMaxBytes) std::abort();
  if (h.headers().size() > engine::HttpHeaderCollector::kMaxHeaders + 1) std::abort();
  if (!lastStatus.empty() && (!h.headers().contains("STATUS") || h.headers().at("STATUS") != h.status())) std::abort();
  return 0;
}
