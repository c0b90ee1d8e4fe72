#pragma once
// The compact pack codec of Light: packs of one element kind and their word-array bytes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/serialization_codec.h"

namespace rEri::Serialization {

namespace Light {

enum class TypeID : std::uint8_t {
  Function = 0,
  BytePack = 1,
  SBytePack = 2,
  BoolPack = 3,
  IntPack = 4,
  FloatPack = 5,
  StringPack = 6,
};

class BasePack : public ISerializable {
 public:
  BasePack() = default;
  explicit BasePack(const SerializationInfo& info);
  virtual TypeID typeID() const { return TypeID::Function; }
  void GetObjectData(SerializationInfo& info) const override;

  std::uint8_t packID = 0;
  std::uint8_t subID = 0;
  std::uint8_t senderOrder = 0;
};

class FunctionPack : public BasePack {
 public:
  FunctionPack() = default;
  explicit FunctionPack(const SerializationInfo& info) : BasePack(info) {}
};

// The packs of one payload each, one line per kind: the class (also its TypeID) and its data.
#define TOVRIN_LIGHT_PACKS(X)                                      \
  X(BytePack, std::vector<std::uint8_t>)                           \
  X(SBytePack, std::vector<std::int8_t>)                           \
  X(BoolPack, std::vector<bool>)                                   \
  X(IntPack, std::vector<std::int32_t>)                            \
  X(FloatPack, std::vector<float>)                                 \
  /* a new pack holds the empty text (texts are never null here) */ \
  X(StringPack, std::string)

#define TOVRIN_LIGHT_PACK_CLASS(Pack, Data)                         \
  class Pack : public BasePack {                                    \
   public:                                                          \
    Pack() = default;                                               \
    explicit Pack(const SerializationInfo& info);                   \
    TypeID typeID() const override { return TypeID::Pack; }         \
    void GetObjectData(SerializationInfo& info) const override;     \
    Data data;                                                      \
  };
TOVRIN_LIGHT_PACKS(TOVRIN_LIGHT_PACK_CLASS)
#undef TOVRIN_LIGHT_PACK_CLASS

// Payload codecs: one byte per byte, signed byte and bool (1 or 0; any non-zero reads true), four
// little-endian bytes per int and per IEEE 754 float, the text's UTF-8 bytes as they are.
class StSerializerLight final {
 public:
  StSerializerLight() = delete;

  static std::vector<std::uint8_t> Serialize(const std::vector<std::uint8_t>& value);
  static std::vector<std::uint8_t> Serialize(const std::vector<std::int8_t>& value);
  static std::vector<std::uint8_t> Serialize(const std::vector<bool>& value);
  static std::vector<std::uint8_t> Serialize(const std::vector<std::int32_t>& value);
  static std::vector<std::uint8_t> Serialize(const std::vector<float>& value);
  static std::vector<std::uint8_t> Serialize(std::string_view value);

  static std::vector<std::uint8_t> ToBytes(std::span<const std::uint8_t> data);
  static std::vector<std::int8_t> ToSBytes(std::span<const std::uint8_t> data);
  static std::vector<bool> ToBools(std::span<const std::uint8_t> data);
  // nullopt, reported as "StSerializerLight:ToInts:{0}", when the length is no multiple of 4.
  static std::optional<std::vector<std::int32_t>> ToInts(std::span<const std::uint8_t> data);
  static std::optional<std::vector<float>> ToFloats(std::span<const std::uint8_t> data);
  static std::string ToString(std::span<const std::uint8_t> data);
};

// Pack bytes: type id, packID, subID, senderOrder, then the payload of the type to the end.
class PackSerializer final {
 public:
  PackSerializer() = delete;

  static std::vector<std::uint8_t> Serialize(const BasePack& basePack) noexcept;
  // A type byte above 6 gives a plain BasePack with the header fields. Fewer than four bytes, or
  // an int or float payload whose length is no multiple of 4: reported as
  // "PackSerializer:Deserialize:{0}" and null.
  static std::shared_ptr<BasePack> Deserialize(std::span<const std::uint8_t> dataPack) noexcept;
};

}  // namespace Light

}  // namespace rEri::Serialization
