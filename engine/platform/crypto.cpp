#include "engine/platform/crypto.h"

#include <climits>
#include <memory>

#include <openssl/evp.h>

#include "engine/platform/encoding.h"

namespace engine::crypto {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, N> out{};
  unsigned int len = 0;
  // EVP_Digest accepts a null pointer only with a zero length; spans of nothing may be null.
  static const std::uint8_t kEmpty = 0;
  const void* p = data.empty() ? &kEmpty : data.data();
  if (EVP_Digest(p, data.size(), out.data(), &len, md, nullptr) != 1 || len != N) {
    out.fill(0);
  }
  return out;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

CipherResult Fail(std::string text) {
  CipherResult r;
  r.error = std::move(text);
  return r;
}

CipherResult Run(bool encrypt, std::span<const std::uint8_t, 32> key,
                 std::span<const std::uint8_t, 16> iv, std::span<const std::uint8_t> input,
                 Padding padding) {
  const char* what = encrypt ? "AES-256-CBC encrypt: " : "AES-256-CBC decrypt: ";
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 32) {
    return Fail(std::string(what) + "input too large");
  }
  if (padding == Padding::None && input.size() % 16 != 0) {
    return Fail(std::string(what) + "input length is not a multiple of the 16-byte block");
  }
  if (!encrypt) {
    if (input.empty()) return Fail(std::string(what) + "cipher text is empty");
    if (input.size() % 16 != 0) {
      return Fail(std::string(what) + "cipher text length is not a multiple of the 16-byte block");
    }
  }
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Fail(std::string(what) + "cannot allocate cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                        encrypt ? 1 : 0) != 1) {
    return Fail(std::string(what) + "cipher initialisation failed");
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);

  std::vector<std::uint8_t> out(input.size() + 16);
  int n1 = 0;
  if (!input.empty() && EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(),
                                         static_cast<int>(input.size())) != 1) {
    return Fail(std::string(what) + "cipher update failed");
  }
  int n2 = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    if (!encrypt && padding == Padding::Pkcs7) {
      return Fail(std::string(what) + "padding check failed (wrong key or damaged data)");
    }
    return Fail(std::string(what) + "final block failed");
  }
  out.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
  CipherResult r;
  r.ok = true;
  r.bytes = std::move(out);
  return r;
}

}  // namespace

std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> data) {
  return Digest<32>(EVP_sha256(), data);
}

std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> data) {
  return Digest<16>(EVP_md5(), data);
}

std::string ToHexLower(std::span<const std::uint8_t> bytes) { return encoding::ToHexLower(bytes); }

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view passphrase,
                                         std::span<const std::uint8_t> salt, int iterations,
                                         std::size_t length) {
  if (iterations < 1 || length == 0 || length > static_cast<std::size_t>(INT_MAX) ||
      passphrase.size() > static_cast<std::size_t>(INT_MAX) ||
      salt.size() > static_cast<std::size_t>(INT_MAX)) {
    return {};
  }
  std::vector<std::uint8_t> out;
  try {
    out.resize(length);
  } catch (const std::exception&) {
    return {};
  }
  static const std::uint8_t kEmpty = 0;
  const char* pass = passphrase.empty() ? "" : passphrase.data();
  const unsigned char* s = salt.empty() ? &kEmpty : salt.data();
  if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(passphrase.size()), s,
                        static_cast<int>(salt.size()), iterations, EVP_sha1(),
                        static_cast<int>(length), out.data()) != 1) {
    return {};
  }
  return out;
}

CipherResult Aes256CbcEncrypt(std::span<const std::uint8_t, 32> key,
                              std::span<const std::uint8_t, 16> iv,
                              std::span<const std::uint8_t> plaintext, Padding padding) {
  try {
    return Run(true, key, iv, plaintext, padding);
  } catch (const std::exception&) {  // only allocation can throw here
    return Fail("AES-256-CBC encrypt: out of memory");
  }
}

CipherResult Aes256CbcDecrypt(std::span<const std::uint8_t, 32> key,
                              std::span<const std::uint8_t, 16> iv,
                              std::span<const std::uint8_t> ciphertext, Padding padding) {
  try {
    return Run(false, key, iv, ciphertext, padding);
  } catch (const std::exception&) {
    return Fail("AES-256-CBC decrypt: out of memory");
  }
}

}  // namespace engine::crypto
