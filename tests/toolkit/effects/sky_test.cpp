// Day cycles: the sky blend by quarter of the day and the colours taken from it, the light and
// night windows, the pivots and cloud changes over ticks, and the gradient domes.
#include "toolkit/effects/sky.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/lighting.h"
#include "engine/platform/random.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RenderSettings;
using engine::Texture2D;
using rEri::MobileSkySystem;
using rEri::SkySystem;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeFloat;

// The expected colour comes first. Each channel may differ by 0.01, and `what` tells which row or
// property failed, since many calls share these four lines.
void ExpectColor(Color want, Color got, const std::string& what) {
  EXPECT_NEAR(want.r, got.r, 0.01f) << what;
  EXPECT_NEAR(want.g, got.g, 0.01f) << what;
  EXPECT_NEAR(want.b, got.b, 0.01f) << what;
  EXPECT_NEAR(want.a, got.a, 0.01f) << what;
}

// One column: `bottom` on row 0 and `top` on row 1, clamped, so (u, 0.25) reads the bottom
// exactly and (u, 0.75) the top.
Texture2D* Column(Color bottom, Color top) {
  auto* t = engine::New<Texture2D>(1, 2);
  // Clamping keeps a sample near the lower or upper edge from mixing in the opposite row.
  t->wrapMode(engine::TextureWrapMode::Clamp);
  t->SetPixel(0, 0, bottom);
  t->SetPixel(0, 1, top);
  return t;
}

// One row: `left` at u 0.25 and `right` at u 0.75.
Texture2D* Strip(Color left, Color right) {
  // The strips are read with the time of day as u, so 0.25 and 0.75 hit the two texel centres and
  // times between them blend. Clamping holds the end colours outside that span instead of mixing
  // across midnight.
  auto* t = engine::New<Texture2D>(2, 1);
  t->wrapMode(engine::TextureWrapMode::Clamp);
  t->SetPixel(0, 0, left);
  t->SetPixel(1, 0, right);
  return t;
}

// Alpha stays 1, because what is halved is the brightness and not the opacity.
Color Half(Color c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1}; }

// The four skies are plain colours, their ambient rows the same at half brightness.
const Color kNight{0, 0, 0, 1}, kMorning{1, 0, 0, 1}, kAfternoon{0, 1, 0, 1}, kEvening{0, 0, 1, 1};

class SkyTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The node carries the seconds passed by each tick. With isCompare false a repeated value
    // still reaches the listeners, which matters where a test sends 1 twice in a row.
    tick = rEri::yNode::NodeKey<NodeFloat>("skyTick").Define({.value = 0, .isCompare = false});
    night = rEri::yNode::NodeKey<NodeBool>("isNight").Define({.value = false, .isCompare = false});
  }

  // Each dome gets a material of its own, so a texture or colour set on one cannot show up when
  // another is read.
  static engine::SpriteRenderer* Dome(const char* name) {
    auto* r = GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
    r->sharedMaterial(engine::New<engine::Material>());
    return r;
  }

  // A sky with every link set, created and registered on the tick node.
  MobileSkySystem* Sky(void (*configure)(MobileSkySystem&) = nullptr) {
    GameObject* go = GameObject::Create("sky");
    // The object stays inactive while its links are filled in, so the component is not enabled
    // half configured. The configure callback runs last, after the defaults and before activation,
    // so a test can replace any of them.
    go->SetActive(false);
    auto* s = go->AddComponent<MobileSkySystem>();
    s->tickTime = tick;
    s->isNight = night;
    s->nightSky = Column(kNight, Half(kNight));
    s->morningSky = Column(kMorning, Half(kMorning));
    s->afternoonSky = Column(kAfternoon, Half(kAfternoon));
    s->eveningSky = Column(kEvening, Half(kEvening));
    // These two are the heights at which the sky columns are read: 0.25 is the full colour on row
    // 0 and 0.75 the half-bright colour on row 1, used for the ambient light.
    s->pixelCorrect = 0.25f;
    s->ambientCorrect = 0.75f;
    s->sunColorGradient = Strip(Color::red, Color::blue);
    s->customAmbientLight = Strip(Color::white, Color::white);
    s->customFogColor = Strip(Color::grey, Color::grey);
    s->customCloudsTint = Strip(Color::white, Color::white);
    s->clouds = {engine::New<Texture2D>(1, 1), engine::New<Texture2D>(1, 1)};
    skyDome = Dome("clearSky");
    cloudDome = Dome("clouds");
    s->clearSkyMesh = skyDome->gameObject()->transform();
    s->cloudsMesh = cloudDome->gameObject()->transform();
    s->pivotSun = GameObject::Create("pivotSun")->transform();
    s->pivotMoon = GameObject::Create("pivotMoon")->transform();
    s->billboardSun = GameObject::Create("sun")->AddComponent<engine::SpriteRenderer>();
    s->sunDirectLight = GameObject::Create("sunLight")->AddComponent<engine::Light>();
    s->moonDirectLight = GameObject::Create("moonLight")->AddComponent<engine::Light>();
    if (configure != nullptr) configure(*s);
    go->SetActive(true);
    engine::Engine::Step(0.01f);  // the framework's enable step registers it
    return s;
  }

  // Places the sky at `t` and runs one tick of no time.
  static void At(MobileSkySystem& s, float t) {
    s.Time(t);
    // With zero seconds passed the time stays exactly at `t`, while the colours, lights and night
    // flag are worked out again for it.
    s.Tick(0);
  }

  NodeFloat* tick = nullptr;
  NodeBool* night = nullptr;
  engine::SpriteRenderer* skyDome = nullptr;
  engine::SpriteRenderer* cloudDome = nullptr;
};

// In the first and third quarters the second sky fades in, in the others it fades out. At 0.2 the
// blend is 0.2 x 4 = 0.8; at 0.3 it is 1 - 0.05 x 4 = 0.8. The main texture changes from night to
// afternoon at 0.25, when the second one has full weight, so the change cannot be seen; 0.75 works
// alike.
TEST_F(SkyTest, TheSkyBlendsByQuarterWithoutJumps) {
  MobileSkySystem* s = Sky([](MobileSkySystem& m) {
    m.useSkyForEffects = true;
    m.useSkyForFog = true;
  });
  struct Case {
    float t;
    const char* main;
    const char* second;
    float blend;
    Color sky;  // the blended sky colour
  };
  const Case cases[] = {
      {0.0f, "night", "morning", 0.0f, kNight},
      {0.2f, "night", "morning", 0.8f, {0.8f, 0, 0, 1}},
      {0.2499f, "night", "morning", 0.9996f, kMorning},
      {0.25f, "afternoon", "morning", 1.0f, kMorning},
      {0.3f, "afternoon", "morning", 0.8f, {0.8f, 0.2f, 0, 1}},
      {0.5f, "afternoon", "evening", 0.0f, kAfternoon},
      {0.6f, "afternoon", "evening", 0.4f, {0, 0.6f, 0.4f, 1}},
      {0.75f, "night", "evening", 1.0f, kEvening},
      {0.9f, "night", "evening", 0.4f, {0, 0, 0.4f, 1}},
      {0.9999f, "night", "evening", 0.0004f, kNight},
  };
  // Textures are told apart by address. The name is there so that a failed row reads as words, and
  // "other" would mean a texture from outside the four.
  const auto name = [s](const engine::Texture* t) -> std::string {
    if (t == s->nightSky.get()) return "night";
    if (t == s->morningSky.get()) return "morning";
    if (t == s->afternoonSky.get()) return "afternoon";
    if (t == s->eveningSky.get()) return "evening";
    return "other";
  };
  // The scene values are set before GetEnvironmentLighting, which takes them as the base to scale.
  // White and 1 leave the results equal to the plain sky colours.
  RenderSettings::ambientSkyColor(Color::white);
  RenderSettings::reflectionIntensity(1);
  s->GetEnvironmentLighting();
  for (const Case& c : cases) {
    const std::string at = "time " + std::to_string(c.t);
    At(*s, c.t);
    engine::Material* m = skyDome->material();
    EXPECT_EQ(c.main, name(m->GetTexture("_MainTex"))) << at;
    EXPECT_EQ(c.second, name(m->GetTexture("_Texture2"))) << at;
    EXPECT_NEAR(c.blend, m->GetFloat("_Blend"), 1e-4f) << at;
    ExpectColor(c.sky, s->lerpedColor, at + " sky");
    ExpectColor(c.sky, RenderSettings::fogColor(), at + " fog");
    // The ambient row is half as bright, and scales the ambient found at creation.
    ExpectColor(Half(c.sky), s->aLerpedColor, at + " ambient");
    ExpectColor(Half(c.sky), RenderSettings::ambientSkyColor(), at + " scene ambient");
    const Color h = Half(c.sky);
    // Reflections follow the perceived brightness of the ambient colour. At time 0.3 that is (0.4,
    // 0.1, 0): 0.299 x 0.4 + 0.587 x 0.1, about 0.178.
    EXPECT_NEAR(0.299f * h.r + 0.587f * h.g + 0.114f * h.b, RenderSettings::reflectionIntensity(), 0.01f) << at;
  }
}

// None of the useSky switches is on at first, so fog, ambient and cloud tint are read from their
// strips at the current time.
TEST_F(SkyTest, WithoutTheSkyTheColoursComeFromTheStrips) {
  MobileSkySystem* s = Sky([](MobileSkySystem& m) {
    m.customAmbientLight = Strip(Color{0.5f, 0.5f, 0.5f, 1}, Color{0.5f, 0.5f, 0.5f, 1});
    m.customFogColor = Strip(Color::yellow, Color::cyan);
    m.customCloudsTint = Strip(Color{1, 1, 1, 1}, Color{1, 1, 1, 0.5f});
  });
  RenderSettings::ambientGroundColor(Color::white);
  s->GetEnvironmentLighting();
  // The cloud tint's alpha is the strip's alpha times this value: 0.5 x 0.5 = 0.25 at time 0.75.
  s->Cloudy(0.5f);
  At(*s, 0.75f);  // the right-hand texel of every strip
  ExpectColor(Color::cyan, RenderSettings::fogColor(), "fog");
  ExpectColor({0.5f, 0.5f, 0.5f, 1}, RenderSettings::ambientGroundColor(), "ambient");
  ExpectColor({1, 1, 1, 0.25f}, cloudDome->material()->GetColor("_TintColor"), "cloud tint, alpha by cloudy");
  ExpectColor(Color::blue, s->sunDirectLight->color, "sun light");
  ExpectColor(Color::blue, s->billboardSun->color(), "sun picture");
  // No sky column contains grey, so a blend written to this field would show.
  ExpectColor(Color::grey, s->lerpedColor, "sky colour untouched");

  // The white strip would leave green and blue at 1, so zeros there prove the tint now has another
  // source. Alpha is 1 x 0.5 this time, as the left texel is opaque.
  s->useSkyForClouds = true;
  At(*s, 0.25f);
  ExpectColor({1, 0, 0, 0.5f}, cloudDome->material()->GetColor("_TintColor"), "cloud tint from the sun");
}

// The rows sit on both sides of each switching point. Around 0.24 and 0.76 both lights are on, so
// one takes over before the other goes out. Night is shorter than the moon's window: at 0.2 and
// 0.85 the moon shines while isNight is already or still false.
TEST_F(SkyTest, LightsAndNightFollowTheirWindows) {
  MobileSkySystem* s = Sky();
  struct Case {
    float t;
    bool sun, moon, isNight;
  };
  const Case cases[] = {
      {0.1f, false, true, true},  {0.2f, false, true, false},  {0.23f, false, true, false},
      {0.24f, true, true, false}, {0.26f, true, false, false}, {0.5f, true, false, false},
      {0.74f, true, false, false}, {0.76f, true, true, false}, {0.78f, false, true, false},
      {0.85f, false, true, false}, {0.9f, false, true, true},
  };
  for (const Case& c : cases) {
    At(*s, c.t);
    EXPECT_EQ(c.sun, s->sunDirectLight->enabled()) << "time " << c.t;
    EXPECT_EQ(c.moon, s->moonDirectLight->enabled()) << "time " << c.t;
    EXPECT_EQ(c.isNight, night->Value()) << "time " << c.t;
  }
}

TEST_F(SkyTest, TicksAdvanceTheTimeAndKeepThePivotsOnIt) {
  MobileSkySystem* s = Sky();
  // Close enough to the end of the day for the second tick to cross it while the first does not.
  s->Time(0.999f);
  tick->Value(1);
  // One second is 1/1800 of the day here, so the time becomes about 0.99956. The next 3.6 s add
  // 0.002, giving 1.00156, which wraps to 0.00156.
  EXPECT_NEAR(0.999f + 1.0f / 1800, s->Time(), 1e-6f);
  tick->Value(3.6f);  // wraps past midnight
  EXPECT_NEAR(0.999f + 4.6f / 1800 - 1, s->Time(), 1e-5f);
  // Turning each tick lands where setting the time would put the pivots.
  const float deg = s->Time() * 360;
  // Rotations are compared by the angle between them, not by Euler angles, since one orientation
  // can be written as several sets of those. The time is about 0.56 degrees into the new day, so a
  // turn lost at the wrap would exceed the 0.05 allowed.
  EXPECT_LT(engine::Quaternion::Angle(engine::Quaternion::Euler(s->sunStartAngles + engine::Vector3(deg, 0, 0)),
                                      s->pivotSun->localRotation()),
            0.05f);
  EXPECT_LT(engine::Quaternion::Angle(engine::Quaternion::Euler(s->moonStartAngles + engine::Vector3(deg, 0, 0)),
                                      s->pivotMoon->localRotation()),
            0.05f);

  s->dayInterval = 0;  // frozen
  const float frozen = s->Time();
  // At the former rate 100 s would move the time by about 0.056. The comparison is exact because a
  // frozen day must not touch the value at all.
  tick->Value(100);
  EXPECT_EQ(frozen, s->Time());

  // A frozen time of 1 or more leaves the sky dome as it was.
  At(*s, 0.5f);
  // The interval is still 0, so the tick does not wrap this value back into the day. The texture
  // and blend read below are the ones left from 0.5.
  s->Time(1.0f);
  s->Tick(0);
  EXPECT_EQ(s->afternoonSky.get(), skyDome->material()->GetTexture("_MainTex"));
  EXPECT_EQ(0, skyDome->material()->GetFloat("_Blend"));
}

// The failure is raised inside a listener of the tick node. It has to end up in the log without
// reaching whoever set the value, and the sky has to stay subscribed.
TEST_F(SkyTest, AMissingStripIsLoggedAndLaterTicksGoOn) {
  MobileSkySystem* s = Sky([](MobileSkySystem& m) { m.customFogColor = nullptr; });
  // Opened after the sky is built, so just the ticks below are counted.
  engine::LogSink sink;
  const float before = s->Time();
  EXPECT_NO_THROW(tick->Value(1));
  EXPECT_EQ(1u, sink.Count(engine::LogType::Exception));
  EXPECT_GT(s->Time(), before);  // the steps before the fog ran
  s->customFogColor = Strip(Color::cyan, Color::cyan);
  tick->Value(1);
  // The count is still 1: the second tick ran to its end without another exception.
  EXPECT_EQ(1u, sink.Count(engine::LogType::Exception));
  ExpectColor(Color::cyan, RenderSettings::fogColor(), "fog once the strip is back");
}

// Clouds are swapped on the first tick with cloudy at 0, then left alone until they have been
// visible again. That is why the second 0 in a row draws nothing and the 0 after 0.5 draws again.
TEST_F(SkyTest, CloudsChangeOnceWhileUnseen) {
  MobileSkySystem* s = Sky([](MobileSkySystem& m) { m.cloudsSpeed = 0; });
  int draws = 0;
  // The source counts its calls, which is how a change is detected, and returns a different word
  // each time. The product wraps in 32 bits, which is well defined for unsigned values.
  engine::Random::SetSource([&draws] { return static_cast<std::uint32_t>(++draws) * 2654435761u; });
  struct Step {
    float cloudy;
    bool redraws;
  };
  const Step steps[] = {{1, false}, {0, true}, {0, false}, {0.5f, false}, {0, true}, {0, false}};
  for (const Step& st : steps) {
    s->Cloudy(st.cloudy);
    // Read after Cloudy is set, so a draw counted here can have come just from the tick.
    const int before = draws;
    At(*s, 0.5f);
    EXPECT_EQ(st.redraws, draws > before) << "cloudy " << st.cloudy;
  }
  // The source refers to the local counter, so it must be gone before this function returns.
  engine::Random::ResetSource();
}

// The four domes follow one time but have their own gradients. Different end colours make a dome
// wired to the wrong gradient fail.
TEST_F(SkyTest, TheDomesTakeTheirGradientsAndABadDayIsReported) {
  GameObject* go = GameObject::Create("domes");
  go->SetActive(false);
  auto* s = go->AddComponent<SkySystem>();
  s->tickTime = tick;
  engine::SpriteRenderer* domes[] = {Dome("star"), Dome("sky"), Dome("cloud"), Dome("fog")};
  s->domeStar = domes[0];
  s->domeSky = domes[1];
  s->domeCloud = domes[2];
  s->domeFog = domes[3];
  // Same order as the domes and the end colours, since all three arrays are walked with one index.
  engine::Gradient* gradients[] = {&s->gradientStar, &s->gradientSky, &s->gradientCloud, &s->gradientFog};
  const Color ends[] = {Color::red, Color::green, Color::blue, Color::yellow};
  for (int i = 0; i < 4; ++i) gradients[i]->SetKeys({{Color::black, 0}, {ends[i], 1}}, {{1, 0}, {1, 1}});
  go->SetActive(true);
  engine::Engine::Step(0.01f);

  tick->Value(360);  // a quarter of the 1440 s day
  EXPECT_NEAR(0.25f, s->time, 1e-6f);
  // A quarter of the way from black to the end colour is a quarter of it. Scaling also cuts alpha
  // to 0.25, so 0.75 is added back to reach the opaque 1 of the alpha keys.
  for (int i = 0; i < 4; ++i) ExpectColor(ends[i] * 0.25f + Color{0, 0, 0, 0.75f}, domes[i]->material()->color(), "dome");

  engine::LogSink sink;
  // Two ticks follow with an interval that cannot be divided by: the time must stay put and the
  // warning must appear once, not on each tick.
  s->dayInterval = 0;
  tick->Value(360);
  tick->Value(360);
  EXPECT_EQ(0.25f, s->time);
  EXPECT_EQ(1u, sink.Count(engine::LogType::Warning));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "dayInterval must be above 0"));
}

}  // namespace
