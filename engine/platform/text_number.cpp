// Numbers to text: the standard and custom ToString formats.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/platform/text_format.h"
#include "engine/platform/text_format_detail.h"

namespace engine::text::detail {
namespace {

// ---------------------------------------------------------------------------------------------
// Writers (invariant culture: "-", "+", ".", ",", groups of 3, "%", "‰", "n %" and "-n %").

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030

// Builds digits from the lowest up in tmp, then copies them out reversed. Padding to min_digits
// happens in the same loop, so v = 7 with min_digits = 3 gives "007". Zero with min_digits 0
// writes nothing, so callers that need a "0" must pass at least 1.
void AppendUInt(std::string& out, std::uint64_t v, int min_digits) {
  char tmp[24];
  int len = 0;
  while (v != 0 || len < min_digits) {
    tmp[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
    // A 64-bit value has at most 20 decimal digits, so v is already 0 when tmp fills up; what
    // remains is padding, written below. With min_digits = 30, 24 characters come from tmp and 6
    // from the loop after it.
    if (len >= 24) break;
  }
  for (int i = min_digits - len; i > 0; --i) out.push_back('0');  // more than 24 zeros
  while (len > 0) out.push_back(tmp[--len]);
}

// min_digits counts exponent digits without the sign; longer exponents are written whole. With
// positive_sign false, a zero or positive exponent gets no sign.
void FormatExponent(std::string& out, int value, char exp_char, int min_digits, bool positive_sign) {
  out.push_back(exp_char);
  if (value < 0) {
    out.push_back('-');
    value = -value;
  } else if (positive_sign) {
    out.push_back('+');
  }
  AppendUInt(out, static_cast<std::uint64_t>(value), min_digits);
}

// Expects n already rounded to max_digits and the minus sign already written. Trailing zeros
// appear only where the integer part needs them, because the fraction ends with the digit buffer.
void FormatGeneral(std::string& out, const Number& n, int max_digits, char exp_char) {
  int dig_pos = n.scale;
  bool scientific = false;
  // Plain notation holds down to scale -3: digits "123" give 0.000123 at scale -3, but 1.23E-05 at
  // scale -4. In scientific form dig_pos = 1 puts one digit before the point.
  if (dig_pos > max_digits || dig_pos < -3) {
    dig_pos = 1;
    scientific = true;
  }
  const char* dig = n.digits;
  if (dig_pos > 0) {
    do {
      out.push_back(*dig != '\0' ? *dig++ : '0');
    } while (--dig_pos > 0);
  } else {
    out.push_back('0');
  }
  // A negative dig_pos counts the zeros between the point and the first stored digit.
  if (*dig != '\0' || dig_pos < 0) {
    out.push_back('.');
    while (dig_pos < 0) {
      out.push_back('0');
      ++dig_pos;
    }
    while (*dig != '\0') out.push_back(*dig++);
  }
  // The buffer reads 0.d1d2..., while the output has d1 before the point, hence scale - 1.
  if (scientific) FormatExponent(out, n.scale - 1, exp_char, 2, true);
}

// max_digits includes the digit before the point, so "E2" arrives here as 3. Short buffers are
// filled with zeros, and the point is dropped when there is no fraction.
void FormatScientific(std::string& out, const Number& n, int max_digits, char exp_char) {
  const char* dig = n.digits;
  out.push_back(*dig != '\0' ? *dig++ : '0');
  if (max_digits != 1) out.push_back('.');
  while (--max_digits > 0) out.push_back(*dig != '\0' ? *dig++ : '0');
  // An empty buffer means zero, whose exponent is written as 0 whatever the scale says.
  const int e = n.digits[0] == '\0' ? 0 : n.scale - 1;
  FormatExponent(out, e, exp_char, 3, true);
}

// Lays out exactly max_digits decimals, padding with zeros on either side of the stored digits.
// The caller must have rounded n to that position, since extra digits are simply cut off here.
void FormatFixedDigits(std::string& out, const Number& n, int max_digits, bool group) {
  int dig_pos = n.scale;
  const char* dig = n.digits;
  if (dig_pos > 0) {
    if (group) {
      const int len = DigitCount(n);
      // The integer part may be longer than the buffer: digits "12" at scale 4 are 1200, so
      // indexes past dig_start write '0'.
      const int dig_start = std::min(dig_pos, len);
      for (int i = 0; i < dig_pos; ++i) {
        out.push_back(i < dig_start ? dig[i] : '0');
        // Counting the digits still to come places commas from the right: in 1234567 the first
        // digit leaves 6, the fourth leaves 3, giving 1,234,567.
        const int left = dig_pos - 1 - i;  // digits still to write
        if (left > 0 && left % 3 == 0) out.push_back(',');
      }
      // Moves on to the first fraction digit; dig_pos must be 0 as after the ungrouped loop, or
      // the code below would misjudge the leading zeros.
      dig += dig_start;
      dig_pos = 0;
    } else {
      do {
        out.push_back(*dig != '\0' ? *dig++ : '0');
      } while (--dig_pos > 0);
    }
  } else {
    out.push_back('0');
  }
  if (max_digits > 0) {
    out.push_back('.');
    if (dig_pos < 0) {
      // Zeros after the point use up requested decimals: 0.00123 has scale -2, so with four
      // decimals two zeros and then "12" are written. The minimum stops very small values from
      // exceeding max_digits.
      const int zeroes = std::min(-dig_pos, max_digits);
      out.append(static_cast<std::size_t>(zeroes), '0');
      max_digits -= zeroes;
    }
    while (max_digits > 0) {
      out.push_back(*dig != '\0' ? *dig++ : '0');
      --max_digits;
    }
  }
}

// Standard format letters. Returns false for a letter the runtime rejects.
bool NumberToString(std::string& out, Number& n, char format, int max_digits) {
  switch (format) {
    case 'F':
    case 'f':
    case 'N':
    case 'n':  // "N" is "F" with group separators
      if (max_digits < 0) max_digits = 2;
      // The rounding position counts from the first stored digit, so the integer digits (scale)
      // are added to the decimals: 12.345 with "F2" keeps 2 + 2 digits. The sign is read after
      // rounding, so it reflects what RoundNumber leaves in n.
      RoundNumber(n, n.scale + max_digits);
      if (n.negative) out.push_back('-');
      FormatFixedDigits(out, n, max_digits, format == 'N' || format == 'n');
      return true;
    case 'E':
    case 'e':
      if (max_digits < 0) max_digits = 6;
      // The precision of "E" counts decimals; the digit before the point is added so that rounding
      // and writing work on significant digits.
      ++max_digits;
      RoundNumber(n, max_digits);
      if (n.negative) out.push_back('-');
      FormatScientific(out, n, max_digits, format);
      return true;
    case 'G':
    case 'g':
      // "G" and "G0" both fall back to the precision stored with the buffer.
      if (max_digits < 1) max_digits = n.precision;
      RoundNumber(n, max_digits);
      if (n.negative) out.push_back('-');
      FormatGeneral(out, n, max_digits, format == 'G' ? 'E' : 'e');
      return true;
    case 'P':
    case 'p':
      if (max_digits < 0) max_digits = 2;
      // Multiplies by 100 by moving the decimal point, before the rounding position is computed:
      // 0.1234 has scale 0, becomes 2, and "P2" keeps 4 digits for "12.34 %".
      n.scale += 2;
      RoundNumber(n, n.scale + max_digits);
      if (n.negative) out.push_back('-');
      FormatFixedDigits(out, n, max_digits, true);
      out.append(" %");
      return true;
    default:
      return false;
  }
}

// Splits a format into a standard letter and precision (0..99, -1 when absent), or '\0' for custom.
char ParseFormatSpecifier(std::string_view format, int& digits) {
  digits = -1;
  if (format.empty()) return 'G';
  const char c = format[0];
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    std::size_t i = 1;
    int n = 0;
    bool any = false;
    // Stopping once n reaches 10 caps the precision at 99 while still accepting leading zeros.
    // "F100" stops at 10 with a '0' left over, so it is treated as a custom pattern instead.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 10) {
      n = n * 10 + (format[i++] - '0');
      any = true;
    }
    // An embedded NUL ends the format just as the end of the view does; the scanners below follow
    // the same rule.
    if (i == format.size() || format[i] == '\0') {
      digits = any ? n : -1;
      return c;
    }
  }
  return c == '\0' ? 'G' : '\0';
}

// Steps past the rest of a quoted run or the character after a backslash, which a custom format
// copies literally; false when `ch` opens neither.
bool SkipLiteral(std::string_view format, std::size_t& src, char ch) {
  if (ch == '\'' || ch == '"') {
    // src already points past the opening quote. The closing quote is consumed, but a NUL is left
    // in place so that the caller's loop sees it and stops. An unclosed quote runs to the end.
    while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
    }
    return true;
  }
  if (ch == '\\') {
    if (src < format.size() && format[src] != '\0') ++src;
    return true;
  }
  return false;
}

// Returns the offset just after the section-th ';', or 0 when that section is absent or empty,
// which makes the first section the fallback. For "0.0;(0.0);zero", section 1 starts at 4 and
// section 2 at 10. Semicolons inside quotes or after a backslash don't count.
std::size_t FindSection(std::string_view format, int section) {
  if (section == 0) return 0;
  std::size_t src = 0;
  for (;;) {
    if (src >= format.size()) return 0;
    const char ch = format[src++];
    if (SkipLiteral(format, src, ch)) continue;
    switch (ch) {
      case ';':
        if (--section != 0) break;
        if (src < format.size() && format[src] != '\0' && format[src] != ';') return src;
        return 0;
      case '\0':
        return 0;
      default:
        break;
    }
  }
}

bool StartsWithAt(std::string_view s, std::size_t pos, std::string_view what) {
  return s.size() >= pos + what.size() && s.compare(pos, what.size(), what) == 0;
}

// Custom patterns ("0.00", "#,##0", "0.0;(0.0);zero", "0.00E+00", "0%", quotes, escapes).
void NumberToStringFormat(std::string& out, Number& n, std::string_view format) {
  // Remembered because out may already hold text, and a late minus sign must go in front of this
  // number only.
  const std::size_t out_start = out.size();
  char* dig = n.digits;
  // Zero asks for the third section, negative values for the second, the rest for the first. If
  // the wanted one is missing, section is 0 and the code at the end supplies the minus sign
  // itself.
  std::size_t section = FindSection(format, dig[0] == '\0' ? 2 : (n.negative ? 1 : 0));
  int digit_count, decimal_pos, first_digit, last_digit, thousand_pos, thousand_count = 0, scale_adjust;
  bool scientific, thousand_seps;
  // First pass: measures the chosen section, then rounds. It runs again at most once, when
  // rounding turns a nonzero value into zero and the pattern has a separate zero section.
  for (;;) {
    digit_count = 0;
    decimal_pos = -1;
    first_digit = 0x7FFFFFFF;
    last_digit = 0;
    scientific = false;
    thousand_pos = -1;
    thousand_seps = false;
    scale_adjust = 0;
    std::size_t src = section;
    while (src < format.size() && format[src] != '\0' && format[src] != ';') {
      const char ch = format[src++];
      if (SkipLiteral(format, src, ch)) continue;
      switch (ch) {
        case '#':
          ++digit_count;
          break;
        case '0':
          // first_digit is the index of the first '0' among the placeholders and last_digit is one
          // past the last '0'; together they bound the digits that must appear even as zeros.
          if (first_digit == 0x7FFFFFFF) first_digit = digit_count;
          ++digit_count;
          last_digit = digit_count;
          break;
        case '.':
          if (decimal_pos < 0) decimal_pos = digit_count;
          break;
        case ',':
          // Commas before any placeholder or after the point have no effect. Adjacent commas are
          // counted in thousand_count; a comma at a new position proves that an earlier one stood
          // between digits, so grouping is on.
          if (digit_count > 0 && decimal_pos < 0) {
            if (thousand_pos >= 0) {
              if (thousand_pos == digit_count) {
                ++thousand_count;
                break;
              }
              thousand_seps = true;
            }
            thousand_pos = digit_count;
            thousand_count = 1;
          }
          break;
        case '%':
          scale_adjust += 2;
          break;
        case 'E':
        case 'e':
          // Only an 'E' followed by '0', "+0" or "-0" is an exponent. Its zeros are skipped here
          // so they don't count as digit placeholders.
          if ((src < format.size() && format[src] == '0') ||
              (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
            while (++src < format.size() && format[src] == '0') {
            }
            scientific = true;
          }
          break;
        default:
          if (StartsWithAt(format, src - 1, kPerMille)) {
            scale_adjust += 3;
            // The sign is three UTF-8 bytes and ch was the first, so the other two are skipped.
            src += kPerMille.size() - 1;
          }
          break;
      }
    }
    if (decimal_pos < 0) decimal_pos = digit_count;
    if (thousand_pos >= 0) {
      // Commas directly before the point divide by 1000 each: "0,," gives scale_adjust -6, so
      // 12345678 goes from scale 8 to 2 and prints as 12.
      if (thousand_pos == decimal_pos) {
        scale_adjust -= thousand_count * 3;
      } else {
        thousand_seps = true;
      }
    }
    if (dig[0] != '\0') {
      n.scale += scale_adjust;
      // A scientific pattern keeps one significant digit per placeholder. Otherwise the integer
      // digits plus the placeholders after the point are kept: 1234.5 with "#,##0.00" gives 4 + 6
      // - 4 = 6.
      const int pos = scientific ? digit_count : n.scale + digit_count - decimal_pos;
      RoundNumber(n, pos);
      if (dig[0] == '\0') {
        const std::size_t zero_section = FindSection(format, 2);
        // The value rounded to nothing, so 0.001 with "0.0;(0.0);zero" prints "zero". The new
        // section has to be measured from scratch; the empty buffer then takes the other branch
        // and the loop ends.
        if (zero_section != section) {
          section = zero_section;
          continue;
        }
      }
    } else {
      n.negative = false;
      n.scale = 0;
    }
    break;
  }

  // Both bounds become positions relative to the decimal point, like dig_pos below. "#,##0.00"
  // gives first_digit 1 (one required integer digit) and last_digit -2 (two required decimals).
  first_digit = first_digit < decimal_pos ? decimal_pos - first_digit : 0;
  last_digit = last_digit > decimal_pos ? decimal_pos - last_digit : 0;
  int dig_pos, adjust;
  if (scientific) {
    dig_pos = decimal_pos;
    adjust = 0;
  } else {
    dig_pos = n.scale > decimal_pos ? n.scale : decimal_pos;
    // A positive adjust counts digits that have no placeholder; a negative one counts placeholders
    // ahead of the first stored digit. 1234 with "0" gives 3, and 5 with "000" gives -2.
    adjust = n.scale - decimal_pos;
  }
  // Group separators go after the digits at positions 3, 6, ... (counted from the decimal point)
  // below num_digits; sep_ctr walks them from the highest down, as the runtime does.
  int sep_ctr = -1;
  if (thousand_seps) {
    const int total_digits = dig_pos + (adjust < 0 ? adjust : 0);
    const int num_digits = first_digit > total_digits ? first_digit : total_digits;
    // For 7 digits sep_ctr starts at 1, so commas follow the digits at positions 7 and 4. With
    // three digits or fewer it is -1 and none is written.
    sep_ctr = num_digits > 3 ? (num_digits - 1) / 3 - 1 : -1;
  }
  auto sep_here = [&](int pos) { return thousand_seps && pos > 1 && sep_ctr >= 0 && pos == 3 * (sep_ctr + 1) + 1; };

  // A section chosen for negative values supplies its own sign, so the minus is added only for the
  // first one. Scale 0 is left to the check after the loop, which first makes sure that something
  // was written; the two conditions exclude each other.
  if (n.negative && section == 0 && n.scale != 0) out.push_back('-');
  bool decimal_written = false;
  const char* cur = dig;
  std::size_t src = section;
  while (src < format.size() && format[src] != '\0' && format[src] != ';') {
    char ch = format[src++];
    // Surplus integer digits come out just before the first placeholder or point, so literals in
    // front stay in front: 1234 with "$0" gives "$1234".
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      while (adjust > 0) {
        out.push_back(*cur != '\0' ? *cur++ : '0');
        if (sep_here(dig_pos)) {
          out.push_back(',');
          --sep_ctr;
        }
        --dig_pos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c;
        if (adjust < 0) {
          ++adjust;
          // No stored digit belongs to this placeholder yet. A zero is written from the first '0'
          // onward, and also after the point, where dig_pos is at most 0: 0.05 with "#.##" gives
          // ".05".
          c = dig_pos <= first_digit ? '0' : '\0';
        } else {
          // Once the buffer is used up, zeros continue up to the last required position: 1.5 with
          // "0.0#" stops at "1.5", since the '#' sits at last_digit.
          c = *cur != '\0' ? *cur++ : (dig_pos > last_digit ? '0' : '\0');
        }
        if (c != '\0') {
          out.push_back(c);
          if (sep_here(dig_pos)) {
            out.push_back(',');
            --sep_ctr;
          }
        }
        --dig_pos;
        break;
      }
      case '.':
        if (dig_pos != 0 || decimal_written) break;
        // The point is written only if a decimal is required or digits remain for the placeholders
        // after it, so 5 with "0.##" prints "5".
        if (last_digit < 0 || (decimal_pos < digit_count && *cur != '\0')) {
          out.push_back('.');
          decimal_written = true;
        }
        break;
      case '%':
        out.push_back('%');
        break;
      // Commas were interpreted in the first pass; separators are written along with the digits.
      case ',':
        break;
      case '\'':
      case '"':
        while (src < format.size() && format[src] != '\0' && format[src] != ch) out.push_back(format[src++]);
        if (src < format.size() && format[src] != '\0') ++src;
        break;
      case '\\':
        if (src < format.size() && format[src] != '\0') out.push_back(format[src++]);
        break;
      case 'E':
      case 'e': {
        bool positive_sign = false;
        int i = 0;
        if (scientific) {
          if (src < format.size() && format[src] == '0') {
            // Counts the first zero, since the loop below steps past it before testing. In the
            // signed forms that same step passes the sign instead.
            ++i;
          } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
            positive_sign = true;
          } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
            // "E-0": sign only for negative exponents
          } else {
            out.push_back(ch);
            break;
          }
          while (++src < format.size() && format[src] == '0') ++i;
          if (i > 10) i = 10;
          // The exponent makes up for the digits shown before the point: 1234 with "0.00E+00" has
          // scale 4 and decimal_pos 1, giving "1.23E+03".
          const int exp = dig[0] == '\0' ? 0 : n.scale - decimal_pos;
          FormatExponent(out, exp, ch, i, positive_sign);
          // Only the first exponent is evaluated; a later one is copied as text.
          scientific = false;
        } else {
          out.push_back(ch);
          // The zeros are copied here because the first pass did not count them as placeholders;
          // handing them to the '0' case would shift the digit positions.
          if (src < format.size()) {
            if (format[src] == '+' || format[src] == '-') out.push_back(format[src++]);
            while (src < format.size() && format[src] == '0') out.push_back(format[src++]);
          }
        }
        break;
      }
      default:
        if (StartsWithAt(format, src - 1, kPerMille)) {
          out.append(kPerMille);
          src += kPerMille.size() - 1;
        } else {
          out.push_back(ch);
        }
        break;
    }
  }
  if (n.negative && section == 0 && n.scale == 0 && out.size() > out_start) out.insert(out_start, 1, '-');
}

// ---------------------------------------------------------------------------------------------
// Per-type entry points.

bool AppendNonFinite(std::string& out, double v) {
  if (std::isnan(v)) {
    out.append("NaN");
    return true;
  }
  if (std::isinf(v)) {
    out.append(v < 0 ? "-Infinity" : "Infinity");
    return true;
  }
  return false;
}

// A standard format letter, or else the custom pattern; nothing is appended for a rejected letter.
bool AppendNumber(std::string& out, Number& n, char fmt, int digits, std::string_view format) {
  if (fmt != '\0') {
    const std::size_t mark = out.size();
    if (!NumberToString(out, n, fmt, digits)) {
      out.resize(mark);
      return false;
    }
    return true;
  }
  NumberToStringFormat(out, n, format);
  return true;
}

}  // namespace

// Converts v to a buffer with just enough digits for the requested format, then lets AppendNumber
// lay it out. Formats other than "R", "E" and "G" keep the base precision, so the float 16777216
// with "F0" prints 16777220.
bool FormatFloatingTo(std::string& out, double v, bool is_float, std::string_view format) {
  int digits;
  const char fmt = ParseFormatSpecifier(format, digits);
  const int base = is_float ? kFloatDigits : kDoubleDigits;
  const int wide = is_float ? kFloatRoundTrip : kDoubleRoundTrip;
  int precision = base;
  switch (fmt) {
    case 'R':
    case 'r': {
      if (AppendNonFinite(out, v)) return true;
      Number n;
      DoubleToNumber(v, base, n);
      const double back = NumberToDouble(n);
      // v arrives widened to double, so a float is compared after narrowing; otherwise 0.1f, whose
      // short form is 0.1, would fail the test and print nine digits.
      const bool same = is_float ? static_cast<float>(back) == static_cast<float>(v) : back == v;
      if (!same) DoubleToNumber(v, wide, n);
      NumberToString(out, n, 'G', same ? base : wide);
      return true;
    }
    case 'E':
    case 'e':
      // "E" has one digit before the point, so its limit is one lower than that of "G": for a
      // float "E6" still fits in 7 digits, while "E7" needs the wide buffer.
      if (digits > base - 1) precision = wide;
      break;
    case 'G':
    case 'g':
      if (digits > base) precision = wide;
      break;
    default:
      break;
  }
  if (AppendNonFinite(out, v)) return true;  // NaN and infinities ignore the format, even a bad one
  Number n;
  DoubleToNumber(v, precision, n);
  return AppendNumber(out, n, fmt, digits, format);
}

namespace {

void AppendHex(std::string& out, std::uint64_t v, bool upper, int min_digits) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char tmp[16];
  int len = 0;
  while (v != 0) {
    tmp[len++] = hex[v & 15];
    v >>= 4;
  }
  // An absent precision arrives as -1; raising it to 1 makes zero print as "0" rather than as
  // nothing.
  if (min_digits < 1) min_digits = 1;
  for (int i = min_digits - len; i > 0; --i) out.push_back('0');
  while (len > 0) out.push_back(tmp[--len]);
}

}  // namespace

// Plain "G" and "D" are written straight from the magnitude and "X" from the raw bits; the rest go
// through the digit buffer, where "G5" can turn 123456 into 1.2346E+05.
bool FormatIntegerTo(std::string& out, std::int64_t v, bool is64, std::string_view format) {
  int digits;
  const char fmt = ParseFormatSpecifier(format, digits);
  // Clearing bit 0x20 folds lower case to upper, and the '\0' of a custom pattern stays '\0'.
  const char upper = static_cast<char>(fmt & 0xDF);
  const bool negative = v < 0;
  // Negates in unsigned arithmetic, because the smallest int64 has no positive counterpart and -v
  // would overflow.
  const std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
  if ((upper == 'G' && digits < 1) || upper == 'D') {
    // The sign is not part of the padding: -5 with "D3" gives "-005".
    if (negative) out.push_back('-');
    AppendUInt(out, magnitude, digits < 1 ? 1 : digits);
    return true;
  }
  if (upper == 'X') {
    // Narrowing to 32 bits first keeps the sign extension out of the result: an int of -1 prints
    // FFFFFFFF, not sixteen Fs.
    const std::uint64_t bits = is64 ? static_cast<std::uint64_t>(v) : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    AppendHex(out, bits, fmt == 'X', digits);
    return true;
  }
  Number n;
  UIntToNumber(magnitude, negative, is64 ? kInt64Digits : kInt32Digits, n);
  return AppendNumber(out, n, fmt, digits, format);
}

}  // namespace engine::text::detail

namespace engine::text {

using namespace detail;

namespace {

// Lets the appending functions serve callers that want a new string. The bool result of f is
// dropped, so a rejected format has to be handled inside f.
template <class F>
std::string Make(F&& f) {
  std::string s;
  f(s);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public formatting API.

std::string FloatToString(float v) { return Make([&](std::string& s) { FormatFloatingTo(s, v, true, {}); }); }
std::string FloatToStringR(float v) { return Make([&](std::string& s) { FormatFloatingTo(s, v, true, "R"); }); }
std::string FloatToStringG9(float v) { return Make([&](std::string& s) { FormatFloatingTo(s, v, true, "G9"); }); }
std::string DoubleToString(double v) { return Make([&](std::string& s) { FormatFloatingTo(s, v, false, {}); }); }
std::string DoubleToStringR(double v) { return Make([&](std::string& s) { FormatFloatingTo(s, v, false, "R"); }); }
std::string BoolToString(bool v) { return v ? "True" : "False"; }

namespace {
std::string FixedFormat(int decimals, char (&buf)[4]) {
  // The clamp keeps the number to two digits, which fits buf and stays within what
  // ParseFormatSpecifier accepts as a precision. buf gets no terminator, so the string is built
  // from the end pointer.
  decimals = std::clamp(decimals, 0, 99);
  buf[0] = 'F';
  auto r = std::to_chars(buf + 1, buf + 4, decimals);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string FormatFixed(float v, int decimals) {
  char buf[4];
  const std::string f = FixedFormat(decimals, buf);
  return Make([&](std::string& s) { FormatFloatingTo(s, v, true, f); });
}
std::string FormatFixed(double v, int decimals) {
  char buf[4];
  const std::string f = FixedFormat(decimals, buf);
  return Make([&](std::string& s) { FormatFloatingTo(s, v, false, f); });
}

// The TryFormatNumber overloads append to out and keep what it already holds; on false, out is
// unchanged.
bool TryFormatNumber(float v, std::string_view format, std::string& out) { return FormatFloatingTo(out, v, true, format); }
bool TryFormatNumber(double v, std::string_view format, std::string& out) { return FormatFloatingTo(out, v, false, format); }
bool TryFormatNumber(std::int32_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, false, format); }
bool TryFormatNumber(std::int64_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, true, format); }
// A byte takes the 32-bit path, which changes nothing in its hex form as it is never negative.
bool TryFormatNumber(std::uint8_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, false, format); }

// The FormatNumber overloads fall back to the default format when the requested one is rejected.
// That works because a rejected call appends nothing, leaving s empty for the second attempt.
std::string FormatNumber(float v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatFloatingTo(s, v, true, format)) FormatFloatingTo(s, v, true, {}); });
}
std::string FormatNumber(double v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatFloatingTo(s, v, false, format)) FormatFloatingTo(s, v, false, {}); });
}
// Integers reject more letters than floats do: "R" is not handled for them, so 5 with "R" ends up
// as the default "5".
std::string FormatNumber(std::int32_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, false, format)) FormatIntegerTo(s, v, false, {}); });
}
std::string FormatNumber(std::int64_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, true, format)) FormatIntegerTo(s, v, true, {}); });
}
std::string FormatNumber(std::uint8_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, false, format)) FormatIntegerTo(s, v, false, {}); });
}

}  // namespace engine::text
