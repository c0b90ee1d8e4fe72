/*
 * Fills typed variables from the named fields of a SerializationInfo. The scalar, text and date
 * readers forward to one of two templates around detail::ReadField, TryRead, which reports a
 * failure, or SilentRead, which drops it. Textures and sprites take a separate path shared by both
 * reader families, with a flag that decides whether failures are reported. A sprite is built on
 * top of a texture read, so a field that yields no texture yields no sprite either.
 */
#include "nodes/serialization_readers.h"

#include "engine/object.h"
#include "engine/platform/texture.h"

namespace rEri::Serialization {

namespace detail {

// Key and error fill {0} and {1} of the format: a missing field "hp" read by TryGetInt gives
// "TryGetInt:hp:Exception:Member 'hp' was not found."
void Report(std::string_view format, std::string_view key, std::string_view error) noexcept {
  yDebug::LogExceptionFormat(format, key, error);
}

void ReadTexture2D(const SerializationInfo& info, std::string_view key, engine::Texture2D*& target,
                   bool report) noexcept {
  try {
    // The optional keeps a stored null apart from a failed read: null reads successfully and
    // returns below without a message, while an empty but present array goes on and still produces
    // a texture.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
    if (!ReadField(info, key, bytes, error)) {
      // A field that is missing or does not convert is reported under the TryGetObject label; the
      // TryGetTexture2D label marks exceptions thrown along the way.
      if (report) Report("TryGetObject:{0}:Exception:{1}", key, error);
      return;
    }
    if (!bytes) return;
    auto* texture = engine::New<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, true);
    // From here on the target has changed, so an exception in LoadImage or Apply leaves it
    // pointing at the new texture, not at its earlier one.
    target = texture;
    texture->LoadImage(*bytes);  // a file that does not decode leaves the engine's placeholder
    texture->Apply();
  } catch (const std::exception& e) {
    if (report) Report("TryGetTexture2D:{0}:Exception:{1}", key, e.what());
  }
}

void ReadSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target, bool report) noexcept {
  try {
    // Stays null when the field is missing, unconvertible or null, which is how the read's outcome
    // is recognised, since ReadTexture2D returns nothing.
    engine::Texture2D* texture = nullptr;
    ReadTexture2D(info, key, texture, report);
    if (!texture) return;
    // The size is taken after loading, so the rectangle covers the decoded image and not the
    // initial 2x2. A 200x100 image gives a sprite of 2 by 1 units with its pivot at pixel (100,
    // 50).
    target = engine::Sprite::Create(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        engine::Vector2(0.5f, 0.5f), 100.0f);
  } catch (const std::exception& e) {
    if (report) Report("TryGetSprite:{0}:Exception:{1}", key, e.what());
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

// ReadField fails in two ways, by returning false with a text or by throwing; both end in the same
// format, so the reader's label is the same either way.
template <class T>
void TryRead(const SerializationInfo& info, std::string_view key, T& target, std::string_view format) noexcept {
  try {
    std::string error;
    if (!detail::ReadField(info, key, target, error)) detail::Report(format, key, error);
  } catch (const std::exception& e) {
    detail::Report(format, key, e.what());
  }
}

// The error text is still collected because ReadField needs somewhere to put it, then discarded
// with the result.
template <class T>
void SilentRead(const SerializationInfo& info, std::string_view key, T& target) noexcept {
  try {
    std::string error;
    detail::ReadField(info, key, target, error);
  } catch (...) {
  }
}

}  // namespace

namespace Generic {

// The type of target selects the conversion, and the format carries the reader's own name; a new
// scalar reader needs just these two to differ.
void TryGetValue::TryGetBool(const SerializationInfo& info, std::string_view key, bool& target) noexcept {
  TryRead(info, key, target, "TryGetBool:{0}:Exception:{1}");
}
void TryGetValue::TryGetByte(const SerializationInfo& info, std::string_view key, std::uint8_t& target) noexcept {
  TryRead(info, key, target, "TryGetByte:{0}:Exception:{1}");
}
void TryGetValue::TryGetInt(const SerializationInfo& info, std::string_view key, std::int32_t& target) noexcept {
  TryRead(info, key, target, "TryGetInt:{0}:Exception:{1}");
}
void TryGetValue::TryGetFloat(const SerializationInfo& info, std::string_view key, float& target) noexcept {
  TryRead(info, key, target, "TryGetFloat:{0}:Exception:{1}");
}
void TryGetValue::TryGetLong(const SerializationInfo& info, std::string_view key, std::int64_t& target) noexcept {
  TryRead(info, key, target, "TryGetLong:{0}:Exception:{1}");
}
void TryGetValue::TryGetString(const SerializationInfo& info, std::string_view key, std::string& target) noexcept {
  TryRead(info, key, target, "TryGetString:{0}:Exception:{1}");
}
void TryGetValue::TryGetDateTime(const SerializationInfo& info, std::string_view key, DateTime& target) noexcept {
  TryRead(info, key, target, "TryGetDateTime:{0}:Exception:{1}");
}
void TryGetValue::TryGetTexture2D(const SerializationInfo& info, std::string_view key,
                                  engine::Texture2D*& target) noexcept {
  detail::ReadTexture2D(info, key, target, true);
}
// Reads through a local because a Texture* cannot bind to the Texture2D*& that ReadTexture2D
// expects. The null test keeps the earlier target when nothing was read.
void TryGetValue::TryGetTexture(const SerializationInfo& info, std::string_view key, engine::Texture*& target) noexcept {
  try {
    engine::Texture2D* texture = nullptr;
    detail::ReadTexture2D(info, key, texture, true);
    if (texture) target = texture;
  } catch (const std::exception& e) {
    detail::Report("TryGetTexture:{0}:Exception:{1}", key, e.what());
  }
}
// Failures of the inner texture read appear under that reader's labels; TryGetSprite labels
// exceptions raised while the sprite itself is made.
void TryGetValue::TryGetSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target) noexcept {
  detail::ReadSprite(info, key, target, true);
}
}  // namespace Generic

// These readers take target before key, the reverse of TryGetValue, so the arguments are swapped
// when forwarded.
void GetValue::MyGetBool(const SerializationInfo& info, bool& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetByte(const SerializationInfo& info, std::uint8_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetInt(const SerializationInfo& info, std::int32_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetFloat(const SerializationInfo& info, float& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetLong(const SerializationInfo& info, std::int64_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetString(const SerializationInfo& info, std::string& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetDateTime(const SerializationInfo& info, DateTime& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
// Passing false silences the messages only; the target is still set before decoding, as in the
// reporting reader.
void GetValue::MyGetTexture2D(const SerializationInfo& info, engine::Texture2D*& target, std::string_view key) noexcept {
  detail::ReadTexture2D(info, key, target, false);
}
void GetValue::MyGetSprite(const SerializationInfo& info, engine::Sprite*& target, std::string_view key) noexcept {
  detail::ReadSprite(info, key, target, false);
}

}  // namespace rEri::Serialization
