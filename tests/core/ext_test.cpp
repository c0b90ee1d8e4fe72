/*
 * Calls the Ext helpers, yDebug and QueueLimited with small fixed inputs and compares exact
 * results. Reports are read back through a log sink as Exception entries, whose text starts with
 * "Exception: ". Much of the checking is at the edges: missing arrays, indexes outside the range,
 * null pointers and destroyed objects, which the helpers treat like null. Scene objects, the
 * active render target and the device values are engine state shared between tests, so the fixture
 * resets the engine around each test and the device after it.
 */
#include "core/ext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"

namespace rEri {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ExtTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override {
    // The screen test overwrites width, height and dpi of the device; without this reset the
    // values would leak into later tests.
    engine::ResetDevice();
    engine::Engine::Reset();
  }
};

// Gives a view and copies nothing, so the text must outlive the span. The callers pass literals.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// ---- yDebug ---------------------------------------------------------------------------------

TEST_F(ExtTest, ReportIsAnExceptionEntryWithContext) {
  engine::LogSink sink;
  auto* go = engine::GameObject::Create("Box");
  yDebug::LogExceptionFormat("ExtTexture2D:Uncompress:null");
  yDebug::LogExceptionFormat(go, "{0}:Replaced", go->name());
  ASSERT_EQ(sink.Entries().size(), 2u);
  EXPECT_EQ(sink.Entries()[0].type, engine::LogType::Exception);
  EXPECT_EQ(sink.Entries()[0].text, "Exception: ExtTexture2D:Uncompress:null");
  EXPECT_EQ(sink.Entries()[0].context, nullptr);
  EXPECT_EQ(sink.Entries()[1].text, "Exception: Box:Replaced");
  EXPECT_EQ(sink.Entries()[1].context, go);
}

TEST_F(ExtTest, ReportFormatsMixedArguments) {
  auto* go = engine::GameObject::Create("Box");
  auto* gone = engine::GameObject::Create("Gone");
  // The pointer stays non-null after this, which lets the cases below check that a destroyed
  // object prints as empty text, like null.
  engine::DestroyImmediate(gone);
  const char* nullText = nullptr;
  struct Case {
    std::string expected;
    std::string got;
  };
  auto text = [](auto&&... a) {
    engine::LogSink sink;
    yDebug::LogExceptionFormat(a...);
    return sink.Entries().empty() ? std::string("<none>") : sink.Entries().back().text.substr(11);  // "Exception: "
  };
  // In the first case F3 turns 1.5 into "1.500", the bool prints as "True", and the doubled braces
  // shrink to "{x}". The std::uint8_t prints as the number 255, not as a character. A format with
  // an unclosed or unmatched placeholder comes back unchanged.
  const Case cases[] = {
      {"7|1.500|True|t|{x}", text("{0}|{1:F3}|{2}|{3}|{{x}}", 7, 1.5f, true, "t")},
      {"1E-05 -3 255 0.1", text("{0} {1} {2} {3}", 1e-5f, std::int64_t{-3}, std::uint8_t{255}, 0.1)},
      {"[Box (GameObject)]", text("[{0}]", go)},
      {"[|||]", text("[{0}|{1}|{2}|{3}]", gone, static_cast<engine::Object*>(nullptr), nullText, nullptr)},
      {"[Box (GameObject)]", text("[{0}]", engine::Ref<engine::GameObject>(go))},
      {"no args {0}", text("no args {0}")},  // a placeholder without argument: the format as it stands
      {"open {0", text("open {0", 1)},
      {"a } b {1}", text("a } b {1}", 1)},
      {"plain", text("plain")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(ExtTest, LogExceptionWritesTheMessageTextUnformatted) {
  engine::LogSink sink;
  auto* go = engine::GameObject::Create("Box");
  // A message is not a format, so its braces stay as they are.
  yDebug::LogException("braces {0} stay");
  // The object is passed twice: first as the context of the entry, then as the message, which
  // prints as its name and type.
  yDebug::LogException(go, go);
  yDebug::LogException(42);
  ASSERT_EQ(sink.Entries().size(), 3u);
  EXPECT_EQ(sink.Entries()[0].text, "Exception: braces {0} stay");
  EXPECT_EQ(sink.Entries()[1].text, "Exception: Box (GameObject)");
  EXPECT_EQ(sink.Entries()[1].context, go);
  EXPECT_EQ(sink.Entries()[2].text, "Exception: 42");
}

// ---- ExtHash --------------------------------------------------------------------------------

TEST_F(ExtTest, HashesMatchPublishedVectors) {
  EXPECT_EQ(ExtHash::ToStringx2({}), "");
  // Two lowercase digits per byte; the leading zero of 0x0A must stay or the digest would change
  // its length.
  EXPECT_EQ(ExtHash::ToStringx2(Bytes{0x0A, 0xFF}), "0aff");
  EXPECT_EQ(ExtHash::HashSHA256UTF8(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ExtHash::HashSHA256UTF8("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(ExtHash::HashMD5UTF8(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ExtHash::HashMD5UTF8("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ExtHash::HashSHA256(AsBytes("abc")), ExtHash::HashSHA256UTF8("abc"));
  EXPECT_EQ(ExtHash::HashMD5(AsBytes("abc")), ExtHash::HashMD5UTF8("abc"));
}

TEST_F(ExtTest, AsciiFormsWriteOneQuestionMarkPerUtf16Unit) {
  // "é" is one UTF-16 unit, "😀" two; both differ from their UTF-8 bytes.
  EXPECT_EQ(ExtString::GetASCIIBytes("aé"), (Bytes{'a', '?'}));
  EXPECT_EQ(ExtString::GetASCIIBytes("\xF0\x9F\x98\x80"), (Bytes{'?', '?'}));
  EXPECT_EQ(ExtHash::HashSHA256ASCII("abc"), ExtHash::HashSHA256UTF8("abc"));
  // The text is turned into ASCII before hashing, so "é" counts as "?" and different texts can
  // share a digest.
  EXPECT_EQ(ExtHash::HashSHA256ASCII("caf\xC3\xA9"), ExtHash::HashSHA256UTF8("caf?"));
  EXPECT_EQ(ExtHash::HashMD5ASCII("x\xF0\x9F\x98\x80"), ExtHash::HashMD5UTF8("x??"));
}

// ---- ExtArray / ExtList ---------------------------------------------------------------------

TEST_F(ExtTest, ArrayGetReadsDefaultOutsideTheArray) {
  const std::optional<std::vector<int>> missing;
  const std::optional<std::vector<int>> two = std::vector<int>{4, 5};
  EXPECT_EQ(ExtArray::Get(missing, 0, -1), -1);
  // With two elements, 1 is the last valid index. Both 2 and -1 fall outside and give the default.
  EXPECT_EQ(ExtArray::Get(two, 1, -1), 5);
  EXPECT_EQ(ExtArray::Get(two, 2, -1), -1);
  EXPECT_EQ(ExtArray::Get(two, -1, -1), -1);
  EXPECT_EQ(ExtArray::Get(std::vector<std::uint8_t>{7}, 0, 0), 7);
}

TEST_F(ExtTest, ArraySetGrowsWithZerosOrDefaults) {
  std::optional<std::vector<int>> missing;
  // A negative index is ignored before anything is created, so the missing array stays missing.
  ExtArray::Set(missing, -1, 9, 1, true);
  EXPECT_FALSE(missing.has_value());
  ExtArray::Set(missing, 2, 9, 1, true);
  EXPECT_EQ(missing, (std::vector<int>{0, 0, 9}));  // plain values are never "null"

  std::vector<int> ints{1, 2};
  // Writing index 5 grows the array from 2 to 6 elements. The slots 2 to 4 become 0 although the
  // default is 3, since an int has no null state to replace.
  ExtArray::Set(ints, 5, 7, 3, true);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 0, 0, 0, 7}));

  int a = 0, d = 0;
  std::vector<int*> refs{nullptr, &a};
  // With pointers the default does apply, and to old elements too: slot 0 was null and becomes &d,
  // slot 1 keeps &a, slots 2 to 4 are filled with &d, and slot 5 takes the value.
  ExtArray::Set(refs, 5, &a, &d, true);
  EXPECT_EQ(refs, (std::vector<int*>{&d, &a, &d, &d, &d, &a}));

  std::vector<int*> noInit{&a};
  // Without the init flag the new slot 1 stays null.
  ExtArray::Set(noInit, 2, &a, &d, false);
  EXPECT_EQ(noInit, (std::vector<int*>{&a, nullptr, &a}));
}

TEST_F(ExtTest, IncreaseLenghtBelowLengthOnlyInitializesNulls) {
  std::vector<std::optional<std::string>> texts{std::string("x"), std::nullopt, std::string("z")};
  // The number is an index that must exist, not a new length. Index 1 already exists, so nothing
  // is cut off, and without the flag the empty slot stays empty.
  ExtArray::IncreaseLenght(texts, 1, std::optional<std::string>("d"), false);
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_FALSE(texts[1].has_value());
  ExtArray::IncreaseLenght(texts, 1, std::optional<std::string>("d"), true);
  EXPECT_EQ(texts, (std::vector<std::optional<std::string>>{"x", "d", "z"}));

  std::optional<std::vector<int>> missing;
  // Index 3 needs four elements.
  ExtArray::IncreaseLenght(missing, 3, 8, true);
  EXPECT_EQ(missing, (std::vector<int>{0, 0, 0, 0}));

  std::optional<std::vector<int>> stillMissing;
  ExtArray::Initalize(stillMissing, 1);
  EXPECT_EQ(stillMissing, std::vector<int>{});  // a missing array becomes an empty one
}

TEST_F(ExtTest, GetSetStoresTheDefaultFirstWhenAsked) {
  std::optional<std::vector<int>> arr;
  // Without the store flag the default is returned and the array stays missing. With it, the
  // default is written to index 1 first, which makes {0, 4}.
  EXPECT_EQ(ExtArray::GetSet(arr, 1, 4, false, false), 4);
  EXPECT_FALSE(arr.has_value());
  EXPECT_EQ(ExtArray::GetSet(arr, 1, 4, true, false), 4);
  EXPECT_EQ(arr, (std::vector<int>{0, 4}));
}

TEST_F(ExtTest, MergeArrayKeepsLongerTargetElseCopies) {
  std::vector<int> five{1, 2, 3, 4, 5};
  // The target is longer, so the source overwrites its first three elements and the tail 4, 5
  // stays.
  ExtArray::MergeArray(five, std::vector<int>{7, 8, 9});
  EXPECT_EQ(five, (std::vector<int>{7, 8, 9, 4, 5}));

  std::vector<int> two{1, 2};
  const std::vector<int> three{7, 8, 9};
  ExtArray::MergeArray(two, three);
  EXPECT_EQ(two, three);
  // The shorter target becomes a copy with its own storage, so later changes to one do not show in
  // the other.
  EXPECT_NE(two.data(), three.data());

  std::optional<std::vector<int>> target;
  ExtArray::MergeArray(target, std::optional<std::vector<int>>{});
  EXPECT_EQ(target, std::vector<int>{});  // made, then the missing source ends it
}

TEST_F(ExtTest, FindIndexGivesFirstMatchOrMinusOne) {
  int calls = 0;
  // Counts its calls, to show that an empty array does not run the predicate.
  auto odd = [&](const int& v) {
    ++calls;
    return v % 2 != 0;
  };
  EXPECT_EQ(ExtArray::FindIndex(std::vector<int>{}, odd), -1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ExtArray::FindIndex(std::optional<std::vector<int>>{}, odd), -1);
  // 3 and 5 both match; the index of the first one, 1, is returned.
  EXPECT_EQ(ExtArray::FindIndex(std::vector<int>{2, 3, 5}, odd), 1);
  EXPECT_EQ(ExtArray::FindIndex(std::vector<int>{2, 4}, odd), -1);
  // An empty std::function would throw std::bad_function_call if called, so it has to be caught
  // before the first element.
  EXPECT_EQ(ExtArray::FindIndex(std::vector<int>{1}, std::function<bool(const int&)>{}), -1);
}

TEST_F(ExtTest, ListSetPadsWithDefaultsAndReturnsTheList) {
  std::vector<std::string> list;
  // Index 3 in an empty list pads three empty strings before "d". The returned reference is the
  // list itself, not a copy.
  std::vector<std::string>& same = ExtList::Set(list, std::string("d"), 3);
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, (std::vector<std::string>{"", "", "", "d"}));
  // A negative index leaves the list alone, so the size stays 4 and index 4 below is one past the
  // end.
  ExtList::Set(list, std::string("n"), -1);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(ExtList::Get(list, 4, std::string("def")), "def");
  EXPECT_EQ(ExtList::Get(std::optional<std::vector<std::string>>{}, 0, std::string("def")), "def");
}

// ---- ExtGetGeneric --------------------------------------------------------------------------

struct IProbe {
  // Not derived from an engine type, so finding it from an engine object means asking for the
  // object's real type at run time.
  virtual ~IProbe() = default;
  virtual int Id() const = 0;
};
struct Probe : engine::Component, IProbe {
  int id = 0;
  int Id() const override { return id; }
};
struct Other : engine::Component {};
struct ProbeAsset : engine::Asset, IProbe {
  int Id() const override { return 99; }
};

Probe* AddProbe(engine::GameObject* go, int id) {
  auto* p = go->AddComponent<Probe>();
  p->id = id;
  return p;
}

// Turns the found pointers into their ids, so that one comparison checks both which objects were
// found and their order.
std::vector<int> Ids(const std::vector<IProbe*>& v) {
  std::vector<int> out;
  for (auto* p : v) out.push_back(p->Id());
  return out;
}

TEST_F(ExtTest, GetGenericsSearchesSceneObjectsAndTakesOthersAsThemselves) {
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  auto* c = engine::GameObject::Create("C");
  AddProbe(a, 1);
  // The two Other components check that a search skips components that don't implement the
  // interface.
  a->AddComponent<Other>();
  AddProbe(a, 2);
  b->AddComponent<Other>();
  Probe* p3 = AddProbe(c, 3);
  auto* asset = engine::Assets::Load<ProbeAsset>("probe");

  EXPECT_EQ(Ids(ExtGetGeneric::GetGenerics<IProbe>(a)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(ExtGetGeneric::GetGenerics<IProbe>(b).empty());
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenerics<IProbe>(p3)), std::vector<int>{3});  // a component: itself
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenerics<IProbe>(asset)), std::vector<int>{99});
  EXPECT_TRUE(ExtGetGeneric::GetGenerics<IProbe>(b->GetComponent<Other>()).empty());
  EXPECT_TRUE(ExtGetGeneric::GetGenerics<IProbe>(nullptr).empty());
  EXPECT_EQ(ExtGetGeneric::GetGeneric<IProbe>(a)->Id(), 1);
  EXPECT_EQ(ExtGetGeneric::GetGeneric<IProbe>(b), nullptr);

  const std::vector<engine::Object*> raw{a, b, c};
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenericsArray<IProbe>(raw)), (std::vector<int>{1, 2, 3}));
  // The order of the links is kept and the null link is skipped. A game object is replaced in
  // place by its own probes, so c, null, asset, a gives 3, 99, 1, 2.
  std::vector<engine::Ref<engine::Object>> links{c, nullptr, asset, a};
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenericsArray<IProbe>(links)), (std::vector<int>{3, 99, 1, 2}));

  engine::DestroyImmediate(c);
  // The link to the destroyed object must give an empty result, not the old probe.
  EXPECT_TRUE(ExtGetGeneric::GetGenerics<IProbe>(links[0].get()).empty());
}

TEST_F(ExtTest, GetGenericsInChildrenFollowsHierarchyAndActiveFlag) {
  auto* root = engine::GameObject::Create("Root");
  auto* child = engine::GameObject::Create("Child");
  auto* hidden = engine::GameObject::Create("Hidden");
  child->transform()->SetParent(root->transform());
  hidden->transform()->SetParent(root->transform());
  // The child gets its probe before the root does, yet the results list the root first: the order
  // follows the hierarchy, not the creation.
  AddProbe(child, 2);
  AddProbe(root, 1);
  AddProbe(hidden, 3);
  hidden->SetActive(false);

  EXPECT_EQ(Ids(ExtGetGeneric::GetGenericsInChildren<IProbe>(root, false)), (std::vector<int>{1, 2}));
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenericsInChildren<IProbe>(root, true)), (std::vector<int>{1, 2, 3}));
  // The second target is a component, which stands for itself. If its object's children were
  // searched as well, the child's 2 would come again after the 1.
  const std::vector<engine::Object*> targets{child, root->GetComponent<Probe>()};
  EXPECT_EQ(Ids(ExtGetGeneric::GetGenericsInChildrenArray<IProbe>(targets, true)), (std::vector<int>{2, 1}));
}

// ---- ExtString ------------------------------------------------------------------------------

TEST_F(ExtTest, FormatSafeReplacesOverTheRunningText) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
  };
  // The arguments are filled in one after another over the text so far. "{0}-{1}" with "{1}" and
  // "y" first becomes "{1}-{1}" and then "y-y". One blank next to the inner side of a brace is
  // removed beforehand, even around text that is no placeholder, so "a } { b" becomes "a} {b".
  const Case cases[] = {
      {"a{0}b", {"X"}, "aXb"},
      {"{ 0 }", {"X"}, "X"},
      {"{  0}", {"X"}, "{ 0}"},  // only one blank goes: not a placeholder any more
      {"{0} and {2}", {"X"}, "X and {2}"},
      {"{0}-{1}", {"{1}", "y"}, "y-y"},  // the first argument's placeholder is filled later
      {"<{0}>", {""}, "<>"},
      {"{0}{0}{1}", {"a", "b"}, "aab"},
      {"a } { b", {}, "a} {b"},
      {"{{0}}", {"X"}, "{X}"},  // braces need no doubling
      {"{10}{1}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtString::FormatSafe(c.format, c.args), c.expected) << c.format;
}

// ---- Textures -------------------------------------------------------------------------------

engine::Texture2D* Checker(int w, int h) {
  // The half transparent blue makes the pixel comparisons cover alpha too, and callers use 3 by 2
  // to catch swapped sides. Apply comes after the writes so that the texture's later use as a
  // drawing source sees the pixels.
  auto* t = engine::New<engine::Texture2D>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, (x + y) % 2 ? engine::Color::red : engine::Color(0, 0, 1, 0.5f));
  t->Apply();
  return t;
}

TEST_F(ExtTest, MissingTexturesAreReported) {
  engine::LogSink sink;
  // A destroyed texture and a null one must be reported in the same way.
  auto* gone = Checker(2, 2);
  engine::DestroyImmediate(gone);
  EXPECT_EQ(ExtTexture2D::Uncompress(nullptr), nullptr);
  EXPECT_TRUE(ExtTexture2D::yEncodeToPNG(gone).empty());
  EXPECT_EQ(ExtRenderTexture::ToTexture2D(nullptr), nullptr);
  EXPECT_EQ(sink.Texts(engine::LogType::Exception),
            (std::vector<std::string>{"Exception: ExtTexture2D:Uncompress:null", "Exception: ExtTexture2D:yEncodeToPNG:null",
                                      "Exception: ExtRenderTexture:ToTexture2D:null"}));
}

TEST_F(ExtTest, UncompressCopiesPixelsAndKeepsTheActiveTarget) {
  auto* src = Checker(3, 2);
  auto* mine = engine::New<engine::RenderTexture>(4, 4);
  // The caller's own target is active before the call. The helper has to leave it active, or later
  // drawing would go to the wrong target.
  engine::RenderTexture::active(mine);
  engine::Texture2D* copy = ExtTexture2D::Uncompress(src);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, src);
  EXPECT_EQ(engine::RenderTexture::active(), mine);
  EXPECT_TRUE(copy->isReadable());
  EXPECT_FALSE(copy->isCompressed());
  EXPECT_EQ(copy->GetPixels32(), src->GetPixels32());
}

TEST_F(ExtTest, EncodeToPngRoundTripsThePixels) {
  auto* src = Checker(3, 2);
  const Bytes png = ExtTexture2D::yEncodeToPNG(src);
  ASSERT_FALSE(png.empty());
  // Starts with a single pixel, so LoadImage has to take over the size of the PNG for the six
  // pixels to match.
  engine::Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(png));
  EXPECT_EQ(back.GetPixels32(), src->GetPixels32());
}

TEST_F(ExtTest, RenderTextureReadBackRestoresTheActiveTarget) {
  auto* src = Checker(2, 2);
  auto* rt = engine::New<engine::RenderTexture>(2, 2);
  engine::Graphics::Blit(src, rt);
  // Sets no target on purpose: here null is the state that must be restored after the read.
  engine::RenderTexture::active(nullptr);
  engine::Texture2D* t = ExtRenderTexture::ToTexture2D(rt);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(engine::RenderTexture::active(), nullptr);
  EXPECT_EQ(t->format(), engine::TextureFormat::ARGB32);
  EXPECT_TRUE(t->isCompressed());
  EXPECT_EQ(t->GetPixels32(), src->GetPixels32());
}

// ---- Screen, transforms, objects, queue -----------------------------------------------------

TEST_F(ExtTest, ScreenInchesAreFloatDivisions) {
  // 1100 / 440 is 2.5 and 2200 / 440 is 5. An integer division would give 2 for the width.
  engine::Device().screenWidth = 1100;
  engine::Device().screenHeight = 2200;
  engine::Device().dpi = 440.0f;
  EXPECT_FLOAT_EQ(ExtScreen::WidthInc(), 2.5f);
  EXPECT_FLOAT_EQ(ExtScreen::HeightInc(), 5.0f);
  // A dpi of zero gives infinity by float division, so callers have to expect a result that isn't
  // finite.
  engine::Device().dpi = 0.0f;
  EXPECT_TRUE(std::isinf(ExtScreen::HeightInc()));
  EXPECT_TRUE(std::isinf(ExtScreen::WidthInc()));
}

TEST_F(ExtTest, TransformPlacement) {
  auto* parent = engine::GameObject::Create("Parent");
  parent->transform()->localScale({2, 2, 2});
  auto* a = engine::GameObject::Create("A")->transform();
  auto* b = engine::GameObject::Create("B")->transform();
  // With false the local values are kept, so b has local scale 1 under a parent of scale 2. Its
  // local x of 1 therefore lies at world x 2.
  b->SetParent(parent->transform(), false);
  b->localPosition({1, 0, 0});
  b->localEulerAngles({0, 90, 0});
  auto* moved = engine::GameObject::Create("Moved")->transform();

  ExtTransform::SetTransform(moved, b, true);
  EXPECT_EQ(moved->position(), engine::Vector3(2, 0, 0));
  EXPECT_EQ(moved->rotation(), b->rotation());
  // Takes the world scale of b, which is 2, and not its local scale of 1.
  EXPECT_EQ(moved->localScale(), engine::Vector3(2, 2, 2));

  // Without the flag the scale survives the reset; the next call clears it as well.
  ExtTransform::ResetTransform(moved, false);
  EXPECT_EQ(moved->localPosition(), engine::Vector3::zero);
  EXPECT_EQ(moved->rotation(), engine::Quaternion::identity);
  EXPECT_EQ(moved->localScale(), engine::Vector3(2, 2, 2));
  ExtTransform::ResetTransform(moved, true);
  EXPECT_EQ(moved->localScale(), engine::Vector3::one);

  // Unclamped position, clamped scale.
  ExtTransform::Lerp(moved, a, b, 1.5f, true);
  EXPECT_EQ(moved->position(), engine::Vector3(3, 0, 0));
  EXPECT_EQ(moved->localScale(), engine::Vector3(2, 2, 2));
  ExtTransform::Lerp(moved, a, b, 0.5f, false);
  EXPECT_EQ(moved->position(), engine::Vector3(1, 0, 0));
  EXPECT_EQ(moved->rotation(), engine::Quaternion::Euler(0, 45, 0));
  // The scale is still the 2 of the previous call, as false leaves it out; halfway it would be
  // 1.5.
  EXPECT_EQ(moved->localScale(), engine::Vector3(2, 2, 2));

  // Starts from where the transform is now: halfway from x 1 to x 2 is 1.5.
  ExtTransform::LerpTo(moved, b, 0.5f, false);
  EXPECT_EQ(moved->position(), engine::Vector3(1.5f, 0, 0));
  ExtTransform::Lerp(nullptr, a, b, 0.5f, true);  // missing transforms change nothing
  ExtTransform::SetTransform(moved, nullptr, true);
  EXPECT_EQ(moved->position(), engine::Vector3(1.5f, 0, 0));
}

TEST_F(ExtTest, DestroyChildrenTakesEveryChildAtTheEndOfTheFrame) {
  auto* root = engine::GameObject::Create("Root");
  for (int i = 0; i < 3; ++i) engine::GameObject::Create("C")->transform()->SetParent(root->transform());
  ExtTransform::DestroyChildren(root->transform());
  // The children are marked but still attached until the frame ends, so code that runs in the same
  // frame still counts them.
  EXPECT_EQ(root->transform()->childCount(), 3);
  engine::Engine::Step(0.0f);
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_TRUE(root->IsAlive());
}

TEST_F(ExtTest, VectorSwapsAndToggleActive) {
  // The result is (y, -x): {1, 2} becomes (2, -1). The 3D form does the same and keeps z.
  EXPECT_EQ(ExtVector2::PyPx({1, 2}), engine::Vector2(2, -1));
  EXPECT_EQ(ExtVector3::PyNxPz({1, 2, 3}), engine::Vector3(2, -1, 3));
  auto* go = engine::GameObject::Create("G");
  ExtGameObject::ToggleActive(go);
  EXPECT_FALSE(go->activeSelf());
  ExtGameObject::ToggleActive(go);
  EXPECT_TRUE(go->activeSelf());
  // A null object must be ignored without a crash.
  ExtGameObject::ToggleActive(nullptr);
}

TEST_F(ExtTest, HashCodeAndNumericTypes) {
  auto* go = engine::GameObject::Create("G");
  EXPECT_EQ(ExtObject::yHashCode(nullptr), 0);
  EXPECT_EQ(ExtObject::yHashCode(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(ExtObject::yHashCode(std::optional<std::string>{}), 0);
  EXPECT_EQ(ExtObject::yHashCode(go), go->GetInstanceID());
  // The hash depends on the characters and not on the address, so a std::string and a literal with
  // the same text agree.
  EXPECT_EQ(ExtObject::yHashCode(std::string("abc")), ExtObject::yHashCode("abc"));
  EXPECT_NE(ExtObject::yHashCode("abc"), ExtObject::yHashCode("abd"));
  engine::DestroyImmediate(go);
  // The pointer is unchanged, but a destroyed object hashes to 0 like null instead of giving its
  // instance id.
  EXPECT_EQ(ExtObject::yHashCode(go), 0);

  // Checked at compile time, so a wrong answer stops the build.
  static_assert(ExtObject::IsNumeric(std::int8_t{}) && ExtObject::IsNumeric(std::uint8_t{}) &&
                ExtObject::IsNumeric(short{}) && ExtObject::IsNumeric(std::uint16_t{}) && ExtObject::IsNumeric(0) &&
                ExtObject::IsNumeric(0u) && ExtObject::IsNumeric(std::int64_t{}) &&
                ExtObject::IsNumeric(std::uint64_t{}) && ExtObject::IsNumeric(0.0f) && ExtObject::IsNumeric(0.0));
  // bool and the character types are excluded although they are integral in C++. char is a type of
  // its own, distinct from the signed and unsigned char behind the 8-bit integers, so it can be
  // refused while those count.
  static_assert(!ExtObject::IsNumeric(true) && !ExtObject::IsNumeric('c') && !ExtObject::IsNumeric(u'c') &&
                !ExtObject::IsNumeric(std::string()) && !ExtObject::IsNumeric(engine::Vector2()));
}

TEST_F(ExtTest, QueueLimitedDropsOldest) {
  struct Case {
    int limit;
    std::vector<int> kept;
  };
  // With limit 5 the sixth item pushes out the 1. Zero and negative limits keep nothing, and 100
  // is never reached.
  const Case cases[] = {{5, {2, 3, 4, 5, 6}}, {0, {}}, {-3, {}}, {100, {1, 2, 3, 4, 5, 6}}};
  for (const auto& c : cases) {
    QueueLimited<int> q;
    q.limit = c.limit;
    for (int i = 1; i <= 6; ++i) {
      q.Enqueue(i);
      // Checked after each Enqueue, as the limit has to hold throughout and not just at the end.
      // The max turns a negative limit into an expected size of 0.
      EXPECT_LE(static_cast<int>(q.queue.size()), std::max(c.limit, 0));
    }
    std::vector<int> kept;
    // Popping from the front lists the oldest kept item first.
    for (; !q.queue.empty(); q.queue.pop()) kept.push_back(q.queue.front());
    EXPECT_EQ(kept, c.kept) << c.limit;
  }
  // The default is the largest 32-bit int, so a queue without a set limit practically drops
  // nothing.
  EXPECT_EQ(QueueLimited<int>().limit, 2147483647);
}

}  // namespace
}  // namespace rEri
