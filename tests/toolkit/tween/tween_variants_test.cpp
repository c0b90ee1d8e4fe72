// Every tween variant's mapping of a ratio, at 0, 0.5 and 1.5 (so also the extrapolation), and
// the variants whose answer depends on what came before.
#include "toolkit/tween/tween_variants.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/random.h"
#include "tween_support.h"

namespace rEri::testing {
namespace {

using namespace ToolTween;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Runs tween variants on scene objects and compares what they wrote, printed as text with two
// decimals so floats, vectors and colours share one comparison. A table row builds its variant and
// returns a reader; the main loop then sends ratios through SetBaseRatio and reads the result
// after each. Variants sit on inactive holders, apart from the object they change, so no enable
// ratio disturbs the values. Those whose result depends on earlier calls, random draws or other
// transforms have tests of their own. Negative zero is printed as 0.00.
std::string F(float v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(2) << (v == 0 ? 0.0f : v);
  return s.str();
}
std::string F(Vector2 v) { return F(v.x) + "," + F(v.y); }
std::string F(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
std::string F(Color c) { return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a); }

// A must be named by the caller since it cannot be deduced from the lambda. As each lambda has its
// own type, each gets its own static `key`, whose address stays valid for the whole run.
template <class A, class L>
auto Listener(L fn) {
  static const int key = 0;
  return engine::Event<A>::Listener::Lambda(nullptr, &key, fn);
}

// The members are public because the table's lambdas reach them through a TweenVariantsTest
// reference. From a derived test class C++ would not allow that for protected members.
class TweenVariantsTest : public TweenRigTest {
 public:
  GameObject* go = nullptr;
  void SetUp() override {
    TweenRigTest::SetUp();
    go = GameObject::Create("target");
  }
  // A variant on an inactive object (so its enable ratio does not run), set up by `configure`.
  template <class T, class C>
  T* Make(C configure) {
    // A separate holder, so keeping it inactive does not switch off the target object `go`.
    GameObject* holder = GameObject::Create(engine::TypeNameOf<T>());
    holder->SetActive(false);
    T* t = holder->AddComponent<T>();
    configure(*t);
    return t;
  }
};

// One row of the mapping table. `make` builds the variant, hands it back through its Tween*&
// parameter and returns a function that reads the written value anew at each call. The strings are
// the expected readings at ratios 0, 0.5 and 1.5.
struct Case {
  const char* name;
  // Makes the variant; returns a reader of what it wrote.
  std::function<std::function<std::string()>(TweenVariantsTest&, Tween*&)> make;
  std::string at0, atHalf, at1_5;
};

// Clamping is left off for the three table ratios, so 1.5 shows whether a variant extrapolates or
// is held by its own or its target's limits.
TEST_F(TweenVariantsTest, EveryMappingInterpolatesUnclamped) {
  std::string last;  // what an event raised last
  auto* mixer = engine::New<engine::AudioMixer>();
  // The starting 0 equals none of the expected values, so a tween that wrote nothing would be
  // noticed.
  mixer->Expose("volume", 0);
  // Shared by two rows, which do not disturb each other: one writes a colour property, the other a
  // texture offset.
  auto* material = engine::New<engine::Material>();
  // Two components rise and one falls. At 1.5 they give 0 + 1.5 * 2 = 3, 2 + 1.5 * 4 = 8 and 4 -
  // 1.5 * 4 = -2.
  const Vector3 a(0, 2, 4), b(2, 6, 0);
  // Looks up `go` when called, because the loop below puts a new object there for each row.
  auto tr = [](TweenVariantsTest& s) { return s.go->transform(); };
  const std::vector<Case> cases = {
      {"InverseLerpFloat",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<InverseLerpFloat>([&](InverseLerpFloat& t) {
           // This variant limits its own result even with clamping off: ratio 0 would give (0 -
           // 0.5) / 0.5 = -1 and is raised as 0, while 1.5 would give 2 and is raised as 1.
           t.min = 0.5f, t.max = 1;
           t.eventFloat.eventFloat.AddListener(Listener<float>([&](float v) { last = F(v); }));
         });
         return [&] { return last; };
       },
       "0.00", "0.00", "1.00"},
      {"TweenAnchoredPosition",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* rect = s.go->AddComponent<engine::RectTransform>();
         out = s.Make<TweenAnchoredPosition>([&](auto& t) { t.target = rect, t.from = a, t.to = b; });
         return [rect] { return F(rect->anchoredPosition3D()); };
       },
       "0.00,2.00,4.00", "1.00,4.00,2.00", "3.00,8.00,-2.00"},
      {"TweenAudioMixerFloat",
       [&](TweenVariantsTest& s, Tween*& out) {
         // Extrapolates downwards as well: -10 + 1.5 * -10 = -25.
         out = s.Make<TweenAudioMixerFloat>([&](auto& t) { t.target = mixer, t.key = "volume", t.from = -10, t.to = -20; });
         return [mixer] {
           float v = 0;
           mixer->GetFloat("volume", v);
           return F(v);
         };
       },
       "-10.00", "-15.00", "-25.00"},
      {"TweenAudioPitch",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* src = s.go->AddComponent<engine::AudioSource>();
         out = s.Make<TweenAudioPitch>([&](auto& t) { t.target = src, t.from = 1, t.to = 2; });
         return [src] { return F(src->pitch()); };
       },
       "1.00", "1.50", "2.50"},
      {"TweenAudioVolume",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* src = s.go->AddComponent<engine::AudioSource>();
         out = s.Make<TweenAudioVolume>([&](auto& t) { t.target = src, t.from = 0, t.to = 0.5f; });
         return [src] { return F(src->volume()); };
       },
       "0.00", "0.25", "0.75"},
      {"TweenCameraFov",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* cam = s.go->AddComponent<engine::Camera>();
         out = s.Make<TweenCameraFov>([&](auto& t) { t.target = cam, t.from = 40, t.to = 60; });
         return [cam] { return F(cam->fieldOfView()); };
       },
       "40.00", "50.00", "70.00"},
      {"TweenCanvasAlpha",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* g = s.go->AddComponent<engine::CanvasGroup>();
         out = s.Make<TweenCanvasAlpha>([&](auto& t) { t.target = g, t.from = 0.2f, t.to = 0.6f; });
         return [g] { return F(g->alpha()); };
       },
       "0.20", "0.40", "0.80"},
      {"TweenFloat",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenFloat>([&](TweenFloat& t) {
           t.from = 0, t.to = 10;
           t.eventFloat.eventFloat.AddListener(Listener<float>([&](float v) { last = F(v); }));
         });
         return [&] { return last; };
       },
       "0.00", "5.00", "15.00"},
      {"TweenGameObject",
       [&](TweenVariantsTest& s, Tween*& out) {
         // The comparison is strict: a ratio equal to the threshold leaves the object off, and
         // only a larger one switches it on.
         out = s.Make<TweenGameObject>([&](auto& t) { t.target = s.go, t.threshold = 0.5f; });
         return [g = s.go] { return std::string(g->activeSelf() ? "on" : "off"); };
       },
       "off", "off", "on"},
      {"TweenGradient",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenGradient>([&](TweenGradient& t) {
           // The single alpha key holds alpha at 1 throughout. Past its last colour key the
           // gradient stays at white, so 1.5 reads the same as 1.
           t.fromTo.SetKeys({{Color(0, 0, 0, 1), 0}, {Color(1, 1, 1, 1), 1}}, {{1, 0}});
           t.eventColor.eventColor.AddListener(Listener<Color>([&](Color c) { last = F(c); }));
         });
         return [&] { return last; };
       },
       "0.00,0.00,0.00,1.00", "0.50,0.50,0.50,1.00", "1.00,1.00,1.00,1.00"},
      {"TweenGraphicAlpha",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* img = s.go->AddComponent<engine::Image>();
         // Distinct red, green and blue values show that only alpha is written: 1 - 1.5 * 0.5 =
         // 0.25, the rest unchanged.
         img->color = Color(0.1f, 0.2f, 0.3f, 1);
         out = s.Make<TweenGraphicAlpha>([&](auto& t) { t.target = img, t.from = 1, t.to = 0.5f; });
         return [img] { return F(img->color); };
       },
       "0.10,0.20,0.30,1.00", "0.10,0.20,0.30,0.75", "0.10,0.20,0.30,0.25"},
      {"TweenGraphicColor",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* text = s.go->AddComponent<engine::Text>();
         out = s.Make<TweenGraphicColor>([&](auto& t) { t.target = text, t.from = Color(0, 0, 0, 0), t.to = Color(0.4f, 0.2f, 0, 0.4f); });
         return [text] { return F(text->color); };
       },
       "0.00,0.00,0.00,0.00", "0.20,0.10,0.00,0.20", "0.60,0.30,0.00,0.60"},
      {"TweenGraphicRaycast",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* img = s.go->AddComponent<engine::Image>();
         // Strict like the object switch above: at exactly 0.5 the image still lets rays through.
         out = s.Make<TweenGraphicRaycast>([&](auto& t) { t.target = img, t.threshold = 0.5f; });
         return [img] { return std::string(img->raycastTarget ? "hits" : "through"); };
       },
       "through", "through", "hits"},
      {"TweenImageFill",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* img = s.go->AddComponent<engine::Image>();
         // The tween itself reaches 0.2 + 1.5 * 0.8 = 1.4 here; the 1.00 that is read back comes
         // from the image.
         out = s.Make<TweenImageFill>([&](auto& t) { t.target = img, t.from = 0.2f; });  // to defaults to 1
         return [img] { return F(img->fillAmount()); };  // the image keeps its fill within 0..1
       },
       "0.20", "0.60", "1.00"},
      {"TweenInt",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenInt>([&](TweenInt& t) {
           t.from = 0, t.to = 5;
           t.eventInt.eventInt.AddListener(Listener<std::int32_t>([&](std::int32_t v) { last = std::to_string(v); }));
         });
         return [&] { return last; };
       },
       "0", "2", "8"},  // 2.5 and 7.5 go to the even neighbours
      {"TweenLocalEuler",
       [&](TweenVariantsTest& s, Tween*& out) {
         // Interpolates the angle values themselves: 10 + 1.5 * 40 = 70 degrees.
         out = s.Make<TweenLocalEuler>([&](auto& t) { t.target = tr(s), t.from = Vector3(0, 0, 10), t.to = Vector3(0, 0, 50); });
         return [t = tr(s)] { return F(t->localEulerAngles()); };
       },
       "0.00,0.00,10.00", "0.00,0.00,30.00", "0.00,0.00,70.00"},
      {"TweenLocalEulerSlerp",
       [&](TweenVariantsTest& s, Tween*& out) {
         // Interpolates between two rotations and goes on past the end: 1.5 times the 20 degree
         // turn, from 10, gives 40.
         out = s.Make<TweenLocalEulerSlerp>([&](auto& t) { t.target = tr(s), t.from = Vector3(0, 0, 10), t.to = Vector3(0, 0, 30); });
         return [t = tr(s)] { return F(t->localEulerAngles()); };
       },
       "0.00,0.00,10.00", "0.00,0.00,20.00", "0.00,0.00,40.00"},
      {"TweenLocalPosition",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenLocalPosition>([&](auto& t) { t.target = tr(s), t.from = a, t.to = b; });
         return [t = tr(s)] { return F(t->localPosition()); };
       },
       "0.00,2.00,4.00", "1.00,4.00,2.00", "3.00,8.00,-2.00"},
      {"TweenLocalScale",
       [&](TweenVariantsTest& s, Tween*& out) {
         // `from` is left at its default, which the reading at 0 shows to be one on each axis.
         // Only x has a span, so y and z stay at 1.
         out = s.Make<TweenLocalScale>([&](auto& t) { t.target = tr(s), t.to = Vector3(3, 1, 1); });
         return [t = tr(s)] { return F(t->localScale()); };
       },
       "1.00,1.00,1.00", "2.00,1.00,1.00", "4.00,1.00,1.00"},
      {"TweenMaterialColor",
       [&](TweenVariantsTest& s, Tween*& out) {
         // `from` defaults to all zeros, alpha included. The material does not limit colours,
         // hence 1.50 in red and alpha.
         out = s.Make<TweenMaterialColor>([&](auto& t) { t.material = material, t.propertyName = "_TintColor", t.to = Color(1, 0, 0, 1); });
         return [material] { return F(material->GetColor("_TintColor")); };
       },
       "0.00,0.00,0.00,0.00", "0.50,0.00,0.00,0.50", "1.50,0.00,0.00,1.50"},
      {"TweenMaterialOffset",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenMaterialOffset>([&](auto& t) { t.material = material, t.propertyName = "_MainTex", t.to = Vector2(1, -2); });
         return [material] { return F(material->GetTextureOffset("_MainTex")); };
       },
       "0.00,0.00", "0.50,-1.00", "1.50,-3.00"},
      {"TweenParticleSimulationSpeed",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* ps = s.go->AddComponent<engine::ParticleSystem>();
         out = s.Make<TweenParticleSimulationSpeed>([&](auto& t) { t.target = ps, t.from = 1, t.to = 3; });
         // Called by hand because the inactive holder has not gone through the creation step that
         // prepares a tween. It has to follow the setting of `target`, whose module it caches.
         out->Prepare();
         return [ps] { return F(ps->main().simulationSpeed); };
       },
       "1.00", "2.00", "4.00"},
      {"TweenRectAnchor",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* rect = s.go->AddComponent<engine::RectTransform>();
         out = s.Make<TweenRectAnchor>([&](auto& t) {
           // The two corners move independently: min x reaches 1.5 * 0.2 = 0.30 while max y falls
           // to 1 - 1.5 * 0.4 = 0.40.
           t.target = rect, t.fromMin = Vector2(0, 0), t.toMin = Vector2(0.2f, 0), t.fromMax = Vector2(1, 1), t.toMax = Vector2(1, 0.6f);
         });
         return [rect] { return F(rect->anchorMin()) + "/" + F(rect->anchorMax()); };
       },
       "0.00,0.00/1.00,1.00", "0.10,0.00/1.00,0.80", "0.30,0.00/1.00,0.40"},
      {"TweenRectOffset",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* rect = s.go->AddComponent<engine::RectTransform>();
         out = s.Make<TweenRectOffset>([&](auto& t) {
           // Again one component per corner moves: min x goes to -1 - 1.5 = -2.5 and max y to 1 +
           // 1.5 * 2 = 4.
           t.target = rect, t.fromMin = Vector2(-1, -1), t.toMin = Vector2(-2, -1), t.fromMax = Vector2(1, 1), t.toMax = Vector2(1, 3);
         });
         return [rect] { return F(rect->offsetMin()) + "/" + F(rect->offsetMax()); };
       },
       "-1.00,-1.00/1.00,1.00", "-1.50,-1.00/1.00,2.00", "-2.50,-1.00/1.00,4.00"},
      {"TweenRectSize",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* rect = s.go->AddComponent<engine::RectTransform>();
         // The width of 5 must survive, which shows that the tween writes one axis and leaves the
         // other as it found it.
         rect->sizeDelta({5, 0});
         out = s.Make<TweenRectSize>([&](auto& t) { t.target = rect, t.to = 2; });  // vertical by default
         return [rect] { return F(rect->size()); };
       },
       "5.00,0.00", "5.00,1.00", "5.00,3.00"},
      {"TweenSliderValue",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* slider = s.go->AddComponent<engine::Slider>();
         // At 1.5 the tween asks for 0.2 + 1.5 * 0.6 = 1.1, which the slider holds at 1.
         out = s.Make<TweenSliderValue>([&](auto& t) { t.target = slider, t.from = 0.2f, t.to = 0.8f; });
         return [slider] { return F(slider->value()); };  // the slider keeps its own limits
       },
       "0.20", "0.50", "1.00"},
      {"TweenSpriteRendererColor",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* r = s.go->AddComponent<engine::SpriteRenderer>();
         // Alpha runs past zero to 1 - 1.5 = -0.50, as neither the tween nor the renderer limits
         // it.
         out = s.Make<TweenSpriteRendererColor>([&](auto& t) { t.target = r, t.from = Color(1, 1, 1, 1), t.to = Color(1, 1, 1, 0); });
         return [r] { return F(r->color()); };
       },
       "1.00,1.00,1.00,1.00", "1.00,1.00,1.00,0.50", "1.00,1.00,1.00,-0.50"},
      {"TweenVector3",
       [&](TweenVariantsTest& s, Tween*& out) {
         out = s.Make<TweenVector3>([&](TweenVector3& t) {
           t.from = a, t.to = b;
           t.eventVector3.eventVector3.AddListener(Listener<Vector3>([&](Vector3 v) { last = F(v); }));
         });
         return [&] { return last; };
       },
       "0.00,2.00,4.00", "1.00,4.00,2.00", "3.00,8.00,-2.00"},
      {"TweenVideoPlayerAlpha",
       [&](TweenVariantsTest& s, Tween*& out) {
         auto* v = s.go->AddComponent<engine::VideoPlayer>();
         out = s.Make<TweenVideoPlayerAlpha>([&](auto& t) { t.target = v, t.from = 0, t.to = 0.5f; });
         return [v] { return F(v->targetCameraAlpha()); };
       },
       "0.00", "0.25", "0.75"},
  };
  for (const Case& c : cases) {
    // A new target per row keeps components and poses left by one variant away from the next. It
    // must be in place before `make` runs, since the lambdas read `go`.
    go = GameObject::Create(c.name);
    Tween* tween = nullptr;
    // Without this, a variant that raised nothing could pass on the value of an earlier row.
    last.clear();
    const auto read = c.make(*this, tween);
    // Stops here if a row forgot to hand its tween back, before the pointer is used.
    ASSERT_NE(tween, nullptr) << c.name;
    const float ratios[] = {0, 0.5f, 1.5f};
    const std::string want[] = {c.at0, c.atHalf, c.at1_5};
    for (int i = 0; i < 3; ++i) {
      tween->SetBaseRatio(ratios[i]);
      EXPECT_EQ(read(), want[i]) << c.name << " at " << ratios[i];
    }
    // With clamping on, 1.5 must leave the same result as 1. This is compared between two
    // readings, so it needs no fourth column in the table.
    tween->isClamped = true;
    tween->SetBaseRatio(1.5f);
    // Read before the next write, because the reader returns the current value and not the one
    // from the time of the call.
    const std::string clamped = read();
    tween->SetBaseRatio(1);
    EXPECT_EQ(clamped, read()) << c.name << ": clamped 1.5 is 1";
  }
}

TEST_F(TweenVariantsTest, HistoryDependentVariants) {
  // TweenBool raises only changes, starting from false.
  std::vector<bool> raised;
  auto* flag = Make<TweenBool>([&](TweenBool& t) {
    t.threshold = 0.5f;
    t.eventBool.eventBool.AddListener(Listener<bool>([&](bool v) { raised.push_back(v); }));
  });
  // 0.2 is below the threshold and equals the starting false, so nothing is raised. 0.6 raises
  // true, 0.8 changes nothing and 0.4 raises false.
  for (float r : {0.2f, 0.6f, 0.8f, 0.4f}) flag->SetBaseRatio(r);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));

  // The adding variants add once per call: enable adds max, disable adds min.
  auto* add = Make<TweenLocalPositionAdd>([&](auto& t) {
    t.target = go->transform();
    t.min = Vector3(0, -1, 0);
    t.max = Vector3(2, 0, 0);
  });
  // Activating the holder sends ratio 1 and deactivating it sends 0, so (2, 0, 0) and then (0, -1,
  // 0) are added, which sum to (2, -1, 0).
  add->gameObject()->SetActive(true);
  add->gameObject()->SetActive(false);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(2, -1, 0));
  auto* turn = Make<TweenLocalEulerAdd>([&](auto& t) { t.target = go->transform(), t.max = Vector3(0, 0, 10); });
  // The repeated ratio is deliberate: a variant that set the angle would stay at 10 degrees, while
  // one that adds reaches 20.
  turn->SetBaseRatio(1);
  turn->SetBaseRatio(1);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 20, 1e-4f);

  // The reverse flag inverts the object's state; threshold 0: only 0 and below activate.
  GameObject* shown = GameObject::Create("shown");
  auto* toggle = Make<TweenGameObject>([&](auto& t) { t.target = shown, t.reverse = true; });
  // Just above the threshold of 0 the plain state would be on, so the reverse flag turns the
  // object off.
  toggle->SetBaseRatio(0.01f);
  EXPECT_FALSE(shown->activeSelf());
  toggle->SetBaseRatio(0);
  EXPECT_TRUE(shown->activeSelf());

  // The mixer's To starts the next transition where the mixer stands.
  auto* mixer = engine::New<engine::AudioMixer>();
  mixer->Expose("music", -10);
  auto* fade = Make<TweenAudioMixerFloat>([&](auto& t) { t.target = mixer, t.key = "music"; });
  fade->To(-80);
  EXPECT_FLOAT_EQ(fade->from, -10);
  // Halfway from the captured -10 to -80 is -10 - 35 = -45. Had `from` stayed unset at zero, the
  // result would be -40.
  fade->SetBaseRatio(0.5f);
  float v = 0;
  mixer->GetFloat("music", v);
  EXPECT_FLOAT_EQ(v, -45);

  // InverseLerpFloat with equal limits raises 0 whatever the ratio.
  std::vector<float> inverse;
  auto* inv = Make<InverseLerpFloat>([&](InverseLerpFloat& t) {
    // Equal limits leave a span of zero, which a plain inverse interpolation would divide by.
    t.min = t.max = 0.5f;
    t.eventFloat.eventFloat.AddListener(Listener<float>([&](float f) { inverse.push_back(f); }));
  });
  // One ratio below, one at and one above the common limit.
  for (float r : {0.0f, 0.5f, 2.0f}) inv->SetBaseRatio(r);
  EXPECT_EQ(inverse, (std::vector<float>{0, 0, 0}));
}

// Predicts the random points by drawing them first, then rewinds the generator so that the tween
// draws the same ones.
TEST_F(TweenVariantsTest, ShakesScaleTheSpanByAPointInTheUnitBallDrawnEachCall) {
  auto* shake = Make<TweenLocalPositionShake>([&](auto& t) { t.target = go->transform(), t.to = Vector3(2, 4, 6); });
  engine::Random::InitState(7);
  // The two initialisers run from left to right, so p1 is the first draw after seeding and p2 the
  // second.
  const Vector3 p1 = engine::Random::insideUnitSphere(), p2 = engine::Random::insideUnitSphere();
  // Must be the same seed as above, with no other draw before the tween's call, or the points no
  // longer match.
  engine::Random::InitState(7);
  shake->SetBaseRatio(0.5f);
  // Halfway from zero to (2, 4, 6) the span is (1, 2, 3), and each component is multiplied by the
  // same component of the point.
  EXPECT_EQ(F(go->transform()->localPosition()), F(Vector3(1 * p1.x, 2 * p1.y, 3 * p1.z)));
  // The same ratio now gives p2. This shows that a call uses exactly one point and replaces the
  // earlier offset instead of adding to it.
  shake->SetBaseRatio(0.5f);
  EXPECT_EQ(F(go->transform()->localPosition()), F(Vector3(1 * p2.x, 2 * p2.y, 3 * p2.z)));
}

// The three pose variants share one target, so what one leaves behind serves as the starting state
// for checking the next.
TEST_F(TweenVariantsTest, TransformVariantsFollowTheirTransformsAndSetParentActsFromItsThreshold) {
  GameObject* from = GameObject::Create("from");
  GameObject* to = GameObject::Create("to");
  to->transform()->position({4, 0, 0});
  to->transform()->eulerAngles({0, 0, 90});
  auto* pose = Make<TweenTransform>([&](auto& t) { t.target = go->transform(), t.from = from->transform(), t.to = to->transform(); });
  // `from` stands at the origin unrotated, so half the way is x = 2 and 45 degrees.
  pose->SetBaseRatio(0.5f);
  EXPECT_EQ(F(go->transform()->position()), F(Vector3(2, 0, 0)));
  EXPECT_NEAR(go->transform()->eulerAngles().z, 45, 1e-3f);
  auto* position = Make<TweenTransformPosition>([&](auto& t) { t.target = go->transform(), t.from = from->transform(), t.to = to->transform(); });
  // Position goes past the end to 1.5 * 4 = 6. The 45 degrees left by the previous variant must
  // remain.
  position->SetBaseRatio(1.5f);
  EXPECT_EQ(F(go->transform()->position()), F(Vector3(6, 0, 0)));
  EXPECT_NEAR(go->transform()->eulerAngles().z, 45, 1e-3f) << "position only";
  auto* rotation = Make<TweenTransformRotation>([&](auto& t) { t.target = go->transform(), t.from = from->transform(), t.to = to->transform(); });
  rotation->SetBaseRatio(1);
  EXPECT_NEAR(go->transform()->eulerAngles().z, 90, 1e-3f);

  // Toward: each call starts from the current pose; without `to` nothing moves.
  go->transform()->position({0, 0, 0});
  auto* toward = Make<TweenTransformTo>([&](auto& t) { t.target = go->transform(); });
  toward->SetBaseRatio(0.5f);
  EXPECT_EQ(F(go->transform()->position()), F(Vector3(0, 0, 0)));
  toward->To(to->transform());
  toward->SetBaseRatio(0.5f);
  // The steps shrink because each covers half of what is left: from 0 to 2, then from 2 to 3.
  // Interpolating from a fixed start would stay at 2.
  toward->SetBaseRatio(0.5f);
  EXPECT_EQ(F(go->transform()->position()), F(Vector3(3, 0, 0)));

  GameObject* child = GameObject::Create("child");
  child->transform()->position({1, 1, 0});
  auto* parent = Make<TweenSetParent>([&](auto& t) { t.target = child->transform(), t.to = to->transform(); });
  // The threshold is left at its default: 0.99 does not attach the child and 1 does, so here
  // reaching the threshold is enough.
  parent->SetBaseRatio(0.99f);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  parent->SetBaseRatio(1);
  EXPECT_EQ(child->transform()->parent(), to->transform());
  EXPECT_EQ(F(child->transform()->localPosition()), F(Vector3(0, 0, 0)));
  // With the flag off, the child was moved to the parent's origin. With it on, the child must stay
  // where it is in the world.
  parent->worldPositionStays = true;
  // Detached and moved back first, so the next ratio has to attach it again. As the parent is
  // offset and rotated, a kept world position cannot be confused with a kept local one.
  child->transform()->SetParent(nullptr);
  child->transform()->position({1, 1, 0});
  parent->SetBaseRatio(2);
  EXPECT_EQ(child->transform()->parent(), to->transform());
  EXPECT_EQ(F(child->transform()->position()), F(Vector3(1, 1, 0)));
}

// Covers references that are unset or have died: such calls must come back without an exception
// and without writing anything.
TEST_F(TweenVariantsTest, AMissingTargetDoesNothingAndACachedModuleOutlivesNoSystem) {
  auto* p = Make<TweenLocalPosition>([](auto& t) { t.to = Vector3(1, 1, 1); });
  p->SetBaseRatio(1);  // no target: nothing, no exception
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  auto* speed = Make<TweenParticleSimulationSpeed>([&](auto& t) { t.target = ps, t.to = 2; });
  // Caches the module while the system is still alive, which sets up the case of a cache that
  // outlasts its owner.
  speed->Prepare();
  // The immediate form is needed; a deferred destroy would leave the system alive for the next
  // line.
  engine::DestroyImmediate(ps);
  speed->SetBaseRatio(1);  // the module's system is gone: nothing is written
  auto* path = Make<TweenPath>([](auto&) {});
  // A path with a single point has no second one to move towards. The call must still return, with
  // the point's speed at 1.
  path->tweenPoints.emplace_back(go->AddComponent<TweenPoint>());
  path->SetBaseRatio(1);
  EXPECT_FLOAT_EQ(path->tweenPoints[0]->speed, 1);
}

}  // namespace
}  // namespace rEri::testing
