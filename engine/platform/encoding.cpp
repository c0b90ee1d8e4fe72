/*
 * Turns bytes into Base64, URL-escaped or hexadecimal text, and reads the first two forms back.
 * Base64Decode gives nullopt for text it does not accept, while UnEscapeURL copies what it cannot
 * read as an escape. Nothing is kept between calls: the shared data are constant tables, and the
 * decode table is built from the encode alphabet so that the two cannot disagree.
 */
#include "engine/platform/encoding.h"

#include <array>

namespace engine::encoding {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet at compile time: a character's entry is its 6-bit value, or -1 outside the
// alphabet. There is an entry for all 256 byte values, so a lookup needs no range check once the
// char is cast to unsigned char.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// -1 marks a character that is no hex digit; UnEscapeURL tests for it before combining two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool KeptInURL(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '(': case ')': case '*': case '-': case '.': case '_': case '~':
      return true;
    default:
      return false;
  }
}

std::string Hex(std::span<const std::uint8_t> bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The missing low bytes count as zero: the single byte 0x4D gives the values 19 and 16, so
    // "TQ==".
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.append("==");
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsBase64Space(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') {
    // A non-empty text has at least four characters here, so size() - 2 is in range.
    pad = clean[clean.size() - 2] == '=' ? 2 : 1;
  }

  std::vector<std::uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  const std::size_t dataChars = clean.size() - pad;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    const std::int8_t v = kDecode[static_cast<unsigned char>(clean[i])];
    if (v < 0) return std::nullopt;  // also an "=" before the end
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // At most 12 bits wait here, so one byte per step is enough. For "TQ==", 19 and 16 make acc
    // 1232 with 12 bits; 1232 >> 4 is 0x4D, and the 4 bits left over are dropped. Bits shifted out
    // of the top of acc were written before.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

std::string EscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedURL(out, text);
  return out;
}

void AppendEscapedURL(std::string& out, std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out.push_back('+');
    } else if (KeptInURL(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      // UTF-8 sequences are escaped byte by byte: C3 A9 becomes "%c3%a9".
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0x0F]);
    }
  }
}

std::string UnEscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A single pass, so decoded output is not read again: "%2541" gives "%41", and "%2b" gives a
    // plus, not a space.
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ToHexLower(std::span<const std::uint8_t> bytes) { return Hex(bytes, "0123456789abcdef"); }
std::string ToHexUpper(std::span<const std::uint8_t> bytes) { return Hex(bytes, "0123456789ABCDEF"); }

}  // namespace engine::encoding
