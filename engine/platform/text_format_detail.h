#pragma once
// Shared by the text formatting sources only (text_digits, text_number, text_units,
// text_composite, text_parse); the public interface is text_format.h.
// Number and text formatting compatible with the mono 6.8 runtime under the invariant culture.
// The structure follows the runtime's: a value becomes a decimal digit buffer (digits, scale, sign),
// the format rounds that buffer half away from zero, and a writer lays it out. Digits of a binary
// value come from std::to_chars (exact), rounded half away from zero as the runtime does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine::text::detail {

// ---------------------------------------------------------------------------------------------
// Digit buffer: value = 0.d1 d2 d3 ... * 10^scale, digits NUL-terminated ASCII without leading zeros.

constexpr int kMaxDigits = 50;       // parse keeps at most this many digits, as the runtime does
constexpr int kFloatDigits = 7;      // float.ToString() precision
constexpr int kFloatRoundTrip = 9;   // float "R" fallback, "G8"+, "E7"+
constexpr int kDoubleDigits = 15;    // double.ToString() precision
constexpr int kDoubleRoundTrip = 17; // double "R" fallback, "G16"+, "E15"+
constexpr int kInt32Digits = 10;     // precision of int and byte for "G"
constexpr int kInt64Digits = 19;     // precision of long for "G"

struct Number {
  int precision = 0;  // digits requested when the buffer was made; "G" without digits uses it
  int scale = 0;
  bool negative = false;
  char digits[kMaxDigits + 1] = {};
};

inline int DigitCount(const Number& n) { return static_cast<int>(std::strlen(n.digits)); }

// Decimal digit buffer conversions (text_digits.cpp).
void DoubleToNumber(double v, int precision, Number& n);
double NumberToDouble(const Number& n);
void UIntToNumber(std::uint64_t v, bool negative, int precision, Number& n);
void RoundNumber(Number& n, int pos);

// value.ToString(format) appended to out; false (nothing appended) for a format .NET rejects
// (text_number.cpp).
bool FormatFloatingTo(std::string& out, double v, bool is_float, std::string_view format);
bool FormatIntegerTo(std::string& out, std::int64_t v, bool is64, std::string_view format);

// UTF-8 decoding (text_units.cpp).
inline constexpr char32_t kBad = 0xFFFFFFFF;
// Decodes one code point at s[i], as the runtime's UTF8Encoding with replacement does: a lead
// byte followed by a continuation byte outside its allowed range is one bad sequence of two bytes;
// a truncated sequence is one bad sequence. Returns kBad for a bad sequence; len is always >= 1.
char32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t& len);
// UTF-16 code units of a UTF-8 text (bad sequences count as one U+FFFD).
std::size_t Utf16Length(std::string_view s);

}  // namespace engine::text::detail
