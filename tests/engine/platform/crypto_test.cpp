/*
 * Checks digests, key derivation and AES-CBC against published vectors, against rows another
 * library computed, and against properties such as round trips and refusals. FromHex turns vectors
 * into bytes and Hex turns results back into text, so a mismatch prints as readable digits. The
 * golden tests join the pieces: passphrase and salt give 48 bytes, the first 32 serve as the key
 * and the other 16 as the IV. The derivation cache and its counter outlive a single test, so the
 * cache test compares counter differences.
 */
#include "engine/platform/crypto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/encoding.h"

namespace {

using engine::crypto::CipherResult;
using engine::crypto::Padding;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Reads digits in pairs, so "0aff" gives 0x0A and 0xFF, and a last digit without a partner is
// dropped. A pair such as "zz" makes std::stoi throw, which fails the running test.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::string Hex(std::span<const std::uint8_t> b) { return engine::crypto::ToHexLower(b); }

TEST(CryptoHex, LowerCaseTwoDigitsPerByte) {
  EXPECT_EQ(Hex({}), "");
  const std::vector<std::uint8_t> b{0x0A, 0xFF, 0x00, 0x7B};
  EXPECT_EQ(Hex(b), "0aff007b");
}

TEST(CryptoDigest, PublishedVectors) {
  EXPECT_EQ(Hex(engine::crypto::Sha256(Bytes(""))),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(engine::crypto::Sha256(Bytes("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes plus the 0x80 marker and the 8-byte length make 65, one more than a 64-byte block, so
  // this message forces the padding into a second block.
  EXPECT_EQ(Hex(engine::crypto::Sha256(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Hex(engine::crypto::Md5(Bytes(""))), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex(engine::crypto::Md5(Bytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(engine::crypto::Md5(Bytes("message digest"))), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(CryptoPbkdf2, Rfc6070Vectors) {
  struct Case {
    std::string pass;
    std::string salt;
    int iterations;
    std::size_t length;
    const char* expected;
  };
  // The 25-byte row needs a second 20-byte SHA-1 block, of which five bytes are used. The last row
  // has NUL bytes inside, so its strings are built with explicit lengths (9 and 5); from a bare
  // literal they would end at "pass" and "sa".
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    const auto salt = Bytes(c.salt);
    EXPECT_EQ(Hex(engine::crypto::Pbkdf2HmacSha1(c.pass, salt, c.iterations, c.length)), c.expected)
        << c.pass << " / " << c.iterations;
  }
}

TEST(CryptoPbkdf2, LongerOutputExtendsShorterOne) {
  // Key and IV are taken as bytes 0..31 and 32..47 of one 48-byte derivation.
  const auto salt = Bytes("0123456789abc");
  // PBKDF2 makes its output in independent 20-byte blocks, so the length asked for decides just
  // where the output is cut: 48 bytes end in the third block, 32 in the second.
  const auto d48 = engine::crypto::Pbkdf2HmacSha1("phrase", salt, 1000, 48);
  const auto d32 = engine::crypto::Pbkdf2HmacSha1("phrase", salt, 1000, 32);
  ASSERT_EQ(d48.size(), 48u);
  EXPECT_TRUE(std::equal(d32.begin(), d32.end(), d48.begin()));
}

// Enciphered saves derive the same key on every call; a repeat must not pay the iterations again.
TEST(CryptoPbkdf2, RepeatsAreServedFromABoundedCache) {
  using engine::crypto::Pbkdf2Computations;
  using engine::crypto::Pbkdf2HmacSha1;
  const auto salt = Bytes("0123456789abc");
  const auto otherSalt = Bytes("0123456789abd");

  // The counter is a running total, so it is read first and compared as a difference. The +1 below
  // holds as long as "cache phrase" is not in the cache yet.
  std::uint64_t computed = Pbkdf2Computations();
  const auto first = Pbkdf2HmacSha1("cache phrase", salt, 1000, 48);
  ASSERT_EQ(first.size(), 48u);
  EXPECT_EQ(Pbkdf2HmacSha1("cache phrase", salt, 1000, 48), first);
  EXPECT_EQ(Pbkdf2Computations(), computed + 1);

  // Every input is part of the entry: another salt, count, length or phrase is computed anew.
  computed = Pbkdf2Computations();
  EXPECT_NE(Pbkdf2HmacSha1("cache phrase", otherSalt, 1000, 48), first);
  EXPECT_NE(Pbkdf2HmacSha1("cache phrase", salt, 999, 48), first);
  EXPECT_EQ(Pbkdf2HmacSha1("cache phrase", salt, 1000, 32), std::vector<std::uint8_t>(first.begin(), first.begin() + 32));
  EXPECT_NE(Pbkdf2HmacSha1("cache phrasf", salt, 1000, 48), first);
  // HMAC pads its key with zeros, so this phrase derives the same bytes, but it is another entry.
  EXPECT_EQ(Pbkdf2HmacSha1(std::string("cache phrase\0", 13), salt, 1000, 48), first);
  // One computation for each of the five calls above: other salt, other count, other length, other
  // phrase, and the phrase with a trailing NUL.
  EXPECT_EQ(Pbkdf2Computations(), computed + 5);

  // Bounded: once as many other keys were derived as the cache holds, the first is computed
  // again, with the same bytes.
  for (std::size_t i = 0; i < engine::crypto::kDerivationCacheSize; ++i)
    Pbkdf2HmacSha1("filler " + std::to_string(i), salt, 1, 20);
  computed = Pbkdf2Computations();
  EXPECT_EQ(Pbkdf2HmacSha1("cache phrase", salt, 1000, 48), first);
  EXPECT_EQ(Pbkdf2Computations(), computed + 1);
}

TEST(CryptoPbkdf2, TheCacheServesManyThreads) {
  const auto salt = Bytes("0123456789abc");
  std::vector<std::vector<std::uint8_t>> expected;
  for (int p = 0; p < 3; ++p) expected.push_back(engine::crypto::Pbkdf2HmacSha1("thread " + std::to_string(p), salt, 50, 48));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // t is captured by value because the loop changes it while threads run. The rest is captured
    // by reference, which holds because the threads are joined before those locals go away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const int p = (t + i) % 3;
        // Distinct phrases too, so entries are added and forgotten while others read.
        engine::crypto::Pbkdf2HmacSha1("churn " + std::to_string(t * 100 + i), salt, 1, 20);
        // The result must be right whether it came from the cache or was computed again. No
        // computation count is checked, as that depends on how the threads interleave.
        if (engine::crypto::Pbkdf2HmacSha1("thread " + std::to_string(p), salt, 50, 48) != expected[p]) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(CryptoPbkdf2, RefusesNonPositiveIterations) {
  const auto salt = Bytes("saltsalt");
  EXPECT_TRUE(engine::crypto::Pbkdf2HmacSha1("p", salt, 0, 20).empty());
  EXPECT_TRUE(engine::crypto::Pbkdf2HmacSha1("p", salt, -5, 20).empty());
  EXPECT_TRUE(engine::crypto::Pbkdf2HmacSha1("p", salt, 1, 0).empty());
}

// NIST SP 800-38A, F.2.5 / F.2.6 (CBC-AES256).
const char* kNistKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* kNistCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

TEST(CryptoAes, NistCbcVectorWithoutPadding) {
  const auto key = FromHex(kNistKey);
  const auto iv = FromHex(kNistIv);
  const auto plain = FromHex(kNistPlain);
  // Views into key and iv, which must outlive them. The count has to equal the fixed extent, or
  // the behaviour is undefined.
  const std::span<const std::uint8_t, 32> k(key.data(), 32);
  const std::span<const std::uint8_t, 16> v(iv.data(), 16);

  const CipherResult enc = engine::crypto::Aes256CbcEncrypt(k, v, plain, Padding::None);
  ASSERT_TRUE(enc.ok) << enc.error;
  EXPECT_EQ(Hex(enc.bytes), kNistCipher);

  // Decrypts the published text rather than enc.bytes, so matching errors in both directions
  // cannot cancel out.
  const CipherResult dec = engine::crypto::Aes256CbcDecrypt(k, v, FromHex(kNistCipher), Padding::None);
  ASSERT_TRUE(dec.ok) << dec.error;
  EXPECT_EQ(Hex(dec.bytes), kNistPlain);
}

TEST(CryptoAes, PaddedOutputStartsWithRawBlocksAndAddsAFullBlock) {
  const auto key = FromHex(kNistKey);
  const auto iv = FromHex(kNistIv);
  const std::span<const std::uint8_t, 32> k(key.data(), 32);
  const std::span<const std::uint8_t, 16> v(iv.data(), 16);
  const CipherResult enc = engine::crypto::Aes256CbcEncrypt(k, v, FromHex(kNistPlain));
  ASSERT_TRUE(enc.ok);
  // 64 bytes already fill four blocks, so padding adds a whole fifth: 64 + 16 = 80. The leading
  // blocks stay the same because a CBC block depends on the text before it and not on what
  // follows.
  ASSERT_EQ(enc.bytes.size(), 80u);
  EXPECT_EQ(Hex(std::span(enc.bytes).first(64)), kNistCipher);
}

TEST(CryptoAes, RoundTripWithPaddingAcrossLengths) {
  const auto key = FromHex(kNistKey);
  const auto iv = FromHex(kNistIv);
  const std::span<const std::uint8_t, 32> k(key.data(), 32);
  const std::span<const std::uint8_t, 16> v(iv.data(), 16);
  for (std::size_t len : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    std::vector<std::uint8_t> plain(len);
    for (std::size_t i = 0; i < len; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const CipherResult enc = engine::crypto::Aes256CbcEncrypt(k, v, plain);
    ASSERT_TRUE(enc.ok) << len;
    // Padding adds 1 to 16 bytes: 15 gives 16, 16 gives 32, 100 gives 112.
    EXPECT_EQ(enc.bytes.size(), (len / 16 + 1) * 16) << len;
    const CipherResult dec = engine::crypto::Aes256CbcDecrypt(k, v, enc.bytes);
    ASSERT_TRUE(dec.ok) << len << ": " << dec.error;
    EXPECT_EQ(dec.bytes, plain) << len;
  }
}

// CBC carries no check value of its own, so a wrong key shows here through malformed padding.
// Another bit flip could happen to leave valid padding and decrypt to garbage with ok set; the
// fixed key, text and flips make the outcome repeatable.
TEST(CryptoAes, WrongKeyOrDamagedTextFailsWithoutExposingTheKey) {
  auto key = FromHex(kNistKey);
  const auto iv = FromHex(kNistIv);
  const std::span<const std::uint8_t, 16> v(iv.data(), 16);
  const auto plain = Bytes("{\"Values\": {\"coins\": 120}}");
  const CipherResult enc =
      engine::crypto::Aes256CbcEncrypt(std::span<const std::uint8_t, 32>(key.data(), 32), v, plain);
  ASSERT_TRUE(enc.ok);

  auto wrong = key;
  wrong[0] ^= 0x01;
  const CipherResult bad =
      engine::crypto::Aes256CbcDecrypt(std::span<const std::uint8_t, 32>(wrong.data(), 32), v, enc.bytes);
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(bad.bytes.empty());
  EXPECT_NE(bad.error.find("padding"), std::string::npos) << bad.error;
  EXPECT_EQ(bad.error.find(Hex(wrong)), std::string::npos);

  auto damaged = enc.bytes;
  // The last byte lies in the last cipher block, and changing it scrambles that whole decrypted
  // block, padding included.
  damaged.back() ^= 0x5A;
  const CipherResult bad2 =
      engine::crypto::Aes256CbcDecrypt(std::span<const std::uint8_t, 32>(key.data(), 32), v, damaged);
  EXPECT_FALSE(bad2.ok);
  EXPECT_FALSE(bad2.error.empty());
}

TEST(CryptoAes, MalformedCipherTextLengths) {
  const auto key = FromHex(kNistKey);
  const auto iv = FromHex(kNistIv);
  const std::span<const std::uint8_t, 32> k(key.data(), 32);
  const std::span<const std::uint8_t, 16> v(iv.data(), 16);
  for (std::size_t len : {0u, 1u, 15u, 17u}) {
    const std::vector<std::uint8_t> c(len, 0x42);
    const CipherResult r = engine::crypto::Aes256CbcDecrypt(k, v, c);
    EXPECT_FALSE(r.ok) << len;
    EXPECT_FALSE(r.error.empty()) << len;
  }
  const std::vector<std::uint8_t> odd(15, 1);
  EXPECT_FALSE(engine::crypto::Aes256CbcEncrypt(k, v, odd, Padding::None).ok);
}

// Rows computed by the .NET class library (tools/dotnet_cipher).
struct GoldenRow {
  std::string passphrase;
  std::vector<std::uint8_t> salt;
  std::string plaintext;
  // Compared as text with Hex output, so the data file has to use lower-case digits here and in
  // ivHex.
  std::string keyHex;
  std::string ivHex;
  std::string cipherBase64;
};

// Undoes the escapes that let a field hold the tab and newline that separate fields and rows. An
// escaped character other than t, n or r stands for itself, and a lone backslash at the end is
// kept.
std::string UnescapeField(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[++i];
      out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// A missing file yields no rows instead of an error here; the row count check in the next test
// turns that into a failure. Binary mode can leave a carriage return in the Base64 field, so lines
// must end in a bare newline.
std::vector<GoldenRow> ReadGolden() {
  std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/tests/engine/platform/data/dotnet_cipher_golden.tsv",
                   std::ios::binary);
  std::vector<GoldenRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      // Empty fields are kept: two tabs in a row give an empty string between them, which is how
      // an empty plaintext survives.
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() != 6) {
      ADD_FAILURE() << "bad golden row: " << line;
      continue;
    }
    rows.push_back({UnescapeField(f[0]), FromHex(f[1]), UnescapeField(f[2]), f[3], f[4], f[5]});
  }
  return rows;
}

TEST(CryptoDotNetGolden, DerivationAndCipherMatchTheDotNetLibrary) {
  const auto rows = ReadGolden();
  ASSERT_GE(rows.size(), 5u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.plaintext);
    EXPECT_EQ(row.salt.size(), 13u);
    const auto derived = engine::crypto::Pbkdf2HmacSha1(row.passphrase, row.salt, 1000, 48);
    ASSERT_EQ(derived.size(), 48u);
    const std::span<const std::uint8_t, 32> key(derived.data(), 32);
    const std::span<const std::uint8_t, 16> iv(derived.data() + 32, 16);
    EXPECT_EQ(Hex(key), row.keyHex);
    EXPECT_EQ(Hex(iv), row.ivHex);

    const CipherResult enc = engine::crypto::Aes256CbcEncrypt(key, iv, Bytes(row.plaintext));
    ASSERT_TRUE(enc.ok) << enc.error;
    EXPECT_EQ(engine::encoding::Base64Encode(enc.bytes), row.cipherBase64);

    const auto theirs = engine::encoding::Base64Decode(row.cipherBase64);
    ASSERT_TRUE(theirs.has_value());
    const CipherResult dec = engine::crypto::Aes256CbcDecrypt(key, iv, *theirs);
    ASSERT_TRUE(dec.ok) << dec.error;
    EXPECT_EQ(std::string(dec.bytes.begin(), dec.bytes.end()), row.plaintext);
  }
}

// Guards the data file rather than the cipher: deleting the row for an awkward text would
// otherwise go unnoticed.
TEST(CryptoDotNetGolden, CoversTheAwkwardTexts) {
  const auto rows = ReadGolden();
  bool empty = false, exact16 = false, nonAscii = false, multiLine = false;
  for (const auto& row : rows) {
    empty |= row.plaintext.empty();
    exact16 |= row.plaintext.size() == 16;
    nonAscii |= row.plaintext.find("\xC3\xA9") != std::string::npos &&
                row.plaintext.find("\xE6\x97\xA5\xE6\x9C\xAC") != std::string::npos;
    multiLine |= row.plaintext.find('\n') != std::string::npos;
  }
  EXPECT_TRUE(empty && exact16 && nonAscii && multiLine);
}

}  // namespace
