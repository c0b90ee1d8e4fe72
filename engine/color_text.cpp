/*
 * Converts between text and colours: '#' with hex digits or a fixed name comes in, upper-case hex
 * digits go out. Parsing picks its path from the first character and writes the result only on
 * success. The output carries no '#', so a caller must put one in front before the text can be
 * parsed again.
 */
#include "engine/color_text.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  std::uint8_t r, g, b;
};

// Two names may share a colour, as cyan and aqua do; green is the darker 0x80 and lime the full
// 0xFF.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", 0xFF, 0x00, 0x00},       {"cyan", 0x00, 0xFF, 0xFF},     {"blue", 0x00, 0x00, 0xFF},
    {"darkblue", 0x00, 0x00, 0x8B},  {"lightblue", 0xAD, 0xD8, 0xE6}, {"purple", 0x80, 0x00, 0x80},
    {"yellow", 0xFF, 0xFF, 0x00},    {"lime", 0x00, 0xFF, 0x00},     {"fuchsia", 0xFF, 0x00, 0xFF},
    {"white", 0xFF, 0xFF, 0xFF},     {"silver", 0xC0, 0xC0, 0xC0},   {"grey", 0x80, 0x80, 0x80},
    {"black", 0x00, 0x00, 0x00},     {"orange", 0xFF, 0xA5, 0x00},   {"brown", 0xA5, 0x2A, 0x2A},
    {"maroon", 0x80, 0x00, 0x00},    {"green", 0x00, 0x80, 0x00},    {"olive", 0x80, 0x80, 0x00},
    {"navy", 0x00, 0x00, 0x80},      {"teal", 0x00, 0x80, 0x80},     {"aqua", 0x00, 0xFF, 0xFF},
    {"magenta", 0xFF, 0x00, 0xFF},
}};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters only, so matching a name does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Takes 3 or 4 digits, one per channel, or 6 or 8, two per channel. Without alpha digits the
// preset 0xFF stays, so the colour is opaque.
bool ParseHex(std::string_view digits, Color& out) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int values[8];
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = HexValue(digits[i]);
    if (values[i] < 0) return false;
  }
  std::uint8_t channel[4] = {0, 0, 0, 0xFF};
  const bool shortForm = n <= 4;
  const std::size_t count = shortForm ? n : n / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // Times 17 doubles a digit: F80 gives 15*17=255, 8*17=136 and 0. In the long form, 8B gives
    // 8*16+11=139.
    channel[i] = shortForm ? static_cast<std::uint8_t>(values[i] * 17)
                           : static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
  }
  out = Color32(channel[0], channel[1], channel[2], channel[3]);
  return true;
}

void AppendHexByte(std::string& s, float channel) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high four bits go first: 139 is 0x8B, written as 8, then B.
  const std::uint8_t v = Color32::ToByte(channel);
  s.push_back(kDigits[v >> 4]);
  s.push_back(kDigits[v & 0x0F]);
}

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text.front() == '#') return ParseHex(text.substr(1), out);
  for (const NamedColor& named : kNames) {
    if (EqualsIgnoreCase(text, named.name)) {
      out = Color32(named.r, named.g, named.b, 0xFF);
      return true;
    }
  }
  return false;
}

std::string ToHtmlStringRGBA(Color c) {
  std::string s;
  s.reserve(8);
  AppendHexByte(s, c.r);
  AppendHexByte(s, c.g);
  AppendHexByte(s, c.b);
  AppendHexByte(s, c.a);
  return s;
}

std::string ToHtmlStringRGB(Color c) {
  std::string s;
  s.reserve(6);
  AppendHexByte(s, c.r);
  AppendHexByte(s, c.g);
  AppendHexByte(s, c.b);
  return s;
}

}  // namespace engine
