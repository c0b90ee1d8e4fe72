// Feeds arbitrary text to the hash-form reader. The first byte picks how: 0 the bytes are the
// save file; 1 the bytes are the content, wrapped with its correct hash so the reader reaches the
// plain reader. Afterwards the group's own hash form must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ext.h"
#include "fuzz/group_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  auto& f = group_fuzz::Fixture<group_fuzz::NO::NodeGroupSHA256>::Get();
  f.Reset();
  const std::string text(group_fuzz::Text(data + 1, size - 1));
  if (data[0] % 2 == 0) {
    f.group->SerializedObject(rEri::Token(text));
  } else if (const std::optional<rEri::Token> content = engine::json::Parse(text)) {
    rEri::Token file = rEri::Token::object();
    file["Hash"] = rEri::ExtHash::HashSHA256UTF8(f.group->nodeValue.KeyEncrypt() + engine::json::Render(*content));
    file["Content"] = *content;
    f.group->SerializedObject(rEri::Token(engine::json::Render(file)));
  }
  const std::string plain = f.Plain();
  f.Settle(plain);
  if (!group_fuzz::NewState(plain)) return 0;
  group_fuzz::CheckFixedPoint(plain);
  group_fuzz::CheckOwnSaveFormLoads(f);
  return 0;
}
