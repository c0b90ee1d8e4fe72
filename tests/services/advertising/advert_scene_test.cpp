// An advert scene wired as a designer wires one: the mediation start-up, the manager with an
// interstitial and a rewarded advert, two gates pressed through the pointer's way to the buttons,
// and a banner whose display and size go to value nodes; served by the scripted SDK playing a
// network. Also its "Ads" reports leaving as hits for the local HTTPS test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/encoding.h"
#include "engine/platform/sdk_mediation.h"
#include "engine/platform/settings.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "runtime/kit/kit.h"
#include "runtime/startup.h"
#include "services/advertising/mediation_adapter.h"
#include "services/advertising/mn_advert.h"
#include "services/analytics/analytics_front.h"
#include "services/configuration/mn_key.h"
#include "services/services_support.h"
#include "support/main_camera.h"
#include "support/test_server.h"
#include "services/analytics_support.h"

namespace rEri::testing {
namespace {

using engine::Button;
using engine::Engine;
using engine::GameObject;
using engine::Input;
using engine::LogType;
using engine::Vector2;
using engine::sdk::FakeMediation;
using kit::Connect;
using libAdvert::AdvertBase;
using libAdvert::HelperAdvert;
using libAdvert::yIronSource::AdBanner;
using libAdvert::yIronSource::AdInterstitial;
using libAdvert::yIronSource::AdRewarded;
using NodeBool = yNode::NodeObject::NodeBool;
using NodeFloat = yNode::NodeObject::NodeFloat;
using NodeInt = yNode::NodeObject::NodeInt;

struct AdvertScene {
  MnAdvert* manager = nullptr;
  AdInterstitial* interstitial = nullptr;
  AdRewarded* rewarded = nullptr;
  AdBanner* banner = nullptr;
  HelperAdvert* rewardGate = nullptr;
  HelperAdvert* interstitialGate = nullptr;
  Button* rewardButton = nullptr;
  Button* interstitialButton = nullptr;
  NodeBool* inShow = nullptr;
  NodeBool* bannerShown = nullptr;
  NodeFloat* bannerWidth = nullptr;
  NodeFloat* bannerHeight = nullptr;
  NodeInt* coins = nullptr;  // the rewarded gate's rewards add up here
};

// The interstitial gate's closes, counted by a wired function.
int closes = 0;
// A free function carries no object, so its count has to live at namespace scope. BuildAdvertScene
// sets it back to zero, or a second test in the same process would start with the first one's
// closes.
void CountClose() { ++closes; }

// Value is overloaded as getter and setter, so its bare address is ambiguous. The cast picks the
// overload that takes const T& and returns void, the shape an event needs to write its argument
// into a node.
template <class N, class T>
auto Setter() {
  return static_cast<void (N::*)(const T&)>(&N::Value);
}

AdvertScene BuildAdvertScene() {
  AdvertScene s;
  s.inShow = MakeNode<NodeBool>("inShow", false);
  s.bannerShown = MakeNode<NodeBool>("bannerShown", false);
  s.bannerWidth = MakeNode<NodeFloat>("bannerWidth", 0.0f);
  s.bannerHeight = MakeNode<NodeFloat>("bannerHeight", 0.0f);
  s.coins = MakeNode<NodeInt>("coins", 0);
  closes = 0;
  // The component's key field holds the dictionary name and the SDK receives the value stored
  // under it: app-key is what the first test finds in the Init call. Writing through [] keeps the
  // entries a test has put there before.
  MnKey::dictionary["IronSource-Key"] = "app-key";

  // Stays open until the return, so every link, switch and connection below is in place before the
  // scope closes.
  kit::BuildScope build;
  test_support::MakeMainCamera();
  GameObject* managers = GameObject::Create("Managers");
  managers->AddComponent<MnCoroutine>();
  managers->AddComponent<yIronSource::MnIronSource>()->key = "IronSource-Key";
  s.manager = managers->AddComponent<MnAdvert>();
  s.manager->inShow = s.inShow;

  GameObject* adverts = GameObject::Create("Adverts");
  const auto child = [&](const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(adverts->transform());
    return go;
  };
  s.interstitial = child("Interstitial")->AddComponent<AdInterstitial>();
  s.interstitial->baseRegister.onRegister = true;  // loads as it registers
  // A used-up interstitial loads again.
  Connect(s.interstitial->onLoad.eventFalse, s.interstitial, &AdvertBase::LoadBase);
  s.rewarded = child("Rewarded")->AddComponent<AdRewarded>();
  s.manager->interstitial = s.interstitial;
  s.manager->rewarded = s.rewarded;

  s.banner = child("Banner")->AddComponent<AdBanner>();
  s.banner->baseRegister.onRegister = true;
  s.banner->isDisplay = true;
  Connect(s.banner->onDisplay.eventBool, s.bannerShown, Setter<NodeBool, bool>());
  Connect(s.banner->onDisplayWidth.eventFloat, s.bannerWidth, Setter<NodeFloat, float>());
  Connect(s.banner->onDisplayHeight.eventFloat, s.bannerHeight, Setter<NodeFloat, float>());

  // The member pointer decides which advert a button asks for, and the two reference parameters
  // hand the new components back into the struct. The different heights keep the buttons apart, so
  // a tap at one's screen point does not land on the other.
  const auto gate = [&](const char* name, float y, void (HelperAdvert::*press)(), HelperAdvert*& g, Button*& b) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position({0, y, 0});
    b = go->AddComponent<Button>();
    g = go->AddComponent<HelperAdvert>();
    g->canMessage = true;
    Connect(b->onClick, g, press);
  };
  gate("RewardButton", -2, &HelperAdvert::TryShowRewarded, s.rewardGate, s.rewardButton);
  gate("InterstitialButton", 2, &HelperAdvert::TryShowInterstitial, s.interstitialGate, s.interstitialButton);
  // ValueAdd adds the amount of the reward, not one per show: a placement worth 5 takes coins from
  // 0 to 5 with a single show.
  Connect(s.rewardGate->onReward.eventInt, s.coins, &NodeInt::ValueAdd);
  Connect(s.interstitialGate->onClose.eventUnity, &CountClose);
  return s;
}

// The half-step margin absorbs float rounding in the running sum. For 0.2 s at 0.05 the limit is
// 0.175, so the steps start at 0, 0.05, 0.10 and 0.15: four frames. With a plain t < seconds, a
// sum just under 0.2 would add a fifth.
void RunFor(float seconds, float dt = 0.05f) {
  for (float t = 0; t < seconds - dt / 2; t += dt) Engine::Step(dt);
}

// A tap on the button through the pointer: press in one frame, release in the next.
void Tap(const Button* b) {
  Vector2 p;
  ASSERT_TRUE(b->ScreenPoint(p));
  Input::MouseDown(0, p);
  Engine::Step(0.05f);
  Input::MouseUp(0, p);
  Engine::Step(0.05f);
}

class AdvertSceneTest : public ServicesTest {
 protected:
  // The fake must be in place before a test builds its scene, because the SDK start-up happens
  // during the build. The fixture keeps its own reference to script the network and read the
  // recorded calls.
  void SetUp() override {
    ServicesTest::SetUp();
    engine::ResetDevice();
    engine::Device().dpi = 480;
    fake = std::make_shared<FakeMediation>();
    fake->simulated = true;
    fake->loadFrames = 2;
    engine::sdk::SetMediation(fake);
  }
  void TearDown() override {
    engine::sdk::SetMediation(nullptr);
    engine::ResetDevice();
    ServicesTest::TearDown();
  }
  std::shared_ptr<FakeMediation> fake;
};

TEST_F(AdvertSceneTest, TheWiredSceneLoadsShowsAndPaysThroughItsButtons) {
  AdvertScene s = BuildAdvertScene();
  // No frame has run yet, so Init has to happen while the scene is built. Index 3 is the fourth
  // recorded call, which also pins three calls ahead of Init.
  EXPECT_EQ(fake->calls.Texts().at(3), "Init(app-key, RewardedVideo, Interstitial, Offerwall, Banner)");
  fake->SetRewardedVideoAvailable(true);
  RunFor(0.2f);
  EXPECT_TRUE(s.interstitial->isLoad);
  EXPECT_TRUE(s.rewarded->isLoad);
  EXPECT_TRUE(s.bannerShown->Value());
  EXPECT_FLOAT_EQ(s.bannerWidth->Value(), 1080);  // 360 x 50 at three pixels a unit
  EXPECT_FLOAT_EQ(s.bannerHeight->Value(), 150);

  RunFor(1.0f);
  Tap(s.rewardButton);
  EXPECT_TRUE(s.inShow->Value());
  engine::LogSink sink;
  Tap(s.interstitialButton);  // silent while a show runs
  EXPECT_EQ(sink.Count(LogType::Warning), 0u);
  RunFor(0.6f);
  EXPECT_EQ(s.coins->Value(), 1);
  EXPECT_FALSE(s.inShow->Value());

  Tap(s.interstitialButton);
  RunFor(0.6f);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(s.coins->Value(), 1);
  RunFor(0.2f);
  EXPECT_TRUE(s.interstitial->isLoad) << "the used-up interstitial loaded again";
  // One load came from registering, the second from the eventFalse connection made in the builder.
  EXPECT_EQ(fake->calls.Count("LoadInterstitial"), 2u);

  // The network has nothing: the press starts nothing and says why.
  fake->SetRewardedVideoAvailable(false);
  RunFor(0.1f);
  Tap(s.rewardButton);
  EXPECT_TRUE(sink.Contains(LogType::Warning, "downloading ads"));
  EXPECT_FALSE(s.inShow->Value());

  // The banner hidden by a wish: the nodes follow.
  s.banner->IsDisplay(false);
  // No frame runs in between, so the events have to reach the nodes inside the IsDisplay call.
  EXPECT_FALSE(s.bannerShown->Value());
  EXPECT_FLOAT_EQ(s.bannerWidth->Value(), 0);
}

// 1,000 shows through the buttons: each pays its own gate once, and no listener list grows.
TEST_F(AdvertSceneTest, AThousandShowCyclesLeaveTheListenerCountsAsTheyWere) {
  AdvertScene s = BuildAdvertScene();
  fake->SetRewardedVideoAvailable(true);
  RunFor(0.2f);
  const auto counts = [&] {
    std::vector<int> c{fake->ListenerCount()};
    c.push_back(s.manager->onShow.eventUnity.GetRuntimeListenerCount());
    c.push_back(s.manager->onClose.eventUnity.GetRuntimeListenerCount());
    c.push_back(s.manager->onReward.eventInt.GetRuntimeListenerCount());
    // Both casts are needed: a braced list of two different pointer types gives the loop no single
    // type to deduce.
    for (AdvertBase* a : {static_cast<AdvertBase*>(s.interstitial), static_cast<AdvertBase*>(s.rewarded)}) {
      c.push_back(a->onShow.eventUnity.GetRuntimeListenerCount());
      c.push_back(a->onClose.eventUnity.GetRuntimeListenerCount());
      c.push_back(a->onReward.eventInt.GetRuntimeListenerCount());
      c.push_back(a->onShowFail.eventUnity.GetRuntimeListenerCount());
      c.push_back(a->onLoad.eventBool.GetRuntimeListenerCount());
    }
    return c;
  };
  // Taken after 0.2 s of frames, when the subscriptions made at start are already counted; an
  // earlier snapshot would read them as growth.
  const std::vector<int> before = counts();
  int rewardedShows = 0, interstitialShows = 0;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      Tap(s.rewardButton);
      ++rewardedShows;
    } else {
      Tap(s.interstitialButton);
      ++interstitialShows;
    }
    RunFor(0.6f, 0.1f);
    // Stops at the first stuck cycle: with inShow left on, later presses would be silently refused
    // and the totals below would not tell where it began.
    ASSERT_FALSE(s.inShow->Value()) << "cycle " << i;
  }
  EXPECT_EQ(s.coins->Value(), rewardedShows);
  EXPECT_EQ(closes, interstitialShows);
  EXPECT_EQ(fake->calls.Count("ShowRewardedVideo"), static_cast<std::size_t>(rewardedShows));
  const std::vector<int> after = counts();
  EXPECT_EQ(after, before);
  std::string measured;
  for (int n : after) measured += std::to_string(n) + " ";
  RecordProperty("listenerCounts", measured);
}

// ---------------------------------------------------------------------------------------------
class AdvertHitTest : public AnalyticsRigTest {
 protected:
  void SetUp() override {
    AnalyticsRigTest::SetUp();
    // The port is known only once the server runs, so the settings below depend on this start. A
    // fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(server.Start()) << server.failure();
    engine::Settings::Set("http.caFile", server.caFile());
    ASSERT_TRUE(server.Route("/collect", {{"body", ""}}));
    engine::Settings::Set("analytics.host", "127.0.0.1");
    engine::Settings::Set("analytics.port", std::to_string(server.port(test_support::Listener::Leaf)));
    engine::Device().dpi = 480;
    fake = std::make_shared<FakeMediation>();
    fake->simulated = true;
    engine::sdk::SetMediation(fake);
  }
  void TearDown() override {
    engine::sdk::SetMediation(nullptr);
    AnalyticsRigTest::TearDown();
  }
  test_support::TestServer server;
  std::shared_ptr<FakeMediation> fake;
};

// "ea|el|ev" of every "Ads" event hit in the queries.
std::vector<std::string> AdsHits(const std::vector<test_support::RecordedRequest>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests) {
    std::string ec, ea, el, ev;
    // Walks the pieces between '&'. In ec=Ads&ev=5, 11 characters long, the first piece ends at 6
    // and the next starts at 7; no further '&' sets end to 11, so start becomes 12 and the loop
    // stops. An empty query gives one empty piece, skipped for lack of '='.
    std::size_t start = 0;
    while (start <= r.query.size()) {
      std::size_t end = r.query.find('&', start);
      if (end == std::string::npos) end = r.query.size();
      const std::string pair = r.query.substr(start, end - start);
      const std::size_t eq = pair.find('=');
      if (eq != std::string::npos) {
        const std::string name = pair.substr(0, eq);
        // Unescaped only after the split, so an encoded '&' or '=' inside a value cannot break the
        // pair apart.
        const std::string value = engine::encoding::UnEscapeURL(pair.substr(eq + 1));
        if (name == "ec") ec = value;
        if (name == "ea") ea = value;
        if (name == "el") el = value;
        if (name == "ev") ev = value;
      }
      start = end + 1;
    }
    if (ec == "Ads") out.push_back(ea + "|" + el + "|" + ev);
  }
  // The lines are compared sorted, so the order in which hits arrive does not matter. Duplicates
  // stay, which counts for the interstitial's two loads.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(AdvertHitTest, TheScenesAdsReportsLeaveAsHits) {
  MnKey::dictionary = {{"Google-Analytics-Id", "UA-9"}, {"App-NameShort", "Tov"}};
  Host();
  Analytics::MnAnalyticsGoogle* front = nullptr;
  {
    kit::BuildScope build;
    GameObject* go = GameObject::Create("Analytics");
    go->AddComponent<MnAnalytics>();
    GameObject* g = GameObject::Create("Google");
    g->transform()->SetParent(go->transform());
    auto* tracker = g->AddComponent<yAnalyticsGoogle::GoogleAnalyticsPlatform>();
    tracker->clientId = "client";
    auto* logger = g->AddComponent<yAnalyticsGoogle::GoogleAnalyticsVy>();
    logger->tracker = tracker;
    front = g->AddComponent<Analytics::MnAnalyticsGoogle>();
    front->tracker = tracker;
    front->logger = logger;
    front->sendLaunchEvent = false;
  }
  // Runs before the advert scene exists, so the load reports, the earliest ones, already find the
  // analytics started.
  front->Init();
  AdvertScene s = BuildAdvertScene();
  fake->SetRewardedVideoAvailable(true);
  fake->placement.rewardAmount = 5;
  RunFor(1.2f);
  Tap(s.rewardButton);
  RunFor(0.6f);
  Tap(s.interstitialButton);
  RunFor(0.6f);
  ASSERT_EQ(s.coins->Value(), 5);

  const std::vector<std::string> expected = [] {
    // Ten hits, with a non-zero value only for the reward. Interstitial:OnLoad appears twice
    // because the advert loads at registration and again after its show.
    std::vector<std::string> e{"Banner:OnLoad|IronSource|0",       "Interstitial:OnLoad|IronSource|0",
                               "Rewarded:OnLoad|IronSource|0",     "Rewarded:OnShow|IronSource|0",
                               "Rewarded:OnClose|IronSource|0",    "Rewarded:OnReward|IronSource|5",
                               "Interstitial:OnShow|IronSource|0", "Interstitial:OnVisit|IronSource|0",
                               "Interstitial:OnClose|IronSource|0", "Interstitial:OnLoad|IronSource|0"};
    std::sort(e.begin(), e.end());
    return e;
  }();
  std::vector<std::string> got;
  // got is refreshed on every try and holds the last snapshot even if the wait gives up, so the
  // comparison below prints what did arrive. Waiting for no running request lets a surplus hit
  // come in and fail that comparison instead of being missed.
  EXPECT_TRUE(StepUntil([&] {
    got = AdsHits(server.Requests());
    return got.size() >= expected.size() && engine::Http::Running() == 0;
  }));
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace rEri::testing
