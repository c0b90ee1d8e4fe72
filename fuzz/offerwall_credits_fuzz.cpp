// Feeds arbitrary bytes as an offerwall credit map, one "name=value" entry a line (the first '='
// splits), and the whole input as a credit text. The grant must follow the map rule, and the
// credit text must read as a 32-bit integer exactly when a plain digit-by-digit reading says so.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "services/advertising/mediation_adapter.h"

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The reading the parser must match: trimmed, an optional sign, then only digits, in range.
std::optional<int> Oracle(std::string_view t) {
  while (!t.empty() && Space(t.front())) t.remove_prefix(1);
  while (!t.empty() && Space(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using rEri::libAdvert::yIronSource::CreditsOf;
  using rEri::libAdvert::yIronSource::ParseCredits;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseCredits(text) != Oracle(text)) std::abort();

  engine::sdk::CreditMap map;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) map[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    start = end + 1;
  }
  bool malformed = true;
  const std::optional<int> granted = CreditsOf(map, &malformed);
  const auto flag = map.find("totalCreditsFlag");
  const auto credits = map.find("credits");
  std::optional<int> expected;
  bool expectMalformed = false;
  if (!(flag != map.end() && flag->second == "true") && credits != map.end()) {
    expected = Oracle(credits->second);
    expectMalformed = !expected;
  }
  if (granted != expected || malformed != expectMalformed) std::abort();
  return 0;
}
