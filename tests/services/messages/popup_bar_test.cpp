// Toasts: one on screen at a time in arrival order, a burst keeps the newest, the busy flag
// holds the queue, and the facade without a bar warns and keeps nothing.
#include "services/messages/mn_popup_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "services/messages/mn_localize.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

// What the bar showed, one entry per raise of its show event.
class Shown : public engine::Component {
 public:
  engine::Ref<MnPopupBar> bar;
  std::vector<std::string> texts;
  void Show() { texts.push_back(bar->text->text); }
};

class PopupBarTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    auto* go = engine::GameObject::Create("Bar");
    go->SetActive(false);
    bar = go->AddComponent<MnPopupBar>();
    bar->text = go->AddComponent<engine::Text>();
    shown = go->AddComponent<Shown>();
    shown->bar = bar;
    bar->tryShowNext.eventUnity.AddListener(engine::Bind(shown, &Shown::Show));
    bar->queueLimit = 5;
    go->SetActive(true);
  }
  // The bar's show ends: the next waiting message comes up.
  void Leave() { bar->IsBusy(false); }

  MnPopupBar* bar = nullptr;
  Shown* shown = nullptr;
};

TEST_F(PopupBarTest, ToastsShowOneAtATimeAndABurstKeepsTheNewestFive) {
  struct Case {
    const char* what;
    int queued;  // messages m1..mN queued while m0 is on screen
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"one waiting", 1, {"m0", "m1"}},
      {"five waiting", 5, {"m0", "m1", "m2", "m3", "m4", "m5"}},
      {"seven waiting: the first two dropped", 7, {"m0", "m3", "m4", "m5", "m6", "m7"}},
  };
  for (const Case& c : cases) {
    shown->texts.clear();
    StPopupBar::Message("m0");
    EXPECT_TRUE(bar->isBusy) << c.what;
    for (int i = 1; i <= c.queued; ++i) StPopupBar::MessageLocalized(std::string("m").append(std::to_string(i)));
    EXPECT_EQ(shown->texts.size(), 1u) << c.what << ": only the first is on screen";
    for (int i = 0; i < 10; ++i) Leave();
    EXPECT_EQ(shown->texts, c.shown) << c.what;
    EXPECT_FALSE(bar->isBusy) << c.what;
  }
}

TEST_F(PopupBarTest, BusySetFromOutsideHoldsTheQueueUntilCleared) {
  bar->IsBusy(true);
  bar->ShowMessage("held");
  EXPECT_TRUE(shown->texts.empty());
  bar->TryShowNext();
  EXPECT_TRUE(shown->texts.empty());
  bar->IsBusy(false);
  EXPECT_EQ(shown->texts, std::vector<std::string>{"held"});
  EXPECT_EQ(bar->text->text, "held");
}

TEST_F(PopupBarTest, WithoutABarTheFacadeWarnsWithTheTextAndKeepsNothing) {
  engine::DestroyImmediate(bar->gameObject());
  engine::LogSink sink;
  StPopupBar::Message("lost");
  EXPECT_EQ(sink.Texts(engine::LogType::Warning), std::vector<std::string>{"StPopupBar:Message:lost"});
  // A new bar starts with an empty queue.
  SetUp();
  EXPECT_TRUE(bar->queue.queue.empty());
  EXPECT_EQ(bar->queue.limit, 5);
}

TEST(LocalizeTest, OneLanguageEveryKeyIsItsOwnText) {
  EXPECT_EQ(MnLocalize::GetValue("warning"), "warning");
  EXPECT_EQ(MnLocalize::GetLanguages(), std::vector<std::string>{"english"});
  MnLocalize::Language("french");
  MnLocalize::LanguageIndex(3);
  EXPECT_EQ(MnLocalize::Language(), "english");
  EXPECT_EQ(MnLocalize::LanguageIndex(), 0);
}

}  // namespace
}  // namespace rEri::testing
