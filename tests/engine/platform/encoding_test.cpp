/*
 * Pins down the text encodings the engine offers: Base64 both ways, form-style URL escaping both
 * ways, and hex output. Tables of literal pairs fix the exact spelling of results and which
 * malformed inputs are refused or passed through, while loops over byte values show that encoding
 * followed by decoding loses nothing. The tests share no state and can run in any order.
 */
#include "engine/platform/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::encoding::Base64Decode;
using engine::encoding::Base64Encode;
using engine::encoding::EscapeURL;
using engine::encoding::UnEscapeURL;

// A literal passed here is measured up to its first NUL, so the tables cannot expect a zero byte
// through it.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(EncodingBase64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
    const auto decoded = Base64Decode(encoded);
    // Stops the test here on a refusal, because the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(*decoded, Bytes(plain)) << encoded;
  }
}

TEST(EncodingBase64, UsesPlusSlashAlphabet) {
  // These 24 bits split into the six-bit groups 62, 63, 62, 63, which select the last two
  // characters of the alphabet.
  const std::vector<std::uint8_t> b{0xFB, 0xFF, 0xBF};
  EXPECT_EQ(Base64Encode(b), "+/+/");
  EXPECT_EQ(Base64Decode("+/+/").value(), b);
}

TEST(EncodingBase64, AllByteValuesRoundTrip) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  // Lengths 250, 251 and 252 leave remainders 1, 2 and 0 by three, so both padded forms and the
  // unpadded one occur; only n = 256 includes the byte 0xFF.
  for (std::size_t n = 250; n <= 256; ++n) {
    const std::span<const std::uint8_t> part(all.data(), n);
    const auto back = Base64Decode(Base64Encode(part));
    ASSERT_TRUE(back.has_value());
    // The four-iterator form of std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(back->begin(), back->end(), part.begin(), part.end()));
  }
}

// Acceptance mirrors Convert.FromBase64String (checked against the mono runtime).
TEST(EncodingBase64, DecodeAcceptanceTable) {
  struct Case {
    const char* text;
    bool ok;
    const char* bytes;
  };
  // Space, tab, CR and LF are skipped even between padding characters, while form feed, vertical
  // tab and a no-break space are refused. What remains must fill groups of four, with padding only
  // at the very end. In "QR==" the 17 of R gives its top two bits, 01, after the 010000 of Q:
  // 0x41, "A".
  const Case cases[] = {
      {"", true, ""},
      {" ", true, ""},
      {"QQ==", true, "A"},
      {"QR==", true, "A"},  // unused low bits are not checked
      {"Zm9=", true, "fo"},
      {"QQ= =", true, "A"},
      {" Q Q = = \r\n", true, "A"},
      {"Zm9v\tYmFy", true, "foobar"},
      {"QQ==\n", true, "A"},
      {"QQ=", false, ""},
      {"QQ", false, ""},
      {"Q===", false, ""},
      {"====", false, ""},
      {"=QQQ", false, ""},
      {"QQ==QQ==", false, ""},
      {"Zm=9", false, ""},
      {"Zm9vY", false, ""},
      {"Zm9vYg=", false, ""},
      {"Zm9v-YmFy", false, ""},
      {"Zm9v_YmF", false, ""},
      {"Zm9v\fYmFy", false, ""},
      {"Zm9v\vYmFy", false, ""},
      {"\xC2\xA0QQ==", false, ""},
  };
  for (const auto& c : cases) {
    const auto r = Base64Decode(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << "[" << c.text << "]";
    if (r && c.ok) {
      EXPECT_EQ(*r, Bytes(c.bytes)) << "[" << c.text << "]";
    }
  }
}

TEST(EncodingUrl, EscapeTable) {
  // Pairs of std::string, not C strings, so that a NUL byte can be an input. Space turns into a
  // plus, which is why a real plus must become %2b; the hex digits are lower case.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"()*-._~", "()*-._~"},
      {"a b", "a+b"},
      {"a+b", "a%2bb"},
      {"!", "%21"},
      {"@&;:<=>?", "%40%26%3b%3a%3c%3d%3e%3f"},
      {"\"'/\\#%$,", "%22%27%2f%5c%23%25%24%2c"},
      {"{}|^[]`", "%7b%7d%7c%5e%5b%5d%60"},
      {"\n\t", "%0a%09"},
      {std::string("\0", 1), "%00"},
      {"\x7f", "%7f"},
      {"\xC3\xA9", "%c3%a9"},          // é
      {"\xE6\x97\xA5", "%e6%97%a5"},   // 日
      {"Hi there, 5+5=10!", "Hi+there%2c+5%2b5%3d10%21"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeURL(in), out) << in;
}

TEST(EncodingUrl, OnlyTheListedAsciiCharactersStay) {
  std::string kept;
  // Tries each byte as a string of its own. Because c ascends, kept collects the unchanged
  // characters in byte order, the order of the expected text below.
  for (int c = 0; c < 256; ++c) {
    const std::string s(1, static_cast<char>(c));
    const std::string e = EscapeURL(s);
    if (e == s) {
      kept += s;
    } else if (c != ' ') {
      EXPECT_EQ(e.size(), 3u) << c;
    }
  }
  EXPECT_EQ(kept, "()*-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
}

TEST(EncodingUrl, UnEscapeTable) {
  // A percent sign without two hex digits after it stays as it is. In "%%41" the first one is
  // followed by "%4" and is kept, then "%41" becomes "A".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a+b", "a b"},
      {"%2b", "+"},
      {"%2B", "+"},
      {"%c3%A9", "\xC3\xA9"},
      {"%00", std::string("\0", 1)},
      {"100%", "100%"},
      {"%2", "%2"},
      {"%zz", "%zz"},
      {"%%41", "%A"},
      {"x%4", "x%4"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnEscapeURL(in), out) << in;
}

TEST(EncodingUrl, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(UnEscapeURL(EscapeURL(all)), all);
}

TEST(EncodingHex, LowerAndUpper) {
  // 0x00 and 0x0A show that each byte gives two digits, with the leading zero kept.
  const std::vector<std::uint8_t> b{0x00, 0x0A, 0xBC, 0xFF};
  EXPECT_EQ(engine::encoding::ToHexLower(b), "000abcff");
  EXPECT_EQ(engine::encoding::ToHexUpper(b), "000ABCFF");
  EXPECT_EQ(engine::encoding::ToHexUpper({}), "");
}

}  // namespace
