// Decimal digit buffers from and to binary values, as the runtime makes and reads them.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/platform/text_format_detail.h"

namespace engine::text::detail {
namespace {

// Exact test: does |v| equal d * 10^q? (d < 10^18, v finite and non-zero). Used to detect a
// decimal tie, which the runtime rounds away from zero where to_chars rounds to even.
bool ExactlyEquals(double v, std::uint64_t d, int q) {
  if (d == 0) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(v));
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int x;
  if (biased == 0) {
    x = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    x = biased - 1075;
  }
  const int mz = std::countr_zero(m);
  m >>= mz;
  x += mz;
  const int dz = std::countr_zero(d);
  d >>= dz;  // d = odd * 2^dz
  using u128 = unsigned __int128;
  if (q >= 0) {
    // m * 2^x == d * 5^q * 2^(dz + q)
    if (q > 22) return false;
    u128 rhs = d;
    for (int i = 0; i < q; ++i) rhs *= 5;
    return x == dz + q && rhs == m;
  }
  // m * 5^k * 2^(x + k) == d * 2^dz
  const int k = -q;
  if (k > 25) return false;
  u128 lhs = m;
  for (int i = 0; i < k; ++i) lhs *= 5;
  return x + k == dz && lhs == d;
}

// Reads "d.ddddde[+-]xx" from to_chars into sig (digits only) and the decimal exponent.
void ReadScientific(const char* first, const char* last, char* sig, int& count, int& exp10) {
  count = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') sig[count++] = *p;
  }
  exp10 = 0;
  if (p != last) {
    ++p;
    const bool neg = (*p == '-');
    ++p;
    for (; p != last; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (neg) exp10 = -exp10;
  }
}

}  // namespace


// The runtime's DoubleToNumber: exactly `precision` (1..17) significant digits of the exact binary
// value, rounded half away from zero, trailing zeros kept. Zero gives no digits and no sign.
void DoubleToNumber(double v, int precision, Number& n) {
  n.precision = precision;
  n.negative = std::signbit(v);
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
  ReadScientific(buf, r.ptr, sig, count, exp10);
  bool round_up = sig[precision] >= '5';
  if (sig[precision] == '5') {
    std::uint64_t d = 0;
    for (int i = 0; i <= precision; ++i) d = d * 10 + static_cast<std::uint64_t>(sig[i] - '0');
    if (!ExactlyEquals(a, d, exp10 - precision)) {
      // Not a tie: the correctly rounded digits are the answer.
      r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision - 1);
      ReadScientific(buf, r.ptr, sig, count, exp10);
      round_up = false;
    }
  }
  if (round_up) {
    int i = precision - 1;
    while (i >= 0 && sig[i] == '9') sig[i--] = '0';
    if (i < 0) {
      sig[0] = '1';
      ++exp10;
    } else {
      ++sig[i];
    }
  }
  std::memcpy(n.digits, sig, static_cast<std::size_t>(precision));
  n.digits[precision] = '\0';
  n.scale = exp10 + 1;
}

namespace {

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
constexpr std::int8_t kPow10Exp[15] = {4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 40, 44, 47, 50};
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

std::uint64_t MulLossy(std::uint64_t a, std::uint64_t b, int& exp) {
  const std::uint64_t ah = a >> 32, al = a & 0xffffffffULL, bh = b >> 32, bl = b & 0xffffffffULL;
  std::uint64_t v = ah * bh + ((ah * bl) >> 32) + ((al * bh) >> 32);
  if ((v & 0x8000000000000000ULL) == 0) {
    v <<= 1;
    --exp;
  }
  return v;
}

}  // namespace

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
        low = low * 10 + static_cast<std::uint64_t>(src[9 + i] - '0');
      }
      val = val * mult + low;
    }
    const int scale = n.scale - (total - remaining);
    const int absscale = scale < 0 ? -scale : scale;
    if (absscale >= 22 * 16) {
      bits = scale > 0 ? 0x7FF0000000000000ULL : 0;
    } else {
      int exp = 64;
      if ((val & 0xFFFFFFFF00000000ULL) == 0) { val <<= 32; exp -= 32; }
      if ((val & 0xFFFF000000000000ULL) == 0) { val <<= 16; exp -= 16; }
      if ((val & 0xFF00000000000000ULL) == 0) { val <<= 8; exp -= 8; }
      if ((val & 0xF000000000000000ULL) == 0) { val <<= 4; exp -= 4; }
      if ((val & 0xC000000000000000ULL) == 0) { val <<= 2; exp -= 2; }
      if ((val & 0x8000000000000000ULL) == 0) { val <<= 1; exp -= 1; }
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
      if (static_cast<std::uint32_t>(val) & (1u << 10)) {
        // round to even on bit 11, as the runtime does
        std::uint64_t tmp = val + ((1u << 10) - 1) + ((static_cast<std::uint32_t>(val) >> 11) & 1);
        if (tmp < val) {
          tmp = (tmp >> 1) | 0x8000000000000000ULL;
          exp += 1;
        }
        val = tmp;
      }
      exp += 0x3FE;
      if (exp <= 0) {
        if (exp == -52 && val >= 0x8000000000000058ULL) {
          val = 1;  // between Epsilon/2 and Epsilon: Epsilon
        } else if (exp <= -52) {
          val = 0;
        } else {
          val >>= (-exp + 11 + 1);
        }
      } else if (exp >= 0x7FF) {
        val = 0x7FF0000000000000ULL;
      } else {
        val = (static_cast<std::uint64_t>(exp) << 52) + ((val >> 11) & 0x000FFFFFFFFFFFFFULL);
      }
      bits = val;
    }
  }
  if (n.negative) bits |= 0x8000000000000000ULL;
  return std::bit_cast<double>(bits);
}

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
  char* dig = n.digits;
  int i = 0;
  while (i < pos && dig[i] != '\0') ++i;
  if (i == pos && dig[i] >= '5') {
    while (i > 0 && dig[i - 1] == '9') --i;
    if (i > 0) {
      ++dig[i - 1];
    } else {
      ++n.scale;
      dig[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && dig[i - 1] == '0') --i;
  }
  if (i == 0) {
    n.scale = 0;
    n.negative = false;
  }
  dig[i] = '\0';
}

}  // namespace engine::text::detail
