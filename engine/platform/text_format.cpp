// Number and text formatting compatible with the mono 6.8 runtime under the invariant culture.
// The structure follows the runtime's: a value becomes a decimal digit buffer (digits, scale, sign),
// the format rounds that buffer half away from zero, and a writer lays it out. Digits of a binary
// value come from std::to_chars (exact), rounded half away from zero as the runtime does.
#include "engine/platform/text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::text {
namespace {

// ---------------------------------------------------------------------------------------------
// Digit buffer: value = 0.d1 d2 d3 ... * 10^scale, digits NUL-terminated ASCII without leading zeros.

constexpr int kMaxDigits = 50;       // parse keeps at most this many digits, as the runtime does
constexpr int kFloatDigits = 7;      // float.ToString() precision
// Nine significant digits are enough to tell any two floats apart, and seventeen do the same for
// doubles, so the wide precisions let a value be read back exactly.
constexpr int kFloatRoundTrip = 9;   // float "R" fallback, "G8"+, "E7"+
constexpr int kDoubleDigits = 15;    // double.ToString() precision
constexpr int kDoubleRoundTrip = 17; // double "R" fallback, "G16"+, "E15"+
constexpr int kInt32Digits = 10;     // precision of int and byte for "G"
constexpr int kInt64Digits = 19;     // precision of long for "G"

// Decimal form shared by the parser and the writers: 123.45 is digits "12345" with scale 3, and
// 0.00123 is "123" with scale -2. Zero is an empty digit string, and the writers test digits[0]
// for NUL to recognise it.
struct Number {
  int precision = 0;  // digits requested when the buffer was made; "G" without digits uses it
  int scale = 0;
  bool negative = false;
  // The extra char holds the terminator. The parser fills up to 50 digits, DoubleToNumber at most
  // 17 and UIntToNumber at most 20, the length of the largest 64-bit value.
  char digits[kMaxDigits + 1] = {};
};

int DigitCount(const Number& n) { return static_cast<int>(std::strlen(n.digits)); }

// Exact test: does |v| equal d * 10^q? (d < 10^18, v finite and non-zero). Used to detect a
// decimal tie, which the runtime rounds away from zero where to_chars rounds to even.
bool ExactlyEquals(double v, std::uint64_t d, int q) {
  // A zero d would make countr_zero return 64, and shifting a 64-bit value by 64 is undefined. The
  // precondition that v is non-zero protects m in the same way.
  if (d == 0) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(v));
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int x;
  if (biased == 0) {
    // Subnormals have no implicit leading bit and share one fixed exponent, so the stored fraction
    // is used as it is.
    x = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, which makes m an integer with |v|
    // = m * 2^x.
    x = biased - 1075;
  }
  // Both sides are reduced to an odd number times a power of two, a form that is unique, so the
  // odd parts and the exponents can be compared separately. For v = 2.5 and d = 25, q = -1: m = 5,
  // x = -1, dz = 0; then 5 * 5 == 25 and -1 + 1 == 0, so they are equal.
  const int mz = std::countr_zero(m);
  m >>= mz;
  x += mz;
  const int dz = std::countr_zero(d);
  d >>= dz;  // d = odd * 2^dz
  using u128 = unsigned __int128;
  // m is below 2^53 while 5^23 is already larger, so no double can match once q exceeds 22. Within
  // that bound d * 5^q stays under 2^112 and fits the 128-bit product.
  if (q >= 0) {
    // m * 2^x == d * 5^q * 2^(dz + q)
    if (q > 22) return false;
    u128 rhs = d;
    for (int i = 0; i < q; ++i) rhs *= 5;
    return x == dz + q && rhs == m;
  }
  // m * 5^k * 2^(x + k) == d * 2^dz
  const int k = -q;
  // d is below 10^18 and 5^26 is larger than that, so a bigger k cannot match. The limit also
  // keeps m * 5^k inside 128 bits.
  if (k > 25) return false;
  u128 lhs = m;
  for (int i = 0; i < k; ++i) lhs *= 5;
  return x + k == dz && lhs == d;
}

// Reads "d.ddddde[+-]xx" from to_chars into sig (digits only) and the decimal exponent.
void ReadScientific(const char* first, const char* last, char* sig, int& count, int& exp10) {
  // The caller's sig must have room for every digit, and it gets no terminator. "1.50e-07" gives
  // sig "150", count 3 and exp10 -7.
  count = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') sig[count++] = *p;
  }
  exp10 = 0;
  if (p != last) {
    ++p;
    // to_chars writes a sign after the 'e' even for positive exponents, so one character can be
    // consumed here without testing for a digit.
    const bool neg = (*p == '-');
    ++p;
    for (; p != last; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (neg) exp10 = -exp10;
  }
}

// The runtime's DoubleToNumber: exactly `precision` (1..17) significant digits of the exact binary
// value, rounded half away from zero, trailing zeros kept. Zero gives no digits and no sign.
void DoubleToNumber(double v, int precision, Number& n) {
  n.precision = precision;
  n.negative = std::signbit(v);
  // The comparison is also true for -0.0, which is why the sign taken above has to be cleared
  // again.
  if (v == 0) {
    n.scale = 0;
    n.negative = false;
    n.digits[0] = '\0';
    return;
  }
  const double a = std::fabs(v);
  char buf[64];
  char sig[24];
  int count = 0;
  int exp10 = 0;
  // One digit more than needed tells whether we are below, above or at a possible half.
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
  // Scientific precision counts digits after the point, so this yields precision + 1 digits and
  // sig[precision] is the extra one.
  ReadScientific(buf, r.ptr, sig, count, exp10);
  // The extra digit has itself been rounded, so a '5' may stand for slightly less or slightly more
  // than a half. Any other digit settles the direction; a '0' that came from a carry has already
  // raised the digits before it.
  bool round_up = sig[precision] >= '5';
  if (sig[precision] == '5') {
    // The digits are collected into an integer so that the tie test is exact. With precision 1,
    // 2.5 gives d = 25 and q = -1, a real tie, and becomes "3". The double nearest 0.15 lies just
    // below it, so the test fails and the second conversion gives "1".
    std::uint64_t d = 0;
    for (int i = 0; i <= precision; ++i) d = d * 10 + static_cast<std::uint64_t>(sig[i] - '0');
    if (!ExactlyEquals(a, d, exp10 - precision)) {
      // Not a tie: the correctly rounded digits are the answer.
      r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision - 1);
      ReadScientific(buf, r.ptr, sig, count, exp10);
      round_up = false;
    }
  }
  // Trailing nines turn into zeros and the digit before them goes up by one.
  if (round_up) {
    int i = precision - 1;
    while (i >= 0 && sig[i] == '9') sig[i--] = '0';
    // Every kept digit was a nine: 9.5 at precision 1 becomes "1" with exp10 raised to 1, which
    // reads as 10.
    if (i < 0) {
      sig[0] = '1';
      ++exp10;
    } else {
      ++sig[i];
    }
  }
  std::memcpy(n.digits, sig, static_cast<std::size_t>(precision));
  n.digits[precision] = '\0';
  // Scientific form puts one digit before the point while Number puts none there, so the scale is
  // one more than the exponent.
  n.scale = exp10 + 1;
}

// The runtime's NumberToDouble: at most 18 leading digits, scaled by 64-bit powers of ten with
// truncating multiplication, then rounded. Not always correctly rounded; matched bit for bit.
constexpr std::uint64_t kPow10[30] = {
    0xa000000000000000ULL, 0xc800000000000000ULL, 0xfa00000000000000ULL, 0x9c40000000000000ULL,
    0xc350000000000000ULL, 0xf424000000000000ULL, 0x9896800000000000ULL, 0xbebc200000000000ULL,
    0xee6b280000000000ULL, 0x9502f90000000000ULL, 0xba43b74000000000ULL, 0xe8d4a51000000000ULL,
    0x9184e72a00000000ULL, 0xb5e620f480000000ULL, 0xe35fa931a0000000ULL,
    // 10^-1 .. 10^-15
    0xcccccccccccccccdULL, 0xa3d70a3d70a3d70bULL, 0x83126e978d4fdf3cULL, 0xd1b71758e219652eULL,
    0xa7c5ac471b478425ULL, 0x8637bd05af6c69b7ULL, 0xd6bf94d5e57a42beULL, 0xabcc77118461ceffULL,
    0x89705f4136b4a599ULL, 0xdbe6fecebdedd5c2ULL, 0xafebff0bcb24ab02ULL, 0x8cbccc096f5088cfULL,
    0xe12e13424bb40e18ULL, 0xb424dc35095cd813ULL, 0x901d7cf73ab0acdcULL};
// Binary exponents that go with the first 15 mantissas, each mantissa read as a fraction in [0.5,
// 1): 10 is 0.625 * 2^4. The reciprocals need no table of their own, since their exponent is 1
// minus this one: 0.1 is 0.8 * 2^-3.
constexpr std::int8_t kPow10Exp[15] = {4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 40, 44, 47, 50};
// The 21 positive powers come first and the 21 negative ones after them, which is why the lookup
// adds 21 for a negative scale.
constexpr std::uint64_t kPow10By16[42] = {
    0x8e1bc9bf04000000ULL, 0x9dc5ada82b70b59eULL, 0xaf298d050e4395d6ULL, 0xc2781f49ffcfa6d4ULL,
    0xd7e77a8f87daf7faULL, 0xefb3ab16c59b14a0ULL, 0x850fadc09923329cULL, 0x93ba47c980e98cdeULL,
    0xa402b9c5a8d3a6e6ULL, 0xb616a12b7fe617a8ULL, 0xca28a291859bbf90ULL, 0xe070f78d39275566ULL,
    0xf92e0c3537826140ULL, 0x8a5296ffe33cc92cULL, 0x9991a6f3d6bf1762ULL, 0xaa7eebfb9df9de8aULL,
    0xbd49d14aa79dbc7eULL, 0xd226fc195c6a2f88ULL, 0xe950df20247c83f8ULL, 0x81842f29f2cce373ULL,
    0x8fcac257558ee4e2ULL,
    // 10^-16 .. 10^-336 in steps of 16
    0xe69594bec44de160ULL, 0xcfb11ead453994c3ULL, 0xbb127c53b17ec165ULL, 0xa87fea27a539e9b3ULL,
    0x97c560ba6b0919b5ULL, 0x88b402f7fd7553abULL, 0xf64335bcf065d3a0ULL, 0xddd0467c64bce4c4ULL,
    0xc7caba6e7c5382edULL, 0xb3f4e093db73a0b7ULL, 0xa21727db38cb0053ULL, 0x91ff83775423cc29ULL,
    0x8380dea93da4bc82ULL, 0xece53cec4a314f00ULL, 0xd5605fcdcf32e217ULL, 0xc0314325637a1978ULL,
    0xad1c8eab5ee43ba2ULL, 0x9becce62836ac5b0ULL, 0x8c71dcd9ba0b495cULL, 0xfd00b89747823938ULL,
    0xe3e27a444d8d991aULL};
constexpr std::int16_t kPow10By16Exp[21] = {54,  107, 160, 213, 266, 319, 373, 426, 479, 532, 585,
                                            638, 691, 745, 798, 851, 904, 957, 1010, 1064, 1117};

// Multiplies two 64-bit fractions and keeps roughly the upper half of the product. The low-by-low
// product and the carries between the partial products are dropped, so the result can be a few
// units short; a full 128-bit multiply would change the last bits of some parsed values.
std::uint64_t MulLossy(std::uint64_t a, std::uint64_t b, int& exp) {
  const std::uint64_t ah = a >> 32, al = a & 0xffffffffULL, bh = b >> 32, bl = b & 0xffffffffULL;
  std::uint64_t v = ah * bh + ((ah * bl) >> 32) + ((al * bh) >> 32);
  // Both inputs have their top bit set, so the product is at least a quarter and one shift is
  // enough to normalise it again. The exponent drops by one to keep the value unchanged.
  if ((v & 0x8000000000000000ULL) == 0) {
    v <<= 1;
    --exp;
  }
  return v;
}

// Turns the digit buffer into an integer of at most 18 digits, normalises it to 64 bits,
// multiplies by at most two table powers of ten, then rounds and packs the IEEE bits. The "R"
// format uses it to test a round trip and ParseDoubleImpl to read text, so a change here affects
// both output and input.
double NumberToDouble(const Number& n) {
  const char* src = n.digits;
  const int total = DigitCount(n);
  int remaining = total;
  while (*src == '0') {
    --remaining;
    ++src;
  }
  std::uint64_t bits = 0;
  if (remaining > 0) {
    // Two groups of nine digits give a value below 10^18, which fits 64 bits without overflow.
    // Digits past the 18th affect only the scale.
    int count = std::min(remaining, 9);
    remaining -= count;
    std::uint64_t val = 0;
    for (int i = 0; i < count; ++i) val = val * 10 + static_cast<std::uint64_t>(src[i] - '0');
    if (remaining > 0) {
      count = std::min(remaining, 9);
      remaining -= count;
      std::uint64_t mult = 1, low = 0;
      for (int i = 0; i < count; ++i) {
        mult *= 10;
        // The fixed offset 9 holds because a second group exists only when the first one took a
        // full nine digits.
        low = low * 10 + static_cast<std::uint64_t>(src[9 + i] - '0');
      }
      val = val * mult + low;
    }
    // The power of ten left to apply once val is read as an integer. "12345" with scale 3 gives
    // val = 12345 and 3 - 5 = -2, which is 123.45.
    const int scale = n.scale - (total - remaining);
    const int absscale = scale < 0 ? -scale : scale;
    // The tables reach 21 * 16 + 15 = 351. Past that, a value below 10^18 is out of double range
    // in either direction, so the result is infinity or zero without a lookup.
    if (absscale >= 22 * 16) {
      bits = scale > 0 ? 0x7FF0000000000000ULL : 0;
    } else {
      // From here on the value is val / 2^64 * 2^exp. The shifts below move the top set bit to bit
      // 63 in halving steps; val = 1 ends as 2^63 with exp 1, which is 0.5 * 2.
      int exp = 64;
      if ((val & 0xFFFFFFFF00000000ULL) == 0) { val <<= 32; exp -= 32; }
      if ((val & 0xFFFF000000000000ULL) == 0) { val <<= 16; exp -= 16; }
      if ((val & 0xFF00000000000000ULL) == 0) { val <<= 8; exp -= 8; }
      if ((val & 0xF000000000000000ULL) == 0) { val <<= 4; exp -= 4; }
      if ((val & 0xC000000000000000ULL) == 0) { val <<= 2; exp -= 2; }
      if ((val & 0x8000000000000000ULL) == 0) { val <<= 1; exp -= 1; }
      // The scale is split into a remainder below 16 and a multiple of 16, each served by one
      // table. A scale of 35 multiplies by 10^3 and then by 10^32; index 0 means a factor of one
      // and is skipped.
      int index = absscale & 15;
      if (index) {
        const int multexp = kPow10Exp[index - 1];
        exp += scale < 0 ? (-multexp + 1) : multexp;
        val = MulLossy(val, kPow10[index + (scale < 0 ? 15 : 0) - 1], exp);
      }
      index = absscale >> 4;
      if (index) {
        const int multexp = kPow10By16Exp[index - 1];
        exp += scale < 0 ? (-multexp + 1) : multexp;
        val = MulLossy(val, kPow10By16[index + (scale < 0 ? 21 : 0) - 1], exp);
      }
      // The double keeps 53 of the 64 bits, so bits 0 to 10 are dropped and bit 10 is worth half a
      // unit. With it set, adding 0x3FF plus bit 11 carries into bit 11 unless the value is an
      // exact tie with an even result.
      if (static_cast<std::uint32_t>(val) & (1u << 10)) {
        // round to even on bit 11, as the runtime does
        std::uint64_t tmp = val + ((1u << 10) - 1) + ((static_cast<std::uint32_t>(val) >> 11) & 1);
        // The addition wrapped past 2^64, so the fraction became 1.0; it is halved back into range
        // and the exponent makes up for it.
        if (tmp < val) {
          tmp = (tmp >> 1) | 0x8000000000000000ULL;
          exp += 1;
        }
        val = tmp;
      }
      // The fraction lies in [0.5, 1) rather than [1, 2), so the bias added is 1022 and not 1023.
      exp += 0x3FE;
      if (exp <= 0) {
        if (exp == -52 && val >= 0x8000000000000058ULL) {
          val = 1;  // between Epsilon/2 and Epsilon: Epsilon
        } else if (exp <= -52) {
          val = 0;
        } else {
          // Subnormal result: the shift lines val up with units of 2^-1074 and cuts off the bits
          // that fall out. The branches above must take exp <= -52 first, because the shift would
          // then be 64 or more, which is undefined.
          val >>= (-exp + 11 + 1);
        }
      } else if (exp >= 0x7FF) {
        val = 0x7FF0000000000000ULL;
      } else {
        // The mask removes the leading one bit, which a normal double implies and does not store.
        val = (static_cast<std::uint64_t>(exp) << 52) + ((val >> 11) & 0x000FFFFFFFFFFFFFULL);
      }
      bits = val;
    }
  }
  // The sign is set last and also applies to a zero, so this can return -0.0; ParseDoubleImpl
  // turns that into plain zero.
  if (n.negative) bits |= 0x8000000000000000ULL;
  return std::bit_cast<double>(bits);
}

// Takes the magnitude and the sign apart so that the most negative integer can be represented.
// Trailing zeros stay: 1200 becomes "1200" with scale 4. Zero produces no digits and scale 0, the
// same form DoubleToNumber uses.
void UIntToNumber(std::uint64_t v, bool negative, int precision, Number& n) {
  n.precision = precision;
  n.negative = negative;
  char tmp[24];
  int len = 0;
  while (v != 0) {
    tmp[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  for (int i = 0; i < len; ++i) n.digits[i] = tmp[len - 1 - i];
  n.digits[len] = '\0';
  n.scale = len;
}

// Rounds the buffer to `pos` digits, half away from zero; trims trailing zeros; zero loses its sign.
void RoundNumber(Number& n, int pos) {
  // pos may be zero or negative when the value is smaller than the last place shown. At 0, the
  // digit "6" with scale -2 (0.006 to two places) carries into "1" with scale -1, which is 0.01.
  // Below 0 the index test fails and the number becomes zero.
  char* dig = n.digits;
  int i = 0;
  while (i < pos && dig[i] != '\0') ++i;
  if (i == pos && dig[i] >= '5') {
    while (i > 0 && dig[i - 1] == '9') --i;
    // Nines before the cut are dropped instead of being set to zero, because trailing zeros are
    // not stored: "1997" cut to three digits becomes "2" with the same scale.
    if (i > 0) {
      ++dig[i - 1];
    } else {
      // No digit was left to raise, so the value moves up to the next power of ten: "996" cut to
      // two digits becomes "1" with the scale one higher.
      ++n.scale;
      dig[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && dig[i - 1] == '0') --i;
  }
  // Clearing the sign here makes -0.001 with two decimals print as "0.00" without a minus. Callers
  // therefore have to look at the sign after rounding.
  if (i == 0) {
    n.scale = 0;
    n.negative = false;
  }
  dig[i] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Writers (invariant culture: "-", "+", ".", ",", groups of 3, "%", "‰", "n %" and "-n %").

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030

// Digits are produced from the lowest up into tmp and written out backwards. A zero value with
// min_digits 0 appends nothing, so a caller that wants "0" passes at least 1.
void AppendUInt(std::string& out, std::uint64_t v, int min_digits) {
  char tmp[24];
  int len = 0;
  while (v != 0 || len < min_digits) {
    tmp[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
    // A 64-bit value has at most 20 digits, so by this point v is used up and just padding
    // remains. With min_digits 30 the buffer supplies 24 characters and the loop below writes the
    // first six zeros.
    if (len >= 24) break;
  }
  for (int i = min_digits - len; i > 0; --i) out.push_back('0');  // more than 24 zeros
  while (len > 0) out.push_back(tmp[--len]);
}

// min_digits is a minimum: "G" passes 2 and gets E+05, "E" passes 3 and gets E+005, and longer
// exponents are written in full.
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

// Expects a buffer already rounded and trimmed by RoundNumber; the caller has written the sign.
void FormatGeneral(std::string& out, const Number& n, int max_digits, char exp_char) {
  int dig_pos = n.scale;
  bool scientific = false;
  // Plain notation covers scales from -3 up to max_digits. 0.0001 has scale -3 and prints as it
  // is, while 0.00001 has scale -4 and becomes 1E-05.
  if (dig_pos > max_digits || dig_pos < -3) {
    dig_pos = 1;
    scientific = true;
  }
  const char* dig = n.digits;
  if (dig_pos > 0) {
    do {
      // Zeros fill the places that trimming removed: "12" with scale 4 prints as 1200.
      out.push_back(*dig != '\0' ? *dig++ : '0');
    } while (--dig_pos > 0);
  } else {
    out.push_back('0');
  }
  // A negative dig_pos counts the zeros between the point and the first digit: "1" with scale -2
  // gives 0.001. Without remaining digits no point is written.
  if (*dig != '\0' || dig_pos < 0) {
    out.push_back('.');
    while (dig_pos < 0) {
      out.push_back('0');
      ++dig_pos;
    }
    while (*dig != '\0') out.push_back(*dig++);
  }
  if (scientific) FormatExponent(out, n.scale - 1, exp_char, 2, true);
}

// max_digits includes the digit before the point, so "E2" arrives here as 3 and 1234.5 prints as
// 1.23E+003.
void FormatScientific(std::string& out, const Number& n, int max_digits, char exp_char) {
  const char* dig = n.digits;
  out.push_back(*dig != '\0' ? *dig++ : '0');
  if (max_digits != 1) out.push_back('.');
  while (--max_digits > 0) out.push_back(*dig != '\0' ? *dig++ : '0');
  // Zero has scale 0, which would otherwise be shown as exponent -1.
  const int e = n.digits[0] == '\0' ? 0 : n.scale - 1;
  FormatExponent(out, e, exp_char, 3, true);
}

// Writes the integer part from the scale and then exactly max_digits decimals, filling with zeros
// wherever the buffer has no digit. Rounding must already have happened, since further digits
// would simply be cut off.
void FormatFixedDigits(std::string& out, const Number& n, int max_digits, bool group) {
  int dig_pos = n.scale;
  const char* dig = n.digits;
  if (dig_pos > 0) {
    if (group) {
      const int len = DigitCount(n);
      const int dig_start = std::min(dig_pos, len);
      for (int i = 0; i < dig_pos; ++i) {
        out.push_back(i < dig_start ? dig[i] : '0');
        // A comma follows a digit when the number of integer digits still to come is a positive
        // multiple of three: in 12345 it falls after the 2, with 3 left.
        const int left = dig_pos - 1 - i;  // digits still to write
        if (left > 0 && left % 3 == 0) out.push_back(',');
      }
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
    // The value starts behind the point, so its leading zeros use up decimals first: "5" with
    // scale -1 and two decimals gives one zero and then the 5, or 0.05.
    if (dig_pos < 0) {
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
  // Rounds n in place, so the buffer is used up by this call. In each case the minus is written
  // after RoundNumber, because rounding to zero removes the sign.
  switch (format) {
    case 'F':
    case 'f':
    case 'N':
    case 'n':  // "N" is "F" with group separators
      if (max_digits < 0) max_digits = 2;
      // The digits to keep are the integer digits plus the decimals: 123.456 with two decimals has
      // scale 3, is cut to 5 digits and prints as 123.46.
      RoundNumber(n, n.scale + max_digits);
      if (n.negative) out.push_back('-');
      FormatFixedDigits(out, n, max_digits, format == 'N' || format == 'n');
      return true;
    case 'E':
    case 'e':
      if (max_digits < 0) max_digits = 6;
      // The precision of "E" counts decimals, and the digit before the point comes on top.
      ++max_digits;
      RoundNumber(n, max_digits);
      if (n.negative) out.push_back('-');
      FormatScientific(out, n, max_digits, format);
      return true;
    case 'G':
    case 'g':
      // Both "G" and "G0" fall back to the precision the buffer was built with, such as 7 for a
      // float.
      if (max_digits < 1) max_digits = n.precision;
      RoundNumber(n, max_digits);
      if (n.negative) out.push_back('-');
      FormatGeneral(out, n, max_digits, format == 'G' ? 'E' : 'e');
      return true;
    case 'P':
    case 'p':
      if (max_digits < 0) max_digits = 2;
      // Moving the scale by two multiplies by 100 without touching the digits, and it has to come
      // before rounding: 0.1234 becomes 12.34 %.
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
    // The loop stops once n reaches 10, which limits the precision to two significant digits but
    // still allows leading zeros. "F10" is a standard format; "F100" leaves a character over and
    // is treated as a custom pattern.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 10) {
      n = n * 10 + (format[i++] - '0');
      any = true;
    }
    if (i == format.size() || format[i] == '\0') {
      digits = any ? n : -1;
      return c;
    }
  }
  return c == '\0' ? 'G' : '\0';
}

// Returns the offset where the section starts, with 0 standing for both the first section and any
// section that is absent or empty. In "0.0;;zero" the empty second section sends negative values
// back to the first.
std::size_t FindSection(std::string_view format, int section) {
  if (section == 0) return 0;
  std::size_t src = 0;
  for (;;) {
    if (src >= format.size()) return 0;
    const char ch = format[src++];
    switch (ch) {
      case '\'':
      case '"':
        // Quoted text is skipped as a whole so that a semicolon inside it does not start a new
        // section.
        while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
        }
        break;
      case '\\':
        if (src < format.size() && format[src] != '\0') ++src;
        break;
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
  const std::size_t out_start = out.size();
  char* dig = n.digits;
  // Zero picks the third section, a negative value the second and anything else the first. The
  // choice is provisional, as rounding can still turn the value into zero.
  std::size_t section = FindSection(format, dig[0] == '\0' ? 2 : (n.negative ? 1 : 0));
  int digit_count, decimal_pos, first_digit, last_digit, thousand_pos, thousand_count = 0, scale_adjust;
  bool scientific, thousand_seps;
  // The scan counts placeholders and scaling before anything is written, because rounding depends
  // on them. It runs a second time just when the value rounds to zero and the zero section
  // differs; that pass starts with an empty buffer and therefore ends at the break.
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
      switch (ch) {
        case '#':
          ++digit_count;
          break;
        case '0':
          // first_digit and last_digit enclose the placeholders that must print a zero. In
          // "#,##0.00" they are 3 and 6, with the decimal position at 4.
          if (first_digit == 0x7FFFFFFF) first_digit = digit_count;
          ++digit_count;
          last_digit = digit_count;
          break;
        case '.':
          if (decimal_pos < 0) decimal_pos = digit_count;
          break;
        case ',':
          // Commas count only after a digit placeholder and before the point. Several at the same
          // position are added up, while a comma at a new position proves that the earlier one was
          // a group separator.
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
        case '\'':
        case '"':
          while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
          }
          break;
        case '\\':
          if (src < format.size() && format[src] != '\0') ++src;
          break;
        case 'E':
        case 'e':
          // An 'E' means an exponent only when a zero follows, with or without a sign; otherwise
          // it is literal text. The zeros are skipped here so that they are not counted as digit
          // placeholders.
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
            // The loop has already passed the first byte of the three-byte sign, so only the
            // remaining two are skipped.
            src += kPerMille.size() - 1;
          }
          break;
      }
    }
    if (decimal_pos < 0) decimal_pos = digit_count;
    if (thousand_pos >= 0) {
      // Commas directly before the decimal point divide by 1000 each: "0,,," would scale by nine
      // places, and "0,," shows 1234567 as 1. Commas anywhere else switch on grouping.
      if (thousand_pos == decimal_pos) {
        scale_adjust -= thousand_count * 3;
      } else {
        thousand_seps = true;
      }
    }
    if (dig[0] != '\0') {
      n.scale += scale_adjust;
      // An exponent pattern uses every placeholder for a significant digit. Otherwise the integer
      // digits are kept in full and only decimal placeholders limit precision: 1234.567 with
      // "0.00" gives 4 + 3 - 1 = 6 digits, or 1234.57.
      const int pos = scientific ? digit_count : n.scale + digit_count - decimal_pos;
      RoundNumber(n, pos);
      // The value vanished in rounding, so the zero section applies after all. With "0.0;(0.0)" a
      // value of -0.01 goes back to the first section and prints 0.0 without brackets.
      if (dig[0] == '\0') {
        const std::size_t zero_section = FindSection(format, 2);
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

  // Both limits now count from the decimal point, positive to the left and zero or negative to the
  // right. For "#,##0.00" they become 1 and -2.
  first_digit = first_digit < decimal_pos ? decimal_pos - first_digit : 0;
  last_digit = last_digit > decimal_pos ? decimal_pos - last_digit : 0;
  int dig_pos, adjust;
  if (scientific) {
    dig_pos = decimal_pos;
    adjust = 0;
  } else {
    // dig_pos is the place of the next digit, counted down towards the point. A positive adjust is
    // the number of integer digits without a placeholder, a negative one the number of
    // placeholders without a digit: 123 gives 2 for "0" and -2 for "00000".
    dig_pos = n.scale > decimal_pos ? n.scale : decimal_pos;
    adjust = n.scale - decimal_pos;
  }
  // Group separators go after the digits at positions 3, 6, ... (counted from the decimal point)
  // below num_digits; sep_ctr walks them from the highest down, as the runtime does.
  int sep_ctr = -1;
  if (thousand_seps) {
    const int total_digits = dig_pos + (adjust < 0 ? adjust : 0);
    const int num_digits = first_digit > total_digits ? first_digit : total_digits;
    // For 1234567 with grouping num_digits is 7 and sep_ctr starts at 1, so commas follow the
    // digits at places 7 and 4.
    sep_ctr = num_digits > 3 ? (num_digits - 1) / 3 - 1 : -1;
  }
  auto sep_here = [&](int pos) { return thousand_seps && pos > 1 && sep_ctr >= 0 && pos == 3 * (sep_ctr + 1) + 1; };

  // Only the first section gets an automatic minus, since a separate negative section supplies its
  // own marks. A value with scale 0 is left to the insertion at the end.
  if (n.negative && section == 0 && n.scale != 0) out.push_back('-');
  bool decimal_written = false;
  const char* cur = dig;
  std::size_t src = section;
  while (src < format.size() && format[src] != '\0' && format[src] != ';') {
    char ch = format[src++];
    // Surplus integer digits come out just before the first placeholder or point, so literals in
    // front of it stay in front: 123 with "0" writes "12" here and "3" through the placeholder.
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
          // This placeholder lies left of the value's first digit. It prints a zero if a '0'
          // stands at or before it in the pattern, and NUL means that nothing is written.
          c = dig_pos <= first_digit ? '0' : '\0';
        } else {
          // After the digits run out, zeros continue only as far as the last '0' placeholder, so
          // 1.5 with "0.0#" stays 1.5.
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
        // The point appears only if a decimal will follow, forced by a '0' or present in the
        // buffer: 5 with "0.##" prints as 5 and not as "5." with a bare point.
        if (last_digit < 0 || (decimal_pos < digit_count && *cur != '\0')) {
          out.push_back('.');
          decimal_written = true;
        }
        break;
      case '%':
        out.push_back('%');
        break;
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
          // decimal_pos digits stand before the point, so the exponent is lowered by that many:
          // 1234.5 with "0.00E+00" has scale 4 and prints 1.23E+03.
          const int exp = dig[0] == '\0' ? 0 : n.scale - decimal_pos;
          FormatExponent(out, exp, ch, i, positive_sign);
          // A second exponent in the same section is then copied as plain text.
          scientific = false;
        } else {
          out.push_back(ch);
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
  // For scale 0 the minus is put in front of what this call wrote, and out_start keeps it behind
  // any text already in out. If the pattern produced nothing, no lone minus appears.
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
  // A NUL letter from ParseFormatSpecifier selects the custom writer, which accepts any pattern;
  // only a standard letter can be refused.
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

// Floats arrive widened to double, which is exact, so is_float is needed to pick the digit counts.
// "F", "N", "P" and custom patterns use the base precision, so a float third with ten decimals
// prints 0.3333333000.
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
      // "R" tries the short form first and reads it back with NumberToDouble. A double third does
      // not survive 15 digits and is printed with 17, while 0.1f survives 7 digits and prints as
      // 0.1.
      DoubleToNumber(v, base, n);
      const double back = NumberToDouble(n);
      // For a float the comparison must be made in float: 0.1 read back as a double differs from
      // the widened 0.1f, though both narrow to the same float.
      const bool same = is_float ? static_cast<float>(back) == static_cast<float>(v) : back == v;
      if (!same) DoubleToNumber(v, wide, n);
      NumberToString(out, n, 'G', same ? base : wide);
      return true;
    }
    case 'E':
    case 'e':
      // One less than for "G", because "E" shows an extra digit before the point: E6 needs 7
      // digits and fits a float's base precision, E7 needs 8.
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

void AppendHex(std::string& out, std::uint64_t v, bool upper, int min_digits) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char tmp[16];
  int len = 0;
  while (v != 0) {
    tmp[len++] = hex[v & 15];
    v >>= 4;
  }
  // Raising the minimum to 1 lets zero print as "0", since the loop above produces no digits for
  // it.
  if (min_digits < 1) min_digits = 1;
  for (int i = min_digits - len; i > 0; --i) out.push_back('0');
  while (len > 0) out.push_back(tmp[--len]);
}

bool FormatIntegerTo(std::string& out, std::int64_t v, bool is64, std::string_view format) {
  int digits;
  const char fmt = ParseFormatSpecifier(format, digits);
  // Clearing bit 0x20 maps lower-case letters to upper case and leaves the NUL of a custom pattern
  // unchanged.
  const char upper = static_cast<char>(fmt & 0xDF);
  const bool negative = v < 0;
  // Negating in unsigned arithmetic is defined for the minimum value as well, whose magnitude does
  // not fit a signed 64-bit integer.
  const std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
  // These formats show every digit and need no rounding, so they bypass Number. "G" with a
  // precision does round: 123456 with "G5" gives 1.2346E+05.
  if ((upper == 'G' && digits < 1) || upper == 'D') {
    if (negative) out.push_back('-');
    AppendUInt(out, magnitude, digits < 1 ? 1 : digits);
    return true;
  }
  if (upper == 'X') {
    // Hex shows two's complement at the width of the type, so an int of -1 prints FFFFFFFF and not
    // sixteen digits.
    const std::uint64_t bits = is64 ? static_cast<std::uint64_t>(v) : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    AppendHex(out, bits, fmt == 'X', digits);
    return true;
  }
  Number n;
  UIntToNumber(magnitude, negative, is64 ? kInt64Digits : kInt32Digits, n);
  return AppendNumber(out, n, fmt, digits, format);
}

// Runs f on a fresh string and returns it. Any result of f is dropped, so callers that care about
// failure must handle it inside f.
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
  // Two digits are the most the format parser accepts and the most that fit buf after the 'F'. A
  // negative count becomes 0 and anything over 99 becomes 99.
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

// The TryFormatNumber overloads append to out and keep its earlier content. When the format is
// rejected they return false and out is as it was before.
bool TryFormatNumber(float v, std::string_view format, std::string& out) { return FormatFloatingTo(out, v, true, format); }
bool TryFormatNumber(double v, std::string_view format, std::string& out) { return FormatFloatingTo(out, v, false, format); }
bool TryFormatNumber(std::int32_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, false, format); }
bool TryFormatNumber(std::int64_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, true, format); }
bool TryFormatNumber(std::uint8_t v, std::string_view format, std::string& out) { return FormatIntegerTo(out, v, false, format); }

std::string FormatNumber(float v, std::string_view format) {
  // A rejected format appends nothing, so the second call starts from an empty string and falls
  // back to the default "G" form. The other FormatNumber overloads work the same way.
  return Make([&](std::string& s) { if (!FormatFloatingTo(s, v, true, format)) FormatFloatingTo(s, v, true, {}); });
}
std::string FormatNumber(double v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatFloatingTo(s, v, false, format)) FormatFloatingTo(s, v, false, {}); });
}
std::string FormatNumber(std::int32_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, false, format)) FormatIntegerTo(s, v, false, {}); });
}
std::string FormatNumber(std::int64_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, true, format)) FormatIntegerTo(s, v, true, {}); });
}
std::string FormatNumber(std::uint8_t v, std::string_view format) {
  return Make([&](std::string& s) { if (!FormatIntegerTo(s, v, false, format)) FormatIntegerTo(s, v, false, {}); });
}

// ---------------------------------------------------------------------------------------------
// UTF-8 / UTF-16.

namespace {

// Lies above every Unicode code point, so a plain cp >= 0x10000 test would also accept it; callers
// have to check for it first.
constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one code point at s[i], as the runtime's UTF8Encoding with replacement does: a lead
// byte followed by a continuation byte outside its allowed range is one bad sequence of two bytes;
// a truncated sequence is one bad sequence. Returns kBad for a bad sequence; len is always >= 1.
char32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // cont checks the bounds as well as the byte pattern, so at(k) may be used only after cont(k)
  // has succeeded.
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  len = 1;
  if (b0 < 0x80) return b0;
  // Rejects stray continuation bytes, the leads C0 and C1 that could only start overlong forms,
  // and leads above F4, which would pass U+10FFFF.
  if (b0 < 0xC2 || b0 > 0xF4) return kBad;
  if (b0 < 0xE0) {
    // Only the lead byte is consumed, so the byte after it is decoded afresh and a valid character
    // there is not lost.
    if (!cont(1)) return kBad;
    len = 2;
    return (static_cast<char32_t>(b0 & 0x1F) << 6) | (at(1) & 0x3F);
  }
  if (!cont(1)) return kBad;
  const unsigned char b1 = at(1);
  if (b0 < 0xF0) {
    // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F would
    // encode a UTF-16 surrogate.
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
  // After F0 a second byte below 90 would be an overlong form, and after F4 one above 8F would
  // exceed U+10FFFF.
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
  len = 4;
  return (static_cast<char32_t>(b0 & 0x07) << 18) | (static_cast<char32_t>(b1 & 0x3F) << 12) |
         (static_cast<char32_t>(at(2) & 0x3F) << 6) | (at(3) & 0x3F);
}

// Expects a valid code point and does no checking; callers replace kBad and unpaired surrogates
// with U+FFFD first.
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

// UTF-16 code units of a UTF-8 text (bad sequences count as one U+FFFD).
std::size_t Utf16Length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    const char32_t cp = DecodeUtf8(s, i, len);
    units += (cp != kBad && cp >= 0x10000) ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace

// Bad sequences count as one code point each, which matches the steps TruncateCodePoints takes.
std::size_t CodePointCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    std::size_t len;
    DecodeUtf8(utf8, i, len);
    i += len;
  }
  return count;
}

// Cuts between code points, so no character is split. A bad sequence uses one of the n places and
// comes out as the three bytes of U+FFFD, so the result can hold more bytes than the input.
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
      // Two marks, because such a character takes two UTF-16 units and each of them is replaced on
      // its own.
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
      // Splits the 20 bits left after the subtraction into two halves: U+1F600 gives 0xF600, then
      // D83D and DE00.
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
    // A high surrogate is joined only with a low one right behind it, and the extra ++i skips that
    // second unit. Any other surrogate becomes U+FFFD.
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

// ---------------------------------------------------------------------------------------------
// Composite formatting.

Arg::Arg(const char* v) : kind_(v ? Kind::Text : Kind::None), text_(v ? std::string_view(v) : std::string_view()) {}

namespace {

// The format text matters only for numbers; it is ignored for text and bools. An argument of kind
// None prints nothing and still counts as success.
bool FormatArg(std::string& out, const Arg& a, std::string_view fmt) {
  switch (a.kind()) {
    case Arg::Kind::None:
      return true;
    case Arg::Kind::Bool:
      out.append(a.AsBool() ? "True" : "False");
      return true;
    case Arg::Kind::Int32:
      return FormatIntegerTo(out, a.AsInt(), false, fmt);
    case Arg::Kind::UInt8:
      return FormatIntegerTo(out, a.AsInt(), false, fmt);
    case Arg::Kind::Int64:
      return FormatIntegerTo(out, a.AsInt(), true, fmt);
    case Arg::Kind::Float:
      return FormatFloatingTo(out, a.AsFloat(), true, fmt);
    case Arg::Kind::Double:
      return FormatFloatingTo(out, a.AsDouble(), false, fmt);
    case Arg::Kind::Text:
      out.append(a.AsText());
      return true;
  }
  return false;
}

// ParseItem stops reading digits once a number reaches its limit, so the int holds at most 9999999
// and cannot overflow.
constexpr int kIndexLimit = 1000000;
constexpr int kWidthLimit = 1000000;

// One parsed placeholder of the form {index,width:format}. The offsets refer to the format string
// given to ParseItem, so that string must still be there when they are used.
struct Item {
  int index = 0;
  int width = 0;
  bool left = false;
  std::size_t fmt_begin = 0, fmt_end = 0;  // raw format text (with "{{" "}}" escapes) in the input
  bool has_escapes = false;
  std::size_t end = 0;  // one past the closing '}'
};

// Parses the item whose '{' is at `open`. Returns false when it is malformed.
bool ParseItem(std::string_view f, std::size_t open, Item& item) {
  const std::size_t len = f.size();
  std::size_t pos = open + 1;
  // The index must follow the brace directly; "{ 0}" and "{}" are malformed.
  if (pos == len || f[pos] < '0' || f[pos] > '9') return false;
  int index = 0;
  char ch;
  do {
    index = index * 10 + (f[pos] - '0');
    ++pos;
    if (pos == len) return false;
    ch = f[pos];
  } while (ch >= '0' && ch <= '9' && index < kIndexLimit);
  if (index >= kIndexLimit) return false;
  while (pos < len && (ch = f[pos]) == ' ') ++pos;
  int width = 0;
  bool left = false;
  if (ch == ',') {
    ++pos;
    while (pos < len && f[pos] == ' ') ++pos;
    if (pos == len) return false;
    ch = f[pos];
    if (ch == '-') {
      left = true;
      ++pos;
      if (pos == len) return false;
      ch = f[pos];
    }
    if (ch < '0' || ch > '9') return false;
    do {
      width = width * 10 + (ch - '0');
      ++pos;
      if (pos == len) return false;
      ch = f[pos];
    } while (ch >= '0' && ch <= '9' && width < kWidthLimit);
    if (width >= kWidthLimit) return false;  // .NET pads up to 9999999; we refuse such widths
  }
  while (pos < len && (ch = f[pos]) == ' ') ++pos;
  item.has_escapes = false;
  if (ch == ':') {
    ++pos;
    item.fmt_begin = pos;
    // Doubled braces belong to the format, so a closing brace counts only when no second one
    // follows. In "{0:0}}}" the first two form an escape and the third ends the item.
    for (;;) {
      if (pos == len) return false;
      ch = f[pos++];
      if (ch == '{') {
        if (pos < len && f[pos] == '{') {
          ++pos;
          item.has_escapes = true;
        } else {
          return false;
        }
      } else if (ch == '}') {
        if (pos < len && f[pos] == '}') {
          ++pos;
          item.has_escapes = true;
        } else {
          // Steps back onto the brace so that the shared check below finds it, as it does for an
          // item without a format.
          --pos;
          break;
        }
      }
    }
    item.fmt_end = pos;
  } else {
    item.fmt_begin = item.fmt_end = pos;
  }
  if (pos >= len || f[pos] != '}') return false;
  item.index = index;
  item.width = width;
  item.left = left;
  item.end = pos + 1;
  return true;
}

}  // namespace

// Appends to out and carries on after a problem: the faulty piece is kept as text and the result
// turns false, so out holds the whole message in either case.
bool TryFormat(std::string_view format, std::span<const Arg> args, std::string& out) {
  bool ok = true;
  const std::size_t len = format.size();
  std::size_t pos = 0;
  std::string unescaped;
  while (pos < len) {
    const char ch = format[pos];
    if (ch == '}') {
      if (pos + 1 < len && format[pos + 1] == '}') {
        out.push_back('}');
        pos += 2;
      } else {
        out.push_back('}');  // unpaired: kept
        ok = false;
        ++pos;
      }
      continue;
    }
    if (ch != '{') {
      // copy a run of plain text
      std::size_t next = pos;
      while (next < len && format[next] != '{' && format[next] != '}') ++next;
      out.append(format.substr(pos, next - pos));
      pos = next;
      continue;
    }
    if (pos + 1 < len && format[pos + 1] == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }
    Item item;
    if (!ParseItem(format, pos, item)) {
      out.push_back('{');  // malformed: the brace is kept, the rest is read as text
      ok = false;
      ++pos;
      continue;
    }
    std::string_view fmt = format.substr(item.fmt_begin, item.fmt_end - item.fmt_begin);
    if (item.has_escapes) {
      unescaped.clear();
      for (std::size_t i = 0; i < fmt.size(); ++i) {
        unescaped.push_back(fmt[i]);
        // Keeps the first brace of a pair and skips its twin, so "0}}" becomes "0}".
        if ((fmt[i] == '{' || fmt[i] == '}') && i + 1 < fmt.size() && fmt[i + 1] == fmt[i]) ++i;
      }
      // fmt now points into unescaped, which is cleared for the next item with escapes, so it must
      // be used up within this round.
      fmt = unescaped;
    }
    // Marks where this argument's text begins, both to undo a failed format and to measure the
    // text for padding.
    const std::size_t mark = out.size();
    if (static_cast<std::size_t>(item.index) >= args.size() || !FormatArg(out, args[static_cast<std::size_t>(item.index)], fmt)) {
      out.resize(mark);
      out.append(format.substr(pos, item.end - pos));  // no such argument or rejected format: kept whole
      ok = false;
      pos = item.end;
      continue;
    }
    const std::size_t width = static_cast<std::size_t>(item.width);
    if (width > 0) {
      // The width is counted in UTF-16 units and not in bytes, so an accented letter stored as two
      // bytes still takes one column. Longer text is left uncut.
      const std::size_t units = Utf16Length(std::string_view(out).substr(mark));
      if (units < width) {
        if (item.left) {
          out.append(width - units, ' ');
        } else {
          out.insert(mark, width - units, ' ');
        }
      }
    }
    pos = item.end;
  }
  return ok;
}

// Drops the success flag; a malformed item is still visible in the result as its original text.
std::string Format(std::string_view format, std::span<const Arg> args) {
  std::string out;
  TryFormat(format, args, out);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Parsing.

namespace {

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
  std::size_t i = 0;
  while (i < s.size() && IsAsciiWhite(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size() || !IsDigit(s[i])) return std::nullopt;
  // The magnitude of min is one more than that of max. Adding 1 before negating avoids overflow
  // for the smallest 64-bit value.
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
  std::uint64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const auto d = static_cast<std::uint64_t>(s[i] - '0');
    // Tests v * 10 + d > limit without computing a product that could overflow. For limit
    // 2147483647 and v = 214748364, a next digit of 7 passes and 8 fails.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  while (i < s.size() && IsAsciiWhite(s[i])) ++i;
  if (!OnlyNuls(s, i)) return std::nullopt;
  // Subtracting 1 before the negation and again after it reaches the minimum value, whose
  // magnitude has no positive signed counterpart.
  if (negative) return v == 0 ? 0 : -static_cast<std::int64_t>(v - 1) - 1;
  return static_cast<std::int64_t>(v);
}

// The runtime's ParseNumber for NumberStyles.Float | AllowThousands (invariant symbols).
bool ParseNumberBuffer(std::string_view s, Number& n) {
  std::size_t p = 0;
  const std::size_t end = s.size();
  // Reads past the end give NUL, which is neither digit, sign nor space, so the loops below stop
  // there without bounds checks of their own.
  auto at = [&](std::size_t i) { return i < end ? s[i] : '\0'; };
  bool have_sign = false;
  n.negative = false;
  n.scale = 0;
  for (;;) {
    const char ch = at(p);
    // Spaces are skipped only before the sign. After it the loop ends at whatever comes next, so
    // "- 5" finds no digit and is refused.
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
      // Leading zeros are not stored, as Number requires. Behind the point they lower the scale
      // instead: "0.005" gives "5" with scale -2.
      if (ch != '0' || nonzero) {
        if (count < kMaxDigits) {
          n.digits[count++] = ch;
          // dig_end follows the last non-zero digit, so trailing zeros are cut off: "1200" gives
          // "12" with scale 4.
          if (ch != '0') dig_end = count;
        }
        // Counted even for digits beyond the 50 stored, so a very long integer keeps its size and
        // loses only precision.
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
        // Larger exponents are pinned at 9999 and their remaining digits skipped, which prevents
        // int overflow.
        if (exp > 1000) {
          exp = 9999;
          while (IsDigit(at(p))) ++p;
        }
      } while (IsDigit(at(p)));
      n.scale += neg_exp ? -exp : exp;
    } else {
      // No digits followed the 'E', so the position goes back to it. The final check then meets
      // the letter and refuses the text.
      p = mark;
    }
  }
  while (p < end && IsAsciiWhite(s[p])) ++p;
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
    // A bad sequence is not white space and ends the trimming, so it stays in the result.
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
    // The decoded character must end exactly at e; otherwise the bytes stepped over are stray
    // continuation bytes and trimming stops.
    if (cp == kBad || start + len != e || !(IsUnicodeWhite(cp) || (nuls && cp == 0))) break;
    e = start;
  }
  return s.substr(b, e - b);
}

// double.Parse up to the double; false for text that is not a number (or out of range).
bool ParseDoubleImpl(std::string_view s, double& out) {
  Number n;
  // Numbers are tried first, and the three special names only after that fails. The names must
  // match in case; white space around them is allowed.
  if (!ParseNumberBuffer(s, n)) {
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
  // Only computed infinities reach this test, so "1e999" fails while the word "Infinity" was
  // accepted above.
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
  // Parses with the int range and narrows afterwards, so 256 and -1 are refused by the second test
  // while "-0" is accepted as 0.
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
  constexpr double kMidpoint = 0x1.ffffffp+127;
  // NaN fails every comparison and needs its own test, or it would come out as an infinity below.
  if (std::isnan(d) || std::fabs(d) <= kMax) return static_cast<float>(d);
  // The text 3.4028235e38 parses to a double slightly above float's maximum but below the
  // midpoint, so it gives the maximum and not infinity.
  const float magnitude = std::fabs(d) < kMidpoint ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
  return d < 0 ? -magnitude : magnitude;
}

std::optional<float> ParseFloat(std::string_view s) {
  double d;
  if (!ParseDoubleImpl(s, d)) return std::nullopt;
  const float f = NarrowToFloat(d);
  // A finite double that narrows to infinity, such as 1e39, is an overflow. A double that was
  // already infinite came from the word itself and is passed on.
  if (std::isinf(f) && !std::isinf(d)) return std::nullopt;  // overflow
  return f;
}

std::optional<bool> ParseBool(std::string_view s) {
  // Only a is lowered, so lit must be given in lower case. Letters outside ASCII are compared byte
  // by byte and cannot match.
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
