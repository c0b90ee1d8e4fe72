#pragma once
// Typed field readers records use while they are rebuilt from a SerializationInfo: the reporting
// ones (Generic::TryGetValue) and their silent twins (GetValue). A failed read leaves the target
// as it was.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "nodes/serialization_codec.h"

namespace engine {
class Texture;
class Texture2D;
class Sprite;
}  // namespace engine

namespace rEri::Serialization {

namespace detail {

// Reads a field into target, which keeps its value on failure.
template <class T>
bool ReadField(const SerializationInfo& info, std::string_view key, T& target, std::string& error) {
  const Value* v = info.Find(key);
  if (!v) {
    error = "Member '" + std::string(key) + "' was not found.";
    return false;
  }
  T read{};
  if (!FromValue<T>(*v, read, error)) return false;
  target = std::move(read);
  return true;
}

void Report(std::string_view format, std::string_view key, std::string_view error) noexcept;

// Texture readers; report names the reader whose messages are written, or is empty for silence.
void ReadTexture2D(const SerializationInfo& info, std::string_view key, engine::Texture2D*& target,
                   bool report) noexcept;
void ReadSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target, bool report) noexcept;

}  // namespace detail

namespace Generic {

// Typed field readers that report a failure "<Reader>:{0}:Exception:{1}" (key, failure) and
// leave the target as it was.
class TryGetValue final {
 public:
  TryGetValue() = delete;

  static void TryGetBool(const SerializationInfo& info, std::string_view key, bool& target) noexcept;
  static void TryGetByte(const SerializationInfo& info, std::string_view key, std::uint8_t& target) noexcept;
  static void TryGetInt(const SerializationInfo& info, std::string_view key, std::int32_t& target) noexcept;
  static void TryGetFloat(const SerializationInfo& info, std::string_view key, float& target) noexcept;
  static void TryGetLong(const SerializationInfo& info, std::string_view key, std::int64_t& target) noexcept;
  static void TryGetString(const SerializationInfo& info, std::string_view key, std::string& target) noexcept;
  static void TryGetDateTime(const SerializationInfo& info, std::string_view key, DateTime& target) noexcept;
  // A byte, turned into the enumeration.
  template <class E>
    requires std::is_enum_v<E>
  static void TryGetEnum(const SerializationInfo& info, std::string_view key, E& target) noexcept {
    try {
      std::uint8_t b = 0;
      std::string error;
      if (detail::ReadField(info, key, b, error)) {
        target = static_cast<E>(b);
      } else {
        detail::Report("TryGetEnum:{0}:Exception:{1}", key, error);
      }
    } catch (const std::exception& e) {
      detail::Report("TryGetEnum:{0}:Exception:{1}", key, e.what());
    }
  }
  // Any serializable target; a null stored object makes a nullable target absent.
  template <class T>
  static void TryGetObject(const SerializationInfo& info, std::string_view key, T& target) noexcept {
    static_assert(detail::Serializable<T>, "The type must be serializable.");
    try {
      std::string error;
      if (!detail::ReadField(info, key, target, error)) detail::Report("TryGetObject:{0}:Exception:{1}", key, error);
    } catch (const std::exception& e) {
      detail::Report("TryGetObject:{0}:Exception:{1}", key, e.what());
    }
  }
  // A stored byte array decoded as a PNG or JPEG file into a new 2x2 RGBA32 texture with
  // mipmaps, which the target holds before decoding (a file that does not decode leaves the
  // engine's placeholder in it). A null array changes nothing.
  static void TryGetTexture2D(const SerializationInfo& info, std::string_view key, engine::Texture2D*& target) noexcept;
  // Stored only when a texture results.
  static void TryGetTexture(const SerializationInfo& info, std::string_view key, engine::Texture*& target) noexcept;
  // A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
  static void TryGetSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target) noexcept;
};

}  // namespace Generic

// The silent twins of TryGetValue: same reads, failures dropped, target unchanged.
class GetValue final {
 public:
  GetValue() = delete;

  static void MyGetBool(const SerializationInfo& info, bool& target, std::string_view key) noexcept;
  static void MyGetByte(const SerializationInfo& info, std::uint8_t& target, std::string_view key) noexcept;
  static void MyGetInt(const SerializationInfo& info, std::int32_t& target, std::string_view key) noexcept;
  static void MyGetFloat(const SerializationInfo& info, float& target, std::string_view key) noexcept;
  static void MyGetLong(const SerializationInfo& info, std::int64_t& target, std::string_view key) noexcept;
  static void MyGetString(const SerializationInfo& info, std::string& target, std::string_view key) noexcept;
  static void MyGetDateTime(const SerializationInfo& info, DateTime& target, std::string_view key) noexcept;
  template <class E>
    requires std::is_enum_v<E>
  static void MyGetEnum(const SerializationInfo& info, E& target, std::string_view key) noexcept {
    try {
      std::uint8_t b = 0;
      std::string error;
      if (detail::ReadField(info, key, b, error)) target = static_cast<E>(b);
    } catch (...) {
    }
  }
  template <class T>
  static void MyGetObject(const SerializationInfo& info, T& target, std::string_view key) noexcept {
    static_assert(detail::Serializable<T>, "The type must be serializable.");
    try {
      std::string error;
      detail::ReadField(info, key, target, error);
    } catch (...) {
    }
  }
  static void MyGetTexture2D(const SerializationInfo& info, engine::Texture2D*& target, std::string_view key) noexcept;
  static void MyGetSprite(const SerializationInfo& info, engine::Sprite*& target, std::string_view key) noexcept;
};

}  // namespace rEri::Serialization
