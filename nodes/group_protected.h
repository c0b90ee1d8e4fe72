#pragma once
// Protected save forms of a group, and the text cipher they use. Only the save form changes:
// plain form, name form, peer messages, enclosing groups and access stay those of ValueGroup.
//
// Pass phrase: ValueGroup::KeyEncrypt(), built afresh at every save and load.
//
// Hash form (ValueGroupSHA256):
//   {"WARNING!!": "Your data will be deleted if you edit this file!!!!",
//    "Hash": lower-case hex SHA-256 of the UTF-8 bytes of pass phrase + rendered plain form,
//    "Content": the plain form}
// The content is parsed and rendered again before the check, so layout and blanks do not
// matter, while any change of a name, a value or the member order does.
//
// Cipher form (ValueGroupCipher): {"Content": StringCipher::Encrypt(rendered plain form)}.
//
// A failed check or deciphering reports "<name>:HackDetected!!!"; nothing is applied, so the
// members keep their values and the file stays as it is. A cipher form whose enciphering failed
// is reported and comes back discarded, so the previous file is not replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nodes/group.h"

namespace rEri::ToolCrypto {

// AES-256-CBC with PKCS#7 over the UTF-8 bytes of the text, in standard Base64 with nothing
// else stored. Key and IV are the first 32 and the next 16 bytes of one PBKDF2-HMAC-SHA1
// derivation (1000 iterations, a fixed 13-byte salt) of the pass phrase, derived anew for every
// call: the same text and pass phrase always give the same cipher text. Readable by the .NET
// runtime's Rfc2898DeriveBytes with Aes in CBC/PKCS7 and the same salt. No state is kept
// between calls; nothing here logs the pass phrase or the key.
class StringCipher final {
 public:
  StringCipher() = delete;

  static constexpr int kIterations = 1000;
  // Never change: every save file written so far depends on it.
  static constexpr std::uint8_t kSalt[13] = {0xa2, 0xac, 0x0d, 0x1a, 0x8d, 0x2e, 0x9c,
                                              0x8a, 0xb9, 0xb8, 0x51, 0x2c, 0x93};

  // "" on failure, reported as "StringCipher.Encrypt:Exception:{0}".
  static std::string Encrypt(std::string_view input, std::string_view encryption);
  // Blanks read as "+". "" on failure: a text that is no Base64 is reported as
  // "StringCipher.Decrypt:Base64:{0}", a failed deciphering (wrong pass phrase, damaged text)
  // as "StringCipher.Decrypt:Exception:{0}". Invalid UTF-8 in the result reads as U+FFFD.
  static std::string Decrypt(std::string_view input, std::string_view encryption);

  enum class Outcome { Ok, NotBase64, Failed };
  // Decrypt with the kind of failure told apart (only Failed is reported here).
  static Outcome TryDecrypt(std::string_view input, std::string_view encryption, std::string& output);
};

}  // namespace rEri::ToolCrypto

namespace rEri::yValueClass {

// What both protected forms share: the plain form wrapped on the way out, and the save text
// read as a JSON object, with the common failures reported, on the way in.
class ValueGroupProtected : public ValueGroup {
 protected:
  ValueGroupProtected() = default;
  ValueGroupProtected(const ValueGroupProtected&) = default;

  // wrap(plain form) builds the save form; a plain form that cannot be built (reported) or a
  // failure gives a discarded token.
  template <class Wrap>
  Token WrapPlainForm(Wrap&& wrap) const;
  // open(document) checks and applies the save text; null, discarded and "" do nothing, a text
  // that is no JSON object is reported.
  template <class Open>
  void OpenSaveForm(const Token& value, Open&& open);
};

class ValueGroupSHA256 : public ValueGroupProtected {
 public:
  static constexpr const char* kWarning = "Your data will be deleted if you edit this file!!!!";

  ValueGroupSHA256() = default;
  ValueGroupSHA256(const ValueGroupSHA256&) = default;

  // The hash form; discarded when the plain form cannot be built.
  Token SerializedObject() const override;
  // Verifies, then applies the content through the plain form reader (peer branch included).
  void SerializedObject(const Token& value) override;
};

class ValueGroupCipher : public ValueGroupProtected {
 public:
  ValueGroupCipher() = default;
  ValueGroupCipher(const ValueGroupCipher&) = default;

  // The cipher form; discarded when the plain form cannot be built or enciphering failed.
  Token SerializedObject() const override;
  // Deciphers, then applies the content through the plain form reader (peer branch included).
  void SerializedObject(const Token& value) override;
};

}  // namespace rEri::yValueClass

namespace rEri::yNode::NodeObject {

class NodeGroupSHA256 final : public GroupHolder<NodeGroup, yValueClass::ValueGroupSHA256> {
 public:
  const char* TypeName() const override { return "NodeGroupSHA256"; }
};

class NodeGroupCipher final : public GroupHolder<NodeGroup, yValueClass::ValueGroupCipher> {
 public:
  const char* TypeName() const override { return "NodeGroupCipher"; }
};

class MonoGroupSHA256 final : public GroupHolder<MonoGroup, yValueClass::ValueGroupSHA256> {
 public:
  MonoGroupSHA256() = default;
  MonoGroupSHA256(const MonoGroupSHA256&) = default;
  const char* TypeName() const override { return "MonoGroupSHA256"; }
};

class MonoGroupCipher final : public GroupHolder<MonoGroup, yValueClass::ValueGroupCipher> {
 public:
  MonoGroupCipher() = default;
  MonoGroupCipher(const MonoGroupCipher&) = default;
  const char* TypeName() const override { return "MonoGroupCipher"; }
};

}  // namespace rEri::yNode::NodeObject
