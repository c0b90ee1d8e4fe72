#pragma once
// Conversion blocks that designers chain between events: a value arrives at an input operation and
// leaves, converted, through the block's output event, on every call (also when unchanged).
// Numbers are read and written in the invariant culture.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "core/utilities.h"

namespace rEri::ToolConvert {

class ConvertToFloat : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToFloat"; }
  float result = 0;
  ToolEventClass::EventFloat onConvert;

  void FromByte(std::uint8_t value);
  void FromInt(std::int32_t value);
};

class ConvertToInt : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToInt"; }
  std::int32_t result = 0;
  ToolEventClass::EventInt onConvert;

  void FromByte(std::uint8_t value);
  // The nearest integer, a half to the even neighbour; beyond the int range it saturates, and a
  // value that is not a number gives 0.
  void FromFloat(float value);
  // Optional sign, surrounding white space; a text that is not a 32-bit integer emits nothing.
  void FromString(const std::string& value);
};

class ConvertToLong : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToLong"; }
  std::int64_t result = 0;
  ToolEventClass::EventLong onConvert;

  void FromByte(std::uint8_t value);
  void FromInt(std::int32_t value);
  // The nearest 32-bit integer (a half to even, saturating at the int range), widened.
  void FromFloat(float value);
  void FromString(const std::string& value);  // nothing when it is not a 64-bit integer
};

class ConvertToString : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToString"; }
  // A number pattern ("F0", "F2", "00", ...); for spans a ToStringCustom pattern.
  std::string format = "F0";
  ToolEventClass::EventString onConvert;

  void FromByte(std::uint8_t value);
  void FromInt(std::int32_t value);
  void FromFloat(float value);
  void FromTimeSpan(TimeSpan value);
  void FromWWW(const WWWResult& value);  // the download's text
  void OnConvert(const std::string& value);
};

class ConvertToTexture : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToTexture"; }
  ToolEventClass::EventTexture eventTexture;

  // The download's texture, or a new one decoded from its bytes (PNG or JPEG); bytes that do not
  // decode give the engine's placeholder picture, as the engine does for any bad image.
  void FromWWW(const WWWResult& value);
};

class ConvertToTimeSpan : public BaseM {
 public:
  const char* TypeName() const override { return "ConvertToTimeSpan"; }
  std::int32_t days = 0, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
  ToolEventClass::EventTimeSpan onConvert;

  // The parts added together (90 minutes is 1 h 30 min). A total beyond the span's range is
  // reported and emits nothing.
  void FromSet();
  void FromTicks(std::int64_t ticks);

  // Writing a different value stores it and runs FromSet(); the same value does nothing.
  std::int32_t Days() const { return days; }
  void Days(std::int32_t value) { Set(days, value); }
  std::int32_t Hours() const { return hours; }
  void Hours(std::int32_t value) { Set(hours, value); }
  std::int32_t Minutes() const { return minutes; }
  void Minutes(std::int32_t value) { Set(minutes, value); }
  std::int32_t Seconds() const { return seconds; }
  void Seconds(std::int32_t value) { Set(seconds, value); }
  std::int32_t Milliseconds() const { return milliseconds; }
  void Milliseconds(std::int32_t value) { Set(milliseconds, value); }

 private:
  void Set(std::int32_t& field, std::int32_t value);
};

// A colour edited channel by channel; every setter emits the colour afterwards, also when nothing
// changed. An HSV change rebuilds the colour opaque (alpha 1); an RGB change keeps alpha.
class CombineToColor : public BaseM {
 public:
  const char* TypeName() const override { return "CombineToColor"; }
  ColorHSVA hsva;
  ToolEventClass::EventColor onConvert;

  float H() const { return hsva.H(); }
  void H(float value);
  float S() const { return hsva.S(); }
  void S(float value);
  float V() const { return hsva.V(); }
  void V(float value);
  float R() const { return hsva.R(); }
  void R(float value);
  float G() const { return hsva.G(); }
  void G(float value);
  float B() const { return hsva.B(); }
  void B(float value);
  float A() const { return hsva.A(); }
  void A(float value);
  bool Hdr() const { return hsva.Hdr(); }
  void Hdr(bool value);

 private:
  void Emit() const { onConvert.Invoke(hsva.Color()); }
};

}  // namespace rEri::ToolConvert

namespace rEri::ToolSeparate {

class SeparateToHSV : public BaseM {
 public:
  const char* TypeName() const override { return "SeparateToHSV"; }
  ToolEventClass::EventFloat eventH, eventS, eventV;

  // Hue, saturation and value of the colour, each 0..1, in that order; alpha is ignored.
  void Color(engine::Color value);
  void FromVector3HSV(engine::Vector3 value);
};

}  // namespace rEri::ToolSeparate

namespace rEri::ToolSceneUtility {

class GetBuildIndexByScenePath : public BaseM {
 public:
  const char* TypeName() const override { return "GetBuildIndexByScenePath"; }
  ToolEventClass::EventInt eventInt;

  // The scene's build index, -1 when it is not in the build.
  void Call(const std::string& path);
};

}  // namespace rEri::ToolSceneUtility
