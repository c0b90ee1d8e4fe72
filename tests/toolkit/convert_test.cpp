// The conversion blocks, the time-span writer and the case changes, as tables of inputs and what
// each block emits.
#include "toolkit/logic/convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/text_format.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "toolkit/base/string_modification.h"
#include "toolkit/base/time_span.h"

namespace rEri {
namespace {

using namespace rEri::ToolConvert;
using engine::Delegate;

// Every emission as text, in order, so a table can compare what and how often a block emitted.
struct Heard {
  std::vector<std::string> calls;
  // Records "name=value" for each emission; with an empty name the entry starts with "=". The
  // listener keeps a pointer to this Heard, so it must stay in place for as long as the event can
  // fire.
  template <class Event, class Show>
  void Listen(Event& event, const char* name, Show show) {
    event.AddListener(Event::Listener::Lambda(nullptr, this, [this, name, show](const auto& v) {
      calls.push_back(std::string(name) + "=" + show(v));
    }));
  }
};

// "R" is the round-trip form, so two different floats do not print alike. Callers widen an int32
// to int64 first, because a plain int32 would be ambiguous between the two overloads.
std::string Number(float v) { return engine::text::FormatNumber(v, "R"); }
std::string Number(std::int64_t v) { return std::to_string(v); }
std::string Span(TimeSpan s) { return std::to_string(s.ticks); }

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  // Puts the block on an object of its own named "block", the name that the time-span warning is
  // later expected to begin with.
  template <class T>
  T* Make() {
    return engine::GameObject::Create("block")->AddComponent<T>();
  }
};

TEST_F(ConvertTest, FloatsRoundHalfToEvenAndSaturate) {
  auto* toInt = Make<ConvertToInt>();
  auto* toLong = Make<ConvertToLong>();
  Heard heard;
  heard.Listen(toInt->onConvert.eventInt, "int", [](std::int32_t v) { return Number(std::int64_t{v}); });
  heard.Listen(toLong->onConvert.eventLong, "long", [](std::int64_t v) { return Number(v); });
  struct Case {
    float in;
    const char* out;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0. One column serves both
  // blocks because the long block also stops at the int limits when it starts from a float: 3e9
  // would fit a long, yet 2147483647 is expected. NaN becomes 0, and a negative zero prints
  // without a sign.
  const Case cases[] = {{2.5f, "2"},      {-2.5f, "-2"},        {3.5f, "4"},         {0.5f, "0"},
                        {1.4999999f, "1"}, {-0.5f, "0"},        {3e9f, "2147483647"}, {-3e9f, "-2147483648"},
                        {NAN, "0"},       {INFINITY, "2147483647"}};
  for (const Case& c : cases) {
    heard.calls.clear();
    toInt->FromFloat(c.in);
    toLong->FromFloat(c.in);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{std::string("int=") + c.out, std::string("long=") + c.out}))
        << c.in;
    EXPECT_EQ(std::to_string(toInt->result), c.out);
    EXPECT_EQ(std::to_string(toLong->result), c.out);
  }
}

TEST_F(ConvertTest, TextsParseInvariantWholeNumbersOrEmitNothing) {
  auto* toInt = Make<ConvertToInt>();
  auto* toLong = Make<ConvertToLong>();
  Heard heard;
  heard.Listen(toInt->onConvert.eventInt, "int", [](std::int32_t v) { return Number(std::int64_t{v}); });
  heard.Listen(toLong->onConvert.eventLong, "long", [](std::int64_t v) { return Number(v); });
  struct Case {
    const char* in;
    std::vector<std::string> out;
  };
  // Blanks around the number and a leading sign are accepted; a decimal point, a thousands comma,
  // trailing letters or a blank after the sign are not. 2147483648 is one past the int range, so
  // the long block alone emits. The next two rows are the smallest long, which fits, and one past
  // the largest, which does not.
  const Case cases[] = {
      {" -7 ", {"int=-7", "long=-7"}},
      {"+5", {"int=5", "long=5"}},
      {"\t42\n", {"int=42", "long=42"}},
      {"2147483648", {"long=2147483648"}},
      {"-9223372036854775808", {"long=-9223372036854775808"}},
      {"9223372036854775808", {}},
      {"12a", {}},
      {"1.0", {}},
      {"1,000", {}},
      {"", {}},
      {"- 1", {}},
  };
  toInt->result = 99;
  toLong->result = 99;
  for (const Case& c : cases) {
    heard.calls.clear();
    // Read again for each row, since successful rows move it: by the first row that emits nothing
    // it is 42, from the third row, and no longer the starting 99.
    const std::int32_t intBefore = toInt->result;
    toInt->FromString(c.in);
    toLong->FromString(c.in);
    EXPECT_EQ(heard.calls, c.out) << c.in;
    if (c.out.empty()) {
      EXPECT_EQ(toInt->result, intBefore) << "a failed parse leaves the result: " << c.in;
    }
  }
}

TEST_F(ConvertTest, SmallNumbersWidenAndEveryCallEmits) {
  auto* toFloat = Make<ConvertToFloat>();
  auto* toInt = Make<ConvertToInt>();
  auto* toLong = Make<ConvertToLong>();
  Heard heard;
  heard.Listen(toFloat->onConvert.eventFloat, "float", [](float v) { return Number(v); });
  heard.Listen(toInt->onConvert.eventInt, "int", [](std::int32_t v) { return Number(std::int64_t{v}); });
  heard.Listen(toLong->onConvert.eventLong, "long", [](std::int64_t v) { return Number(v); });
  toFloat->FromByte(200);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; the tie goes to the even
  // neighbour, hence -16777216 below.
  toFloat->FromInt(-16777217);
  toInt->FromByte(255);
  toLong->FromByte(7);
  toLong->FromInt(INT_MIN);
  // The same value a second time must be heard again: these blocks do not compare with the
  // previous result.
  toLong->FromInt(INT_MIN);
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"float=200", "float=-16777216", "int=255", "long=7",
                                                   "long=-2147483648", "long=-2147483648"}));
  EXPECT_FLOAT_EQ(toFloat->result, -16777216.0f);
  EXPECT_EQ(toLong->result, INT_MIN);
}

TEST_F(ConvertTest, NumbersAndSpansBecomeTextsWithThePattern) {
  auto* toString = Make<ConvertToString>();
  Heard heard;
  heard.Listen(toString->onConvert.eventString, "", [](const std::string& v) { return v; });
  // The 500 ms appear in no expected text, as the pattern has no marker for them.
  const TimeSpan span = *TimeSpan::FromParts(1, 2, 3, 4, 500);
  struct Case {
    const char* format;  // nullptr: the default
    std::function<void()> call;
    const char* out;
  };
  // F0 rounds 2.75 to 3, and -0.04 with F1 loses its minus sign once it rounds to zero. The "00"
  // pattern pads the digits and leaves the sign out of the count, so -5 becomes -05. F0 holds no
  // time marker, so a time span returns the pattern itself. Downloaded text and OnConvert pass
  // through unformatted, even with braces in it.
  const Case cases[] = {
      {nullptr, [&] { toString->FromFloat(2.75f); }, "3"},
      {"F2", [&] { toString->FromFloat(2.75f); }, "2.75"},
      {"F1", [&] { toString->FromFloat(-0.04f); }, "0.0"},
      {"00", [&] { toString->FromInt(5); }, "05"},
      {"00", [&] { toString->FromInt(-5); }, "-05"},
      {nullptr, [&] { toString->FromInt(-1234); }, "-1234"},
      {"000", [&] { toString->FromByte(7); }, "007"},
      {nullptr, [&] { toString->FromTimeSpan(span); }, "F0"},
      {"dd:hh:mm:ss", [&] { toString->FromTimeSpan(span); }, "01:02:03:04"},
      {nullptr, [&] { toString->FromWWW(WWWResult{"body {0}", {}, {}, ""}); }, "body {0}"},
      {nullptr, [&] { toString->OnConvert("same"); }, "same"},
  };
  for (const Case& c : cases) {
    // The default is written out for the nullptr rows, as the block is shared and would otherwise
    // keep the previous row's pattern.
    toString->format = c.format ? c.format : "F0";
    heard.calls.clear();
    c.call();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{std::string("=") + c.out})) << (c.format ? c.format : "F0");
  }
}

TEST_F(ConvertTest, TimeSpanPartsAddUpAndOnlyChangesEmit) {
  auto* toSpan = Make<ConvertToTimeSpan>();
  Heard heard;
  heard.Listen(toSpan->onConvert.eventLong, "span", Span);
  toSpan->Minutes(90);
  toSpan->Minutes(90);  // unchanged: nothing
  // The parts are kept separately and summed, so -2 hours joins the 90 minutes for a total of -30
  // minutes.
  toSpan->Hours(-2);
  // FromSet emits the current total even though no part has changed.
  toSpan->FromSet();
  // Ticks are passed straight on and leave the parts alone: Minutes() still gives 90 afterwards,
  // and the next sum starts from -2 hours and 90 minutes again.
  toSpan->FromTicks(-5);
  const auto ticks = [](std::int64_t d, std::int64_t h, std::int64_t m) {
    return "span=" + Span(*TimeSpan::FromParts(d, h, m, 0));
  };
  EXPECT_EQ(heard.calls, (std::vector<std::string>{ticks(0, 1, 30), ticks(0, -2, 90), ticks(0, -2, 90), "span=-5"}));
  EXPECT_EQ(toSpan->Minutes(), 90);

  // A total past the span's range is reported, and nothing is emitted.
  heard.calls.clear();
  engine::LogSink sink;
  // INT_MAX milliseconds are just under 25 days and fit. INT_MAX days are far beyond the roughly
  // 10.7 million a span can hold, so that call gives the warning; the part itself is still stored,
  // as the last check shows.
  toSpan->Milliseconds(INT_MAX);
  toSpan->Days(INT_MAX);
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"span=" + Span(*TimeSpan::FromParts(0, -2, 90, 0, INT_MAX))}));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "block:FromSet:the span is too long"));
  EXPECT_EQ(toSpan->Days(), INT_MAX);
}

TEST_F(ConvertTest, ColourChannelsRebuildTheOtherSide) {
  auto* combine = Make<CombineToColor>();
  std::vector<engine::Color> emitted;
  combine->onConvert.eventColor.AddListener(
      ToolEvent::EventColor::Listener::Lambda(nullptr, &emitted, [&](engine::Color c) { emitted.push_back(c); }));
  combine->A(0.5f);
  // A change on the HSV side rebuilds the colour with alpha 1, so the 0.5 set just before is lost.
  // Callers who want both must set alpha last, as the second block does.
  combine->H(0.3f);  // from HSV: opaque
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_FLOAT_EQ(emitted[0].a, 0.5f);
  EXPECT_FLOAT_EQ(emitted[1].a, 1.0f);

  auto* other = Make<CombineToColor>();
  emitted.clear();
  other->onConvert.eventColor.AddListener(
      ToolEvent::EventColor::Listener::Lambda(nullptr, &emitted, [&](engine::Color c) { emitted.push_back(c); }));
  other->S(1);
  other->V(1);
  other->H(0.3f);
  other->A(0.5f);
  other->A(0.5f);  // unchanged, still emitted
  // Five setters, five emissions; index 4 is the repeated A, which must carry the new alpha and
  // still show the colour built from hue 0.3.
  ASSERT_EQ(emitted.size(), 5u);
  EXPECT_FLOAT_EQ(emitted[4].a, 0.5f);
  const engine::Color green = engine::Color::HSVToRGB(0.3f, 1, 1, false);
  EXPECT_NEAR(emitted[4].r, green.r, 1e-6f);
  EXPECT_NEAR(emitted[4].g, green.g, 1e-6f);

  other->R(0);  // from RGB: HSV follows, alpha stays
  EXPECT_FLOAT_EQ(other->A(), 0.5f);
  float h, s, v;
  engine::Color::RGBToHSV(other->hsva.Color(), h, s, v);
  EXPECT_NEAR(other->H(), h, 1e-6f);
  EXPECT_NEAR(other->S(), s, 1e-6f);
  other->Hdr(true);  // rebuilt from HSV again: opaque
  EXPECT_FLOAT_EQ(emitted.back().a, 1.0f);
  EXPECT_TRUE(other->Hdr());
}

TEST_F(ConvertTest, SeparatedColourEmitsHueSaturationValueInOrder) {
  auto* separate = Make<ToolSeparate::SeparateToHSV>();
  Heard heard;
  heard.Listen(separate->eventH.eventFloat, "h", [](float v) { return Number(v); });
  heard.Listen(separate->eventS.eventFloat, "s", [](float v) { return Number(v); });
  heard.Listen(separate->eventV.eventFloat, "v", [](float v) { return Number(v); });
  // Red has hue 0 and blue 240 of 360 degrees, hence 2/3; alpha plays no part.
  separate->Color({1, 0, 0, 0.2f});
  separate->Color({0, 0, 1, 1});
  // A vector that already holds HSV is split as it is, without clamping: 2 and -1 come out
  // unchanged.
  separate->FromVector3HSV({2, -1, 0.5f});
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"h=0", "s=1", "v=1", "h=" + Number(2.0f / 3), "s=1", "v=1",
                                                   "h=2", "s=-1", "v=0.5"}));
}

TEST_F(ConvertTest, ScenePathsGiveBuildIndices) {
  engine::SceneManager::AddToBuild(3, "Levels/Puzzle", [](engine::SceneBuilder&) {});
  auto* lookup = Make<ToolSceneUtility::GetBuildIndexByScenePath>();
  Heard heard;
  heard.Listen(lookup->eventInt.eventInt, "", [](std::int32_t v) { return Number(std::int64_t{v}); });
  lookup->Call("Levels/Puzzle");
  // An unknown path still emits, with -1 as its index, so a listener hears of the failure.
  lookup->Call("Nowhere");
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"=3", "=-1"}));
}

TEST_F(ConvertTest, DownloadsBecomeTextures) {
  auto* toTexture = Make<ConvertToTexture>();
  std::vector<engine::Texture*> got;
  toTexture->eventTexture.eventTexture.AddListener(
      ToolEvent::EventTexture::Listener::Lambda(nullptr, &got, [&](engine::Texture* t) { got.push_back(t); }));
  // Unequal sides reveal swapped dimensions, and the one green pixel off the centre reveals a
  // flipped or empty decode.
  auto* picture = engine::New<engine::Texture2D>(3, 5);
  picture->SetPixel(1, 2, engine::Color{0, 1, 0, 1});
  picture->Apply();
  WWWResult png{"", picture->EncodeToPNG(), {}, ""};
  toTexture->FromWWW(png);
  // A result that already carries a texture hands on that very object, while the PNG bytes above
  // are decoded into a new one. The pointer checks below tell the two apart.
  WWWResult ready{"", {}, engine::Ref<engine::Texture2D>(picture), ""};
  toTexture->FromWWW(ready);
  engine::LogSink sink;
  // Text alone holds no picture, so the placeholder is emitted.
  toTexture->FromWWW(WWWResult{"not a picture", {}, {}, ""});
  // A header announcing a picture past the decoder's size limit is refused before decoding.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  toTexture->FromWWW(WWWResult{"", huge, {}, ""});
  // Four calls, four emissions: the refused header also ends in the 2-pixel-wide placeholder and
  // not in silence.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3]->width(), 2);
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "a picture of 16384x16384"));
  auto* decoded = dynamic_cast<engine::Texture2D*>(got[0]);
  ASSERT_NE(decoded, nullptr);
  EXPECT_NE(decoded, picture);
  EXPECT_EQ(decoded->width(), 3);
  EXPECT_EQ(decoded->height(), 5);
  EXPECT_EQ(decoded->GetPixel(1, 2).g, 1.0f);
  EXPECT_EQ(got[1], picture);
  ASSERT_NE(got[2], nullptr);  // the placeholder picture
  EXPECT_EQ(got[2]->width(), 2);
}

// ---- the time-span writer and the case changes ----

TEST(TimeSpanText, MarkersAreReplacedInOrderWithTwoDigits) {
  const TimeSpan span = *TimeSpan::FromParts(1, 2, 3, 4, 999);
  struct Case {
    TimeSpan span;
    const char* pattern;
    const char* text;
  };
  // Two letters make one marker, so "ddd" leaves a "d" behind and "dddd" is replaced twice. Two
  // digits are a minimum: 123 days stay whole. In a negative span each part carries its own sign,
  // with the padding after it, but -500 ms has only zero parts and so shows no sign at all. The
  // last two rows are the ends of the 64-bit tick range.
  const Case cases[] = {
      {span, "dd:hh:mm:ss", "01:02:03:04"},
      {span, "hh:mm", "02:03"},  // days dropped, not added to the hours
      {span, "DD:HH:MM:SS", "DD:HH:MM:SS"},
      {span, "ddd|dddd|mmss", "01d|0101|0304"},
      {span, "F0", "F0"},
      {span, "", ""},
      {*TimeSpan::FromParts(123, 0, 0, 0), "dd days", "123 days"},
      {*TimeSpan::FromParts(-1, -2, -3, -4), "dd:hh:mm:ss", "-01:-02:-03:-04"},
      {*TimeSpan::FromParts(0, 0, 0, 0, -500), "dd:hh:mm:ss", "00:00:00:00"},
      {*TimeSpan::FromParts(0, 23, 0, 0), "hh", "23"},
      {TimeSpan::MaxValue(), "dd:hh:mm:ss", "10675199:02:48:05"},
      {TimeSpan::MinValue(), "dd", "-10675199"},
  };
  for (const Case& c : cases) EXPECT_EQ(yTimeSpan::ToStringCustom(c.span, c.pattern), c.text) << c.pattern;
}

TEST(StringModificationText, OnlyUpperAndLowerChangeTheText) {
  struct Case {
    StringModification mode;
    const char* in;
    const char* out;
  };
  // Letters outside ASCII are given as UTF-8 bytes and change case too, except \xC3\x9F, which
  // stays as it is in upper case. The literals are split after \x9F because a hex escape swallows
  // the hex digits that follow, and "e" is one. ToUpperFirst, ToTitle and the unnamed value 9 hand
  // the text back unchanged.
  const Case cases[] = {
      {StringModification::ToUpper, "Ready go! \xC3\xA9t\xC3\xA9 stra\xC3\x9F" "e", "READY GO! \xC3\x89T\xC3\x89 STRA\xC3\x9F" "E"},
      {StringModification::ToLower, "\xC3\x80 LA MODE 10", "\xC3\xA0 la mode 10"},
      {StringModification::ToLower, "\xF0\x9F\x98\x80 OK", "\xF0\x9F\x98\x80 ok"},
      {StringModification::DontModify, "MiXeD", "MiXeD"},
      {StringModification::ToUpperFirst, "mixed case", "mixed case"},
      {StringModification::ToTitle, "mixed case", "mixed case"},
      {static_cast<StringModification>(9), "MiXeD", "MiXeD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(yStringModification::ApplyModification(c.in, c.mode), c.out) << static_cast<int>(c.mode) << " " << c.in;
  // Pins the number behind the name; a mode inserted before ToTitle would shift it and fail here.
  EXPECT_EQ(static_cast<int>(StringModification::ToTitle), 4);
}

}  // namespace
}  // namespace rEri
