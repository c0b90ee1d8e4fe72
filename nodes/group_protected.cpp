/*
 * Turns a group's plain form into a save form that is either hashed or enciphered, and back. On
 * saving, WrapPlainForm builds the plain form and hands it to the class's lambda, which adds the
 * hash or the cipher text. On loading, OpenSaveForm gets a JSON object from the input, the lambda
 * checks or deciphers it, and only then does the content reach the plain setter,
 * SerializedObjectRaw. Both directions build the pass phrase afresh from KeyEncrypt, so a file
 * loads only while the pass phrase equals the one it was saved under.
 */
#include "nodes/group_protected.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <vector>

#include "core/ext.h"
#include "engine/platform/crypto.h"
#include "engine/platform/encoding.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"

namespace rEri::ToolCrypto {

namespace {

// AES-256 takes a 32-byte key, and CBC takes an IV of one 16-byte block.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;

// Key and IV of one call; wiped when the call ends.
class DerivedKey {
 public:
  // One derivation yields 48 bytes: 0 to 31 are the key, 32 to 47 the IV. Salt and iteration count
  // are constants, so a pass phrase gives the same pair each time; the cipher text carries no IV,
  // and TryDecrypt relies on deriving it again.
  explicit DerivedKey(std::string_view passphrase)
      : bytes_(engine::crypto::Pbkdf2HmacSha1(passphrase, std::span<const std::uint8_t>(StringCipher::kSalt),
                                              StringCipher::kIterations, kKeySize + kIvSize)) {}
  ~DerivedKey() {
    // Volatile keeps the compiler from dropping these writes as dead stores just before the vector
    // is freed.
    volatile std::uint8_t* p = bytes_.data();
    for (std::size_t i = 0; i < bytes_.size(); ++i) p[i] = 0;
  }
  DerivedKey(const DerivedKey&) = delete;
  DerivedKey& operator=(const DerivedKey&) = delete;

  // Must be checked before key() or iv(): both build fixed-size spans over the buffer and would
  // reach past a shorter one.
  bool ok() const { return bytes_.size() == kKeySize + kIvSize; }
  std::span<const std::uint8_t, kKeySize> key() const { return std::span<const std::uint8_t, kKeySize>(bytes_.data(), kKeySize); }
  std::span<const std::uint8_t, kIvSize> iv() const {
    return std::span<const std::uint8_t, kIvSize>(bytes_.data() + kKeySize, kIvSize);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A view without a copy, so the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Returns Base64 text, or "" after logging a failure; ValueGroupCipher takes "" as the sign to
// save nothing.
std::string StringCipher::Encrypt(std::string_view input, std::string_view encryption) {
  try {
    DerivedKey derived(encryption);
    if (!derived.ok()) {
      yDebug::LogExceptionFormat("StringCipher.Encrypt:Exception:{0}", "the key derivation failed");
      return {};
    }
    const engine::crypto::CipherResult result = engine::crypto::Aes256CbcEncrypt(derived.key(), derived.iv(), Bytes(input));
    if (!result.ok) {
      yDebug::LogExceptionFormat("StringCipher.Encrypt:Exception:{0}", result.error);
      return {};
    }
    return engine::encoding::Base64Encode(result.bytes);
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("StringCipher.Encrypt:Exception:{0}", e.what());
    return {};
  }
}

// Output holds text only on Ok. Failed is logged here, while NotBase64 is left to the caller, who
// words its own report.
StringCipher::Outcome StringCipher::TryDecrypt(std::string_view input, std::string_view encryption, std::string& output) {
  output.clear();
  try {
    // A cipher text that travelled through a URL query has its "+" turned into blanks.
    std::string text(input);
    std::replace(text.begin(), text.end(), ' ', '+');
    const std::optional<std::vector<std::uint8_t>> cipher = engine::encoding::Base64Decode(text);
    if (!cipher) return Outcome::NotBase64;

    // Derived only once the Base64 is known to be good, so malformed text does not cost the key
    // iterations.
    DerivedKey derived(encryption);
    if (!derived.ok()) {
      yDebug::LogExceptionFormat("StringCipher.Decrypt:Exception:{0}", "the key derivation failed");
      return Outcome::Failed;
    }
    engine::crypto::CipherResult result = engine::crypto::Aes256CbcDecrypt(derived.key(), derived.iv(), *cipher);
    if (!result.ok) {
      yDebug::LogExceptionFormat("StringCipher.Decrypt:Exception:{0}", result.error);
      return Outcome::Failed;
    }
    const std::string_view plain(reinterpret_cast<const char*>(result.bytes.data()), result.bytes.size());
    // Invalid sequences read as U+FFFD, as the .NET UTF-8 decoder reads them.
    output = engine::text::FromUtf16(engine::text::ToUtf16(plain));
    // Wiped only after the conversion above, because plain is a view into these bytes.
    std::fill(result.bytes.begin(), result.bytes.end(), std::uint8_t{0});
    return Outcome::Ok;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("StringCipher.Decrypt:Exception:{0}", e.what());
    output.clear();
    return Outcome::Failed;
  }
}

// Failure and an empty plain text both come back as ""; a caller that must tell them apart uses
// TryDecrypt.
std::string StringCipher::Decrypt(std::string_view input, std::string_view encryption) {
  std::string output;
  if (TryDecrypt(input, encryption, output) == Outcome::NotBase64)
    yDebug::LogExceptionFormat("StringCipher.Decrypt:Base64:{0}", "the text is no valid Base64");
  return output;
}

}  // namespace rEri::ToolCrypto

namespace rEri::yValueClass {

namespace {

Token Failed() { return Token(Token::value_t::discarded); }

// The save text as a JSON object: a token is used as it is, a text is parsed. Null, discarded
// and "" give nothing without a report; anything else that is no object is reported.
bool SaveDocument(const Token& value, Token& document, std::string& why) {
  // On a false return, an empty why tells OpenSaveForm to stay silent, so any text left from
  // before must go.
  why.clear();
  if (value.is_null() || value.is_discarded()) return false;
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty()) return false;
    std::optional<Token> parsed = engine::json::Parse(text, &why);
    if (!parsed) {
      why = "the text is no JSON: " + engine::ReportText(why, false);
      return false;
    }
    document = std::move(*parsed);
  } else {
    document = value;
  }
  // Valid JSON can still fail here: the text [1] parses, but to an array.
  if (!document.is_object()) {
    why = "the text is no JSON object";
    return false;
  }
  return true;
}

}  // namespace

// Builds the plain form and passes it to wrap, which therefore never sees a discarded token.
// Anything thrown on the way, in wrap too, becomes a report and a discarded result, which keeps
// the group's promise not to throw.
template <class Wrap>
Token ValueGroupProtected::WrapPlainForm(Wrap&& wrap) const {
  try {
    Token plain = SerializedObjectRaw();
    if (plain.is_discarded()) return plain;  // reported
    return wrap(std::move(plain));
  } catch (const std::exception& e) {
    Report(std::string(":SerializedObject:Get:") + e.what());
  } catch (...) {
    Report(":SerializedObject:Get:unknown failure");
  }
  return Failed();
}

// Calls open only with a JSON object, so the lambdas can use find without checking the type. What
// open throws is reported here.
template <class Open>
void ValueGroupProtected::OpenSaveForm(const Token& value, Open&& open) {
  try {
    Token document;
    std::string why;
    if (!SaveDocument(value, document, why)) {
      if (!why.empty()) Report(":SerializedObject:Set:" + why);
      return;
    }
    open(document);
  } catch (const std::exception& e) {
    Report(std::string(":SerializedObject:Set:") + e.what());
  } catch (...) {
    Report(":SerializedObject:Set:unknown failure");
  }
}

// ---------------------------------------------------------------------------------------------

Token ValueGroupSHA256::SerializedObject() const {
  return WrapPlainForm([&](Token plain) {
    // The hash covers the pass phrase directly followed by the rendered plain form. It must be
    // computed before plain is moved into the result below.
    const std::string hash = ExtHash::HashSHA256UTF8(KeyEncrypt() + engine::json::Render(plain));
    Token result = Token::object();
    result.emplace("WARNING!!", kWarning);
    result.emplace("Hash", hash);
    result.emplace("Content", std::move(plain));
    return result;
  });
}

void ValueGroupSHA256::SerializedObject(const Token& value) {
  OpenSaveForm(value, [&](const Token& document) {
    const auto hash = document.find("Hash");
    const auto content = document.find("Content");
    bool match = false;
    if (hash != document.end() && hash->is_string() && content != document.end()) {
      // The parsed content is rendered again instead of hashing the file's text, so spacing
      // between JSON tokens does not matter but a changed value does. This needs Render to give
      // the same text after a save and a load; a change in its output makes existing files fail.
      const std::string expected = ExtHash::HashSHA256UTF8(KeyEncrypt() + engine::json::Render(*content));
      match = hash->get_ref<const std::string&>() == expected;
    }
    // Also reached with match still false when Hash is missing or no string, or Content is
    // missing, so content is dereferenced below only when it was found.
    if (!match) {
      Report(":HackDetected!!!");
      return;
    }
    SerializedObjectRaw(*content);
  });
}

// ---------------------------------------------------------------------------------------------

Token ValueGroupCipher::SerializedObject() const {
  return WrapPlainForm([&](Token plain) {
    std::string cipher = ToolCrypto::StringCipher::Encrypt(engine::json::Render(plain), KeyEncrypt());
    if (cipher.empty()) {
      // An empty content would replace a good file with one that never loads.
      Report(":SerializedObject:Get:enciphering failed; nothing to save");
      return Failed();
    }
    Token result = Token::object();
    result.emplace("Content", std::move(cipher));
    return result;
  });
}

void ValueGroupCipher::SerializedObject(const Token& value) {
  OpenSaveForm(value, [&](const Token& document) {
    const auto content = document.find("Content");
    std::string plain;
    // Starting from Failed makes a missing or non-string Content end in the same report as a
    // failed decryption.
    ToolCrypto::StringCipher::Outcome outcome = ToolCrypto::StringCipher::Outcome::Failed;
    if (content != document.end() && content->is_string())
      outcome = ToolCrypto::StringCipher::TryDecrypt(content->get_ref<const std::string&>(), KeyEncrypt(), plain);
    if (outcome == ToolCrypto::StringCipher::Outcome::NotBase64) {
      Report(":SerializedObject:Set:the content is no valid Base64");
      return;
    }
    // An empty text is caught here because the plain setter would ignore "" without a report.
    if (outcome != ToolCrypto::StringCipher::Outcome::Ok || plain.empty()) {
      Report(":HackDetected!!!");
      return;
    }
    // The deciphered text goes on as a string token, which the plain setter parses itself; the
    // hashed form passes an already parsed token.
    SerializedObjectRaw(Token(std::move(plain)));
  });
}

}  // namespace rEri::yValueClass
