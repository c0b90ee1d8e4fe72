// The advert model, the manager and the show gate: load states, "Ads" reports, the interval
// gate and its toasts, one reward per show to the gate that started it, and a show that can
// never leave the gate stuck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/scene.h"
#include "runtime/startup.h"
#include "services/advertising/mn_advert.h"
#include "services/advertising/placeholders.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogType;
using libAdvert::AdvertBase;
using libAdvert::HelperAdvert;
using libAdvert::yEmptyAds::AdvertEmpty;
using NodeBool = yNode::NodeObject::NodeBool;

struct Hits {
  std::vector<std::string> lines;  // "action|label|value" of every "Ads" report
  void OnEvent(const std::string& category, const std::string& action, const std::string& label,
               const std::string& value) {
    if (category == "Ads") lines.push_back(action + "|" + label + "|" + value);
  }
};

// An advert whose network answers only when the test says so.
class ScriptedAdvert : public AdvertBase {
 public:
  const char* TypeName() const override { return "ScriptedAdvert"; }
  int loads = 0, shows = 0;
  bool failShow = false;
  // Only counted: after Load the advert stays in the loading state until the test calls
  // SetLoadedBase, and after Show the test plays the network by calling OnShowBase, OnCloseBase
  // and OnRewardBase itself. With failShow the failure arrives inside the Show call.
  void Load() override { ++loads; }
  void Show() override {
    ++shows;
    if (failShow) OnShowFailBase();
  }
};

// Records what a gate fires.
struct GateLog {
  // Events append to one string, so a single comparison checks their kind, order and number: "S C
  // R1 " is a show, a close, then a reward of 1.
  std::string text;
  void Show() { text += "S "; }
  void Close() { text += "C "; }
  void Reward(int n) { text += "R" + std::to_string(n) + " "; }
  void Wire(HelperAdvert* g) {
    g->onShow.eventUnity.AddListener(engine::Delegate<void()>::Bind(this, &GateLog::Show));
    g->onClose.eventUnity.AddListener(engine::Delegate<void()>::Bind(this, &GateLog::Close));
    g->onReward.eventInt.AddListener(engine::Delegate<void(int)>::Bind(this, &GateLog::Reward));
  }
};

class AdvertTest : public ServicesTest {
 protected:
  // Two tests also call this by hand, after resetting the engine and the services, to give each of
  // their cases a fresh manager and inShow node.
  void SetUp() override {
    ServicesTest::SetUp();
    engine::ResetDevice();
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&hits, &Hits::OnEvent);
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<MnCoroutine>();
    manager = managers->AddComponent<MnAdvert>();
    manager->inShow = MakeNode<NodeBool>("inShow", false);
  }
  void TearDown() override {
    StAnalytics::logEventSink = {};
    engine::ResetDevice();
    ServicesTest::TearDown();
  }

  template <class A>
  A* Advert(const std::string& name) {
    return GameObject::Create(name)->AddComponent<A>();
  }
  HelperAdvert* Gate(const std::string& name, int interval, GateLog* log = nullptr) {
    auto* g = GameObject::Create(name)->AddComponent<HelperAdvert>();
    g->canMessage = true;
    g->intervalTime = interval;
    if (log) log->Wire(g);
    return g;
  }
  // Links the adverts and runs the first frame, where the manager subscribes.
  void Wire(AdvertBase* interstitial, AdvertBase* rewarded) {
    manager->interstitial = interstitial;
    manager->rewarded = rewarded;
    // A frame of zero length lets the subscriptions happen without moving the clock, so the waits
    // in the tests add up to the times they name.
    Engine::Step(0);
  }
  // Stops half a step early so that float rounding adds no extra frame. Run(0.45f) has the limit
  // 0.425 and takes nine steps of 0.05 s; a following Run(0.05f) takes one, which completes half a
  // second.
  static void Run(float seconds, float dt = 0.05f) {
    for (float t = 0; t < seconds - dt / 2; t += dt) Engine::Step(dt);
  }
  bool InShow() const { return manager->inShow->Value(); }

  Hits hits;
  MnAdvert* manager = nullptr;
};

TEST_F(AdvertTest, TheTestAdvertBehindTheGateReportsAndPaysOneRewardHalfASecondLater) {
  auto* interstitial = Advert<AdvertEmpty>("Interstitial");
  auto* rewarded = Advert<AdvertEmpty>("Rewarded");
  Wire(interstitial, rewarded);
  GateLog log;
  HelperAdvert* gate = Gate("Gate", 1, &log);

  engine::LogSink sink;
  Run(0.5f);
  gate->TryShowRewarded();  // the interval since the start is not over
  EXPECT_TRUE(sink.Contains(LogType::Warning, "please wait 1 seconds"));
  EXPECT_FALSE(rewarded->isLoad);

  Run(0.5f);
  gate->TryShowRewarded();
  // The test advert answers its load within the call, so a single press both loads it and starts
  // the show, with one OnLoad report and no OnShow yet.
  EXPECT_TRUE(rewarded->isLoad);
  EXPECT_TRUE(InShow());
  EXPECT_EQ(hits.lines, std::vector<std::string>{"Rewarded:OnLoad|AdapterNull|0"});
  // The two runs bracket the delay to one frame: nothing has fired after nine steps, and the tenth
  // brings show, close and reward together.
  Run(0.45f);
  EXPECT_EQ(log.text, "");
  Run(0.05f);
  EXPECT_EQ(hits.lines, (std::vector<std::string>{"Rewarded:OnLoad|AdapterNull|0", "Rewarded:OnShow|AdapterNull|0",
                                                  "Rewarded:OnClose|AdapterNull|0", "Rewarded:OnReward|AdapterNull|1"}));
  EXPECT_EQ(log.text, "S C R1 ");
  EXPECT_FALSE(InShow());
  EXPECT_FALSE(gate->IsListening());
  EXPECT_TRUE(rewarded->isLoad);  // the test advert stays loaded after its show
  // Stamped when the show ends, not at the press half a second earlier, so the next interval
  // counts from here.
  EXPECT_FLOAT_EQ(gate->lastTime, engine::Time::realtimeSinceStartup());
}

// Many shows through two gates: each pays exactly one reward to its own gate, the interstitial
// pays none, and no listener list grows.
TEST_F(AdvertTest, EveryShowPaysOneRewardToItsOwnGateWithoutGrowth) {
  auto* interstitial = Advert<AdvertEmpty>("Interstitial");
  auto* rewarded = Advert<AdvertEmpty>("Rewarded");
  Wire(interstitial, rewarded);
  GateLog logA, logB;
  HelperAdvert* a = Gate("A", 0, &logA);
  HelperAdvert* b = Gate("B", 0, &logB);
  const auto counts = [&] {
    return std::vector<int>{manager->onShow.eventUnity.GetRuntimeListenerCount(),
                            manager->onClose.eventUnity.GetRuntimeListenerCount(),
                            manager->onReward.eventInt.GetRuntimeListenerCount(),
                            rewarded->onShow.eventUnity.GetRuntimeListenerCount(),
                            rewarded->onReward.eventInt.GetRuntimeListenerCount(),
                            interstitial->onClose.eventUnity.GetRuntimeListenerCount()};
  };
  const std::vector<int> before = counts();
  // No idle gate listens to the manager, hence the three zeros; the ones are the manager's own
  // subscriptions to the adverts.
  EXPECT_EQ(before, (std::vector<int>{0, 0, 0, 1, 1, 1}));

  std::string expectA, expectB;
  for (int i = 0; i < 1000; ++i) {
    // The gate changes with a period of 3 and the advert with a period of 4, so twelve cycles
    // cover every pairing: i = 0 is B rewarded, 1 is A interstitial, 2 is A rewarded and 9 is B
    // interstitial.
    HelperAdvert* g = i % 3 == 0 ? b : a;
    const bool reward = i % 4 != 1;
    reward ? g->TryShowRewarded() : g->TryShowInterstitial();
    Run(0.5f, 0.25f);
    (g == a ? expectA : expectB) += reward ? "S C R1 " : "S C ";
    if (i == 20) {
      EXPECT_EQ(logA.text, expectA);
      EXPECT_EQ(logB.text, expectB);
    }
  }
  EXPECT_EQ(logA.text, expectA);
  EXPECT_EQ(logB.text, expectB);
  EXPECT_EQ(counts(), before);
}

// A reward that comes after its show's close, while another gate's show waits to play, goes to
// the gate whose show it was; the newer show's reward, here before its close, to the newer gate.
TEST_F(AdvertTest, ALateRewardGoesToTheGateWhoseShowItWas) {
  auto* interstitial = Advert<ScriptedAdvert>("Interstitial");
  auto* rewarded = Advert<ScriptedAdvert>("Rewarded");
  Wire(interstitial, rewarded);
  GateLog logA, logB;
  HelperAdvert* a = Gate("A", 0, &logA);
  HelperAdvert* b = Gate("B", 0, &logB);
  rewarded->SetLoadedBase(true);

  a->TryShowRewarded();
  Run(0.5f);
  ASSERT_EQ(rewarded->shows, 1);
  // Plays the network by hand: show and close arrive, the reward is held back. Gate A is still
  // listening for it when B is pressed.
  rewarded->OnShowBase();
  rewarded->OnCloseBase();
  b->TryShowRewarded();  // the close let the next show in
  // B's show is accepted but still in its half-second wait, so the reward belongs to the show that
  // has closed. A gets it and, with show, close and reward all in, stops listening.
  rewarded->OnRewardBase(5);
  EXPECT_EQ(logA.text, "S C R5 ");
  EXPECT_EQ(logB.text, "");
  EXPECT_FALSE(a->IsListening());

  Run(0.5f);
  ASSERT_EQ(rewarded->shows, 2);
  rewarded->OnShowBase();
  rewarded->OnRewardBase(7);
  rewarded->OnRewardBase(7);  // a second reward for one show pays nothing
  rewarded->OnCloseBase();
  EXPECT_EQ(logA.text, "S C R5 ");
  EXPECT_EQ(logB.text, "S R7 C ");
  EXPECT_FALSE(b->IsListening());
}

TEST_F(AdvertTest, TheGateRefusesWithTheRightToast) {
  struct Case {
    const char* name;
    int interval;
    float sinceClose;   // real seconds between the last show and the press
    bool inShow;        // a show is running
    bool loaded;
    const char* toast;  // "" when none
    bool proceeds;
    int loads;          // loads the press started
  };
  // The wait is the interval less the time passed, rounded: 30 - 12.4 = 17.6 gives 18, and 3 - 0.5
  // = 2.5 gives 3, where rounding half to even would give 2. A remainder of 0 lets the press
  // through. An interval of -1 refuses even a loaded advert after 100 s. A running show is checked
  // before the load state, so that press starts no load.
  const Case cases[] = {
      {"interval not over", 30, 12.4f, false, true, "please wait 18 seconds", false, 0},
      {"interval over", 30, 30.0f, false, true, "", true, 0},
      {"half a second rounds away from zero", 3, 0.5f, false, true, "please wait 3 seconds", false, 0},
      {"adverts refused", -1, 100.0f, false, true, "downloading ads", false, 0},
      {"a show is running", 0, 10.0f, true, false, "", false, 0},
      {"not loaded", 0, 10.0f, false, false, "downloading ads", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's SetUp has already run once, so each case throws that world away and builds its
    // own; manager then points at the new one, and pointers from the previous case must not be
    // used.
    Engine::Reset();
    ResetServicesState();
    SetUp();
    auto* rewarded = Advert<ScriptedAdvert>("Rewarded");
    Wire(Advert<ScriptedAdvert>("Interstitial"), rewarded);
    HelperAdvert* gate = Gate("Gate", c.interval);
    Run(1.0f, 0.25f);
    gate->lastTime = engine::Time::realtimeSinceStartup();
    // The step is chosen to divide the wait: 12.4 s is 62 steps of 0.2 and 0.5 s is two of 0.25,
    // whereas steps of 0.2 cannot land on 0.5.
    Run(c.sinceClose, c.sinceClose >= 1 ? 0.2f : 0.25f);
    if (c.loaded) rewarded->SetLoadedBase(true);
    manager->inShow->Value(c.inShow);

    engine::LogSink sink;
    gate->TryShowRewarded();
    const std::vector<std::string> warnings = sink.Texts(LogType::Warning);
    if (*c.toast) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.toast), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    EXPECT_EQ(rewarded->loads, c.loads);
    Run(0.5f);
    EXPECT_EQ(rewarded->shows, c.proceeds ? 1 : 0);
  }
}

TEST_F(AdvertTest, APressWhileLoadingStartsOneLoadAndTheNextPressShows) {
  auto* rewarded = Advert<ScriptedAdvert>("Rewarded");
  Wire(Advert<ScriptedAdvert>("Interstitial"), rewarded);
  HelperAdvert* gate = Gate("Gate", 0);
  gate->TryShowRewarded();
  gate->TryShowRewarded();
  // The second press finds the load under way and adds none. Neither press marks a show as
  // running, so the gate is free once the network answers.
  EXPECT_EQ(rewarded->loads, 1);
  EXPECT_TRUE(rewarded->inLoad);
  EXPECT_FALSE(InShow());
  rewarded->SetLoadedBase(true);
  gate->TryShowRewarded();
  Run(0.5f);
  EXPECT_EQ(rewarded->shows, 1);
}

// A show that never plays, or that the network could not show, ends for its gate: no event, no
// report, and the next press is let through.
TEST_F(AdvertTest, AShowThatCannotPlayNeverLeavesTheGateStuck) {
  // The two cases differ in where the show stops: with vanish the advert loses its load during the
  // wait and Show is never called; otherwise Show is called and fails at once.
  for (const bool vanish : {true, false}) {
    SCOPED_TRACE(vanish ? "advert gone before the show" : "show failed");
    Engine::Reset();
    ResetServicesState();
    SetUp();
    auto* interstitial = Advert<ScriptedAdvert>("Interstitial");
    Wire(interstitial, Advert<ScriptedAdvert>("Rewarded"));
    GateLog log;
    HelperAdvert* gate = Gate("Gate", 0, &log);
    interstitial->SetLoadedBase(true);
    interstitial->failShow = !vanish;
    // SetLoadedBase(true) has just left an OnLoad report. It is cleared so that the empty list
    // expected below speaks for the show alone.
    hits.lines.clear();

    gate->TryShowInterstitial();
    EXPECT_TRUE(InShow());
    if (vanish) interstitial->SetLoadedBase(false);
    Run(0.5f);
    EXPECT_EQ(interstitial->shows, vanish ? 0 : 1);
    EXPECT_FALSE(InShow());
    EXPECT_FALSE(gate->IsListening());
    EXPECT_FLOAT_EQ(gate->lastTime, engine::Time::realtimeSinceStartup());
    EXPECT_EQ(log.text, "");
    EXPECT_TRUE(hits.lines.empty());
    EXPECT_EQ(interstitial->isLoad, !vanish);  // a failed show leaves the load state alone

    interstitial->failShow = false;
    // Needed where the advert vanished; after a failed show it is still loaded and this repeats
    // its state. The show count then goes from 0 to 1, or from 1 to 2.
    interstitial->SetLoadedBase(true);
    gate->TryShowInterstitial();
    Run(0.5f);
    EXPECT_EQ(interstitial->shows, vanish ? 1 : 2);
  }
}

TEST_F(AdvertTest, LoadStatesAndTheirReports) {
  auto* advert = Advert<ScriptedAdvert>("Banner");
  Engine::Step(0);
  std::string events;
  struct Rec {
    std::string* out;
    void Load(bool v) { *out += v ? "L+ " : "L- "; }
    void Fail() { *out += "F "; }
  } rec{&events};
  advert->onLoad.eventBool.AddListener(engine::Delegate<void(bool)>::Bind(&rec, &Rec::Load));
  advert->onLoadFail.eventUnity.AddListener(engine::Delegate<void()>::Bind(&rec, &Rec::Fail));

  advert->LoadBase();  // Idle -> Loading
  EXPECT_TRUE(advert->inLoad);
  advert->LoadBase();  // already loading
  EXPECT_EQ(advert->loads, 1);
  advert->SetLoadedBase(false);  // Loading -> Idle, the state did not change: no event
  EXPECT_FALSE(advert->inLoad);
  EXPECT_EQ(events, "");
  advert->SetLoadedBase(true);
  advert->SetLoadedBase(true);
  advert->LoadBase();  // loaded: nothing
  EXPECT_EQ(advert->loads, 1);
  // Amounts of zero or less leave no OnReward line in the list below.
  advert->OnRewardBase(0);
  advert->OnRewardBase(-3);
  advert->OnClickBase();
  advert->OnVisitBase();
  advert->OnLoadFailBase();  // Loaded -> Idle
  // On a failed load onLoadFail fires first, then onLoad with false. The repeated
  // SetLoadedBase(true) adds no second L+.
  EXPECT_EQ(events, "L+ F L- ");
  EXPECT_EQ(hits.lines, (std::vector<std::string>{"Banner:OnLoad|AdapterNull|0", "Banner:OnClick|AdapterNull|0",
                                                  "Banner:OnVisit|AdapterNull|0", "Banner:OnLoadFail|AdapterNull|0"}));

  // An empty adapter name reads "AdapterNull"; a named one labels the reports.
  advert->nameAdepter = "";
  EXPECT_EQ(advert->NameAdapterBase(), "AdapterNull");
  advert->nameAdepter = "Mediation";
  advert->OnCloseBase();
  EXPECT_EQ(hits.lines.back(), "Banner:OnClose|Mediation|0");

  // Unregistered: no load. The registration reset clears the state silently and loads only
  // with the call-on-register switch.
  advert->gameObject()->SetActive(false);
  // The advert is neither loaded nor loading here, so only the missing registration holds the load
  // back.
  advert->LoadBase();
  EXPECT_EQ(advert->loads, 1);
  advert->SetLoadedBase(true);
  events.clear();
  advert->OnRegisterBase();
  EXPECT_FALSE(advert->isLoad);
  EXPECT_EQ(advert->loads, 1);
  advert->baseRegister.onRegister = true;
  advert->OnRegisterBase();  // the registration under way counts as registered
  EXPECT_EQ(advert->loads, 2);
  EXPECT_TRUE(advert->inLoad);
  // Covers both registrations: the reset fires no onLoad with false, so listeners must not count
  // on an event there.
  EXPECT_EQ(events, "");
}

TEST_F(AdvertTest, TheBannerShowsAndHidesOnlyWhenLoaded) {
  struct Banner : libAdvert::AdvertBaseBanner {
    const char* TypeName() const override { return "TestBanner"; }
  };
  auto* banner = Advert<Banner>("Banner");
  Engine::Step(0);
  std::string fired;
  struct Rec {
    std::string* out;
    void Display(bool v) { *out += v ? "D+ " : "D- "; }
    void Size(float v) { *out += std::to_string(static_cast<int>(v)) + " "; }
  } rec{&fired};
  banner->onDisplay.eventBool.AddListener(engine::Delegate<void(bool)>::Bind(&rec, &Rec::Display));
  banner->onDisplayWidth.eventFloat.AddListener(engine::Delegate<void(float)>::Bind(&rec, &Rec::Size));
  banner->onDisplayHeight.eventFloat.AddListener(engine::Delegate<void(float)>::Bind(&rec, &Rec::Size));

  banner->IsDisplay(true);  // before the load only the wish is kept
  banner->IsDisplay(false);
  banner->IsDisplay(true);
  EXPECT_TRUE(banner->isDisplay);
  EXPECT_EQ(fired, "");
  banner->SetLoadedBase(true);
  banner->IsDisplay(true);
  banner->IsDisplay(false);
  banner->OnWidth(320);
  // The load and the repeated wish give one D+ between them. Hiding sends zero for both sizes, and
  // OnWidth passes 320 on even while the banner is hidden.
  EXPECT_EQ(fired, "D+ 90 90 D- 0 0 320 ");

  struct Dpi {
    float dpi, multiplier;
  };
  // The factor is dpi / 160: 480 gives 3 and 160 gives 1. A dpi of 0 also gives 1, so a device
  // that reports none does not shrink sizes to zero.
  for (const Dpi d : {Dpi{480, 3}, Dpi{160, 1}, Dpi{0, 1}}) {
    engine::Device().dpi = d.dpi;
    EXPECT_FLOAT_EQ(libAdvert::AdvertBaseBanner::multiplierPixel(), d.multiplier) << d.dpi;
  }
}

TEST_F(AdvertTest, TheManagerRelaysBothAdvertsButOnlyTheRewardedAdvertsReward) {
  auto* interstitial = Advert<ScriptedAdvert>("Interstitial");
  auto* rewarded = Advert<ScriptedAdvert>("Rewarded");
  Wire(interstitial, rewarded);
  GateLog log;
  manager->onShow.eventUnity.AddListener(engine::Delegate<void()>::Bind(&log, &GateLog::Show));
  manager->onClose.eventUnity.AddListener(engine::Delegate<void()>::Bind(&log, &GateLog::Close));
  manager->onReward.eventInt.AddListener(engine::Delegate<void(int)>::Bind(&log, &GateLog::Reward));
  interstitial->OnShowBase();
  interstitial->OnRewardBase(3);
  interstitial->OnCloseBase();
  rewarded->OnShowBase();
  rewarded->OnRewardBase(4);
  rewarded->OnCloseBase();
  EXPECT_EQ(log.text, "S C S R4 C ");

  // Destroyed, it lets go of the adverts.
  engine::DestroyImmediate(manager->gameObject());
  // The adverts outlive the manager, so a listener left behind would call into a destroyed object.
  // Zero also shows that nobody else had subscribed.
  EXPECT_EQ(rewarded->onReward.eventInt.GetRuntimeListenerCount(), 0);
  EXPECT_EQ(interstitial->onShow.eventUnity.GetRuntimeListenerCount(), 0);
}

TEST_F(AdvertTest, TheAdvertisingIdsAreLoggedMasked) {
  engine::LogSink sink;
  StAdvert::AdvertisingID("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(StAdvert::TestDeviceID().size(), 32u);
  EXPECT_EQ(StAdvert::TestDeviceID().find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // The mask is the first four characters, an ellipsis in UTF-8 and the full length: 36 for the
  // dashed ID, 32 for the derived one. The literals are split because a hex escape takes every hex
  // digit after it, so the digits of the length would otherwise be read as part of the ellipsis.
  EXPECT_EQ(sink.Texts(LogType::Log),
            (std::vector<std::string>{"StAdvert:advertisingID:3840\xE2\x80\xA6" "36",
                                      "StAdvert:testDeviceID:" + StAdvert::TestDeviceID().substr(0, 4) + "\xE2\x80\xA6" "32"}));
  sink.Clear();
  StAdvert::AdvertisingID("38400000-8cf0-11bd-b23e-10b96e40000d");  // unchanged: nothing logged
  StAdvert::TrackingEnabled(true);
  StAdvert::AdvertisingID("");
  EXPECT_EQ(StAdvert::TestDeviceID(), "");
  // An empty ID empties the derived one too, and the mask then has no leading characters, only the
  // ellipsis and the length 0.
  EXPECT_EQ(sink.Texts(LogType::Log),
            (std::vector<std::string>{"StAdvert:trackingEnabled:True", "StAdvert:advertisingID:\xE2\x80\xA6" "0",
                                      "StAdvert:testDeviceID:\xE2\x80\xA6" "0"}));
}

TEST_F(AdvertTest, ThePlaceholdersCarryTheirKeysAndNeverLoad) {
  using namespace libAdvert;
  EXPECT_EQ(yAppLovin::MnAppLovin().key, "AppLovin-Id");
  const yChartboost::MnChartboost chartboost;
  EXPECT_EQ(chartboost.keyID + "|" + chartboost.keySign, "Chartboost-id|Chartboost-sign");
  EXPECT_TRUE(chartboost.autoCache);
  EXPECT_EQ(yVungle::MnVungle().key, "Vungle-idAd");
  EXPECT_STREQ(yGoogleAds::AdRewarded().TypeName(), "yGoogleAds::AdRewarded");

  auto* video = Advert<yVungle::VungleVideo>("Video");
  Engine::Step(0);
  // The placeholder takes the request but no answer comes, so it stays in the loading state, where
  // a further LoadBase would start nothing.
  video->LoadBase();
  EXPECT_TRUE(video->inLoad);
  EXPECT_FALSE(video->isLoad);
}

}  // namespace
}  // namespace rEri::testing
