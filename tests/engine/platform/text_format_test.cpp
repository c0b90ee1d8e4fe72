// engine::text against the golden table made by the .NET runtime (tools/dotnet_format/Generate.cs),
// plus direct cases: locale independence, malformed composite formats, text units.
#include "engine/platform/text_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine::text;

// Reverses Generate.cs's Esc: \\ \t \n \r \xHH \uXXXX (UTF-16 code units, pairs joined) into UTF-8.
std::string Unescape(const std::string& s) {
  std::u16string units;
  std::string out;
  auto flush = [&] {
    if (!units.empty()) {
      out += FromUtf16(units);
      units.clear();
    }
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has no letter after it and is copied as an ordinary character.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      flush();
      out.push_back(s[i]);
      continue;
    }
    const char c = s[++i];
    if (c == 'u') {
      // Here i stands on the 'u', so the digits start at i + 1. Adding 4 leaves i on the last
      // digit, and the loop's own step moves past it.
      units.push_back(static_cast<char16_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16)));
      i += 4;
      continue;
    }
    flush();
    switch (c) {
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 'x':
        // Adds one raw byte, not a code point, so a row can carry bytes that are not valid UTF-8.
        out.push_back(static_cast<char>(std::stoul(s.substr(i + 1, 2), nullptr, 16)));
        i += 2;
        break;
      default: out.push_back(c); break;
    }
  }
  flush();
  return out;
}

// Two digits make one byte: "c3a9" gives 0xC3, 0xA9. A lone last digit is dropped, and empty text
// gives no bytes.
std::vector<std::uint8_t> Unhex(const std::string& h) {
  std::vector<std::uint8_t> b;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoul(h.substr(i, 2), nullptr, 16)));
  return b;
}

// Writes lower-case digits with no separator. The result is compared with the table as text, so
// the letter case matters.
std::string Hex(const std::vector<std::uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (auto x : b) {
    s.push_back(d[x >> 4]);
    s.push_back(d[x & 15]);
  }
  return s;
}

std::string BytesToString(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The table stores floating-point inputs as bit patterns, so no decimal parsing can disturb them:
// 0x3f800000 is exactly 1.0f. Base 16 accepts the 0x prefix.
float FloatBits(const std::string& hex) { return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))); }
double DoubleBits(const std::string& hex) { return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16))); }

// Zero-padded to eight digits so that equal bits give equal text. With the prefix and the
// terminator that is 11 characters, within the 16 of the buffer.
std::string HexOf(float f) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", std::bit_cast<std::uint32_t>(f));
  return b;
}
std::string HexOf(double d) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)));
  return b;
}
// NaN payloads are not compared: any NaN matches the runtime's NaN.
std::string CanonHex(float f) { return std::isnan(f) ? "NaN" : HexOf(f); }
std::string CanonHex(double d) { return std::isnan(d) ? "NaN" : HexOf(d); }
// FAIL has to pass through untouched because it is not a hex number and stoul would throw. Other
// values go to a float and back, which gives them the same spelling as the actual side.
std::string CanonExpectedF(const std::string& e) { return e == "FAIL" ? e : CanonHex(FloatBits(e)); }
std::string CanonExpectedD(const std::string& e) { return e == "FAIL" ? e : CanonHex(DoubleBits(e)); }

// Runs the checked and the unchecked formatter on one value and returns a single string. A refusal
// becomes FAIL and a disagreement becomes a message, so the caller needs only one comparison to
// catch both.
template <class T>
std::string Formatted(T v, const std::string& fmt) {
  std::string out;
  if (!TryFormatNumber(v, fmt, out)) return "FAIL";
  const std::string plain = FormatNumber(v, fmt);  // must not throw and must agree when valid
  if (plain != out) return "FormatNumber disagrees: " + plain;
  return out;
}

// Builds a composite argument list from "d:0x..;b:1;s:hex;..." (texts are kept alive in `texts`).
std::vector<Arg> MakeArgs(const std::string& encoded, std::vector<std::string>& texts) {
  std::vector<Arg> args;
  // The arguments are made from views of these strings, so the vector must not reallocate while
  // the list grows: moving a short string moves its characters too. A row may therefore hold at
  // most 16 texts.
  texts.reserve(16);
  std::stringstream ss(encoded);
  std::string item;
  while (std::getline(ss, item, ';')) {
    // An item is one tag letter, one separator and the value, so the value starts at index 2. Even
    // the tag without a value needs its separator, as substr throws when the start lies past the
    // end.
    const char t = item[0];
    const std::string v = item.substr(2);
    switch (t) {
      case 'd': args.emplace_back(DoubleBits(v)); break;
      case 'f': args.emplace_back(FloatBits(v)); break;
      case 'i': args.emplace_back(static_cast<std::int32_t>(std::stol(v))); break;
      case 'l': args.emplace_back(static_cast<std::int64_t>(std::stoll(v))); break;
      case 'u': args.emplace_back(static_cast<std::uint8_t>(std::stoul(v))); break;
      case 'b': args.emplace_back(v == "1"); break;
      case 'n': args.emplace_back(); break;
      // Texts arrive as hex, so they can contain the ';' that separates items, or invalid UTF-8,
      // without upsetting the split.
      default:
        texts.push_back(BytesToString(Unhex(v)));
        args.emplace_back(std::string_view(texts.back()));
        break;
    }
  }
  return args;
}

// What our implementation gives for one row, in the table's terms.
std::string Actual(const std::string& kind, const std::string& input, const std::string& format) {
  if (kind == "f32") {
    // One row checks several entry points: the general formatter gives the result, then the
    // shortcut for the same format must agree with it. A difference is returned as a message,
    // which cannot equal the expected column.
    const float f = FloatBits(input);
    std::string r = Formatted(f, format);
    if (format.empty() && FloatToString(f) != r) return "FloatToString differs: " + FloatToString(f);
    if (format == "R" && FloatToStringR(f) != r) return "FloatToStringR differs: " + FloatToStringR(f);
    if (format == "G9" && FloatToStringG9(f) != r) return "FloatToStringG9 differs: " + FloatToStringG9(f);
    // Takes only 'F' and a single digit: "F3" gives '3' - '0' = 3 decimals. Longer forms such as
    // "F10" are checked through the general formatter alone.
    if (format.size() == 2 && format[0] == 'F' && FormatFixed(f, format[1] - '0') != r) return "FormatFixed differs: " + FormatFixed(f, format[1] - '0');
    return r;
  }
  if (kind == "f64") {
    const double d = DoubleBits(input);
    std::string r = Formatted(d, format);
    if (format.empty() && DoubleToString(d) != r) return "DoubleToString differs: " + DoubleToString(d);
    if (format == "R" && DoubleToStringR(d) != r) return "DoubleToStringR differs: " + DoubleToStringR(d);
    if (format.size() == 2 && format[0] == 'F' && FormatFixed(d, format[1] - '0') != r) return "FormatFixed differs: " + FormatFixed(d, format[1] - '0');
    return r;
  }
  // The cast picks the formatter's type, which matters for hex: -1 under "X" has as many digits as
  // its type needs, sixteen for a 64-bit value.
  if (kind == "i32") return Formatted(static_cast<std::int32_t>(std::stol(input)), format);
  if (kind == "i64") return Formatted(static_cast<std::int64_t>(std::stoll(input)), format);
  if (kind == "u8") return Formatted(static_cast<std::uint8_t>(std::stoul(input)), format);
  if (kind == "parse_i32") {
    // The parsers report bad input as an empty optional, which is shown as FAIL. A valid number is
    // printed again in plain decimal, so spaces or a plus sign in the input do not reach the
    // comparison.
    auto v = ParseInt(input);
    return v ? std::to_string(*v) : "FAIL";
  }
  if (kind == "parse_i64") {
    auto v = ParseLong(input);
    return v ? std::to_string(*v) : "FAIL";
  }
  if (kind == "parse_u8") {
    auto v = ParseByte(input);
    return v ? std::to_string(*v) : "FAIL";
  }
  if (kind == "parse_f64") {
    auto v = ParseDouble(input);
    // Compared by bits rather than by value, so a result off by one last place or a zero with the
    // wrong sign is noticed.
    return v ? CanonHex(*v) : "FAIL";
  }
  if (kind == "parse_f32") {
    auto v = ParseFloat(input);
    return v ? CanonHex(*v) : "FAIL";
  }
  if (kind == "parse_bool") {
    auto v = ParseBool(input);
    return v ? BoolToString(*v) : "FAIL";
  }
  if (kind == "composite") {
    std::vector<std::string> texts;
    const std::vector<Arg> args = MakeArgs(input, texts);
    std::string out;
    const bool ok = TryFormat(format, args, out);
    // The two calls must give the same text even when the format is refused, because Format
    // returns the partly formatted text and has no other way to report it.
    if (out != Format(format, args)) return "Format and TryFormat differ";
    return ok ? out : "FAIL";
  }
  if (kind == "utf8_to_utf16") {
    const std::u16string u = ToUtf16(BytesToString(Unhex(input)));
    std::string s;
    char b[8];
    for (char16_t c : u) {
      // Four digits for a unit, leading zeros included, keep the units apart in the joined string:
      // "a" is 0061.
      std::snprintf(b, sizeof b, "%04x", static_cast<unsigned>(c));
      s += b;
    }
    return s;
  }
  if (kind == "utf16_to_utf8") {
    std::u16string u;
    // Reading raw units lets a row hold a lone surrogate, which UTF-8 text could not express. An
    // incomplete last group is ignored.
    for (std::size_t i = 0; i + 3 < input.size(); i += 4) u.push_back(static_cast<char16_t>(std::stoul(input.substr(i, 4), nullptr, 16)));
    const std::string s = FromUtf16(u);
    return Hex(std::vector<std::uint8_t>(s.begin(), s.end()));
  }
  if (kind == "ascii") return Hex(AsciiBytes(BytesToString(Unhex(input))));
  // A misspelled or new kind yields text that fails its row instead of passing unnoticed.
  return "unknown kind " + kind;
}

// Floating-point parse rows need the same NaN treatment as the actual side; the other kinds
// compare the table's text directly.
std::string Expected(const std::string& kind, const std::string& expected) {
  if (kind == "parse_f64") return CanonExpectedD(expected);
  if (kind == "parse_f32") return CanonExpectedF(expected);
  return expected;
}

TEST(TextFormatGolden, EveryRowMatchesTheRuntime) {
  const std::string path = std::string(TOVRIN_SOURCE_DIR) + "/tests/engine/platform/data/dotnet_format_golden.tsv";
  // Binary mode keeps line ends and bytes as they are in the file on all platforms.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot open " << path;
  std::string line;
  int line_no = 0, rows = 0, failures = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // Skipped lines have already been counted, so the reported number matches the one an editor
    // shows.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::size_t start = 0;
    // Splits by hand to keep empty columns. An empty format is normal, and splitting with getline
    // would also lose an empty last column.
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Stops the whole test, since the code below reads columns 0 to 3 without another check.
    ASSERT_EQ(cols.size(), 4u) << "line " << line_no << ": " << line;
    ++rows;
    const std::string& kind = cols[0];
    // Unescaping comes after the split because a value may contain a real tab once it is decoded.
    const std::string input = Unescape(cols[1]);
    const std::string format = Unescape(cols[2]);
    const std::string expected = Expected(kind, Unescape(cols[3]));
    const std::string actual = Actual(kind, input, format);
    if (actual != expected) {
      ++failures;
      // Only the first 60 mismatches are printed, so one broken rule does not flood the log; the
      // count below still covers them all.
      if (failures <= 60) ADD_FAILURE() << "line " << line_no << ": " << line << "\n  got: [" << actual << "]";
    }
  }
  EXPECT_EQ(failures, 0) << "of " << rows << " rows";
  // An empty or cut-off table would have no failures, so the number of rows is checked as well.
  EXPECT_GT(rows, 3000);
}

// ---- direct cases ----

TEST(TextFormat, KnownValues) {
  // The default float text has seven significant digits, so 1.2345678 is rounded to 1.234568. Very
  // small and large values switch to an exponent of at least two digits, and negative zero loses
  // its sign.
  EXPECT_EQ(FloatToString(1.2345678f), "1.234568");
  EXPECT_EQ(FloatToString(1e-5f), "1E-05");
  EXPECT_EQ(FloatToString(123456789.0f), "1.234568E+08");
  EXPECT_EQ(FloatToString(100.0f), "100");
  EXPECT_EQ(FloatToString(-0.0f), "0");
  EXPECT_EQ(FloatToString(NAN), "NaN");
  EXPECT_EQ(FloatToString(-INFINITY), "-Infinity");
  // "R" stays short when the short text reads back to the same float, as 0.1 does, and otherwise
  // goes to nine digits. G9 uses nine at once and so shows 0.100000001.
  EXPECT_EQ(FloatToStringR(0.1f), "0.1");
  EXPECT_EQ(FloatToStringR(1.2345678f), "1.23456776");
  EXPECT_EQ(FloatToStringG9(0.1f), "0.100000001");
  EXPECT_EQ(DoubleToString(0.1 + 0.2), "0.3");
  EXPECT_EQ(DoubleToStringR(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(DoubleToStringR(1e21), "1E+21");
  // Halves go away from zero: 12.5 gives 13 and 14.5 gives 15, where rounding to even would give
  // 12 and 14. A negative value that rounds to zero drops its minus sign, so -0.4 gives 0.
  EXPECT_EQ(FormatFixed(12.5, 0), "13");
  EXPECT_EQ(FormatFixed(14.5, 0), "15");
  EXPECT_EQ(FormatFixed(0.125 * 100, 0), "13");
  EXPECT_EQ(FormatFixed(-0.5, 0), "-1");
  EXPECT_EQ(FormatFixed(-0.4, 0), "0");
  // The double nearest to 2.675 lies slightly below it, yet 2.68 is expected. Rounding the exact
  // binary value would give 2.67, so the formatter has to round a shortened decimal form.
  EXPECT_EQ(FormatFixed(2.675, 2), "2.68");
  EXPECT_EQ(FormatFixed(0.125f, 2), "0.13");
  EXPECT_EQ(FormatFixed(1.5, -3), "2");  // clamped to F0
  EXPECT_EQ(FormatNumber(5, "00"), "05");
  // Hex width follows the argument's type, and the number after the letter only pads: 255 as a
  // byte has two digits, and "x4" makes it 00ff.
  EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(FormatNumber(std::uint8_t{255}, "x4"), "00ff");
  EXPECT_EQ(FormatNumber(1234567.891, "N2"), "1,234,567.89");
  EXPECT_EQ(FormatNumber(0.5, "P0"), "50 %");
  EXPECT_EQ(FormatNumber(3.14159, "#.##"), "3.14");
  EXPECT_EQ(BoolToString(true), "True");
}

TEST(TextFormat, RejectedFormatsFallBackWithoutThrowing) {
  std::string out = "x";
  // "D" is for integers, so a double is refused, and a refusal must leave the output string as it
  // was. FormatNumber answers the same request with the default text.
  EXPECT_FALSE(TryFormatNumber(1.5, "D2", out));
  EXPECT_EQ(out, "x");
  EXPECT_EQ(FormatNumber(1.5, "D2"), "1.5");
  EXPECT_EQ(FormatNumber(7, "R"), "7");
  EXPECT_EQ(FormatNumber(7, "Q"), "7");
}

TEST(TextFormat, CompositeBasics) {
  // 1.25 takes four of five places, so {0,5} adds one space on the left. With F1 it becomes 1.3,
  // and the negative width puts two spaces on the right. Doubled braces give single ones.
  EXPECT_EQ(Format("{0}|{1:F3}|{0,5}|{0,-5:F1}|{{}}", 1.25, 2.0f), "1.25|2.000| 1.25|1.3  |{}");
  // The null argument formats as empty text, which leaves two spaces in a row after True.
  EXPECT_EQ(Format("{0} {1} {2} {3} {4}", true, nullptr, "txt", std::int64_t{-9}, std::uint8_t{200}), "True  txt -9 200");
  EXPECT_EQ(Format("no args"), "no args");
  EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
  // Three UTF-16 units but four bytes: width 4 adds one space, where counting bytes would add
  // none.
  const std::string name = "Zoë";
  EXPECT_EQ(Format("[{0,4}]", name), "[ Zoë]");  // width counts UTF-16 units
  // A name with braces placed before a format's items reads as itself.
  EXPECT_EQ(Format(FormatLiteral("a{0}}b{") + ":{0}", 7), "a{0}}b{:7");
}

TEST(TextFormat, MalformedCompositeNeverThrows) {
  const Arg one[] = {Arg(1)};
  // Covers unclosed items, missing or non-digit indexes, stray braces and an index without an
  // argument. The long numbers overflow an integer, so the digits must be range-checked while they
  // are read; a width of 1000001 is refused as too large.
  const char* bad[] = {"{", "}", "{0", "{0,", "{0,-", "{0:", "{x}", "{ 0}", "{1}", "{-1}", "{0,}", "a}b{", "{0:D2",
                       "{99999999999999999999}", "{0,99999999999}", "{0:{}", "}}}", "{{{", "{0}}", "{0,1000001}"};
  for (const char* f : bad) {
    std::string out;
    EXPECT_FALSE(TryFormat(f, one, out)) << f;
    EXPECT_NO_THROW((void)Format(f, one)) << f;
  }
  std::string out;
  EXPECT_FALSE(TryFormat("a{5}b{0}", one, out));
  EXPECT_EQ(out, "a{5}b1");  // missing argument kept literally, the rest formatted
  out.clear();
  EXPECT_FALSE(TryFormat("x}y{0", one, out));
  EXPECT_EQ(out, "x}y{0");
  out.clear();
  // In a composite, a number format that does not suit its argument leaves the whole item as
  // written. FormatNumber differs here: it falls back to the default text.
  EXPECT_FALSE(TryFormat("{0:D3}", std::vector<Arg>{Arg(1.5)}, out));
  EXPECT_EQ(out, "{0:D3}");
  EXPECT_EQ(Format("{0}", std::span<const Arg>{}), "{0}");
  // Every prefix of a busy format must be safe.
  const std::string busy = "{0,-5:0.00;(0.00)}{{x}}{1,3}{0:E2}";
  const Arg two[] = {Arg(-1.5), Arg("s")};
  // The upper bound is inclusive, so both the empty string and the full format are tried. The cuts
  // fall inside the width, the format sections and the doubled braces.
  for (std::size_t i = 0; i <= busy.size(); ++i) EXPECT_NO_THROW((void)Format(busy.substr(0, i), two));
}

// Data-driven formats (downloaded or designer texts) cannot blow up: the output stops at the cap,
// on a code-point boundary, and the call reports it.
TEST(TextFormat, CompositeOutputIsCapped) {
  // A width that is still accepted, so the forty items together ask for about 40 million
  // characters and only the cap can stop them.
  const std::string wide = "{0,999999}";
  std::string many;
  for (int i = 0; i < 40; ++i) many += wide;
  const std::string accent = "\xC3\xA9";  // one two-byte code point
  const Arg one[] = {Arg(accent)};
  std::string out = "keep:";
  EXPECT_FALSE(TryFormat(many, one, out));
  // The cap counts appended bytes only, so the five bytes already in the string come on top of it.
  EXPECT_EQ(out.size(), 5 + engine::text::kCompositeOutputLimit);
  EXPECT_EQ(out.substr(0, 5), "keep:");
  EXPECT_EQ(Format(many, one).size(), engine::text::kCompositeOutputLimit);

  // Eight code points of two bytes, 16 bytes in all; "ab" in front makes 18.
  const std::string accents = [&] {
    std::string s;
    for (int i = 0; i < 8; ++i) s += accent;
    return s;
  }();
  const Arg text[] = {Arg(accents)};
  struct Case {
    const char* format;
    std::size_t cap;
    bool ok;
    std::string text;
  };
  // A cap of 18 fits exactly and succeeds. A cap of 17 leaves 15 bytes after "ab": seven code
  // points use 14 and the last byte stays free. In the padded case two spaces leave 3 bytes, room
  // for one code point. Plain text without items is capped too.
  const Case cases[] = {
      {"ab{0}", 100, true, "ab" + accents},
      {"ab{0}", 18, true, "ab" + accents},
      {"ab{0}", 17, false, "ab" + accents.substr(0, 14)},  // never half a code point
      {"ab{0}", 1, false, "a"},
      {"{0,10}", 5, false, "  " + accent},  // two spaces pad eight units
      {"abc", 0, false, ""},
  };
  for (const Case& c : cases) {
    std::string got;
    EXPECT_EQ(TryFormat(c.format, std::span<const Arg>(text), got, c.cap), c.ok) << c.format << " " << c.cap;
    EXPECT_EQ(got, c.text) << c.format << " " << c.cap;
  }
}

// Restores the C and C++ global locales when the test ends.
class LocaleGuard {
 public:
  LocaleGuard() : cpp_(std::locale()) {
    // A null name only asks for the current locale. The returned text may be overwritten by the
    // next setlocale call, so it is copied into a string.
    const char* c = std::setlocale(LC_ALL, nullptr);
    c_ = c ? c : "C";
  }
  ~LocaleGuard() {
    std::setlocale(LC_ALL, c_.c_str());
    std::locale::global(cpp_);
  }

 private:
  std::string c_;
  std::locale cpp_;
};

struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The grouping string holds group sizes as character values, so this is the number 3 and not the
  // digit '3'.
  std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormat, IndependentOfTheLocale) {
  // Must come before the first locale change, because it restores what it finds when it is built.
  LocaleGuard guard;
  // The second name is tried only if the first is not installed. Without either, just the snprintf
  // check below is skipped. The locale object on the next line takes ownership of the facet, so
  // nothing deletes it here.
  const bool have_de = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE") != nullptr;
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // The locale really is comma-decimal for the C++ streams.
  std::ostringstream probe;
  probe << 1.5;
  EXPECT_EQ(probe.str(), "1,5");
  if (have_de) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");
  }
  // The comma in 1,234.5 is the invariant group separator; with the locale set above, a stream
  // would swap the comma and the point.
  EXPECT_EQ(Format("{0} {1:F2} {2:N1} {3}", 1.5, 2.25f, 1234.5, 1234567), "1.5 2.25 1,234.5 1234567");
  EXPECT_EQ(FloatToString(0.5f), "0.5");
  EXPECT_EQ(DoubleToStringR(0.1), "0.1");
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseFloat(" 2.25 "), 2.25f);
  EXPECT_FALSE(ParseDouble("1,5e").has_value());
}

TEST(TextFormat, Parsing) {
  EXPECT_EQ(ParseInt(" -42 "), -42);
  EXPECT_EQ(ParseInt("+7"), 7);
  // The range is not symmetric: 2147483648 is one too large, but its negative is the smallest
  // valid value. A parser that reads the digits as a positive int before applying the sign would
  // refuse it.
  EXPECT_FALSE(ParseInt("2147483648"));
  EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
  EXPECT_FALSE(ParseInt("1.0"));
  EXPECT_FALSE(ParseInt(""));
  EXPECT_EQ(ParseLong("-9223372036854775808"), INT64_MIN);
  EXPECT_FALSE(ParseLong("9223372036854775808"));
  EXPECT_EQ(ParseByte("255"), 255);
  EXPECT_FALSE(ParseByte("256"));
  EXPECT_FALSE(ParseByte("-1"));
  EXPECT_EQ(ParseDouble("1e3"), 1000.0);
  EXPECT_TRUE(std::isnan(*ParseDouble("NaN")));
  EXPECT_EQ(ParseDouble(" -Infinity "), -INFINITY);
  // Names of special values are case-sensitive, unlike the bool words below.
  EXPECT_FALSE(ParseDouble("nan"));
  // A number too large for the type fails instead of becoming infinite, although the word Infinity
  // is accepted. 1e39 would fit a double but not a float.
  EXPECT_FALSE(ParseDouble("1e309"));
  EXPECT_FALSE(ParseFloat("1e39"));
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  EXPECT_EQ(ParseBool(" tRUE "), true);
  EXPECT_EQ(ParseBool("False"), false);
  EXPECT_FALSE(ParseBool("yes"));
}

// Narrowing rounds to the nearest float like the runtime's conversion: a little above the float
// range is still float.MaxValue (the saved text of MaxValue reads as such a double), and only from
// the midpoint to 2^128 on is it infinite (the midpoint itself ties to the even neighbour, 2^128).
TEST(TextFormat, NarrowingRoundsToTheNearestFloat) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();
  const double limit = 3.4028235677973366e38;  // (float.MaxValue + 2^128) / 2
  struct Case {
    const char* what;
    double in;
    float out;
  };
  // Ties go to the even neighbour: half the smallest denormal lies between 0 and 1 units and
  // becomes 0, while one and a half lies between 1 and 2 and becomes 2. The nextafter cases sit
  // one double away from a tie and must go to the nearer side.
  const Case cases[] = {
      {"max", static_cast<double>(kMax), kMax},
      {"-max", -static_cast<double>(kMax), -kMax},
      {"max as saved", 3.40282347e38, kMax},
      {"-max as saved", -3.40282347e38, -kMax},
      {"just below the limit", std::nextafter(limit, 0.0), kMax},
      {"-just below the limit", -std::nextafter(limit, 0.0), -kMax},
      {"the limit", limit, kInf},
      {"-the limit", -limit, -kInf},
      {"above the limit", 1e39, kInf},
      {"-above the limit", -1e39, -kInf},
      {"infinity", INFINITY, kInf},
      {"largest double", std::numeric_limits<double>::max(), kInf},
      {"smallest denormal", static_cast<double>(kTiny), kTiny},
      {"half the smallest denormal", static_cast<double>(kTiny) / 2, 0.0f},
      {"above half the smallest denormal", std::nextafter(static_cast<double>(kTiny) / 2, 1.0), kTiny},
      {"-above half the smallest denormal", -std::nextafter(static_cast<double>(kTiny) / 2, 1.0), -kTiny},
      {"one and a half denormals", static_cast<double>(kTiny) * 1.5, kTiny * 2},
      {"below every denormal", 1e-46, 0.0f},
      {"-below every denormal", -1e-46, -0.0f},
      {"largest denormal", static_cast<double>(std::numeric_limits<float>::min() - kTiny),
       std::numeric_limits<float>::min() - kTiny},
      {"0.1", 0.1, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(NarrowToFloat(c.in)), std::bit_cast<std::uint32_t>(c.out))
        << NarrowToFloat(c.in);
  }
  EXPECT_TRUE(std::isnan(NarrowToFloat(std::nan(""))));

  // float.Parse narrows the same way and fails only where the result is infinite.
  EXPECT_EQ(ParseFloat("3.40282347E+38"), kMax);
  EXPECT_EQ(ParseFloat("-3.40282347E+38"), -kMax);
  // 3.40282356E+38 is just under the midpoint 3.40282356779...E+38 and rounds down to the maximum;
  // 3.4028236E+38 is just over it and fails.
  EXPECT_EQ(ParseFloat("3.40282356E+38"), kMax);
  EXPECT_FALSE(ParseFloat("3.4028236E+38"));
  EXPECT_EQ(ParseFloat("1.401298E-45"), kTiny);
}

TEST(TextFormat, TextUnits) {
  // Eight bytes, four code points and five UTF-16 units, so the three ways of counting cannot be
  // confused.
  const std::string s = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a é 😀 z
  EXPECT_EQ(CodePointCount(s), 4u);
  EXPECT_EQ(TruncateCodePoints(s, 3), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(TruncateCodePoints(s, 0), "");
  EXPECT_EQ(TruncateCodePoints(s, 99), s);
  // The three question marks are one for é and two for the emoji, so the replacement goes by
  // UTF-16 unit, not by byte or code point.
  EXPECT_EQ(AsciiBytes(s), (std::vector<std::uint8_t>{'a', '?', '?', '?', 'z'}));
  EXPECT_EQ(ToUtf16(s), u"a\u00E9\U0001F600z");
  EXPECT_EQ(FromUtf16(ToUtf16(s)), s);
  // 0xFF can never occur in UTF-8 and 0xC3 lacks its second byte. Either one counts as one code
  // point and becomes U+FFFD, so truncating such text can make it longer in bytes.
  const std::string bad = "x\xFF\xC3";
  EXPECT_EQ(CodePointCount(bad), 3u);
  EXPECT_EQ(TruncateCodePoints(bad, 2), "x\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf16(bad), u"x\uFFFD\uFFFD");
  EXPECT_EQ(FromUtf16(u"\xD800z"), "\xEF\xBF\xBDz");
}

}  // namespace
