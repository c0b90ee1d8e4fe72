// Text units: UTF-8 decoding with replacement, UTF-16 conversion, code point counts, ASCII bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/text_format.h"
#include "engine/platform/text_format_detail.h"

namespace engine::text::detail {

// i must be below s.size(). len is at least 1 even for kBad, so callers that add it to i move
// forward. For a malformed sequence it covers the bytes examined and consumed, and decoding
// resumes after them.
char32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  len = 1;
  if (b0 < 0x80) return b0;
  // Refuses stray continuation bytes (80 to BF), C0 and C1, which could only start overlong forms,
  // and lead bytes above F4, which would pass U+10FFFF.
  if (b0 < 0xC2 || b0 > 0xF4) return kBad;
  if (b0 < 0xE0) {
    if (!cont(1)) return kBad;
    len = 2;
    return (static_cast<char32_t>(b0 & 0x1F) << 6) | (at(1) & 0x3F);
  }
  if (!cont(1)) return kBad;
  const unsigned char b1 = at(1);
  if (b0 < 0xF0) {
    // E0 followed by less than A0 is overlong, and ED followed by more than 9F is a surrogate.
    // Both bytes go as one bad unit, so ED A0 80 yields kBad twice.
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) {
      len = 2;
      return kBad;
    }
    if (!cont(2)) {
      len = 2;
      return kBad;
    }
    len = 3;
    return (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(b1 & 0x3F) << 6) | (at(2) & 0x3F);
  }
  if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) {
    len = 2;
    return kBad;
  }
  if (!cont(2)) {
    len = 2;
    return kBad;
  }
  if (!cont(3)) {
    len = 3;
    return kBad;
  }
  // F0 9F 98 80 gives 0x1F000 | 0x600 | 0, which is U+1F600.
  len = 4;
  return (static_cast<char32_t>(b0 & 0x07) << 18) | (static_cast<char32_t>(b1 & 0x3F) << 12) |
         (static_cast<char32_t>(at(2) & 0x3F) << 6) | (at(3) & 0x3F);
}

std::size_t Utf16Length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    const char32_t cp = DecodeUtf8(s, i, len);
    // Malformed input counts as one unit, matching the single U+FFFD that ToUtf16 writes for it.
    units += (cp != kBad && cp >= 0x10000) ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace engine::text::detail

namespace engine::text {

using namespace detail;

namespace {

// Does not check for surrogates or values above U+10FFFF; its callers here pass neither. U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::size_t CodePointCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    std::size_t len;
    DecodeUtf8(utf8, i, len);
    i += len;
  }
  return count;
}

// n counts code points, and a malformed sequence counts as one. It is written as U+FFFD, which
// takes three bytes, so the result can be longer in bytes than the input.
std::string TruncateCodePoints(std::string_view utf8, std::size_t n) {
  std::string out;
  std::size_t i = 0;
  for (std::size_t count = 0; count < n && i < utf8.size(); ++count) {
    std::size_t len;
    const char32_t cp = DecodeUtf8(utf8, i, len);
    if (cp == kBad) {
      AppendUtf8(out, 0xFFFD);
    } else {
      out.append(utf8.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::vector<std::uint8_t> AsciiBytes(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len;
    const char32_t cp = DecodeUtf8(utf8, i, len);
    if (cp < 0x80) {
      out.push_back(static_cast<std::uint8_t>(cp));
    } else {
      out.push_back('?');
      // One '?' stands for each UTF-16 unit, and a code point above U+FFFF would be a surrogate
      // pair.
      if (cp != kBad && cp >= 0x10000) out.push_back('?');
    }
    i += len;
  }
  return out;
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len;
    char32_t cp = DecodeUtf8(utf8, i, len);
    if (cp == kBad) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D and the low ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate joins with the next unit only if that is a low one. A surrogate left alone
    // falls to the branch below and becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace engine::text
