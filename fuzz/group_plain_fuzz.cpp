// Feeds arbitrary text to the plain group reader. Whatever it applies, the group's plain form must
// still build, be a fixed point of parse-then-render, and read back into the group unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/group_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& f = group_fuzz::Fixture<group_fuzz::NO::NodeGroupBasic>::Get();
  f.Reset();
  f.group->SerializedObjectRaw(rEri::Token(std::string(group_fuzz::Text(data, size))));
  const std::string plain = f.Plain();
  group_fuzz::Check(!plain.empty());
  f.Settle(plain);
  if (!group_fuzz::NewState(plain)) return 0;
  group_fuzz::CheckFixedPoint(plain);
  group_fuzz::CheckOwnSaveFormLoads(f);
  return 0;
}
