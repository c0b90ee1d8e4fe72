#pragma once
// Locale-independent number and text formatting, byte-for-byte compatible with the .NET runtime the
// system was written for (mono 6.8, .NET Framework 4.x semantics) under CultureInfo.InvariantCulture.
// Nothing here reads the C or C++ locale, and nothing throws.
//
// Reference behaviour (proved by tests/engine/platform/data/dotnet_format_golden.tsv, made by
// tools/dotnet_format/Generate.cs on mono):
// - float/double digits are the exact binary value rounded half AWAY from zero to 7 (float) or
//   15 (double) significant digits; G9/G17/E-with-many-digits use 9/17 digits; then the format
//   rounds that digit string half away from zero again (so 2.675 "F2" is "2.68", 1.005 "F2" "1.01").
// - "R" tries 7 (float) or 15 (double) digits and keeps them when they read back as the same value
//   (read back with the runtime's own 64-bit decimal-to-double algorithm), else prints 9 or 17 digits.
// - A value that rounds to zero prints without a sign: -0.0 is "0", -0.4 "F0" is "0".
// - Scientific notation in "G": when the decimal exponent is >= the digit count (7/15) or <= -5:
//   "1E+07", "1E-05", "1.234568E+08"; "E" pads the exponent to three digits ("1.000000E+003").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::text {

// ---- numbers to text ----
std::string FloatToString(float v);             // float.ToString(): "1.234568", "1E-05", "NaN", "-Infinity"
std::string FloatToStringR(float v);            // float.ToString("R"): 7 digits if they round-trip, else 9
std::string FloatToStringG9(float v);           // float.ToString("G9")
std::string DoubleToString(double v);           // double.ToString(): 15 significant digits
std::string DoubleToStringR(double v);          // double.ToString("R"): 15 digits if they round-trip, else 17
std::string FormatFixed(float v, int decimals);   // float.ToString("F<decimals>"), decimals clamped to 0..99
std::string FormatFixed(double v, int decimals);  // double.ToString("F<decimals>"), decimals clamped to 0..99
std::string BoolToString(bool v);               // "True" / "False"

// value.ToString(format, InvariantCulture). Standard formats: G[n] R F[n] N[n] E[n] P[n] (all types),
// D[n] X[n] (integers); anything else is a custom pattern ("0", "00", "0.00", "#.##", "#,##0",
// "0.0;(0.0);zero", "0.00E+00", "0%", quotes and \ escapes). An empty format is "G".
// A format .NET rejects (FormatException, e.g. "D2" on a double or "R" on an integer) gives the
// value's default ToString() text; TryFormatNumber tells such formats apart. "C" (currency) is not
// supported and counts as rejected. NaN and infinities print their symbol whatever the format.
std::string FormatNumber(float v, std::string_view format);
std::string FormatNumber(double v, std::string_view format);
std::string FormatNumber(std::int32_t v, std::string_view format);
std::string FormatNumber(std::int64_t v, std::string_view format);
std::string FormatNumber(std::uint8_t v, std::string_view format);
// Appends value.ToString(format) to out and returns true, or returns false (out unchanged) when .NET
// would throw FormatException for this format.
bool TryFormatNumber(float v, std::string_view format, std::string& out);
bool TryFormatNumber(double v, std::string_view format, std::string& out);
bool TryFormatNumber(std::int32_t v, std::string_view format, std::string& out);
bool TryFormatNumber(std::int64_t v, std::string_view format, std::string& out);
bool TryFormatNumber(std::uint8_t v, std::string_view format, std::string& out);

// ---- composite formatting (string.Format) ----
// One argument of a composite format. Text is viewed, not copied: keep it alive during the call.
class Arg {
 public:
  enum class Kind : std::uint8_t { None, Bool, Int32, Int64, UInt8, Float, Double, Text };
  constexpr Arg() = default;                                  // null: formats as ""
  constexpr Arg(std::nullptr_t) {}                            // null: formats as ""
  constexpr Arg(bool v) : kind_(Kind::Bool) { u_.b = v; }     // "True" / "False"; format ignored
  constexpr Arg(std::int32_t v) : kind_(Kind::Int32) { u_.i64 = v; }
  constexpr Arg(std::int64_t v) : kind_(Kind::Int64) { u_.i64 = v; }
  constexpr Arg(std::uint8_t v) : kind_(Kind::UInt8) { u_.i64 = v; }
  constexpr Arg(float v) : kind_(Kind::Float) { u_.f = v; }
  constexpr Arg(double v) : kind_(Kind::Double) { u_.d = v; }
  constexpr Arg(std::string_view v) : kind_(Kind::Text), text_(v) {}  // UTF-8; format ignored
  Arg(const char* v);                                         // nullptr formats as ""
  Arg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  Arg(std::string&&) = delete;  // would dangle once stored; pass a named string
  // Other integer types map to the nearest .NET type (int16/uint16 -> int32, uint32/long long -> int64).
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, std::int32_t> && !std::is_same_v<T, std::int64_t> && !std::is_same_v<T, std::uint8_t>)
  constexpr Arg(T v) {
    if constexpr (sizeof(T) < 4 || (std::is_signed_v<T> && sizeof(T) == 4)) {
      kind_ = Kind::Int32;
    } else {
      kind_ = Kind::Int64;
    }
    u_.i64 = static_cast<std::int64_t>(v);
  }
  Arg(char) = delete;  // ambiguous (character or number): pass std::string_view or an integer
  template <class T>
  Arg(const T*) = delete;  // no pointer-to-bool surprises (an Arg array is passed as a span)

  constexpr Kind kind() const { return kind_; }
  constexpr bool AsBool() const { return u_.b; }
  constexpr std::int64_t AsInt() const { return u_.i64; }  // Int32, Int64, UInt8
  constexpr float AsFloat() const { return u_.f; }
  constexpr double AsDouble() const { return u_.d; }
  constexpr std::string_view AsText() const { return text_; }

 private:
  Kind kind_ = Kind::None;
  union {
    bool b;
    std::int64_t i64;
    float f;
    double d;
  } u_{.i64 = 0};
  std::string_view text_;
};

// string.Format(InvariantCulture, format, args): "{0}", "{1:F3}", "{0,5}", "{0,-5:F1}", "{{", "}}".
// Never throws. Where .NET throws FormatException we keep the offending text literally and go on:
// an unpaired "}" is copied; a malformed "{..." (no index digits, bad alignment, no closing brace)
// copies its "{" and scanning continues after it; a well-formed item whose index has no argument,
// or whose format the argument's type rejects, is copied whole ("{5}", "{0:D3}" for a double).
// Alignment counts UTF-16 code units like .NET; index and width are limited as in .NET (< 1000000).
// The output is capped: past `cap` bytes (kCompositeOutputLimit unless given) it stops, cut back
// to a whole code point, and the call returns false; a format from outside (a download, a scene
// text) cannot make an unbounded text.
constexpr std::size_t kCompositeOutputLimit = std::size_t{1} << 20;
bool TryFormat(std::string_view format, std::span<const Arg> args, std::string& out,
               std::size_t cap = kCompositeOutputLimit);                       // appends; false if anything was malformed or cut
std::string Format(std::string_view format, std::span<const Arg> args);  // the same text, ignoring the flag
template <class... A>
  requires(std::is_constructible_v<Arg, const A&> && ...)
std::string Format(std::string_view format, const A&... a) {
  const Arg args[sizeof...(A) + 1] = {Arg(a)..., Arg()};
  return Format(format, std::span<const Arg>(args, sizeof...(A)));
}
// `text` doubled at every brace, so it reads as itself inside a composite format (an object
// name placed before a format's own items).
std::string FormatLiteral(std::string_view text);

// ---- text to numbers (.NET Parse with InvariantCulture; nullopt where .NET throws) ----
std::optional<std::int32_t> ParseInt(std::string_view s);   // int.Parse: [ws][+|-]digits[ws]; overflow fails
std::optional<std::int64_t> ParseLong(std::string_view s);  // long.Parse
std::optional<std::uint8_t> ParseByte(std::string_view s);  // byte.Parse ("-0" is 0)
// double.Parse: [ws][+|-]digits[,digits...][.digits][e[+|-]digits][ws], or exactly (after trimming
// Unicode white space) "NaN", "Infinity", "-Infinity". "," group separators are accepted in the
// integer part as .NET does ("1,000.5"). Out of range fails; tiny values become 0 (never -0).
// The conversion is the runtime's own (at most 18 leading digits, 64-bit scaled), not always the
// correctly rounded neighbour for long or extreme inputs: it matches what the system computed.
std::optional<double> ParseDouble(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);  // float.Parse: as ParseDouble, then narrowed; overflow fails
// (float)d as the runtime converts: to the nearest float, ties to even, so a finite value a little
// above float.MaxValue (the text "3.40282347E+38" reads as one) is float.MaxValue. From the midpoint
// between float.MaxValue and 2^128 (3.4028235677973366E+38) on it is an infinity. Every place where
// text becomes a float narrows through this.
float NarrowToFloat(double d);
std::optional<bool> ParseBool(std::string_view s);    // "True"/"False" in any case, white space and NULs trimmed

// ---- text units (invalid UTF-8 reads as U+FFFD per bad sequence, as the runtime's UTF8Encoding) ----
std::size_t CodePointCount(std::string_view utf8);                        // Unicode scalar values
std::string TruncateCodePoints(std::string_view utf8, std::size_t n);     // first n code points, valid UTF-8
std::vector<std::uint8_t> AsciiBytes(std::string_view utf8);              // Encoding.ASCII.GetBytes: '?' per non-ASCII UTF-16 unit
std::u16string ToUtf16(std::string_view utf8);                            // Encoding.UTF8.GetString
std::string FromUtf16(std::u16string_view utf16);                         // Encoding.UTF8.GetBytes; lone surrogates -> U+FFFD

}  // namespace engine::text
