/*
 * Gives the packs two encodings. The constructors and GetObjectData methods carry a pack through
 * the named fields of a SerializationInfo, while PackSerializer writes a compact form: type,
 * packID, subID and senderOrder in one byte each, then the raw payload up to the end of the data.
 * PackSerializer selects the payload conversion by type, and StSerializerLight does the conversion
 * between element vectors and bytes. The compact form stores no element count, so the payload's
 * length alone determines it. No state is kept between calls.
 */
#include "nodes/serialization_light.h"

#include <bit>
#include <cstring>

#include "nodes/serialization_readers.h"

namespace rEri::Serialization {

namespace Light {

// The names have to match those in GetObjectData exactly, since fields are found by name. A
// missing field leaves its member at the default.
BasePack::BasePack(const SerializationInfo& info) {
  GetValue::MyGetByte(info, packID, "packID");
  GetValue::MyGetByte(info, subID, "subID");
  GetValue::MyGetByte(info, senderOrder, "senderOrder");
}

void BasePack::GetObjectData(SerializationInfo& info) const {
  info.AddValue("packID", packID);
  info.AddValue("subID", subID);
  info.AddValue("senderOrder", senderOrder);
}

// Defines the field constructor and GetObjectData for one pack class. The base part goes first in
// both, so "data" is added as the last field, after packID, subID and senderOrder.
#define TOVRIN_LIGHT_PACK_FIELDS(Pack, Data)                                                                \
  Pack::Pack(const SerializationInfo& info) : BasePack(info) { GetValue::MyGetObject(info, data, "data"); } \
  void Pack::GetObjectData(SerializationInfo& info) const {                                                 \
    BasePack::GetObjectData(info);                                                                          \
    info.AddValue("data", data);                                                                            \
  }
TOVRIN_LIGHT_PACKS(TOVRIN_LIGHT_PACK_FIELDS)
#undef TOVRIN_LIGHT_PACK_FIELDS

namespace {

// Appends the lowest byte first, whatever the machine's byte order: 0x01020304 becomes 04 03 02
// 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The caller must guarantee that at + 3 is inside data. Each byte is widened to unsigned before
// shifting, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t GetU32(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Four bytes per value; false when the length is no multiple of 4.
template <class T>
bool DecodeWords(std::span<const std::uint8_t> data, std::vector<T>& out) {
  // A length such as 10 is refused before out is touched. Length 0 passes and gives an empty
  // vector.
  if (data.size() % 4 != 0) return false;
  out.clear();
  out.reserve(data.size() / 4);
  // The bits are reinterpreted, not converted, so T must be 4 bytes wide. Bytes 00 00 80 3F form
  // 0x3F800000, which is 1.0 as a float; FF FF FF FF is -1 as an int.
  for (std::size_t i = 0; i < data.size(); i += 4) out.push_back(std::bit_cast<T>(GetU32(data, i)));
  return true;
}

std::string LengthError(std::size_t size) {
  return "the length " + std::to_string(size) + " is no multiple of 4";
}

}  // namespace

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::uint8_t>& value) { return value; }

// Negative values keep their bit pattern: -1 is stored as 255, and ToSBytes turns it back.
std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::int8_t>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const std::int8_t v : value) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Uses a whole byte per flag instead of packing bits, so the byte count equals the element count.
std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<bool>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const bool v : value) out.push_back(v ? 1 : 0);
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::int32_t>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size() * 4);
  for (const std::int32_t v : value) PutU32(out, static_cast<std::uint32_t>(v));
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<float>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size() * 4);
  for (const float v : value) PutU32(out, std::bit_cast<std::uint32_t>(v));
  return out;
}

// Writes neither a length nor a terminator; the reader takes all the bytes it is given as the
// text.
std::vector<std::uint8_t> StSerializerLight::Serialize(std::string_view value) {
  return std::vector<std::uint8_t>(value.begin(), value.end());
}

std::vector<std::uint8_t> StSerializerLight::ToBytes(std::span<const std::uint8_t> data) {
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::int8_t> StSerializerLight::ToSBytes(std::span<const std::uint8_t> data) {
  std::vector<std::int8_t> out;
  out.reserve(data.size());
  for (const std::uint8_t b : data) out.push_back(static_cast<std::int8_t>(b));
  return out;
}

std::vector<bool> StSerializerLight::ToBools(std::span<const std::uint8_t> data) {
  std::vector<bool> out;
  out.reserve(data.size());
  // Any nonzero byte counts as true, so a 2 is accepted and would be written back as 1.
  for (const std::uint8_t b : data) out.push_back(b != 0);
  return out;
}

// An empty input yields an empty vector, not nullopt; nullopt means only a bad length.
std::optional<std::vector<std::int32_t>> StSerializerLight::ToInts(std::span<const std::uint8_t> data) {
  std::vector<std::int32_t> out;
  if (!DecodeWords(data, out)) {
    yDebug::LogExceptionFormat("StSerializerLight:ToInts:{0}", LengthError(data.size()));
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<float>> StSerializerLight::ToFloats(std::span<const std::uint8_t> data) {
  std::vector<float> out;
  if (!DecodeWords(data, out)) {
    yDebug::LogExceptionFormat("StSerializerLight:ToFloats:{0}", LengthError(data.size()));
    return std::nullopt;
  }
  return out;
}

std::string StSerializerLight::ToString(std::span<const std::uint8_t> data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// An empty result means failure, as a successful one holds at least the 4 header bytes.
std::vector<std::uint8_t> PackSerializer::Serialize(const BasePack& basePack) noexcept {
  try {
    const TypeID type = basePack.typeID();
    // Deserialize reads these by position, so the order is fixed. An IntPack with packID 5, subID
    // 1, senderOrder 2 and data {258} gives its type byte, then 5, 1, 2, then 02 01 00 00.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(type), basePack.packID, basePack.subID,
                                  basePack.senderOrder};
    std::vector<std::uint8_t> payload;
    switch (type) {
      case TypeID::BytePack:
        // The pointer form of the cast gives null when the object is not of the class its typeID
        // names; the payload then stays empty and just the header is written.
        if (const auto* p = dynamic_cast<const BytePack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::SBytePack:
        if (const auto* p = dynamic_cast<const SBytePack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::BoolPack:
        if (const auto* p = dynamic_cast<const BoolPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::IntPack:
        if (const auto* p = dynamic_cast<const IntPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::FloatPack:
        if (const auto* p = dynamic_cast<const FloatPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::StringPack:
        if (const auto* p = dynamic_cast<const StringPack*>(&basePack)) {
          payload = StSerializerLight::Serialize(std::string_view(p->data));
        }
        break;
      case TypeID::Function:
      default: break;
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("PackSerializer:Serialize:{0}", e.what());
    return {};
  }
}

std::shared_ptr<BasePack> PackSerializer::Deserialize(std::span<const std::uint8_t> dataPack) noexcept {
  try {
    // Exactly 4 bytes are enough and mean an empty payload. The check must precede subspan(4) and
    // the header reads, which are undefined on shorter data.
    if (dataPack.size() < 4) {
      yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}",
                                 "a pack has 4 header bytes, the data holds " + std::to_string(dataPack.size()));
      return nullptr;
    }
    const std::span<const std::uint8_t> payload = dataPack.subspan(4);
    std::shared_ptr<BasePack> pack;
    bool ok = true;
    switch (dataPack[0]) {
      case static_cast<std::uint8_t>(TypeID::Function): pack = std::make_shared<FunctionPack>(); break;
      case static_cast<std::uint8_t>(TypeID::BytePack): {
        auto p = std::make_shared<BytePack>();
        p->data = StSerializerLight::ToBytes(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::SBytePack): {
        auto p = std::make_shared<SBytePack>();
        p->data = StSerializerLight::ToSBytes(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::BoolPack): {
        auto p = std::make_shared<BoolPack>();
        p->data = StSerializerLight::ToBools(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::IntPack): {
        auto p = std::make_shared<IntPack>();
        // Calls DecodeWords instead of ToInts so that a bad length is reported once, below, under
        // this method's name.
        ok = DecodeWords(payload, p->data);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::FloatPack): {
        auto p = std::make_shared<FloatPack>();
        ok = DecodeWords(payload, p->data);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::StringPack): {
        auto p = std::make_shared<StringPack>();
        p->data = StSerializerLight::ToString(payload);
        pack = p;
        break;
      }
      // An unknown type byte is no error: the result is a plain BasePack with its header fields
      // set and the payload dropped.
      default: pack = std::make_shared<BasePack>(); break;
    }
    // The reported length excludes the header: 10 bytes of input are reported as length 6.
    if (!ok) {
      yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}", LengthError(payload.size()));
      return nullptr;
    }
    // Every branch above has assigned pack, so it is not null here, and the header fields are
    // filled in once for all types.
    pack->packID = dataPack[1];
    pack->subID = dataPack[2];
    pack->senderOrder = dataPack[3];
    return pack;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}", e.what());
    return nullptr;
  }
}

}  // namespace Light

}  // namespace rEri::Serialization
