// Text to numbers (.NET Parse under the invariant culture).
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/platform/text_format.h"
#include "engine/platform/text_format_detail.h"

namespace engine::text {

using namespace detail;

namespace {

// Covers space and the controls from tab to carriage return. Unicode spaces do not match, so a
// number padded with U+00A0 fails, while ParseBool accepts such padding through TrimUnicode.
bool IsAsciiWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only NULs may follow the parsed text.
bool OnlyNuls(std::string_view s, std::size_t i) {
  for (; i < s.size(); ++i) {
    if (s[i] != '\0') return false;
  }
  return true;
}

// int/long/byte: [ws][+|-]digits[ws][\0...]. Overflow fails.
std::optional<std::int64_t> ParseInteger(std::string_view s, std::int64_t min, std::int64_t max) {
  // Most texts are a few plain digits with an optional minus; up to 9 digits cannot overflow
  // any range asked for here, so they skip the general walk.
  if (const std::size_t sign = !s.empty() && s[0] == '-'; s.size() > sign && s.size() - sign <= 9) {
    // A character that is not a digit, such as a plus sign or a space, stops this loop early, and
    // the text is then read again from its start by the general walk.
    std::int64_t v = 0;
    std::size_t j = sign;
    for (; j < s.size() && IsDigit(s[j]); ++j) v = v * 10 + (s[j] - '0');
    if (j == s.size()) {
      v = sign ? -v : v;
      if (v >= min && v <= max) return v;
      return std::nullopt;
    }
  }
  std::size_t i = 0;
  while (i < s.size() && IsAsciiWhite(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size() || !IsDigit(s[i])) return std::nullopt;
  // A negative may be one larger in magnitude than a positive. Adding 1 before negating keeps the
  // int64 minimum from overflowing: -(-2147483648 + 1) + 1 gives 2147483648 for int32.
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
  std::uint64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const auto d = static_cast<std::uint64_t>(s[i] - '0');
    // Tests v * 10 + d against the limit without computing it, so v cannot wrap. With limit
    // 2147483647 and v 214748364, a 7 gives (limit - 7) / 10 = 214748364 and passes; an 8 gives
    // 214748363 and fails.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  while (i < s.size() && IsAsciiWhite(s[i])) ++i;
  if (!OnlyNuls(s, i)) return std::nullopt;
  // v can be 2^63 here, which int64 cannot hold as a positive, so v - 1 is negated and the last 1
  // subtracted afterwards. Zero is split off because v - 1 would wrap.
  if (negative) return v == 0 ? 0 : -static_cast<std::int64_t>(v - 1) - 1;
  return static_cast<std::int64_t>(v);
}

// The runtime's ParseNumber for NumberStyles.Float | AllowThousands (invariant symbols).
bool ParseNumberBuffer(std::string_view s, Number& n) {
  // Fills n so that the value is 0.DIGITS times 10^scale: "12.50" gives digits "125" and scale 2,
  // "0.05" gives "5" and scale -1. After a false result n holds no usable number.
  std::size_t p = 0;
  const std::size_t end = s.size();
  auto at = [&](std::size_t i) { return i < end ? s[i] : '\0'; };
  bool have_sign = false;
  n.negative = false;
  n.scale = 0;
  for (;;) {
    const char ch = at(p);
    // White space is skipped up to the sign but not after it, so " -5" parses and "- 5" does not.
    if (!IsAsciiWhite(ch) || have_sign) {
      if (!have_sign && (ch == '+' || ch == '-')) {
        have_sign = true;
        n.negative = ch == '-';
      } else {
        break;
      }
    }
    ++p;
  }
  bool digits_seen = false, nonzero = false, decimal = false;
  int count = 0, dig_end = 0;
  for (;;) {
    const char ch = at(p);
    if (IsDigit(ch)) {
      digits_seen = true;
      if (ch != '0' || nonzero) {
        // Digits past kMaxDigits are dropped, yet the scale still counts those before the decimal
        // point, so the magnitude is kept.
        if (count < kMaxDigits) {
          n.digits[count++] = ch;
          if (ch != '0') dig_end = count;
        }
        if (!decimal) ++n.scale;
        nonzero = true;
      } else if (decimal) {
        --n.scale;
      }
    } else if (ch == '.' && !decimal) {
      decimal = true;
    } else if (ch == ',' && digits_seen && !decimal) {
      // group separator: skipped
    } else {
      break;
    }
    ++p;
  }
  n.digits[dig_end] = '\0';
  n.precision = dig_end;
  if (!digits_seen) return false;
  if (at(p) == 'E' || at(p) == 'e') {
    // Lets an exponent without digits be undone: for "5e+" p returns to the 'e', which OnlyNuls
    // then refuses.
    const std::size_t mark = p;
    ++p;
    bool neg_exp = false;
    if (at(p) == '+') {
      ++p;
    } else if (at(p) == '-') {
      ++p;
      neg_exp = true;
    }
    if (IsDigit(at(p))) {
      int exp = 0;
      do {
        exp = exp * 10 + (at(p) - '0');
        ++p;
        // The cap stops exp from overflowing on a long exponent; its remaining digits are consumed
        // so that they do not count as trailing text.
        if (exp > 1000) {
          exp = 9999;
          while (IsDigit(at(p))) ++p;
        }
      } while (IsDigit(at(p)));
      n.scale += neg_exp ? -exp : exp;
    } else {
      p = mark;
    }
  }
  while (p < end && IsAsciiWhite(s[p])) ++p;
  // Scale changes from a zero's fraction digits or exponent are discarded. "-0" loses its sign
  // here, while "-0.0" keeps it until ParseDoubleImpl clears it.
  if (!nonzero) {
    n.scale = 0;
    if (!decimal) n.negative = false;
  }
  return OnlyNuls(s, p);
}

// char.IsWhiteSpace for a code point.
bool IsUnicodeWhite(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// string.Trim(), optionally also trimming NULs.
std::string_view TrimUnicode(std::string_view s, bool nuls) {
  std::size_t b = 0;
  while (b < s.size()) {
    std::size_t len;
    const char32_t cp = DecodeUtf8(s, b, len);
    if (cp == kBad || !(IsUnicodeWhite(cp) || (nuls && cp == 0))) break;
    b += len;
  }
  std::size_t e = s.size();
  while (e > b) {
    // step back one code point
    std::size_t start = e - 1;
    while (start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && e - start < 4) --start;
    std::size_t len;
    const char32_t cp = DecodeUtf8(s, start, len);
    // After the step back, the decoded sequence may end before e, as with stray continuation
    // bytes. Those bytes are text, so trimming stops there.
    if (cp == kBad || start + len != e || !(IsUnicodeWhite(cp) || (nuls && cp == 0))) break;
    e = start;
  }
  return s.substr(b, e - b);
}

// double.Parse up to the double; false for text that is not a number (or out of range).
bool ParseDoubleImpl(std::string_view s, double& out) {
  Number n;
  if (!ParseNumberBuffer(s, n)) {
    // The names are matched exactly, case included. NULs are not trimmed, so "NaN" followed by a
    // NUL fails although "1" followed by one parses.
    const std::string_view t = TrimUnicode(s, false);
    if (t == "Infinity") {
      out = std::numeric_limits<double>::infinity();
    } else if (t == "-Infinity") {
      out = -std::numeric_limits<double>::infinity();
    } else if (t == "NaN") {
      out = std::numeric_limits<double>::quiet_NaN();
    } else {
      return false;
    }
    return true;
  }
  double d = NumberToDouble(n);
  if (std::isinf(d)) return false;  // overflow
  if (d == 0) d = 0;                // never -0
  out = d;
  return true;
}

}  // namespace

std::optional<std::int32_t> ParseInt(std::string_view s) {
  auto v = ParseInteger(s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> ParseLong(std::string_view s) {
  return ParseInteger(s, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::optional<std::uint8_t> ParseByte(std::string_view s) {
  auto v = ParseInteger(s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (!v || *v < 0 || *v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

std::optional<double> ParseDouble(std::string_view s) {
  double d;
  if (!ParseDoubleImpl(s, d)) return std::nullopt;
  return d;
}

float NarrowToFloat(double d) {
  // Beyond the float range a cast is undefined in C++, so the rounding there is spelled out: up to
  // the midpoint between float.MaxValue and 2^128 the nearest float is MaxValue; the midpoint ties
  // to the even neighbour, 2^128, which is infinite.
  constexpr double kMax = std::numeric_limits<float>::max();
  // float.MaxValue is 2^128 - 2^104, so the midpoint is 2^128 - 2^103, which a double holds
  // exactly.
  constexpr double kMidpoint = 0x1.ffffffp+127;
  if (std::isnan(d) || std::fabs(d) <= kMax) return static_cast<float>(d);
  const float magnitude = std::fabs(d) < kMidpoint ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
  return d < 0 ? -magnitude : magnitude;
}

std::optional<float> ParseFloat(std::string_view s) {
  double d;
  if (!ParseDoubleImpl(s, d)) return std::nullopt;
  const float f = NarrowToFloat(d);
  // An infinite d came from the text "Infinity" or "-Infinity" and is a valid result. "1e39" fits
  // a double and becomes infinite only in the narrowing, so it fails.
  if (std::isinf(f) && !std::isinf(d)) return std::nullopt;  // overflow
  return f;
}

std::optional<bool> ParseBool(std::string_view s) {
  auto eq = [](std::string_view a, std::string_view lit) {
    if (a.size() != lit.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != lit[i]) return false;
    }
    return true;
  };
  const std::string_view t = TrimUnicode(s, true);
  if (eq(t, "true")) return true;
  if (eq(t, "false")) return false;
  return std::nullopt;
}

}  // namespace engine::text
