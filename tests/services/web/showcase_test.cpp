// The cross-promotion document, buttons and bar, without a server: documents are read directly
// and pictures "arrive" by setting their texture and raising their event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "showcase_support.h"

namespace rEri {
namespace {

using engine::LogType;
using ToolShowcase::ItemShowcaseM;

// Joins the short names with commas. An entry without a short name still takes its place, so the
// document with `{}` and "d" gives ",d", while an empty list gives "".
std::string ShortNames(const MnShowcase* m) {
  std::string out;
  for (std::size_t i = 0; i < m->itemShowcase.size(); ++i) out += (i ? "," : "") + m->itemShowcase[i]->nameShort;
  return out;
}

// Stands in for a finished download. The texture is stored before the event is raised, so a
// listener that looks at the picture instead of the event's argument already finds it.
void Arrive(ToolWWW::LoadTexture& picture) {
  auto* t = engine::New<engine::Texture2D>(2, 2);
  picture.texture = t;
  picture.eventTexture.Invoke(t);
}

class ShowcaseDocumentTest : public testing::ShowcaseTest {};

// Each case reads a good document first, so the list holds "old", and then the text under test. A
// document that is taken replaces that list, even with an empty one; a refused one must leave
// "old" in place.
TEST_F(ShowcaseDocumentTest, ADocumentIsTakenWholeOrReportedAndChangesNothing) {
  const char* kGood = R"({"infoShowcase":[{"nameShort":"old","name":"Old","link":"https://x.test/old"}]})";
  struct Case {
    const char* name;
    const char* text;
    bool taken;
    const char* names;   // the list afterwards, by short name
    const char* report;  // after "Showcase:eLoad:error:", null for none
    const char* warning = nullptr;  // after "Showcase:eLoad:"
  };
  // The app's own entry is dropped by an exact match on "tovrin", so "Tovrin" stays. A member of
  // the wrong kind costs a warning and reads as empty, but an entry of the wrong kind refuses the
  // whole document: with "b" at index 1, the valid entry "a" before it is not kept either.
  const Case cases[] = {
      {"two entries and ours", R"({"infoShowcase":[{"nameShort":"a"},{"nameShort":"tovrin"},{"nameShort":"b"}]})", true, "a,b", nullptr},
      {"only ours", R"({"infoShowcase":[{"nameShort":"tovrin","name":"Us"}]})", true, "", nullptr},
      {"empty list", R"({"infoShowcase":[]})", true, "", nullptr},
      {"own name differs in case", R"({"infoShowcase":[{"nameShort":"Tovrin"}]})", true, "Tovrin", nullptr},
      {"missing members", R"({"infoShowcase":[{},{"nameShort":"d"}]})", true, ",d", nullptr},
      {"wrong kinds read as empty", R"({"infoShowcase":[{"nameShort":"c","name":7,"arrayImage":"x"}]})", true, "c",
       nullptr, "entry 0: \"name\" is not text (read as empty):"},
      {"picture list of another kind", R"({"infoShowcase":[{"nameShort":"c","arrayImage":{}}]})", true, "c",
       nullptr, "entry 0: \"arrayImage\" is not an array (read as empty):"},
      {"not JSON", R"({"infoShowcase":[)", false, "old", "not JSON:"},
      {"empty text", "", false, "old", "not JSON:"},
      {"root is an array", R"([{"nameShort":"a"}])", false, "old", "no \"infoShowcase\" array:"},
      {"no list", R"({"other":[]})", false, "old", "no \"infoShowcase\" array:"},
      {"list is an object", R"({"infoShowcase":{"nameShort":"a"}})", false, "old", "no \"infoShowcase\" array:"},
      {"an entry is text", R"({"infoShowcase":[{"nameShort":"a"},"b"]})", false, "old", "entry 1 is not an object:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    MnKey::dictionary["App-NameShort"] = "tovrin";
    Build();
    ASSERT_TRUE(manager->Read(kGood, "https://x.test/doc"));
    // A document that is taken raises this flag, so it is lowered after the good one. Otherwise a
    // refused text would find it still true and the check below could not tell the two apart.
    manager->showcaseLoaded->Value(false);
    engine::LogSink sink;
    EXPECT_EQ(manager->Read(c.text, "https://x.test/doc"), c.taken);
    EXPECT_EQ(ShortNames(manager), c.names);
    EXPECT_EQ(manager->showcaseLoaded->Value(), c.taken);
    if (c.report) {
      ASSERT_EQ(sink.Count(LogType::Exception), 1u);
      const std::string text = sink.Entries().at(0).text;
      EXPECT_EQ(text, std::string("Exception: Showcase:eLoad:error:") + c.report + "https://x.test/doc");
    } else {
      EXPECT_EQ(sink.Count(LogType::Exception), 0u);
    }
    // A case has a report or a warning but not both, so where a warning is expected it is the
    // first entry in the sink.
    ASSERT_EQ(sink.Count(LogType::Warning), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(sink.Entries().at(0).text, std::string("Showcase:eLoad:") + c.warning + "https://x.test/doc");
    }
  }
}

TEST_F(ShowcaseDocumentTest, ALaterDocumentReplacesTheListAndItsPendingPictures) {
  Build();
  ASSERT_TRUE(manager->Read(R"({"infoShowcase":[{"nameShort":"a","arrayImage":["https://127.0.0.1:1/a.png"]},{"nameShort":"b"}]})", "u"));
  // Held weakly so that the test itself does not keep the picture alive: it expires only if the
  // second Read lets go of the old list and no running download still owns it.
  const std::weak_ptr<ToolWWW::LoadTexture> firstPicture = manager->itemShowcase[0]->arrayImage[0];
  ASSERT_TRUE(manager->Read(R"({"infoShowcase":[{"nameShort":"c"}]})", "u"));
  EXPECT_EQ(ShortNames(manager), "c");
  EXPECT_TRUE(firstPicture.expired());
  engine::LogSink sink;
  for (int i = 0; i < 5; ++i) engine::Engine::Step(0.02f);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);  // the dropped picture's download reports nothing
  EXPECT_EQ(engine::Http::Running(), 0);
}

// The cap counts pictures over the whole document, not per entry. Of 3 * 100 = 300, the first two
// entries take 200 and the third gets the remaining 256 - 200 = 56, which leaves out 44. The entry
// that meets the cap stays in the list with fewer pictures, and one warning covers them all.
TEST_F(ShowcaseDocumentTest, OneDocumentStartsAtMostThePictureCap) {
  Build();
  nlohmann::json doc = {{"infoShowcase", nlohmann::json::array()}};
  for (int e = 0; e < 3; ++e)
    doc["infoShowcase"].push_back({{"nameShort", "e" + std::to_string(e)}, {"arrayImage", std::vector<std::string>(100, "")}});
  engine::LogSink sink;
  ASSERT_TRUE(manager->Read(doc.dump(), "u"));
  ASSERT_EQ(manager->itemShowcase.size(), 3u);
  EXPECT_EQ(manager->itemShowcase[0]->arrayImage.size(), 100u);
  EXPECT_EQ(manager->itemShowcase[2]->arrayImage.size(), 56u);
  ASSERT_EQ(sink.Count(LogType::Warning), 1u);
  EXPECT_EQ(sink.Entries().at(0).text, "Showcase:eLoad:44 pictures over 256 left out:u");
}

TEST_F(ShowcaseDocumentTest, AnEmptyUrlRequestsNothingAndReportsNothing) {
  Build();
  engine::LogSink sink;
  manager->Init();  // no "MnShowcase" key
  // Init waits before it requests anything, so the steps add up to five seconds of game time; a
  // check made right after Init would pass without showing anything.
  for (int i = 0; i < 5; ++i) engine::Engine::Step(1.0f);
  EXPECT_EQ(manager->value, "");
  EXPECT_FALSE(manager->showcaseLoaded->Value());
  EXPECT_EQ(sink.Entries().size(), 0u);
}

TEST_F(ShowcaseDocumentTest, AManagerGoneDuringTheWaitRequestsNothing) {
  MnKey::dictionary["MnShowcase"] = "https://127.0.0.1:1/showcase.json";
  Build();
  manager->Init();
  EXPECT_EQ(manager->value, "https://127.0.0.1:1/showcase.json");
  engine::Engine::Step(1.0f);
  // One second in, the manager is still waiting. The remaining four seconds would let a wait that
  // outlived it go on to its request.
  engine::DestroyImmediate(manager->gameObject());
  engine::LogSink sink;
  for (int i = 0; i < 4; ++i) engine::Engine::Step(1.0f);
  // The two checks complement each other: a request still under way would show in the running
  // count, and one that had already failed would show as an exception.
  EXPECT_EQ(engine::Http::Running(), 0);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

// ---------------------------------------------------------------------------------------------
class ShowcaseButtonTest : public testing::ShowcaseTest {};

// A picture that arrives early is held back until those before it are there. With "10", picture 1
// alone shows nothing, then picture 0 brings up both: "110". With "02", slot 1 has no picture yet,
// so slot 2 stays hidden: "100". Pictures beyond the slots are ignored, as in "0123" over 3.
TEST_F(ShowcaseButtonTest, SlotsShowPicturesInDocumentOrderUpToTheFirstMissing) {
  struct Case {
    const char* arrivals;  // indexes of the pictures that arrive, in order
    int slots;
    const char* shown;
  };
  const Case cases[] = {
      {"", 3, "000"},     {"0", 3, "100"},   {"1", 3, "000"},  {"10", 3, "110"}, {"210", 3, "111"},
      {"02", 3, "100"},   {"0123", 3, "111"}, {"01", 1, "1"},   {"012", 4, "1110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arrivals) + " over " + std::to_string(c.slots));
    Reset();
    Build(c.slots);
    ASSERT_TRUE(manager->Read(R"({"infoShowcase":[{"nameShort":"a","name":"Alpha",)"
                              R"("arrayImage":["","","",""]}]})",
                              "u"));
    bar->Setup();
    ASSERT_EQ(bar->buttons.size(), 1u);
    ItemShowcaseM* button = bar->buttons[0].get();
    EXPECT_EQ(button->textName->text, "Alpha");
    // Each digit is an index into the four pictures of the document, so a case may use only 0 to
    // 3. The buttons are set up before this loop, so the slots are filled through the events.
    for (const char* p = c.arrivals; *p; ++p) Arrive(*manager->itemShowcase[0]->arrayImage[*p - '0']);
    EXPECT_EQ(testing::ShowcaseTest::Shown(button), c.shown);
    const std::string shown = c.shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '1') {
        // The pattern alone would also match if pictures were swapped between slots, so each shown
        // slot must hold the very texture of the picture with its own index.
        EXPECT_EQ(button->arrayImage[i]->texture.get(), manager->itemShowcase[0]->arrayImage[i]->texture.get());
      }
    }
  }
}

TEST_F(ShowcaseButtonTest, AButtonListensOncePerBindingAndLetsGoWhenReboundOrDestroyed) {
  Build();
  ASSERT_TRUE(manager->Read(R"({"infoShowcase":[{"nameShort":"a","name":"A"},{"nameShort":"b","name":"B"}]})", "u"));
  // These refer into the manager's current entries, so no other document may be read while they
  // are in use.
  auto& a = manager->itemShowcase[0]->onRefresh.eventUnity;
  auto& b = manager->itemShowcase[1]->onRefresh.eventUnity;
  bar->Setup();
  ASSERT_EQ(bar->buttons.size(), 2u);
  engine::Engine::Step(0.02f);  // the buttons' own start runs Setup again
  ItemShowcaseM* first = bar->buttons[0].get();
  // The third Setup for this button, after the bar's and its own start, yet it must still count as
  // one listener.
  first->Setup();
  EXPECT_EQ(a.GetRuntimeListenerCount(), 1);
  EXPECT_EQ(b.GetRuntimeListenerCount(), 1);

  first->index = 1;
  first->Setup();
  EXPECT_EQ(first->textName->text, "B");
  EXPECT_EQ(a.GetRuntimeListenerCount(), 0);
  // One listener is the second button's own and the other is the first button, now bound to the
  // same entry.
  EXPECT_EQ(b.GetRuntimeListenerCount(), 2);

  first->index = 7;  // no entry: stays bound as it was
  first->Setup();
  EXPECT_EQ(first->textName->text, "B");
  EXPECT_EQ(b.GetRuntimeListenerCount(), 2);

  engine::DestroyImmediate(first->gameObject());
  EXPECT_EQ(b.GetRuntimeListenerCount(), 1);
}

TEST_F(ShowcaseButtonTest, ClickSendsAppClickAndOpensOnlyWebLinks) {
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"https://store.test/app?id=1", true}, {"http://store.test/a", true}, {"HTTPS://store.test/b", true},
      {"javascript:alert(1)", false},        {"file:///etc/passwd", false}, {"market://details?id=x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Reset();
    engine::UrlOpener::ResetForTests();
    hits.events.clear();
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&hits, &testing::EventHits::OnEvent);
    Build();
    // nlohmann::json turns a list of pairs that start with text into an object. The extra pair of
    // braces around the entry therefore makes "infoShowcase" an array of one object.
    nlohmann::json doc = {{"infoShowcase", {{{"nameShort", "other"}, {"name", "Other"}, {"link", c.link}}}}};
    ASSERT_TRUE(manager->Read(doc.dump(), "u"));
    bar->Setup();
    engine::LogSink sink;
    bar->buttons.at(0)->OnClick();
    EXPECT_EQ(hits.events, std::vector<std::string>{"AppClick|other||0"});
    if (c.opens) {
      EXPECT_EQ(engine::UrlOpener::Recorded(), std::vector<std::string>{c.link});
    } else {
      EXPECT_TRUE(engine::UrlOpener::Recorded().empty());
      EXPECT_EQ(sink.Count(LogType::Warning), 1u);
    }
  }
}

TEST_F(ShowcaseButtonTest, BarSetupTwiceLeavesOneSetOfButtonsUnderTheContainer) {
  Build();
  ASSERT_TRUE(manager->Read(R"({"infoShowcase":[{"nameShort":"a","name":"A"},{"nameShort":"b","name":"B"},{"nameShort":"c","name":"C"}]})", "u"));
  // The template gets a scale other than 1, so the check for (1, 1, 1) below shows that a button's
  // scale is set and not just copied.
  bar->itemShowcaseM->transform()->localScale(engine::Vector3(2, 2, 2));
  bar->Setup();
  bar->Setup();
  // The counts are taken after a frame, so they include what the buttons' own start does.
  engine::Engine::Step(0.02f);
  engine::Transform* container = bar->container.get();
  ASSERT_EQ(container->childCount(), 3);
  ASSERT_EQ(bar->buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ItemShowcaseM* b = bar->buttons[i].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->index, static_cast<int>(i));
    EXPECT_EQ(b->transform()->parent(), container);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(b->textName->text, std::string(1, static_cast<char>('A' + i)));
    // A button of the first Setup that still listened would make this 2.
    EXPECT_EQ(manager->itemShowcase[i]->onRefresh.eventUnity.GetRuntimeListenerCount(), 1);
  }
  EXPECT_FALSE(bar->itemShowcaseM->gameObject()->activeSelf());  // the template itself stays as it was
}

}  // namespace
}  // namespace rEri
