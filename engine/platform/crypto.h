#pragma once
// Digests, PBKDF2 and AES-256-CBC over OpenSSL's EVP interface.
// No operation throws; failures come back as empty or flagged results.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

// On an internal OpenSSL failure (allocation) the digest is all zero bytes.
std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> data);
std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> data);

// Two lower-case hex digits per byte, no separator.
std::string ToHexLower(std::span<const std::uint8_t> bytes);

// PBKDF2 (RFC 2898) with HMAC-SHA1 over the UTF-8 bytes of the pass phrase.
// Returns `length` bytes, or an empty vector when iterations < 1 or OpenSSL fails.
// Results are remembered per (pass phrase, salt, iterations, length), so deriving the same key
// again costs a lookup; the cache holds kDerivationCacheSize results, forgets (and wipes) the least
// recently used first, is safe to use from any thread, and keys its entries by a digest of the
// inputs, never by the pass phrase itself.
inline constexpr std::size_t kDerivationCacheSize = 16;
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase,
                                         std::span<const std::uint8_t> salt, int iterations,
                                         std::size_t length);
// How many derivations were computed rather than served from the cache (tests, benchmarks).
std::uint64_t Pbkdf2Computations();

struct CipherResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when ok; never holds key material
};

// None exists for raw block tests; the input length must then be a multiple of 16.
enum class Padding { Pkcs7, None };

CipherResult Aes256CbcEncrypt(std::span<const std::uint8_t, 32> key,
                              std::span<const std::uint8_t, 16> iv,
                              std::span<const std::uint8_t> plaintext,
                              Padding padding = Padding::Pkcs7);

// A failed padding check (wrong key, damaged data) is a failure, never a garbage success.
// A wrong key still passes the check by chance about once in 256 keys, as with any
// CBC/PKCS#7 scheme without authentication.
CipherResult Aes256CbcDecrypt(std::span<const std::uint8_t, 32> key,
                              std::span<const std::uint8_t, 16> iv,
                              std::span<const std::uint8_t> ciphertext,
                              Padding padding = Padding::Pkcs7);

}  // namespace engine::crypto
