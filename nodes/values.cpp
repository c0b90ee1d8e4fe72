/*
 * Supplies the payload-dependent parts of the typed values: comparisons, additive writes and
 * conversion to and from text. The tests compare a candidate with the payload that Value()
 * returns, while additions and read-backs first work out a complete new payload and then hand it
 * to the Value setter. Unusable colour text is skipped, whereas unusable texture text throws
 * before anything is stored. The KeepProperties overrides work differently: they modify the given
 * texture in place.
 */
#include "nodes/values.h"

#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include "core/ext.h"
#include "engine/color_text.h"
#include "engine/platform/encoding.h"
#include "engine/platform/text_format.h"

namespace rEri::yValueClass {

// ---------------------------------------------------------------------------------------------
bool ValueByte::IsThreshold(const std::uint8_t& v) const {
  // Subtracting as int keeps the sign: 3 against 250 gives -247, a distance of 247, where byte
  // arithmetic would wrap to 9. The comparison is strict, so a distance equal to the threshold is
  // not within it.
  const int d = static_cast<int>(v) - static_cast<int>(Value());
  return (d < 0 ? -d : d) < static_cast<int>(valueThreshold);
}

void ValueInt::ValueAdd(const std::int32_t& v) {
  // Added as unsigned because signed overflow is undefined behaviour: 2147483647 plus 1 becomes
  // -2147483648.
  Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(Value()) + static_cast<std::uint32_t>(v)));
}

bool ValueInt::IsThreshold(const std::int32_t& v) const {
  const std::int64_t d = static_cast<std::int64_t>(v) - static_cast<std::int64_t>(Value());
  return (d < 0 ? -d : d) < static_cast<std::int64_t>(valueThreshold);
}

void ValueLong::ValueAdd(const std::int64_t& v) {
  // Same unsigned detour as in ValueInt, here at 64 bits.
  Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(Value()) + static_cast<std::uint64_t>(v)));
}

bool ValueLong::IsThreshold(const std::int64_t& v) const {
  const std::int64_t current = Value();
  // The true distance always fits in 64 unsigned bits.
  const std::uint64_t distance = v >= current ? static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(current)
                                              : static_cast<std::uint64_t>(current) - static_cast<std::uint64_t>(v);
  // A float holds 24 significant bits, so large distances are rounded before the comparison:
  // 16777217 is compared as 16777216.
  return static_cast<float>(distance) < static_cast<float>(valueThreshold);
}

// ---------------------------------------------------------------------------------------------
std::string ValueFloat::AnalyticValue() const {
  // A payload of 1.5 gives "150", matching the "100x" label.
  const float hundredths = Value() * 100.0f;
  return engine::text::FormatFixed(hundredths, 0);
}

bool ValueFloat::IsEqual(const float& v) const {
  const float current = Value();
  if (v == current) return true;  // also equal infinities, whose difference is not a number
  // The tolerance is a millionth of the larger magnitude, about 0.001 near 1000, with a tiny floor
  // near zero. Hence 0 and 0.0000001 differ. NaN equals nothing, itself included, and an infinity
  // never equals a finite number.
  const float scale = std::fmax(std::fabs(v), std::fabs(current));
  const float tolerance = std::fmax(0.000001f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(v - current) < tolerance;
}

bool ValueFloat::IsThreshold(const float& v) const { return std::fabs(v - Value()) < valueThreshold; }

// With cacheGreater set, sign is ignored and ties are refused: over a cached 3, -5 is accepted but
// -3 is not.
bool ValueFloat::CanCache(const float& v) const { return !cacheGreater || std::fabs(v) > std::fabs(ValueCache()); }

// ---------------------------------------------------------------------------------------------
int ValueColor::ColorHash(const engine::Color& c) {
  // The right shifts act on signed values and so copy the sign bit; switching to unsigned would
  // change the hash of colours with a negative blue or alpha.
  const auto bits = [](float f) { return std::bit_cast<std::int32_t>(f); };
  return bits(c.r) ^ (bits(c.g) << 2) ^ (bits(c.b) >> 2) ^ (bits(c.a) >> 1);
}

bool ValueColor::IsEqual(const engine::Color& v) const {
  const engine::Color current = Value();
  // Differing hashes settle the matter before any distance is measured, so 0.0 and -0.0 in one
  // channel count as different. The distance below then separates colours whose hashes collide;
  // its limit is on the squared distance, roughly 0.00001 unsquared.
  if (ColorHash(v) != ColorHash(current)) return false;
  const float dr = v.r - current.r, dg = v.g - current.g, db = v.b - current.b, da = v.a - current.a;
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Token ValueColor::SerializedObject() const {
  return Token(std::string("#").append(engine::ToHtmlStringRGBA(Value())));
}

void ValueColor::SerializedObject(const Token& x) {
  if (x.is_null()) return;
  // A token that is not a string is still tried, through its text form.
  const std::string text = x.is_string() ? x.get<std::string>() : TokenText(x);
  if (text.empty()) return;
  engine::Color parsed;
  if (engine::TryParseHtmlString(text, parsed)) Value(parsed);
}

// ---------------------------------------------------------------------------------------------
void ValueString::ValueAdd(const std::optional<std::string>& v) {
  const std::optional<std::string> current = Value();
  // The result is always a text: none plus none stores "", which IsEqual tells apart from none.
  std::string joined = current.value_or(std::string());
  if (v) joined += *v;
  Value(std::optional<std::string>(std::move(joined)));
}

// ---------------------------------------------------------------------------------------------
template <class Tex>
Token detail::yValueTexture<Tex>::SerializedObject() const {
  const engine::Ref<Tex> current = this->Value();
  // The read-back ignores empty text, so loading a saved none does not clear a texture already
  // held.
  if (!current) return Token("");
  const std::vector<std::uint8_t> png = ExtTexture2D::yEncodeToPNG(current.get());
  return Token(engine::encoding::Base64Encode(png));
}

template <class Tex>
void detail::yValueTexture<Tex>::SerializedObject(const Token& x) {
  if (x.is_null()) return;
  // Unlike colours, other token kinds are refused here and not turned into text first.
  if (!x.is_string()) throw ConvertError(rEri::detail::ConvertFailure(x, "a texture"));
  const std::string& text = x.get_ref<const std::string&>();
  if (text.empty()) return;
  const std::optional<std::vector<std::uint8_t>> bytes = engine::encoding::Base64Decode(text);
  if (!bytes) throw ConvertError("The texture text is not valid Base64.");
  auto* texture = engine::New<engine::Texture2D>(2, 2);
  if (!texture->LoadImage(*bytes)) {
    // The loader left its placeholder: nothing was read.
    engine::DestroyImmediate(texture);
    throw ConvertError("The texture text is not an image.");
  }
  texture->Compress(true);
  texture->Apply(true);
  // Written last, once decoding, compression and mipmaps are done, so the setter receives a
  // finished texture and earlier throws leave the old one in place.
  this->Value(engine::Ref<Tex>(texture));
}

// The member bodies live in this source file, so each texture kind in use must be instantiated
// here; a further kind would otherwise fail to link.
template class detail::yValueTexture<engine::Texture>;
template class detail::yValueTexture<engine::Texture2D>;

void ValueTexture::KeepProperties(const engine::Ref<engine::Texture>& v) {
  engine::Texture* texture = v.get();
  engine::Texture* model = ValueDefault().get();
  // Without a default texture there are no settings to copy, and the new one stays untouched.
  if (!texture || !model) return;
  texture->filterMode(model->filterMode());
  texture->anisoLevel(model->anisoLevel());
  texture->mipMapBias(model->mipMapBias());
  texture->wrapMode(model->wrapMode());
}

void ValueTexture2D::KeepProperties(const engine::Ref<engine::Texture2D>& v) {
  engine::Texture2D* texture = v.get();
  if (!texture) return;
  // The default is optional here: without one the settings are skipped, but the texture is still
  // compressed and applied.
  if (engine::Texture2D* model = ValueDefault().get()) {
    texture->filterMode(model->filterMode());
    texture->anisoLevel(model->anisoLevel());
  }
  texture->Compress(true);
  texture->Apply(true);
}

// ---------------------------------------------------------------------------------------------
std::string ValueSprite::ValueToString() const {
  // The text follows the texture, so two sprites cut from the same texture give the same text.
  const engine::Sprite* sprite = Value().get();
  const engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
  return std::to_string(ExtObject::yHashCode(texture));
}

}  // namespace rEri::yValueClass
