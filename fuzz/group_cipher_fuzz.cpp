// Feeds arbitrary text to the cipher-form reader. The first byte picks how: 0 the bytes are the
// save file; 1 the bytes are enciphered with the group's pass phrase and become the content, so
// the reader reaches the plain reader; 2 the bytes are the content as it stands (Base64 reading
// and failed deciphering). Afterwards the group's own cipher form must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/group_fuzz.h"
#include "engine/platform/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using rEri::ToolCrypto::StringCipher;
  auto& f = group_fuzz::Fixture<group_fuzz::NO::NodeGroupCipher>::Get();
  f.Reset();
  const std::string text(group_fuzz::Text(data + 1, size - 1));
  switch (data[0] % 3) {
    case 0:
      f.group->SerializedObject(rEri::Token(text));
      break;
    case 1: {
      const std::string cipher = StringCipher::Encrypt(text, f.group->nodeValue.KeyEncrypt());
      group_fuzz::Check(StringCipher::Decrypt(cipher, f.group->nodeValue.KeyEncrypt()) ==
                        engine::text::FromUtf16(engine::text::ToUtf16(text)));
      rEri::Token file = rEri::Token::object();
      file["Content"] = cipher;
      f.group->SerializedObject(file);
      break;
    }
    default: {
      rEri::Token file = rEri::Token::object();
      file["Content"] = engine::text::FromUtf16(engine::text::ToUtf16(text));  // a JSON text is UTF-8
      f.group->SerializedObject(file);
      break;
    }
  }
  const std::string plain = f.Plain();
  f.Settle(plain);
  if (!group_fuzz::NewState(plain)) return 0;
  group_fuzz::CheckFixedPoint(plain);
  group_fuzz::CheckOwnSaveFormLoads(f);
  return 0;
}
