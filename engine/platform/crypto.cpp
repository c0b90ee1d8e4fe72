/*
 * Wraps OpenSSL for SHA-256 and MD5 digests, PBKDF2 key derivation and AES-256-CBC, reporting
 * failures through return values. Both cipher directions go through Run, which checks lengths
 * before it touches OpenSSL and returns either the bytes or an error text. Key derivation first
 * looks in a small process-wide cache guarded by a mutex and does the costly computation on a
 * miss. Derived bytes are wiped when they are evicted from the cache or the cache is destroyed.
 */
#include "engine/platform/crypto.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "engine/platform/encoding.h"

namespace engine::crypto {
namespace {

// N must be the digest size of `md`. A length mismatch counts as a failure like an OpenSSL error,
// and both give an array of zeros.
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

// Lets unique_ptr free the context, so the early returns in Run need no clean-up of their own.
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
  // OpenSSL takes lengths as int. The margin of 32 leaves room for the extra block, so the output
  // size fits an int as well.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 32) {
    return Fail(std::string(what) + "input too large");
  }
  // Without padding nothing fills up a partial block, so this applies in both directions. Empty
  // input passes here, and encrypting it without padding gives an empty result.
  if (padding == Padding::None && input.size() % 16 != 0) {
    return Fail(std::string(what) + "input length is not a multiple of the 16-byte block");
  }
  if (!encrypt) {
    if (input.empty()) return Fail(std::string(what) + "cipher text is empty");
    // Reached with a partial block just for Pkcs7, as the check above has already turned it away
    // for Padding::None.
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
  // OpenSSL pads by default, so None has to be switched off explicitly.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);

  // One block more than the input, because Pkcs7 adds 1 to 16 bytes: 20 bytes encrypt to 32, and
  // 16 bytes also to 32.
  std::vector<std::uint8_t> out(input.size() + 16);
  int n1 = 0;
  // Empty input skips the update and leaves n1 at 0; with Pkcs7 the final step still writes one
  // full block of padding.
  if (!input.empty() && EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(),
                                         static_cast<int>(input.size())) != 1) {
    return Fail(std::string(what) + "cipher update failed");
  }
  int n2 = 0;
  // The final step continues where the update stopped. When decrypting with padding, the update
  // holds back the last block until its padding can be checked here.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    if (!encrypt && padding == Padding::Pkcs7) {
      return Fail(std::string(what) + "padding check failed (wrong key or damaged data)");
    }
    return Fail(std::string(what) + "final block failed");
  }
  // Cuts the buffer to what was written. For a 20 byte text decrypted from 32 bytes, the update
  // gives 16 and the final step 4.
  out.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
  CipherResult r;
  r.ok = true;
  r.bytes = std::move(out);
  return r;
}

// OPENSSL_cleanse is used because a plain memset before the memory is freed may be optimised away.
// The vector keeps its size.
void Wipe(std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

// Counts the derivations started, not the requests answered from the cache. Relaxed order is
// enough, as no other data depends on the count.
std::atomic<std::uint64_t> g_computations{0};

// The casts to int rely on the range checks in Pbkdf2HmacSha1, so call it through there. An empty
// result means failure, which is unambiguous because a length of 0 is refused beforehand.
std::vector<std::uint8_t> Derive(std::string_view passphrase, std::span<const std::uint8_t> salt, int iterations,
                                 std::size_t length) {
  g_computations.fetch_add(1, std::memory_order_relaxed);
  std::vector<std::uint8_t> out(length);
  static const std::uint8_t kEmpty = 0;
  const char* pass = passphrase.empty() ? "" : passphrase.data();
  const unsigned char* s = salt.empty() ? &kEmpty : salt.data();
  if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(passphrase.size()), s, static_cast<int>(salt.size()), iterations,
                        EVP_sha1(), static_cast<int>(length), out.data()) != 1) {
    Wipe(out);
    return {};
  }
  return out;
}

// A cache entry is found by a digest of every input (each length-prefixed, so no two input sets
// run together), so the cache never holds the pass phrase itself.
using EntryId = std::array<std::uint8_t, 32>;

struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Without an id the caller derives the key and leaves the cache alone, so a failure here costs
// time but not the result.
std::optional<EntryId> DerivationId(std::string_view passphrase, std::span<const std::uint8_t> salt, int iterations,
                                    std::size_t length) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  // The sizes go in first as a fixed block. Pass phrase "ab" with salt "c" and pass phrase "a"
  // with salt "bc" join to the same bytes, but their sizes, 2 and 1 against 1 and 2, keep the ids
  // apart.
  const std::uint64_t sizes[4] = {passphrase.size(), salt.size(), static_cast<std::uint64_t>(iterations), length};
  const bool ok = EVP_DigestUpdate(ctx.get(), sizes, sizeof sizes) == 1 &&
                  EVP_DigestUpdate(ctx.get(), passphrase.data(), passphrase.size()) == 1 &&
                  EVP_DigestUpdate(ctx.get(), salt.data(), salt.size()) == 1;
  EntryId id{};
  unsigned int len = 0;
  if (!ok || EVP_DigestFinal_ex(ctx.get(), id.data(), &len) != 1 || len != id.size()) return std::nullopt;
  return id;
}

// The most recently used derivations, newest first.
class DerivationCache {
 public:
  DerivationCache() = default;
  DerivationCache(const DerivationCache&) = delete;
  DerivationCache& operator=(const DerivationCache&) = delete;
  ~DerivationCache() {
    for (Entry& e : entries_) Wipe(e.bytes);
  }

  // The bytes are copied out under the lock, since another thread may move or evict the entry as
  // soon as it is released.
  bool Find(const EntryId& id, std::vector<std::uint8_t>& out) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    // Moves the hit to the front and shifts the newer ones back by one: finding C in A, B, C
    // leaves C, A, B. Add relies on this to evict the least recently used entry from the back.
    std::rotate(entries_.begin(), it, it + 1);
    out = entries_.front().bytes;
    return true;
  }

  void Add(const EntryId& id, const std::vector<std::uint8_t>& bytes) {
    const std::lock_guard lock(mutex_);
    // Another thread may have derived the same key meanwhile.
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; })) return;
    if (entries_.size() == kDerivationCacheSize) {
      // Wiped before removal, because freeing the vector does not clear its memory.
      Wipe(entries_.back().bytes);
      entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{id, bytes});
  }

 private:
  struct Entry {
    EntryId id;
    std::vector<std::uint8_t> bytes;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Built on first use; the language makes that construction happen once even when several threads
// arrive together.
DerivationCache& Cache() {
  static DerivationCache cache;
  return cache;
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
  // The upper limits exist because the OpenSSL call takes these sizes as int. An invalid argument
  // gives an empty vector, the same as a failed derivation.
  if (iterations < 1 || length == 0 || length > static_cast<std::size_t>(INT_MAX) ||
      passphrase.size() > static_cast<std::size_t>(INT_MAX) ||
      salt.size() > static_cast<std::size_t>(INT_MAX)) {
    return {};
  }
  try {
    const std::optional<EntryId> id = DerivationId(passphrase, salt, iterations, length);
    std::vector<std::uint8_t> out;
    if (id && Cache().Find(*id, out)) return out;
    // Runs without the cache lock, so a slow derivation does not hold up other threads. Two
    // threads asking for the same new key may both compute it, and both are counted.
    out = Derive(passphrase, salt, iterations, length);
    // A failed derivation is not stored, so the next call tries again.
    if (id && !out.empty()) Cache().Add(*id, out);
    return out;
  } catch (const std::exception&) {  // only allocation can throw here
    return {};
  }
}

std::uint64_t Pbkdf2Computations() { return g_computations.load(std::memory_order_relaxed); }

CipherResult Aes256CbcEncrypt(std::span<const std::uint8_t, 32> key,
                              std::span<const std::uint8_t, 16> iv,
                              std::span<const std::uint8_t> plaintext, Padding padding) {
  // Turns an exception into an ordinary failed result, so callers need to look only at the result
  // and not catch anything for a failed allocation in Run.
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
