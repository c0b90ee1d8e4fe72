// Feeds arbitrary bytes to the object deserializer and to the pack codec. Whatever decodes must
// encode again, and that encoding must be a fixed point of decode-then-encode; a graph without
// records must come back byte for byte (the decoder accepts only canonical input).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "nodes/serialization.h"
#include "engine/log.h"

namespace {

using rEri::Serialization::RecordPtr;
using rEri::Serialization::Value;
using rEri::Serialization::Generic::SerializerByteArray;
using rEri::Serialization::Light::PackSerializer;

bool HoldsRecord(const Value& v) {
  if (v.get_if<RecordPtr>()) return true;
  if (const Value::Array* a = v.get_if<Value::Array>()) return std::any_of(a->begin(), a->end(), HoldsRecord);
  return false;
}

// The nesting that encoding v will meet: records count with the fields they write now.
int Depth(const Value& v) {
  int deepest = 0;
  if (const Value::Array* a = v.get_if<Value::Array>()) {
    for (const Value& e : *a) deepest = std::max(deepest, 1 + Depth(e));
  } else if (const RecordPtr* r = v.get_if<RecordPtr>(); r && *r) {
    rEri::Serialization::SerializationInfo info;
    (*r)->GetObjectData(info);
    for (const auto& field : info.Members()) deepest = std::max(deepest, 1 + Depth(field.second));
  }
  return deepest;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void ObjectRoundTrip(std::span<const std::uint8_t> in) {
  const std::optional<Value> v = SerializerByteArray::Deserialize(in);
  if (!v) return;
  // A record writes its own fields, which may nest deeper than the input did (a field the input
  // lacked comes back with its default): such a graph is refused on the way out.
  if (Depth(*v) > rEri::Serialization::kMaxDepth) return;
  const std::vector<std::uint8_t> once = SerializerByteArray::Serialize(*v);
  Check(!once.empty());
  const std::optional<Value> again = SerializerByteArray::Deserialize(once);
  Check(again.has_value());
  Check(SerializerByteArray::Serialize(*again) == once);
  if (!HoldsRecord(*v)) Check(std::equal(once.begin(), once.end(), in.begin(), in.end()));
}

void PackRoundTrip(std::span<const std::uint8_t> in) {
  const auto pack = PackSerializer::Deserialize(in);
  if (!pack) return;
  const std::vector<std::uint8_t> once = PackSerializer::Serialize(*pack);
  Check(once.size() >= 4);
  const auto again = PackSerializer::Deserialize(once);
  Check(again != nullptr);
  Check(PackSerializer::Serialize(*again) == once);
  // Byte for byte, except bools (any non-zero reads true) and the payload-less function and
  // unknown types (their trailing bytes are dropped).
  const bool exact = (in[0] >= 1 && in[0] <= 6 && in[0] != 3) || (in[0] == 0 && in.size() == 4);
  if (exact) Check(std::equal(once.begin(), once.end(), in.begin(), in.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetConsoleOutput(false);  // refusals are reported; keep them off stderr
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  ObjectRoundTrip(in);
  PackRoundTrip(in);
  return 0;
}
