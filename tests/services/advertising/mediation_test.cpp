// The mediation adapter against the scripted SDK: the start-up calls, what each advert subscribes
// and asks at registration, the banner's sizes and display, the interstitial's close, rewarded
// shows through the gate in both reward orders, show failures, and the offerwall's credits.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/sdk_mediation.h"
#include "engine/platform/settings.h"
#include "engine/scene.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/advertising/mediation_adapter.h"
#include "services/advertising/mn_advert.h"
#include "services/configuration/mn_key.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogType;
using engine::sdk::FakeMediation;
using libAdvert::HelperAdvert;
using libAdvert::yIronSource::AdBanner;
using libAdvert::yIronSource::AdInterstitial;
using libAdvert::yIronSource::AdOfferwall;
using libAdvert::yIronSource::AdRewarded;
using NodeBool = yNode::NodeObject::NodeBool;
using yIronSource::MnIronSource;

// Installs a scripted fake of the SDK for each test and records the "Ads" analytics reports, so a
// test can compare both what the adverts ask of the SDK and what they report. The adverts are real
// components stepped by the real engine loop. They react to the fake only as frames pass, so most
// checks follow a Step or a Run.
class MediationTest : public ServicesTest {
 protected:
  // The base set-up runs first, and TearDown undoes the rest before calling the base tear-down.
  // Two tests also call this by hand in mid-test to start a second round. It replaces the fake,
  // but it does not clear hits.
  void SetUp() override {
    ServicesTest::SetUp();
    engine::ResetDevice();
    fake = std::make_shared<FakeMediation>();
    engine::sdk::SetMediation(fake);
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(this, &MediationTest::OnEvent);
  }
  void TearDown() override {
    // The sink is bound to this fixture object, which gtest destroys after the test. Left in
    // place, a later report would call into a dead object.
    StAnalytics::logEventSink = {};
    engine::sdk::SetMediation(nullptr);
    // Tests overwrite the screen size, density and device id in global state, so these are put
    // back for whichever test runs next.
    engine::ResetDevice();
    ServicesTest::TearDown();
  }
  void OnEvent(const std::string& category, const std::string& action, const std::string& label,
               const std::string& value) {
    // Reports of other categories are dropped, which lets the tests compare hits as a whole. An
    // entry reads action|label|value, for example "Rewarded:OnReward|IronSource|3".
    if (category == "Ads") hits.push_back(action + "|" + label + "|" + value);
  }
  // The object's name matters, because it is the prefix of the advert's reports and log lines. The
  // component registers only in its first frame, so callers set its fields first and then call
  // Engine::Step(0).
  template <class A>
  A* Advert(const std::string& name) {
    return GameObject::Create(name)->AddComponent<A>();
  }
  static void Run(float seconds, float dt = 0.05f) {
    // Stopping half a step early keeps float rounding from adding a frame. Run(0.1f) makes 2 steps
    // of 0.05, at t = 0 and 0.05, and Run(0.6f) makes 12.
    for (float t = 0; t < seconds - dt / 2; t += dt) Engine::Step(dt);
  }

  std::shared_ptr<FakeMediation> fake;
  std::vector<std::string> hits;
};

TEST_F(MediationTest, TheStartUpCallsComeInOrderWithConsentFromTheSettings) {
  struct Case {
    const char* name;
    bool debug;
    const char* consent;  // the deployment setting; nullptr when unset
    std::vector<std::string> calls;
  };
  // These three calls are the same in every case, whatever the consent or debug flag. The user id
  // is the device identifier, and the app key is the dictionary's value rather than the name it is
  // stored under.
  const std::vector<std::string> start = {"SetUserId(device-7)", "ShouldTrackNetworkState(true)",
                                          "Init(app-key-1, RewardedVideo, Interstitial, Offerwall, Banner)"};
  // Puts the consent call in front of the fixed calls and the debug calls behind them. Since whole
  // lists are compared, a case also fails on a wrong order or an extra call.
  const auto with = [&](const char* consent, std::vector<std::string> tail) {
    std::vector<std::string> all{std::string("SetConsent(") + consent + ")"};
    all.insert(all.end(), start.begin(), start.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // Consent is granted when the setting is absent, but withheld when it is present and unreadable.
  // "TRUE" shows that case is ignored, and "0" counts as false.
  const Case cases[] = {
      {"default", false, nullptr, with("true", {"SetAdaptersDebug(false)"})},
      {"debug", true, nullptr, with("true", {"SetAdaptersDebug(true)", "ValidateIntegration()"})},
      {"consent withheld", false, "false", with("false", {"SetAdaptersDebug(false)"})},
      {"consent granted", false, "TRUE", with("true", {"SetAdaptersDebug(false)"})},
      {"consent withheld as 0", false, "0", with("false", {"SetAdaptersDebug(false)"})},
      {"unreadable consent is no consent", false, "maybe", with("false", {"SetAdaptersDebug(false)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake serves all the cases, so its call record is emptied each time. The settings are
    // reset as well, or the consent of one case would carry over into the next.
    fake->calls.Clear();
    engine::Settings::ResetForTests();
    if (c.consent) engine::Settings::Set(MnIronSource::kConsentSetting, c.consent);
    engine::Device().deviceUniqueIdentifier = "device-7";
    MnKey::dictionary["IronSource-Key"] = "app-key-1";
    engine::LogSink sink;
    {
      // The component is finished only when this scope closes, which leaves room to set key and
      // debug before the start-up reads them. That is why the call list is still empty inside the
      // scope and full right after it.
      kit::BuildScope build;
      auto* m = GameObject::Create("Mediation")->AddComponent<MnIronSource>();
      m->key = "IronSource-Key";
      m->debug = c.debug;
      EXPECT_TRUE(fake->calls.Texts().empty()) << "the start-up runs when the component is created";
    }
    EXPECT_EQ(fake->calls.Texts(), c.calls);
    // Checks both directions: the warning must appear for the unreadable value and must be absent
    // in the other cases. The string_view makes this a comparison of text, not of pointers.
    EXPECT_EQ(sink.Contains(LogType::Warning, "MnIronSource:consent:not true or false, consent withheld:\"maybe\""),
              std::string_view(c.name) == "unreadable consent is no consent");
  }
}

// Every advert subscribes on registration and unsubscribes the same set, asks for the current
// availability, and the name every report carries is the adapter's.
TEST_F(MediationTest, RegistrationSubscribesAndAsksAndUnregistrationUndoesIt) {
  // The adverts are made available before any of them exists, so the only way one can learn of it
  // is by asking at registration. The interstitial has to be loaded for that, and the Run lets its
  // load finish.
  fake->SetRewardedVideoAvailable(true);
  fake->SetOfferwallAvailable(true);
  fake->simulated = true;
  fake->LoadInterstitial();
  Run(0.1f);
  fake->calls.Clear();
  ASSERT_EQ(fake->ListenerCount(), 0);

  struct Case {
    const char* name;
    std::function<libAdvert::AdvertBase*()> make;
    int listeners;
    // Doubles as the expected state: an advert that asks finds its advert ready and ends up
    // loaded, while the banner asks nothing and starts unloaded.
    const char* query;  // "" when none
  };
  const Case cases[] = {
      {"banner", [&] { return Advert<AdBanner>("Banner"); }, 6, ""},
      {"interstitial", [&] { return Advert<AdInterstitial>("Interstitial"); }, 8, "IsInterstitialReady()"},
      {"offerwall", [&] { return Advert<AdOfferwall>("Offerwall"); }, 6, "IsOfferwallAvailable()"},
      {"rewarded", [&] { return Advert<AdRewarded>("Rewarded"); }, 7, "IsRewardedVideoAvailable()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->calls.Clear();
    hits.clear();
    libAdvert::AdvertBase* a = c.make();
    Engine::Step(0);  // components register in their first frame
    EXPECT_TRUE(a->IsRegister());
    EXPECT_EQ(fake->ListenerCount(), c.listeners);
    EXPECT_EQ(fake->calls.Texts(), *c.query ? std::vector<std::string>{c.query} : std::vector<std::string>{});
    const bool available = *c.query != '\0';
    EXPECT_EQ(a->isLoad, available);
    EXPECT_EQ(a->NameAdapterBase(), "IronSource");
    if (available) {
      // Finding the advert ready at registration counts as a load and is reported as one, with the
      // value 0.
      EXPECT_EQ(hits, std::vector<std::string>{std::string(a->gameObject()->name()) + ":OnLoad|IronSource|0"});
    }

    // Repeated three times because a subscription that was added twice or left behind would make
    // the count drift from cycle to cycle.
    for (int i = 0; i < 3; ++i) {
      a->gameObject()->SetActive(false);
      EXPECT_EQ(fake->ListenerCount(), 0);
      a->gameObject()->SetActive(true);
      EXPECT_EQ(fake->ListenerCount(), c.listeners);
    }
    a->gameObject()->SetActive(false);
    // Unregistered, it hears nothing and keeps its state.
    const bool before = a->isLoad;
    // The advert is inactive here, so neither the loss nor the return of availability may reach
    // it. Both are switched back on below because the next case expects to find them available.
    fake->SetRewardedVideoAvailable(false);
    fake->SetOfferwallAvailable(false);
    Run(0.1f);
    EXPECT_EQ(a->isLoad, before);
    fake->SetRewardedVideoAvailable(true);
    fake->SetOfferwallAvailable(true);
    Run(0.1f);
    engine::DestroyImmediate(a->gameObject());
    EXPECT_EQ(fake->ListenerCount(), 0);
  }
}

// Width and height are in density-independent units, and the shown size is in pixels, scaled by
// dpi / 160. At 480 dpi the factor is 3, so a 320 by 50 banner is shown as 960 by 150. With a dpi
// of 0 the factor is 1.
TEST_F(MediationTest, TheBannerSizesAndPositions) {
  struct Case {
    const char* name;
    int screenWidth, screenHeight;
    float dpi;
    const char* adSize;
    const char* adPosition;
    int width, height;
    const char* load;  // the SDK call
    float shownWidth, shownHeight;  // screen pixels
  };
  // An unknown or unset size name gives an adaptive banner of the screen's full width: 1080 / 3 =
  // 360 units. Its height follows the screen height in units: 400 gives 32, 640 gives 50, and 1000
  // or more gives 90. Smart picks between two fixed sizes, 320 by 50 on the 480 by 640 screen and
  // 728 by 90 on the larger ones. Positions are case-sensitive, so "top" falls back to Bottom.
  const Case cases[] = {
      {"banner", 1080, 1920, 480, "Banner", "Top", 320, 50, "LoadBanner(Banner, Top)", 960, 150},
      {"large", 1080, 1920, 480, "Large", "Bottom", 320, 90, "LoadBanner(Large, Bottom)", 960, 270},
      {"rectangle", 1080, 1920, 480, "Rectangle", "top", 300, 250, "LoadBanner(Rectangle, Bottom)", 900, 750},
      {"smart, 4 inches", 480, 640, 160, "Smart", "", 320, 50, "LoadBanner(Smart, Bottom)", 320, 50},
      {"smart, 6 inches", 640, 960, 160, "Smart", "", 728, 90, "LoadBanner(Smart, Bottom)", 728, 90},
      {"adaptive", 1080, 1920, 480, "", "", 360, 50, "LoadBanner(Custom 360x50, Bottom)", 1080, 150},
      {"adaptive, short", 1080, 400, 160, "Wide", "", 1080, 32, "LoadBanner(Custom 1080x32, Bottom)", 1080, 32},
      {"adaptive, tall", 1000, 1000, 160, "", "", 1000, 90, "LoadBanner(Custom 1000x90, Bottom)", 1000, 90},
      {"no density reported", 1080, 1920, 0, "", "", 1080, 90, "LoadBanner(Custom 1080x90, Bottom)", 1080, 90},
      {"no density, smart", 1080, 1920, 0, "Smart", "", 728, 90, "LoadBanner(Smart, Bottom)", 728, 90},
  };
  fake->simulated = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Device().screenWidth = c.screenWidth;
    engine::Device().screenHeight = c.screenHeight;
    engine::Device().dpi = c.dpi;
    fake->calls.Clear();
    auto* banner = Advert<AdBanner>("Banner");
    banner->adSize = c.adSize;
    banner->adPosition = c.adPosition;
    // Registers the banner before the listeners are added and the load is started.
    Engine::Step(0);
    std::vector<float> widths, heights;
    static const int key = 0;
    banner->onDisplayWidth.eventFloat.AddListener(
        engine::Delegate<void(float)>::Lambda(nullptr, &key, [&](float v) { widths.push_back(v); }));
    banner->onDisplayHeight.eventFloat.AddListener(
        engine::Delegate<void(float)>::Lambda(nullptr, &key, [&](float v) { heights.push_back(v); }));
    // Sets the wish directly instead of calling IsDisplay, so the DisplayBanner call expected
    // below can only come from the finished load.
    banner->isDisplay = true;
    banner->LoadBase();
    // The size is already worked out when LoadBase returns, before any frame has passed. The pixel
    // sizes come later, with the display.
    EXPECT_EQ(banner->width, c.width);
    EXPECT_EQ(banner->height, c.height);
    Run(0.1f);
    ASSERT_TRUE(banner->isLoad);
    EXPECT_EQ(fake->calls.Texts(), (std::vector<std::string>{c.load, "DisplayBanner()"}));
    EXPECT_EQ(widths, std::vector<float>{c.shownWidth});
    EXPECT_EQ(heights, std::vector<float>{c.shownHeight});
    engine::DestroyImmediate(banner->gameObject());
  }
}

// The display wish is kept across the load; a banner loaded while not wished hides; a wish on a
// banner not loaded only stores it.
TEST_F(MediationTest, TheBannerAppliesTheDisplayWishWhenLoaded) {
  fake->simulated = true;
  engine::Device().dpi = 480;
  auto* banner = Advert<AdBanner>("Banner");
  banner->adSize = "Banner";
  Engine::Step(0);
  std::string events;
  static const int key = 0;
  banner->onDisplay.eventBool.AddListener(
      engine::Delegate<void(bool)>::Lambda(nullptr, &key, [&](bool v) { events += v ? "show " : "hide "; }));
  banner->onDisplayWidth.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(
      nullptr, &key, [&](float v) { events += std::to_string(static_cast<int>(v)) + " "; }));

  // No SDK call and no event may result, since there is no banner yet to show or hide.
  banner->IsDisplay(true);  // before the load: stored only
  EXPECT_TRUE(fake->calls.Texts().empty());
  EXPECT_EQ(events, "");
  // Replaces the stored wish, so the load ends in HideBanner. No position was set, which gives
  // Bottom.
  banner->IsDisplay(false);
  banner->LoadBase();
  Run(0.1f);
  EXPECT_EQ(fake->calls.Texts(), (std::vector<std::string>{"LoadBanner(Banner, Bottom)", "HideBanner()"}));
  // Hiding also sends a width, and that width is 0, so a layout listening to it can give the space
  // back.
  EXPECT_EQ(events, "hide 0 ");

  banner->IsDisplay(true);
  // The banner is still loaded, so the wish acts at once, with no frame in between. The width is
  // 320 * 480 / 160 = 960.
  EXPECT_EQ(events, "hide 0 show 960 ");
  EXPECT_EQ(fake->calls.Texts().back(), "DisplayBanner()");

  // A failed load: logged, reported, idle.
  engine::LogSink sink;
  fake->failLoad = true;
  fake->error = {7, "no fill"};
  banner->OnRegisterBase();
  // Cleared after the repeated registration, so the comparison below sees only what the failed
  // load reports.
  hits.clear();
  banner->LoadBase();
  Run(0.1f);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Banner:OnAdLoadFailed:code 7: no fill"));
  EXPECT_EQ(hits, std::vector<std::string>{"Banner:OnLoadFail|IronSource|0"});
  EXPECT_FALSE(banner->isLoad);
  EXPECT_FALSE(banner->inLoad);
}

// A close reports and unloads without a report; the next show needs a new load.
TEST_F(MediationTest, AClosedInterstitialIsUsedUp) {
  fake->simulated = true;
  // Stretches the load over three frames, so that after two steps the advert can be caught still
  // loading: inLoad is set and isLoad is not yet.
  fake->loadFrames = 3;
  auto* interstitial = Advert<AdInterstitial>("Interstitial");
  Engine::Step(0);
  std::string loads;
  static const int key = 0;
  interstitial->onLoad.eventBool.AddListener(
      engine::Delegate<void(bool)>::Lambda(nullptr, &key, [&](bool v) { loads += v ? "1" : "0"; }));
  int rewards = 0;
  interstitial->onReward.eventInt.AddListener(engine::Delegate<void(int)>::Lambda(nullptr, &key, [&](int) { ++rewards; }));
  interstitial->LoadBase();
  Engine::Step(0.02f);
  Engine::Step(0.02f);
  EXPECT_FALSE(interstitial->isLoad);
  EXPECT_TRUE(interstitial->inLoad);
  Run(0.1f, 0.02f);
  ASSERT_TRUE(interstitial->isLoad);
  interstitial->ShowBase();
  Run(0.1f);
  EXPECT_EQ(hits, (std::vector<std::string>{"Interstitial:OnLoad|IronSource|0", "Interstitial:OnShow|IronSource|0",
                                            "Interstitial:OnVisit|IronSource|0", "Interstitial:OnClose|IronSource|0"}));
  // One "1" from the load and one "0" from the close. The listeners are told of the unload,
  // although the reports above hold no entry for it.
  EXPECT_EQ(loads, "10");
  EXPECT_FALSE(interstitial->isLoad);
  // Showing and closing an interstitial pays nothing by itself, so the single reward counted below
  // comes from the direct call.
  EXPECT_EQ(rewards, 0);
  interstitial->OnAdRewarded();  // the SDK's interstitial reward pays the advert's own event
  EXPECT_EQ(rewards, 1);
}

// The rewarded video through the manager and a gate: either reward order pays the gate once,
// the close leaves the availability, and a show the SDK cannot play ends the gate's show.
TEST_F(MediationTest, RewardedShowsThroughTheGateInBothRewardOrders) {
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "rewarded before closed" : "rewarded after closed");
    // Each round starts from an empty engine and fresh services. SetUp then installs a new fake,
    // so scripted flags and availability from the round before are gone, and hits has to be
    // cleared by hand.
    Engine::Reset();
    ResetServicesState();
    SetUp();
    hits.clear();
    fake->simulated = true;
    fake->rewardBeforeClose = early;
    // This amount must come through unchanged in both places: as "R3" in the gate's event and as
    // the value 3 in the report.
    fake->placement.rewardAmount = 3;
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<MnCoroutine>();
    auto* manager = managers->AddComponent<MnAdvert>();
    manager->inShow = MakeNode<NodeBool>("inShow", false);
    auto* rewarded = Advert<AdRewarded>("Rewarded");
    manager->interstitial = Advert<AdInterstitial>("Interstitial");
    manager->rewarded = rewarded;
    auto* gate = GameObject::Create("Gate")->AddComponent<HelperAdvert>();
    // S, C and R with its amount record the order in which the gate hears of show, close and
    // reward. The log keeps growing over the five shows, so an event that came twice or late would
    // spoil the next comparison too.
    std::string log;
    static const int key = 0;
    gate->onShow.eventUnity.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &key, [&] { log += "S "; }));
    gate->onClose.eventUnity.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &key, [&] { log += "C "; }));
    gate->onReward.eventInt.AddListener(
        engine::Delegate<void(int)>::Lambda(nullptr, &key, [&](int n) { log += "R" + std::to_string(n) + " "; }));
    Engine::Step(0);
    // Availability changes only after registration here, so it reaches the advert through its
    // subscription and not through the question asked at registration.
    fake->SetRewardedVideoAvailable(true);
    Run(0.1f);
    ASSERT_TRUE(rewarded->isLoad);

    std::string expected;
    for (int i = 0; i < 5; ++i) {
      gate->TryShowRewarded();
      // The show is marked as running as soon as it is asked for, before any frame. The 0.6
      // seconds that follow cover the delay before the SDK call, the play, the close and the
      // reward.
      EXPECT_TRUE(manager->inShow->Value());
      Run(0.6f);
      expected += early ? "S R3 C " : "S C R3 ";
      EXPECT_EQ(log, expected);
      EXPECT_FALSE(manager->inShow->Value());
      // The gate must stop listening after every show, also when the reward comes after the close.
      // If it stopped at the close, the late reward would be lost.
      EXPECT_FALSE(gate->IsListening());
      EXPECT_TRUE(rewarded->isLoad);
    }
    const std::vector<std::string> order =
        early ? std::vector<std::string>{"Rewarded:OnShow|IronSource|0", "Rewarded:OnReward|IronSource|3",
                                         "Rewarded:OnClose|IronSource|0"}
              : std::vector<std::string>{"Rewarded:OnShow|IronSource|0", "Rewarded:OnClose|IronSource|0",
                                         "Rewarded:OnReward|IronSource|3"};
    // One load report plus five shows with three reports each, 1 + 5 * 3 = 16. It is an ASSERT
    // because the next line steps back three entries from the end.
    ASSERT_EQ(hits.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(hits.end() - 3, hits.end()), order);

    // Amount 0: no report, no reward; the close still ends the show.
    fake->placement.rewardAmount = 0;
    hits.clear();
    log.clear();
    gate->TryShowRewarded();
    Run(0.6f);
    EXPECT_EQ(log, "S C ");
    EXPECT_EQ(hits, (std::vector<std::string>{"Rewarded:OnShow|IronSource|0", "Rewarded:OnClose|IronSource|0"}));
    EXPECT_FALSE(manager->inShow->Value());
  }
}

// A show the SDK fails, or one whose advert vanished before its delayed show, frees the gate.
TEST_F(MediationTest, AFailedOrVanishedShowFreesTheGate) {
  for (const bool vanish : {false, true}) {
    SCOPED_TRACE(vanish ? "availability gone before the show" : "the SDK failed the show");
    Engine::Reset();
    ResetServicesState();
    SetUp();
    fake->simulated = true;
    // Exactly one fault is active per round: the SDK refuses the show, or the availability
    // disappears while the SDK itself would have played it.
    fake->failShow = !vanish;
    fake->error = {520, "show failed"};
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<MnCoroutine>();
    auto* manager = managers->AddComponent<MnAdvert>();
    manager->inShow = MakeNode<NodeBool>("inShow", false);
    auto* rewarded = Advert<AdRewarded>("Rewarded");
    manager->rewarded = rewarded;
    manager->interstitial = Advert<AdInterstitial>("Interstitial");
    auto* gate = GameObject::Create("Gate")->AddComponent<HelperAdvert>();
    Engine::Step(0);
    fake->SetRewardedVideoAvailable(true);
    Run(0.1f);
    // Drops the load report, so the check for empty hits below covers the show alone.
    hits.clear();

    engine::LogSink sink;
    gate->TryShowRewarded();
    // Falls between the request and the delayed show, as no frame has run since. The show must be
    // given up without reaching the SDK, hence the expected count of 0.
    if (vanish) fake->SetRewardedVideoAvailable(false);
    Run(0.6f);
    EXPECT_FALSE(manager->inShow->Value());
    EXPECT_FALSE(gate->IsListening());
    EXPECT_EQ(fake->calls.Count("ShowRewardedVideo"), vanish ? 0u : 1u);
    // Neither way out may count as a show in the analytics. A refused show appears only in the
    // log.
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(sink.Contains(LogType::Exception, "Rewarded:OnAdShowFailed:code 520: show failed"), !vanish);
    // A refused show leaves the advert loaded, so it can be tried again. Only the lost
    // availability unloads it.
    EXPECT_EQ(rewarded->isLoad, !vanish);
  }
}

// Blanks around the number are allowed, blanks inside it are not, and one sign may stand directly
// before the digits. Out-of-range text is rejected, not clamped: 2147483647 parses, and
// 2147483648, one more, gives no value.
TEST_F(MediationTest, CreditTextIsAStrict32BitInteger) {
  using libAdvert::yIronSource::ParseCredits;
  struct Case {
    const char* text;
    // An empty optional marks unreadable text, which keeps it apart from a valid "0".
    std::optional<int> value;
  };
  const Case cases[] = {
      {"25", 25},           {" 25\t", 25},       {"+7", 7},           {"-7", -7},
      {"0", 0},             {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt}, {"99999999999999999999999", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt}, {"abc", std::nullopt}, {"25abc", std::nullopt}, {"2 5", std::nullopt},
      {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"2.5", std::nullopt}, {"1,000", std::nullopt},
      {"+", std::nullopt},  {"+-1", std::nullopt}, {"--1", std::nullopt}, {"- 1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseCredits(c.text), c.value);
  }
}

// Credits are paid unless totalCreditsFlag is exactly "true", in which case the answer is ignored.
// A missing flag does not block the payment. totalCredits is never used in place of a missing
// credits entry, and an amount of 0 pays nothing without an error.
TEST_F(MediationTest, TheOfferwallGrantsItsCreditsByTheRule) {
  struct Case {
    const char* name;
    engine::sdk::CreditMap credits;
    const char* granted;      // the reports the answer gave ("" when none)
    const char* error;        // a logged error ("" when none)
  };
  const Case cases[] = {
      {"25, flag false", {{"credits", "25"}, {"totalCredits", "25"}, {"totalCreditsFlag", "false"}},
       "Offerwall:OnReward|IronSource|25", ""},
      {"flag true", {{"credits", "25"}, {"totalCreditsFlag", "true"}}, "", ""},
      {"flag True is not true", {{"credits", "4"}, {"totalCreditsFlag", "True"}}, "Offerwall:OnReward|IronSource|4", ""},
      {"no credits", {{"totalCredits", "25"}, {"totalCreditsFlag", "false"}}, "", ""},
      {"non-numeric", {{"credits", "many"}}, "", "Offerwall:OnAdRewarded:credits not a 32-bit integer:\"many\""},
      {"overflow", {{"credits", "2147483648"}}, "", "Offerwall:OnAdRewarded:credits not a 32-bit integer:\"2147483648\""},
      {"zero", {{"credits", "0"}}, "", ""},
  };
  fake->simulated = true;
  auto* offerwall = Advert<AdOfferwall>("Offerwall");
  Engine::Step(0);
  int paid = 0;
  static const int key = 0;
  offerwall->onReward.eventInt.AddListener(engine::Delegate<void(int)>::Lambda(nullptr, &key, [&](int n) { paid += n; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits.clear();
    paid = 0;
    fake->credits = c.credits;
    // Created anew for each case, so the count of exceptions below covers this answer only.
    engine::LogSink sink;
    offerwall->RefreshRewards();
    Run(0.1f);
    EXPECT_EQ(hits, *c.granted ? std::vector<std::string>{c.granted} : std::vector<std::string>{});
    if (*c.error) {
      EXPECT_TRUE(sink.Contains(LogType::Exception, c.error)) << ::testing::PrintToString(sink.Texts(LogType::Exception));
    } else {
      EXPECT_EQ(sink.Count(LogType::Exception), 0u);
    }
  }
  // One request per RefreshRewards call and no others, so registering the offerwall does not fetch
  // credits by itself.
  EXPECT_EQ(fake->calls.Count("GetOfferwallCredits"), std::size(cases));

  // A failed request is logged only; the show takes the key as its placement.
  engine::LogSink sink;
  fake->failCredits = true;
  fake->error = {3, "offline"};
  offerwall->RefreshRewards();
  Run(0.1f);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Offerwall:OnAdRewardFailed:code 3: offline"));
  fake->SetOfferwallAvailable(true);
  Run(0.1f);
  offerwall->ShowBase();
  offerwall->key = "Home";
  offerwall->ShowBase();
  const std::vector<std::string> calls = fake->calls.Texts();
  // Only the last two calls are compared, since the availability question and the credit requests
  // come before them. The first show had no key and names no placement; the second passes "Home".
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"ShowOfferwall()", "ShowOfferwall(Home)"}));
}

}  // namespace
}  // namespace rEri::testing
