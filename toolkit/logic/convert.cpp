/*
 * Carries a value from an input method through a conversion to the block's event, synchronously
 * within the call. The number blocks also keep the last converted number in their result field,
 * stored before the event is raised so that listeners can read it. The span and colour builders
 * instead hold editable parts and emit the whole again when a part is set. Input that can't be
 * parsed, or a span too long, ends the call without an event.
 */
#include "toolkit/logic/convert.h"

#include <span>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform/text_format.h"
#include "engine/platform/texture.h"
#include "toolkit/base/time_span.h"

namespace rEri::ToolConvert {

void ConvertToFloat::FromByte(std::uint8_t value) { FromInt(value); }
void ConvertToFloat::FromInt(std::int32_t value) {
  // A float holds integers exactly only up to 16777216 in size; beyond that the nearest float is
  // taken, so 16777217 becomes 16777216.
  result = static_cast<float>(value);
  onConvert.Invoke(result);
}

void ConvertToInt::FromByte(std::uint8_t value) {
  result = value;
  onConvert.Invoke(result);
}
void ConvertToInt::FromFloat(float value) {
  // For example, 2.5 gives 2 and 3.5 gives 4.
  result = engine::Mathf::RoundToInt(value);
  onConvert.Invoke(result);
}
void ConvertToInt::FromString(const std::string& value) {
  const auto parsed = engine::text::ParseInt(value);
  // After a failed parse, result still holds the last number converted.
  if (!parsed) return;
  result = *parsed;
  onConvert.Invoke(result);
}

void ConvertToLong::FromByte(std::uint8_t value) { FromInt(value); }
void ConvertToLong::FromInt(std::int32_t value) {
  result = value;
  onConvert.Invoke(result);
}
// Going through the int version limits the range despite the 64-bit result: 3000000000 comes out
// as 2147483647.
void ConvertToLong::FromFloat(float value) { FromInt(engine::Mathf::RoundToInt(value)); }
void ConvertToLong::FromString(const std::string& value) {
  const auto parsed = engine::text::ParseLong(value);
  if (!parsed) return;
  result = *parsed;
  onConvert.Invoke(result);
}

void ConvertToString::FromByte(std::uint8_t value) { onConvert.Invoke(engine::text::FormatNumber(value, format)); }
void ConvertToString::FromInt(std::int32_t value) { onConvert.Invoke(engine::text::FormatNumber(value, format)); }
void ConvertToString::FromFloat(float value) { onConvert.Invoke(engine::text::FormatNumber(value, format)); }
void ConvertToString::FromTimeSpan(TimeSpan value) { onConvert.Invoke(yTimeSpan::ToStringCustom(value, format)); }
// The text passes through as it is; the format pattern isn't applied.
void ConvertToString::FromWWW(const WWWResult& value) { onConvert.Invoke(value.text); }
void ConvertToString::OnConvert(const std::string& value) { onConvert.Invoke(value); }

void ConvertToTexture::FromWWW(const WWWResult& value) {
  if (value.texture) {
    eventTexture.Invoke(value.texture.get());
    return;
  }
  // Bytes from outside go through the picture decoder and its size limit; what does not decode
  // gives the engine's small placeholder, as a failed image load does.
  std::span<const std::uint8_t> data(value.bytes);
  // With no bytes, the text's own storage is viewed as bytes. The span copies nothing, so it may
  // be used only while the download result is alive.
  if (data.empty()) data = {reinterpret_cast<const std::uint8_t*>(value.text.data()), value.text.size()};
  engine::Texture2D* texture = engine::DecodePicture(data);
  // Listeners therefore receive a 2 by 2 texture rather than null when decoding fails.
  if (!texture) texture = engine::New<engine::Texture2D>(2, 2);
  eventTexture.Invoke(texture);
}

void ConvertToTimeSpan::FromSet() {
  const auto span = TimeSpan::FromParts(days, hours, minutes, seconds, milliseconds);
  if (!span) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":FromSet:the span is too long", this);
    return;
  }
  onConvert.Invoke(*span);
}
void ConvertToTimeSpan::FromTicks(std::int64_t ticks) { onConvert.Invoke(TimeSpan{ticks}); }
// The field is one of this block's five parts, and each change emits at once. From all zeros,
// setting minutes to 90 and then hours to 1 emits 1 h 30 min and then 2 h 30 min. A part that
// makes the total too long stays stored, so later sums still include it.
void ConvertToTimeSpan::Set(std::int32_t& field, std::int32_t value) {
  if (field == value) return;
  field = value;
  FromSet();
}

void CombineToColor::H(float value) {
  // The channel must be written before Emit, which reads the whole colour back from hsva.
  hsva.H(value);
  Emit();
}
void CombineToColor::S(float value) {
  hsva.S(value);
  Emit();
}
void CombineToColor::V(float value) {
  hsva.V(value);
  Emit();
}
void CombineToColor::R(float value) {
  hsva.R(value);
  Emit();
}
void CombineToColor::G(float value) {
  hsva.G(value);
  Emit();
}
void CombineToColor::B(float value) {
  hsva.B(value);
  Emit();
}
void CombineToColor::A(float value) {
  hsva.A(value);
  Emit();
}
void CombineToColor::Hdr(bool value) {
  hsva.Hdr(value);
  Emit();
}

}  // namespace rEri::ToolConvert

namespace rEri::ToolSeparate {

void SeparateToHSV::Color(engine::Color value) {
  float h = 0, s = 0, v = 0;
  // Fills the three floats by reference; pure red gives hue 0, saturation 1 and value 1.
  engine::Color::RGBToHSV(value, h, s, v);
  FromVector3HSV({h, s, v});
}

void SeparateToHSV::FromVector3HSV(engine::Vector3 value) {
  // The three events run one after another, so a listener that combines them has the full set only
  // once eventV arrives.
  eventH.Invoke(value.x);
  eventS.Invoke(value.y);
  eventV.Invoke(value.z);
}

}  // namespace rEri::ToolSeparate

namespace rEri::ToolSceneUtility {

void GetBuildIndexByScenePath::Call(const std::string& path) {
  eventInt.Invoke(engine::SceneManager::GetBuildIndexByScenePath(path));
}

}  // namespace rEri::ToolSceneUtility
