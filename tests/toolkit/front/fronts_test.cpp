// The manager fronts forward one call each with their settings, and do nothing while their
// manager is absent.
#include "toolkit/front/fronts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/sdk_platform_social.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/values.h"
#include "services/application/mn_quality.h"
#include "services/configuration/mn_key.h"
#include "services/messages/mn_popup_window.h"
#include "services/social/mn_social.h"
#include "toolkit/relay/relay_support.h"

namespace rEri {
namespace {

using Texts = std::vector<std::string>;
using yNode::NodeKey;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeInt;

class FrontsTest : public testing::RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    // The test keeps its own pointer to the fake, so it can read the recorded calls after the
    // fronts have gone through the global service.
    fake = std::make_shared<engine::sdk::FakePlatformSocial>();
    engine::sdk::SetPlatformSocial(fake);
  }
  void TearDown() override {
    engine::sdk::SetPlatformSocial(nullptr);
    // The sinks are static and their lambdas refer to vectors local to a test, so they are cleared
    // before a later test could send an event into a vector that no longer exists.
    StAnalytics::logEventSink = {};
    StAnalytics::logScreenSink = {};
    RelayTest::TearDown();
  }

  // Builds just the parts of a window that the tests read: three texts, the accept object and the
  // node that carries the answer.
  void AddWindow() {
    engine::GameObject* go = engine::GameObject::Create("Window");
    window = go->AddComponent<MnPopupWindow>();
    window->result = NodeKey<NodeBool>("frontResult").Define({.value = false, .isCompare = false});
    // Looping over the addresses of the three members lets one body create, parent and assign each
    // text.
    for (auto* slot : {&window->header, &window->body, &window->accept}) {
      engine::GameObject* t = engine::GameObject::Create("text");
      t->transform()->SetParent(go->transform(), false);
      *slot = t->AddComponent<engine::Text>();
    }
    window->objAccept = window->accept->gameObject();
  }
  // A quality manager whose automatic and applied levels are given.
  void AddQuality(int automatic, int current) {
    quality = engine::GameObject::Create("Quality")->AddComponent<MnQuality>();
    quality->qualityAuto = NodeKey<NodeInt>("frontQualityAuto").Define({});
    quality->qualitySetting = NodeKey<NodeInt>("frontQualitySetting").Define({});
    quality->qualityLevel = NodeKey<NodeInt>("frontQualityLevel").Define({});
    quality->qualityAuto->Value(automatic);
    // The device and the node get the same level, so the manager starts from a consistent state
    // whichever of the two is read.
    engine::Device().qualityLevel = current;
    quality->qualityLevel->Value(current);
  }
  template <class T>
  T* Front() {
    // The front is active from creation, but its first enable waits for the next frame. A test can
    // therefore set fields and add listeners before it fires.
    return engine::GameObject::Create("front")->AddComponent<T>();
  }
  // The vector is captured by reference, so it has to live as long as the event can still fire.
  static void Record(ToolEventClass::EventString& e, Texts& out) {
    e.eventString.AddListener(
        engine::Delegate<void(std::string)>::Lambda(nullptr, &e, [&out](std::string s) { out.push_back(s); }));
  }
  static void Record(ToolEventClass::EventInt& e, std::vector<int>& out) {
    e.eventInt.AddListener(engine::Delegate<void(int)>::Lambda(nullptr, &e, [&out](int v) { out.push_back(v); }));
  }

  std::shared_ptr<engine::sdk::FakePlatformSocial> fake;
  MnPopupWindow* window = nullptr;
  MnQuality* quality = nullptr;
};

// The quality choice: a level the automatic or the current level covers applies at once; a
// higher one asks, and the event reports the level that stays.
TEST_F(FrontsTest, TrySetAsksOnlyAboveBothLevelsAndReportsTheLevelThatStays) {
  // None marks the rows where no question may appear. A level asks when it exceeds the larger of
  // the other two: with automatic 1 and current 2, level 3 asks, while with 3 and 0, level 1 does
  // not.
  enum Answer { None, Decline, Accept };
  const struct {
    int automatic, current, level;
    Answer answer;
    int stays;
  } cases[] = {
      {2, 1, 2, None, 2},     // at the automatic level
      {3, 0, 1, None, 1},     // below the automatic level
      {1, 3, 2, None, 2},     // covered by the current level
      {2, 2, 0, None, 0},     // below both
      {1, 1, 3, Decline, 1},  // above both: declined keeps the current
      {1, 2, 3, Accept, 3},   // above both: accepted applies it
  };
  for (const auto& c : cases) {
    // Each row builds its own window and quality manager under the same node names, so what the
    // previous row made has to be cleared first.
    testing::ResetRelayWorld();
    AddWindow();
    AddQuality(c.automatic, c.current);
    auto* change = Front<ToolMnQuality::MnQualityChange>();
    std::vector<int> fired;
    Record(change->qualityLevel, fired);
    // A marker: opening the window overwrites the header, so "old" afterwards means that no
    // question was shown.
    window->header->text = "old";
    change->TrySet(c.level);
    const std::string where = "auto " + std::to_string(c.automatic) + " current " + std::to_string(c.current) +
                              " level " + std::to_string(c.level);
    // The requested level is stored on every path, including those where it is later declined.
    EXPECT_EQ(change->qualityTemp, c.level) << where;
    if (c.answer == None) {
      EXPECT_EQ(window->header->text, "old") << where << ": no window";
    } else {
      EXPECT_EQ(window->header->text, "warning") << where;
      EXPECT_EQ(window->body->text, "you may lose performance") << where;
      EXPECT_EQ(window->accept->text, "accept") << where;
      EXPECT_TRUE(fired.empty()) << where << ": nothing before the answer";
      // Sends the player's answer. Until then neither the event nor the level may move, because
      // the choice is still open.
      StPopupWindow::Result(c.answer == Accept);
    }
    EXPECT_EQ(engine::Device().qualityLevel, c.stays) << where;
    // The event fires once and carries the resulting level, not the requested one: declining 3
    // while at 1 reports 1.
    EXPECT_EQ(fired, std::vector<int>{c.stays}) << where;
    // No question is open now. A listener left behind by the first answer would take this one for
    // its own and fire a second time.
    StPopupWindow::Result(true);  // a later answer to another question
    EXPECT_EQ(fired.size(), 1u) << where << ": the listener stayed subscribed";
  }
}

// The first call sends the defaults; the second changes label and value and keeps category and
// action. A screen with no name set is sent as the text "null".
TEST_F(FrontsTest, AnalyticsFrontsSendTheirSettingsWithTheirDefaults) {
  Texts sent;
  // Just the address is used, as the owner the sinks are registered under.
  const int key = 0;
  StAnalytics::logEventSink = StAnalytics::EventSink::Lambda(
      nullptr, &key, [&sent](const std::string& c, const std::string& a, const std::string& l, const std::string& v) {
        sent.push_back(c + "/" + a + "/" + l + "/" + v);
      });
  StAnalytics::logScreenSink =
      StAnalytics::ScreenSink::Lambda(nullptr, &key, [&sent](const std::string& s) { sent.push_back("screen " + s); });
  auto* event = Front<ToolManager::LogEvent>();
  event->Call();
  event->Label("level 7");
  event->Value("12");
  event->Call();
  auto* screen = Front<ToolManager::LogScreen>();
  screen->LogName();
  screen->ValueName("Map");
  screen->LogName();
  // Both sinks write to one list, so the order of events and screens is checked along with their
  // texts.
  EXPECT_EQ(sent, (Texts{"category/action/label/0", "category/action/level 7/12", "screen null", "screen Map"}));
}

TEST_F(FrontsTest, LocalisationFrontsFireOnEveryEnableAndFillTheDropdown) {
  auto* get = Front<ToolLocalize::MnLocalizeGetValue>();
  Texts fired;
  Record(get->eventString, fired);
  // Set before the first frame, because the first enable sends whatever value is there at that
  // moment.
  get->value = "warning";
  engine::Engine::Step(0.1f);  // the first enable is run on the first frame
  get->gameObject()->SetActive(false);
  // Enabling again fires at once, with no frame in between, and so does setting a new value.
  // Together with the first frame that makes three entries.
  get->gameObject()->SetActive(true);
  get->Value("accept");
  EXPECT_EQ(fired, (Texts{"warning", "warning", "accept"}));

  engine::GameObject* go = engine::GameObject::Create("languages");
  // Inactive until the dropdown is linked, since the front fills the options when it is enabled
  // and needs the link by then. Activation then fills them without waiting for a frame.
  go->SetActive(false);
  auto* dropdown = go->AddComponent<engine::Dropdown>();
  auto* front = go->AddComponent<ToolLocalize::MnLocalizeDropdown>();
  front->dropdown = dropdown;
  go->SetActive(true);
  EXPECT_EQ(dropdown->options(), (Texts{"english"}));
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(front->Language(), "english");
  EXPECT_EQ(front->LanguageIndex(), 0);
}

TEST_F(FrontsTest, KeyAndSocialFrontsForwardToTheirManagers) {
  engine::GameObject::Create("Key")->AddComponent<MnKey>();
  // The dictionary is static, so the entries are reached through the class and not through the
  // component created above.
  MnKey::dictionary["Ach-First"] = "ach.first";
  MnKey::dictionary["App-Name"] = "Tovrin";
  auto* key = Front<ToolManager::MnKeyGetValue>();
  key->key = "App-Name";
  Texts fired;
  Record(key->eventString, fired);
  EXPECT_TRUE(fired.empty()) << "fires on its first frame, not at creation";
  engine::Engine::Step(0.1f);
  // A second frame shows that the value is sent once and not repeated every frame.
  engine::Engine::Step(0.1f);
  EXPECT_EQ(fired, (Texts{"Tovrin"}));

  auto* social = engine::GameObject::Create("Social")->AddComponent<MnSocial>();
  social->isLogin = NodeKey<NodeBool>("frontIsLogin").Define({.value = true});
  Front<ToolSocial::ShowLeaderboard>()->OnClick();
  Front<ToolSocial::ShowAchievement>()->OnClick();
  auto* progress = Front<ToolSocial::ReportProgress>();
  // The front holds the dictionary key, and the platform has to receive what it maps to:
  // "Ach-First" goes in and "ach.first" comes out in the recorded call.
  progress->key = "Ach-First";
  progress->Call(0.5f);
  // The fake writes each call as text in the order received, so a missing, doubled or swapped call
  // fails here.
  EXPECT_EQ(fake->calls.Texts(), (Texts{"ShowLeaderboardUI()", "ShowAchievementsUI()", "ReportProgress(ach.first, 0.5)"}));
}

// With no manager in the scene every front is called the way scene wiring would call it: none
// fires, reaches a service or writes a line to the log.
TEST_F(FrontsTest, FrontsWithTheirManagersAbsentDoNothingQuietly) {
  // Opened before any front exists, so lines logged while they are created count as well.
  engine::LogSink log;
  AddWindow();  // the window is there; the quality manager is not
  std::vector<int> levels;
  auto* change = Front<ToolMnQuality::MnQualityChange>();
  Record(change->qualityLevel, levels);
  window->header->text = "old";
  // Were the manager present at its default levels, a level this high would be likely to ask; the
  // header marker shows that no question opened.
  change->TrySet(5);
  change->Set(2);
  change->Listener(true);
  auto* event = Front<ToolManager::LogEvent>();
  event->Call();
  Front<ToolManager::LogScreen>()->LogName();
  auto* key = Front<ToolManager::MnKeyGetValue>();
  key->key = "App-Name";
  Texts keys;
  Record(key->eventString, keys);
  Front<ToolSocial::ShowLeaderboard>()->OnClick();
  Front<ToolSocial::ShowAchievement>()->OnClick();
  Front<ToolSocial::ReportProgress>()->Call(1);
  Front<ToolLocalize::MnLocalizeDropdown>();  // no dropdown linked
  // The key and dropdown fronts act on their first enable, which needs a frame; the second catches
  // anything put off by one more.
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);

  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(window->header->text, "old") << "no window without the quality manager";
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(fake->calls.Texts().empty());
  // Warnings, errors and exceptions are summed, so a single line of any of these kinds fails the
  // test.
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error) +
                log.Count(engine::LogType::Exception),
            0u);
}

}  // namespace
}  // namespace rEri
