/*
 * Tests the typed value holders through their setters, their text and token forms and their
 * listeners. Most tests make an initialised holder, write to it by Value, ValueAdd or
 * SerializedObject, then check the payload it kept or the calls its listener logged. A write
 * passes a change gate first, so a missing log entry is how a refused write shows. The two large
 * tables hide the payload type behind std::function, which lets one loop run rows of unrelated
 * types.
 */
#include "nodes/values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nodes/node_support.h"
#include "engine/platform/encoding.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"

namespace rEri::yValueClass {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Texture2D;
using nodes_testing::Calls;

class ValuesTest : public nodes_testing::NodeTest {};

template <class V>
std::unique_ptr<V> Fresh() {
  auto v = std::make_unique<V>();
  v->Init(true);
  return v;
}

// A readable 2x2 texture with four distinct pixels.
Texture2D* Checker() {
  auto* t = engine::New<Texture2D>(2, 2);
  t->SetPixel(0, 0, Color(1, 0, 0, 1));
  t->SetPixel(1, 0, Color(0, 1, 0, 1));
  t->SetPixel(0, 1, Color(0, 0, 1, 1));
  // The one pixel with alpha 0: a read-back that dropped alpha would make it opaque and fail
  // SamePixels.
  t->SetPixel(1, 1, Color(1, 1, 1, 0));
  t->Apply();
  return t;
}

// Compares by content and insists on two distinct objects, so a reader that handed back the source
// texture would fail. A null or non-2D texture becomes a null pointer in the cast and gives false.
// Sizes are compared as well, because a 1x4 and a 2x2 texture can hold the same four pixels in a
// row.
template <class Tex>
bool SamePixels(const Ref<Tex>& a, const Ref<Tex>& b) {
  auto* ta = dynamic_cast<Texture2D*>(a.get());
  auto* tb = dynamic_cast<Texture2D*>(b.get());
  return ta && tb && ta != tb && ta->width() == tb->width() && ta->height() == tb->height() &&
         ta->GetPixels32() == tb->GetPixels32();
}

// Compares the elements, since == on the pointers would compare addresses and a read-back builds a
// new vector. Two null arrays count as different, so a reader that stored nothing cannot pass.
template <class E>
bool SameElements(const std::shared_ptr<std::vector<E>>& a, const std::shared_ptr<std::vector<E>>& b) {
  return a && b && *a == *b;
}

// ---------------------------------------------------------------------------------------------
// One row per payload kind: a value holding `sample` gives `text` (a prefix for textures), and
// a fresh value reading that text, or the token, back holds the same payload. Kinds without a
// read-back ignore both and keep their default.

struct RoundTrip {
  std::string kind;
  // Builds a new holder per call. The sample closure runs only for true, so a side effect such as
  // the camera row's AddComponent happens once.
  std::function<std::unique_ptr<yValue<>>(bool withSample)> make;
  std::string text;
  bool textIsPrefix = false;
  bool readsBack = true;
  // Takes holders by their base type; both must come from this row's make, because the closure
  // casts them down unchecked.
  std::function<bool(const yValue<>&, const yValue<>&)> same;

  // Callable on a temporary, so it chains onto the result of Row. Returning by value moves the row
  // out before that temporary ends.
  RoundTrip Prefix() && {
    textIsPrefix = true;
    return std::move(*this);
  }
  RoundTrip NoReadBack() && {
    readsBack = false;
    return std::move(*this);
  }
};

// Packs a typed holder and payload into a RoundTrip. P has to be named by the caller, as it cannot
// be deduced from a lambda passed for std::function<P()>. The default comparison is ==, which for
// the shared_ptr arrays would compare addresses, so those rows pass SameElements.
template <class V, class P>
RoundTrip Row(
    std::string kind, std::function<P()> sample, std::string text,
    std::function<bool(const P&, const P&)> same = [](const P& a, const P& b) { return a == b; }) {
  RoundTrip r;
  r.kind = std::move(kind);
  r.make = [sample](bool withSample) -> std::unique_ptr<yValue<>> {
    auto v = Fresh<V>();
    if (withSample) v->Value(sample());
    return v;
  };
  r.text = std::move(text);
  r.same = [same](const yValue<>& a, const yValue<>& b) {
    return same(static_cast<const V&>(a).Value(), static_cast<const V&>(b).Value());
  };
  return r;
}

TEST_F(ValuesTest, EveryKindsTextAndTokenReadBack) {
  GameObject* cube = GameObject::Create("Cube");
  const std::string cubeText = "{\n  \"name\": \"Cube\"\n}";
  const std::string componentText = "{\n  \"name\": ";  // a component's own name
  const std::string pngBase64 = "iVBORw0KGgo";          // the PNG signature

  // The initializer list copies its elements, so RoundTrip and what its closures capture must stay
  // copyable. The samples themselves are not made here but when the loop calls make(true).
  std::vector<RoundTrip> rows = {
      Row<ValueBool, bool>(
          "bool", [] { return true; }, "True"),
      Row<ValueByte, std::uint8_t>(
          "byte", [] { return std::uint8_t{255}; }, "255"),
      Row<ValueInt, std::int32_t>(
          "int", [] { return std::int32_t{-5}; }, "-5"),
      Row<ValueLong, std::int64_t>(
          "long", [] { return std::numeric_limits<std::int64_t>::min(); }, "-9223372036854775808"),
      Row<ValueFloat, float>(
          "float", [] { return 2.5f; }, "2.5"),
      Row<ValueFloat, float>(
          "float small", [] { return 0.00001f; }, "1E-05"),
      Row<ValueColor, Color>(
          "color", [] { return Color(1, 0, 0, 1); }, "#FF0000FF",
          [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }),
      Row<ValueString, std::optional<std::string>>(
          "string", [] { return std::optional<std::string>("a b"); }, "a b"),
      Row<ValueBoolArray, BoolArray>(
          "bool array",
          [] {
            return std::make_shared<std::vector<bool>>(std::vector<bool>{true, false});
          },
          "[\n  true,\n  false\n]", SameElements<bool>),
      Row<ValueIntArray, IntArray>(
          "int array",
          [] {
            return std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, -2});
          },
          "[\n  1,\n  -2\n]", SameElements<std::int32_t>),
      Row<ValueFloatArray, FloatArray>(
          "float array",
          [] {
            return std::make_shared<std::vector<float>>(std::vector<float>{1.0f, 0.1f, 1e-5f});
          },
          "[\n  1.0,\n  0.1,\n  1E-05\n]", SameElements<float>),
      Row<ValueFloatArray, FloatArray>(
          "float array extremes",
          [] {
            // The largest float is about 3.4028234664E+38, so its nine-digit text is rounded up
            // and lies slightly above it. Both signs must still read back as the same finite
            // float, or SameElements fails.
            constexpr float kMax = std::numeric_limits<float>::max();
            return std::make_shared<std::vector<float>>(std::vector<float>{kMax, -kMax});
          },
          "[\n  3.40282347E+38,\n  -3.40282347E+38\n]", SameElements<float>),
      Row<ValueTexture2D, Ref<Texture2D>>(
          "texture 2D", [] { return Ref<Texture2D>(Checker()); }, pngBase64, SamePixels<Texture2D>)
          .Prefix(),
      Row<ValueTexture, Ref<engine::Texture>>(
          "texture", [] { return Ref<engine::Texture>(Checker()); }, pngBase64, SamePixels<engine::Texture>)
          .Prefix(),
      Row<ValueSprite, Ref<engine::Sprite>>(
          "sprite",
          [] {
            return Ref<engine::Sprite>(engine::Sprite::Create(Checker(), engine::Rect(0, 0, 2, 2), {0.5f, 0.5f}));
          },
          "")
          .NoReadBack(),
      Row<ValueGameObject, Ref<GameObject>>(
          "scene object", [cube] { return Ref<GameObject>(cube); }, cubeText)
          .NoReadBack(),
      Row<ValueTransform, Ref<engine::Transform>>(
          "transform", [cube] { return Ref<engine::Transform>(cube->transform()); }, componentText)
          .Prefix()
          .NoReadBack(),
      Row<ValueCamera, Ref<engine::Camera>>(
          "camera", [cube] { return Ref<engine::Camera>(cube->AddComponent<engine::Camera>()); }, componentText)
          .Prefix()
          .NoReadBack(),
      Row<ValueMaterial, Ref<engine::Material>>(
          "material",
          [] {
            auto* m = engine::New<engine::Material>();
            m->name("Cube");
            return Ref<engine::Material>(m);
          },
          cubeText)
          .NoReadBack(),
      Row<ValueAudioClip, Ref<engine::AudioClip>>(
          "audio clip", [] { return Ref<engine::AudioClip>(); }, "")
          .NoReadBack(),
      Row<ValueAnimationCurve, Ref<engine::AnimationCurve>>(
          "curve", [] { return Ref<engine::AnimationCurve>(); }, "")
          .NoReadBack(),
  };

  for (const RoundTrip& r : rows) {
    SCOPED_TRACE(r.kind);
    auto held = r.make(true);
    const std::string text = held->SerializedText();
    // rfind from position 0 can match at index 0 and nowhere else, so 0 means the text starts with
    // r.text and a mismatch gives npos.
    if (r.textIsPrefix)
      EXPECT_EQ(text.rfind(r.text, 0), 0u) << text;
    else
      EXPECT_EQ(text, r.text);

    // Separate holders for the two routes, so a value read from the text cannot hide a failed read
    // of the token. The third is the default that kinds without read-back must still equal.
    auto fromText = r.make(false);
    auto fromToken = r.make(false);
    auto untouched = r.make(false);
    EXPECT_NO_THROW(fromText->SerializedObject(text));
    EXPECT_NO_THROW(fromToken->SerializedObject(held->SerializedObject()));
    if (r.readsBack) {
      EXPECT_TRUE(r.same(*held, *fromText)) << fromText->SerializedText();
      EXPECT_TRUE(r.same(*held, *fromToken)) << fromToken->SerializedText();
    } else {
      EXPECT_TRUE(r.same(*untouched, *fromText));
      EXPECT_TRUE(r.same(*untouched, *fromToken));
    }
  }
}

TEST_F(ValuesTest, TextFormsOfTheNumbers) {
  auto f = Fresh<ValueFloat>();
  // The nearest float is about 1.23456776. The text form rounds to seven significant digits,
  // 1.234568, while the token has nine, enough to tell any two floats apart.
  f->Value(1.2345678f);
  EXPECT_EQ(f->SerializedText(), "1.234568");
  EXPECT_EQ(engine::json::Render(f->SerializedObject()), "1.23456776");  // the token keeps every bit
  f->Value(3.0f);
  EXPECT_EQ(f->SerializedText(), "3");

  auto c = Fresh<ValueColor>();
  // 0.5 * 255 is 127.5, which rounds up to 128, hex 80.
  c->Value(Color(0.5f, 0, 0, 1));
  EXPECT_EQ(c->SerializedText(), "#800000FF");
  EXPECT_EQ(c->ValueToString(), "RGBA(0.500, 0.000, 0.000, 1.000)");

  auto s = Fresh<ValueString>();
  EXPECT_EQ(s->SerializedText(), "");  // none travels as ""
}

// The saved text of float.MaxValue reads as a double just above it; it must come back finite,
// whether it arrives as a number token (a group member, a peer message) or as text.
TEST_F(ValuesTest, FloatExtremesReadBackFinite) {
  constexpr float kMax = std::numeric_limits<float>::max();
  auto f = Fresh<ValueFloat>();
  for (const float sign : {1.0f, -1.0f}) {
    const std::string text = sign > 0 ? "3.40282347E+38" : "-3.40282347E+38";
    // Cleared before each route, so a read that stored nothing would show as 0 and not pass on the
    // previous result.
    f->Value(0.0f);
    // The double exceeds the largest float by far less than half the gap between floats there, so
    // rounding to the nearest float gives kMax.
    f->SerializedObject(*engine::json::Parse(text));
    EXPECT_EQ(f->Value(), sign * kMax) << text;
    f->Value(0.0f);
    f->SerializedObject(Token(text));
    EXPECT_EQ(f->Value(), sign * kMax) << text;
  }
  // 1e39 is beyond that rounding range: it becomes infinity and is not refused, unlike an integer
  // out of range.
  f->SerializedObject(*engine::json::Parse("1e39"));
  EXPECT_EQ(f->Value(), std::numeric_limits<float>::infinity());
}

// ---------------------------------------------------------------------------------------------
// Texts that do not convert: ConvertError, nothing stored, no listener.

struct Refusal {
  std::string kind;
  std::function<void(Calls&)> run;  // makes a value, registers, reads the text, checks
};

// Builds a row that checks one refused input. The initial payload is written before the listener
// is registered, so the log stays empty unless the failing read itself notifies.
template <class V, class P>
Refusal Refuse(std::string kind, P initial, Token input) {
  return Refusal{kind, [initial, input](Calls& calls) {
                   auto v = Fresh<V>();
                   v->Value(initial);
                   v->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
                   EXPECT_THROW(v->SerializedObject(input), ConvertError);
                   // For arrays == compares shared_ptr addresses, so even an equal replacement
                   // vector would be caught.
                   EXPECT_TRUE(v->Value() == initial);
                   EXPECT_TRUE(calls.log.empty());
                 }};
}

TEST_F(ValuesTest, TextsThatDoNotConvertStoreNothing) {
  const IntArray ints = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4});
  // Decodes as Base64 but is no image, so it reaches the image load; the "!!!" row stops earlier,
  // at the decoding.
  const std::string notAnImage = engine::encoding::Base64Encode(std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
  const Ref<Texture2D> texture(Checker());
  // 2147483648 is one more than the largest 32-bit integer. The bad-element row has a first
  // element that converts, so it checks that no half-read array is kept.
  const std::vector<Refusal> rows = {
      Refuse<ValueBool>("bool letters", true, Token("yes")),
      Refuse<ValueByte>("byte 300", std::uint8_t{7}, Token("300")),
      Refuse<ValueByte>("byte -1", std::uint8_t{7}, Token("-1")),
      Refuse<ValueInt>("int letters", std::int32_t{7}, Token("abc")),
      Refuse<ValueInt>("int beyond", std::int32_t{7}, Token("2147483648")),
      Refuse<ValueLong>("long fraction text", std::int64_t{7}, Token("1.5")),
      Refuse<ValueFloat>("float letters", 7.0f, Token("abc")),
      Refuse<ValueString>("string from array", std::optional<std::string>("x"), Token::array({1})),
      Refuse<ValueIntArray>("int array from letters", ints, Token("abc")),
      Refuse<ValueIntArray>("int array from object text", ints, Token("{\"a\": 1}")),
      Refuse<ValueIntArray>("int array from number", ints, Token(5)),
      Refuse<ValueBoolArray>("bool array bad element", BoolArray(std::make_shared<std::vector<bool>>(1, true)),
                             Token("[true, \"x\"]")),
      Refuse<ValueTexture2D>("texture not Base64", texture, Token("!!!")),
      Refuse<ValueTexture2D>("texture not an image", texture, Token(notAnImage)),
      Refuse<ValueTexture>("texture from number", Ref<engine::Texture>(texture.get()), Token(3)),
  };
  for (const Refusal& r : rows) {
    SCOPED_TRACE(r.kind);
    Calls calls;
    r.run(calls);
  }
}

TEST_F(ValuesTest, AnImageThatDoesNotLoadLeavesNoTextureBehind) {
  auto v = Fresh<ValueTexture2D>();
  // Counted after the holder exists, so the comparison covers the failed read alone: a texture
  // created for decoding and kept after the throw would leave the count one higher.
  const std::size_t before = engine::ObjectStore::LiveCount();
  EXPECT_THROW(v->SerializedObject(engine::encoding::Base64Encode(std::vector<std::uint8_t>{1, 2, 3})), ConvertError);
  EXPECT_EQ(engine::ObjectStore::LiveCount(), before);
  EXPECT_TRUE(v->Value().IsNone());
}

TEST_F(ValuesTest, NullAndEmptyTextAreIgnoredByEveryReader) {
  auto i = Fresh<ValueInt>();
  auto c = Fresh<ValueColor>();
  auto a = Fresh<ValueIntArray>();
  auto t = Fresh<ValueTexture2D>();
  // A non-zero start tells an ignored read from one that resets the value to 0.
  i->Value(3);
  for (const Token& x : {Token(), Token("")}) {
    EXPECT_NO_THROW(i->SerializedObject(x));
    EXPECT_NO_THROW(c->SerializedObject(x));
    EXPECT_NO_THROW(a->SerializedObject(x));
    EXPECT_NO_THROW(t->SerializedObject(x));
  }
  EXPECT_EQ(i->Value(), 3);
  EXPECT_FALSE(a->Value());
  EXPECT_TRUE(t->Value().IsNone());
}

TEST_F(ValuesTest, ColourTextThatDoesNotParseIsIgnoredSilently) {
  auto c = Fresh<ValueColor>();
  c->Value(Color(0, 1, 0, 1));
  // Unlike the kinds in the refusal table, a colour neither throws nor logs on bad text, so the
  // sink must be in place before the reads to show that silence.
  engine::LogSink sink;
  EXPECT_NO_THROW(c->SerializedObject("not a colour"));
  EXPECT_NO_THROW(c->SerializedObject(Token(5)));
  EXPECT_EQ(c->Value().g, 1.0f);
  EXPECT_TRUE(sink.Entries().empty());
  c->SerializedObject("#0000FF80");
  EXPECT_EQ(c->Value().b, 1.0f);
  EXPECT_EQ(c->SerializedText(), "#0000FF80");
}

// ---------------------------------------------------------------------------------------------
// Gates and additive writes

TEST_F(ValuesTest, IntThresholdIsStrictAndSnapsToTheDefault) {
  auto v = Fresh<ValueInt>();
  // A write closer than valueThreshold to the current value is refused: 14 is 4 away from 10, less
  // than 5, so 10 stays.
  v->useThreshold = true;
  v->valueThreshold = 5;
  v->ValueDefault(12);
  v->Value(10);
  v->Value(14);
  EXPECT_EQ(v->Value(), 10);
  v->Value(12);  // within, refused while snapDefault is off
  EXPECT_EQ(v->Value(), 10);
  // Now the default passes although it is near: 12 is 2 away from 10 and is stored because it
  // equals ValueDefault.
  v->snapDefault = true;
  v->Value(12);
  EXPECT_EQ(v->Value(), 12);
  v->Value(7);  // exactly the threshold away: outside
  EXPECT_EQ(v->Value(), 7);
}

TEST_F(ValuesTest, ThresholdsDoNotWrapBetweenTheExtremes) {
  auto i = Fresh<ValueInt>();
  i->useThreshold = true;
  i->valueThreshold = 5;
  // The distance to the maximum is 2^32 - 1. Subtracted in 32 bits it would wrap to -1, look
  // closer than 5 and be refused.
  i->Value(std::numeric_limits<std::int32_t>::min());
  i->Value(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(i->Value(), std::numeric_limits<std::int32_t>::max());

  auto l = Fresh<ValueLong>();
  l->useThreshold = true;
  l->valueThreshold = 10;
  l->Value(std::numeric_limits<std::int64_t>::min());
  l->Value(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(l->Value(), std::numeric_limits<std::int64_t>::max());
  // 9 away and under the threshold of 10, so the gate still refuses next to the limit.
  l->Value(std::numeric_limits<std::int64_t>::max() - 9);
  EXPECT_EQ(l->Value(), std::numeric_limits<std::int64_t>::max());

  auto b = Fresh<ValueByte>();
  b->useThreshold = true;
  b->valueThreshold = 3;
  b->Value(255);
  // The true distance is 255; in byte arithmetic 0 - 255 wraps to 1, which would fall under the
  // threshold of 3.
  b->Value(0);
  EXPECT_EQ(b->Value(), 0);
  b->Value(2);
  EXPECT_EQ(b->Value(), 0);
}

TEST_F(ValuesTest, AdditionsWrap) {
  auto b = Fresh<ValueByte>();
  b->Value(250);
  // 250 + 10 = 260, and 260 - 256 = 4.
  b->ValueAdd(10);
  EXPECT_EQ(b->Value(), 4);

  auto i = Fresh<ValueInt>();
  i->Value(std::numeric_limits<std::int32_t>::max());
  // Signed overflow is undefined in C++, so ValueAdd needs wider or unsigned arithmetic to give
  // this wrap reliably.
  i->ValueAdd(1);
  EXPECT_EQ(i->Value(), std::numeric_limits<std::int32_t>::min());

  auto l = Fresh<ValueLong>();
  l->Value(std::numeric_limits<std::int64_t>::min());
  l->ValueAdd(-1);
  EXPECT_EQ(l->Value(), std::numeric_limits<std::int64_t>::max());

  auto f = Fresh<ValueFloat>();
  f->Value(1.5f);
  f->ValueAdd(0.25f);
  EXPECT_EQ(f->Value(), 1.75f);
}

TEST_F(ValuesTest, AnAdditionPassesTheGate) {
  auto i = Fresh<ValueInt>();
  Calls calls;
  i->Listener(true, ActionSortedBase<std::int32_t>::Callback::Bind(&calls, &Calls::OnInt), false);
  i->ValueAdd(0);  // no change: refused
  i->ValueAdd(2);
  EXPECT_EQ(calls.log, std::vector<std::string>{"2@0"});
}

TEST_F(ValuesTest, FloatsCloseTogetherAreEqual) {
  struct Case {
    float current, written;
    bool accepted;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The tolerance grows with the values: a relative difference of 1e-7 at 1 or 5e-7 at 1e30 counts
  // as equal, 1e-5 does not. Near zero a tiny fixed margin takes over, which 1e-40 exceeds. Equal
  // infinities cannot be judged by their difference, as inf - inf is NaN.
  const Case cases[] = {
      {1.0f, 1.0000001f, false}, {1.0f, 1.00001f, true}, {0.0f, 1e-45f, false},  // within eight of the smallest float
      {0.0f, 1e-40f, true},      {inf, inf, false},      {inf, -inf, true},     {1e30f, 1.0000005e30f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    auto f = Fresh<ValueFloat>();
    f->Value(c.current);
    Calls calls;
    f->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
    f->Value(c.written);
    EXPECT_EQ(calls.log.size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(ValuesTest, FloatCacheGreaterKeepsTheLargerMagnitude) {
  auto f = Fresh<ValueFloat>();
  f->ValueCache(-3.0f);
  // From here a cache write must have the larger magnitude, whatever its sign: 2 loses to -3, then
  // -4 and 4.5 replace it in turn.
  f->cacheGreater = true;
  f->ValueCache(2.0f);
  EXPECT_EQ(f->ValueCache(), -3.0f);
  f->ValueCache(-4.0f);
  EXPECT_EQ(f->ValueCache(), -4.0f);
  f->ValueCache(4.5f);
  EXPECT_EQ(f->ValueCache(), 4.5f);
  // With the flag off the last write wins, even 0 over 4.5.
  f->cacheGreater = false;
  f->ValueCache(0.0f);
  EXPECT_EQ(f->ValueCache(), 0.0f);
}

TEST_F(ValuesTest, ColoursWithTheSameComponentsAreEqual) {
  auto c = Fresh<ValueColor>();
  Calls calls;
  c->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
  c->Value(Color(0.2f, 0.4f, 0.6f, 1));
  c->Value(Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(calls.log.size(), 1u);
  c->Value(Color(0.2f, 0.4f, 0.61f, 1));
  EXPECT_EQ(calls.log.size(), 2u);
}

TEST_F(ValuesTest, TextsAppendAndNoneDiffersFromEmpty) {
  auto s = Fresh<ValueString>();
  Calls calls;
  s->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
  s->Value(std::string());  // "" over none: a change
  EXPECT_EQ(calls.log.size(), 1u);
  s->Value(std::string());
  EXPECT_EQ(calls.log.size(), 1u);
  s->Value(std::string("ab"));
  s->ValueAdd(std::string("c"));
  EXPECT_EQ(s->Value(), "abc");
  s->Value(std::nullopt);
  s->ValueAdd(std::nullopt);  // none + none: the empty text
  // An empty optional does not equal "", so this shows that a text is held and not none.
  EXPECT_EQ(s->Value(), "");
}

TEST_F(ValuesTest, ArraysAreComparedAsObjects) {
  auto a = Fresh<ValueIntArray>();
  Calls calls;
  a->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
  auto first = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2});
  a->Value(first);
  // Same pointer, so no change: a vector edited in place and written again would call nobody
  // either.
  a->Value(first);
  EXPECT_EQ(calls.log.size(), 1u);
  // Equal elements in a new vector are a change, because the address differs.
  a->Value(std::make_shared<std::vector<std::int32_t>>(*first));
  EXPECT_EQ(calls.log.size(), 2u);
}

TEST_F(ValuesTest, ADestroyedObjectIsNotNone) {
  auto v = Fresh<ValueGameObject>();
  GameObject* go = GameObject::Create("Gone");
  v->Value(Ref<GameObject>(go));
  engine::DestroyImmediate(go);
  Calls calls;
  v->ListenerCall(true, ICall::Callback::Bind(&calls, &Calls::OnCall), false);
  // The reference outlives its object. Writing it back is no change, while the later write of none
  // is one; if a destroyed object equalled none, that write would be refused.
  const Ref<GameObject> destroyed = v->Value();
  v->Value(destroyed);
  EXPECT_TRUE(calls.log.empty());
  v->Value(Ref<GameObject>());
  EXPECT_EQ(calls.log.size(), 1u);
  EXPECT_EQ(v->SerializedText(), "");
}

TEST_F(ValuesTest, AnalyticsLabelsAndValues) {
  auto b = Fresh<ValueBool>();
  b->Value(true);
  EXPECT_EQ(b->AnalyticLabel(), "");
  EXPECT_EQ(b->AnalyticValue(), "1");
  b->Value(false);
  EXPECT_EQ(b->AnalyticValue(), "0");

  auto i = Fresh<ValueInt>();
  i->Value(-42);
  EXPECT_EQ(i->AnalyticLabel(), "");
  EXPECT_EQ(i->AnalyticValue(), "-42");
  auto by = Fresh<ValueByte>();
  by->Value(200);
  EXPECT_EQ(by->AnalyticValue(), "200");
  auto l = Fresh<ValueLong>();
  l->Value(5000000000);
  EXPECT_EQ(l->AnalyticValue(), "5000000000");

  struct Case {
    float value;
    const char* text;
  };
  // The value is scaled by 100 and rounded to a whole number, with halves away from zero: 0.125
  // gives exactly 12.5 and so 13, -0.125 gives -13, and 0.1234 gives 12.34 and so 12.
  for (const Case& c : {Case{0.5f, "50"}, Case{0.125f, "13"}, Case{-0.125f, "-13"}, Case{0.1234f, "12"}}) {
    auto f = Fresh<ValueFloat>();
    f->Value(c.value);
    EXPECT_EQ(f->AnalyticLabel(), "100x");
    EXPECT_EQ(f->AnalyticValue(), c.text) << c.value;
  }

  auto s = Fresh<ValueString>();
  s->Value(std::string("hello"));
  EXPECT_EQ(s->AnalyticLabel(), "hello");
  EXPECT_EQ(s->AnalyticValue(), "0");
}

// ---------------------------------------------------------------------------------------------
// Textures

TEST_F(ValuesTest, Texture2DReadBackIsCompressedBeforeAndWhenStored) {
  auto source = Fresh<ValueTexture2D>();
  source->Value(Ref<Texture2D>(Checker()));
  const std::string text = source->SerializedText();

  auto v = Fresh<ValueTexture2D>();
  // Set as the default before the read, since its filter mode and aniso level are passed to the
  // loaded texture. Mirror differs from the expected Repeat, which shows that the wrap mode is
  // left out.
  Texture2D* model = Checker();
  model->filterMode(engine::FilterMode::Point);
  model->anisoLevel(7);
  model->wrapMode(engine::TextureWrapMode::Mirror);
  v->ValueDefault(Ref<Texture2D>(model));
  v->SerializedObject(text);
  Texture2D* loaded = v->Value().get();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->isCompressed());
  EXPECT_EQ(loaded->applyCount(), 2);
  EXPECT_TRUE(loaded->mipmapsUpdated());
  EXPECT_EQ(loaded->filterMode(), engine::FilterMode::Point);
  EXPECT_EQ(loaded->anisoLevel(), 7);
  EXPECT_EQ(loaded->wrapMode(), engine::TextureWrapMode::Repeat);  // not carried for 2D textures
}

TEST_F(ValuesTest, TextureCarriesTheDefaultsSamplingSettings) {
  auto v = Fresh<ValueTexture>();
  Texture2D* model = Checker();
  model->filterMode(engine::FilterMode::Trilinear);
  model->anisoLevel(4);
  model->mipMapBias(0.5f);
  model->wrapMode(engine::TextureWrapMode::Clamp);
  v->ValueDefault(Ref<engine::Texture>(model));
  Texture2D* t = Checker();
  // The settings land on the caller's own texture object, which is why the checks read t. Unlike
  // ValueTexture2D, this kind passes on the wrap mode too.
  v->Value(Ref<engine::Texture>(t));
  EXPECT_EQ(t->filterMode(), engine::FilterMode::Trilinear);
  EXPECT_EQ(t->anisoLevel(), 4);
  EXPECT_EQ(t->mipMapBias(), 0.5f);
  EXPECT_EQ(t->wrapMode(), engine::TextureWrapMode::Clamp);
  EXPECT_FALSE(t->isCompressed());
}

TEST_F(ValuesTest, TextureAndSpriteTextsNameTheirTexture) {
  auto t = Fresh<ValueTexture2D>();
  EXPECT_EQ(t->ValueToString(), "0");
  EXPECT_EQ(t->SerializedText(), "");
  Texture2D* tex = Checker();
  t->Value(Ref<Texture2D>(tex));
  EXPECT_EQ(t->ValueToString(), std::to_string(tex->GetInstanceID()));
  EXPECT_EQ(t->AnalyticLabel(), t->ValueToString());

  auto s = Fresh<ValueSprite>();
  EXPECT_EQ(s->ValueToString(), "0");
  s->Value(Ref<engine::Sprite>(engine::Sprite::Create(tex, engine::Rect(0, 0, 1, 1), {0, 0})));
  // The id is that of the sprite's texture, not of the sprite.
  EXPECT_EQ(s->ValueToString(), std::to_string(tex->GetInstanceID()));
  EXPECT_TRUE(s->SerializedObject().is_null());
}

}  // namespace
}  // namespace rEri::yValueClass
