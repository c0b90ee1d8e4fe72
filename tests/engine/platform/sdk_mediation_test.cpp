#include "engine/platform/sdk_mediation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine::sdk {
namespace {

class MediationTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override {
    Engine::Reset();
    SetMediation(nullptr);
  }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Step(0.02f);
  }

  // Writes every callback into `seen` as its name (and argument).
  void Listen(MediationSdk& sdk) {
    auto on = [this](VoidEvent& e, const char* name) {
      e.AddListener(VoidEvent::Listener::Lambda(nullptr, &seen, [this, name] { seen.push_back(name); }));
    };
    auto onError = [this](Event<MediationError>& e, const char* name) {
      e.AddListener(Event<MediationError>::Listener::Lambda(
          nullptr, &seen, [this, name](const MediationError& err) { seen.push_back(std::string(name) + ":" + err.Text()); }));
    };
    auto onBool = [this](Event<bool>& e, const char* name) {
      e.AddListener(Event<bool>::Listener::Lambda(
          nullptr, &seen, [this, name](bool b) { seen.push_back(std::string(name) + ":" + (b ? "true" : "false")); }));
    };
    on(sdk.bannerLoaded, "bannerLoaded");
    onError(sdk.bannerLoadFailed, "bannerLoadFailed");
    on(sdk.interstitialReady, "interstitialReady");
    onError(sdk.interstitialLoadFailed, "interstitialLoadFailed");
    on(sdk.interstitialShowSucceeded, "interstitialShowSucceeded");
    onError(sdk.interstitialShowFailed, "interstitialShowFailed");
    on(sdk.interstitialOpened, "interstitialOpened");
    on(sdk.interstitialClosed, "interstitialClosed");
    onBool(sdk.offerwallAvailable, "offerwallAvailable");
    on(sdk.offerwallOpened, "offerwallOpened");
    onError(sdk.offerwallShowFailed, "offerwallShowFailed");
    on(sdk.offerwallClosed, "offerwallClosed");
    sdk.offerwallCredited.AddListener(Event<CreditMap>::Listener::Lambda(nullptr, &seen, [this](const CreditMap& m) {
      std::string s = "offerwallCredited:";
      for (const auto& [k, v] : m) s += k + "=" + v + ";";
      seen.push_back(s);
    }));
    onError(sdk.offerwallCreditsFailed, "offerwallCreditsFailed");
    onBool(sdk.rewardedVideoAvailable, "rewardedVideoAvailable");
    on(sdk.rewardedVideoOpened, "rewardedVideoOpened");
    on(sdk.rewardedVideoStarted, "rewardedVideoStarted");
    on(sdk.rewardedVideoEnded, "rewardedVideoEnded");
    on(sdk.rewardedVideoClosed, "rewardedVideoClosed");
    sdk.rewardedVideoRewarded.AddListener(Event<MediationPlacement>::Listener::Lambda(
        nullptr, &seen, [this](const MediationPlacement& p) { seen.push_back("rewardedVideoRewarded:" + p.name + "/" + std::to_string(p.rewardAmount)); }));
    onError(sdk.rewardedVideoShowFailed, "rewardedVideoShowFailed");
  }

  std::vector<std::string> seen;
};

using Strings = std::vector<std::string>;

// The shipped SDK contacts nothing: nothing is available and no callback ever comes.
TEST_F(MediationTest, TheNullSdkNeverOffersAnAdvertNorCallsBack) {
  MediationSdk& sdk = Mediation();
  Listen(sdk);
  EXPECT_EQ(sdk.ListenerCount(), 21);
  sdk.Init("app", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner});
  sdk.LoadBanner(BannerSize::Named(BannerSize::Kind::Smart), BannerPosition::Top);
  sdk.LoadInterstitial();
  sdk.ShowInterstitial();
  sdk.ShowRewardedVideo();
  sdk.ShowOfferwall("");
  sdk.GetOfferwallCredits();
  Steps(5);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(sdk.IsInterstitialReady());
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
  EXPECT_FALSE(sdk.IsOfferwallAvailable());
}

// Every operation and query is recorded with its arguments, in the order called.
TEST_F(MediationTest, TheFakeRecordsEveryCallWithItsArguments) {
  auto fake = std::make_shared<FakeMediation>();
  SetMediation(fake);
  MediationSdk& sdk = Mediation();
  sdk.SetConsent(true);
  sdk.SetUserId("device-1");
  sdk.ShouldTrackNetworkState(true);
  sdk.Init("key-7", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner});
  sdk.SetAdaptersDebug(false);
  sdk.ValidateIntegration();
  sdk.LoadBanner(BannerSize::Custom(360, 50), BannerPosition::Bottom);
  sdk.LoadBanner(BannerSize::Named(BannerSize::Kind::Rectangle), BannerPosition::Top);
  sdk.DisplayBanner();
  sdk.HideBanner();
  sdk.IsInterstitialReady();
  sdk.ShowOfferwall("");
  sdk.ShowOfferwall("shop");
  EXPECT_EQ(fake->calls.Texts(),
            (Strings{"SetConsent(true)", "SetUserId(device-1)", "ShouldTrackNetworkState(true)",
                     "Init(key-7, RewardedVideo, Interstitial, Offerwall, Banner)", "SetAdaptersDebug(false)",
                     "ValidateIntegration()", "LoadBanner(Custom 360x50, Bottom)", "LoadBanner(Rectangle, Top)",
                     "DisplayBanner()", "HideBanner()", "IsInterstitialReady()", "ShowOfferwall()", "ShowOfferwall(shop)"}));
  // Not simulating, the fake answers nothing by itself.
  Steps(3);
  EXPECT_TRUE(seen.empty());
}

// A callback arrives through the pump: in the next one with frames 0 or 1, in the Nth frame from
// now with frames N; a fake gone by then delivers nothing.
TEST_F(MediationTest, CallbacksArriveThroughThePumpTheirNumberOfFramesLater) {
  for (int frames : {0, 3}) {
    SCOPED_TRACE(frames);
    seen.clear();
    auto fake = std::make_shared<FakeMediation>();
    Listen(*fake);
    fake->frames = frames;
    fake->Deliver([f = fake.get()] { f->bannerLoaded.Invoke(); });
    EXPECT_TRUE(seen.empty());  // never inside the call
    Steps(std::max(frames, 1) - 1);
    EXPECT_TRUE(seen.empty());
    Steps(1);
    EXPECT_EQ(seen, Strings{"bannerLoaded"});
  }
  auto gone = std::make_unique<FakeMediation>();
  gone->Deliver(1, [f = gone.get()] { f->bannerLoaded.Invoke(); });
  gone.reset();
  Steps(3);  // nothing touches the destroyed fake
}

struct FailureCase {
  const char* name;
  void (*set)(FakeMediation&);
  void (*call)(MediationSdk&);
  const char* expected;
};

// Injected failures answer with the matching failure callback carrying the scripted error, in
// either mode.
TEST_F(MediationTest, InjectedFailuresAnswerWithTheirFailureCallback) {
  const FailureCase cases[] = {
      {"banner load", [](FakeMediation& f) { f.failLoad = true; },
       [](MediationSdk& s) { s.LoadBanner(BannerSize::Named(BannerSize::Kind::Banner), BannerPosition::Bottom); },
       "bannerLoadFailed:code 1: scripted failure"},
      {"interstitial load", [](FakeMediation& f) { f.failLoad = true; }, [](MediationSdk& s) { s.LoadInterstitial(); },
       "interstitialLoadFailed:code 1: scripted failure"},
      {"interstitial show", [](FakeMediation& f) { f.failShow = true; }, [](MediationSdk& s) { s.ShowInterstitial(); },
       "interstitialShowFailed:code 1: scripted failure"},
      {"rewarded show", [](FakeMediation& f) { f.failShow = true; }, [](MediationSdk& s) { s.ShowRewardedVideo(); },
       "rewardedVideoShowFailed:code 1: scripted failure"},
      {"offerwall show", [](FakeMediation& f) { f.failShow = true; }, [](MediationSdk& s) { s.ShowOfferwall("p"); },
       "offerwallShowFailed:code 1: scripted failure"},
      {"credits", [](FakeMediation& f) { f.failCredits = true; }, [](MediationSdk& s) { s.GetOfferwallCredits(); },
       "offerwallCreditsFailed:code 1: scripted failure"},
  };
  for (bool simulated : {false, true}) {
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (simulated ? " simulated" : ""));
      seen.clear();
      FakeMediation fake;
      fake.simulated = simulated;
      fake.SetRewardedVideoAvailable(true);
      fake.SetOfferwallAvailable(true);
      Steps(1);
      Listen(fake);
      c.set(fake);
      c.call(fake);
      Steps(3);
      EXPECT_EQ(seen, Strings{c.expected});
    }
  }
}

// The simulated network: loads become ready after loadFrames, shows play their callbacks in
// order, and a show of nothing available fails.
TEST_F(MediationTest, TheSimulatedNetworkPlaysLoadsAndShowsInOrder) {
  FakeMediation fake;
  fake.simulated = true;
  fake.loadFrames = 3;
  Listen(fake);

  fake.LoadInterstitial();
  fake.LoadBanner(BannerSize::Named(BannerSize::Kind::Large), BannerPosition::Top);
  Steps(2);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(fake.IsInterstitialReady());
  Steps(1);
  EXPECT_EQ(seen, (Strings{"interstitialReady", "bannerLoaded"}));
  EXPECT_TRUE(fake.IsInterstitialReady());

  seen.clear();
  fake.ShowInterstitial();
  Steps(1);
  EXPECT_EQ(seen, (Strings{"interstitialShowSucceeded", "interstitialOpened", "interstitialClosed"}));
  EXPECT_FALSE(fake.IsInterstitialReady());  // used up

  seen.clear();
  fake.ShowInterstitial();
  fake.ShowRewardedVideo();
  fake.ShowOfferwall("");
  Steps(1);
  EXPECT_EQ(seen, (Strings{"interstitialShowFailed:code 509: no ads to show", "rewardedVideoShowFailed:code 509: no ads to show",
                           "offerwallShowFailed:code 509: no ads to show"}));

  seen.clear();
  fake.SetOfferwallAvailable(true);
  EXPECT_TRUE(fake.IsOfferwallAvailable());
  fake.ShowOfferwall("shop");
  fake.credits = {{"credits", "25"}, {"totalCreditsFlag", "false"}};
  fake.GetOfferwallCredits();
  fake.SetOfferwallAvailable(false);
  Steps(1);
  EXPECT_EQ(seen, (Strings{"offerwallAvailable:true", "offerwallOpened", "offerwallClosed",
                           "offerwallCredited:credits=25;totalCreditsFlag=false;", "offerwallAvailable:false"}));
  EXPECT_FALSE(fake.IsOfferwallAvailable());
}

// A rewarded show plays opened, started, ended, then closed and rewarded in the scripted order;
// availability stays as it was set.
TEST_F(MediationTest, ARewardedShowPaysBeforeOrAfterItsClose) {
  for (bool early : {false, true}) {
    SCOPED_TRACE(early);
    seen.clear();
    FakeMediation fake;
    fake.simulated = true;
    fake.rewardBeforeClose = early;
    fake.placement.rewardAmount = 5;
    Listen(fake);
    fake.SetRewardedVideoAvailable(true);
    fake.ShowRewardedVideo();
    Steps(1);
    const std::string reward = "rewardedVideoRewarded:DefaultRewardedVideo/5";
    Strings expected{"rewardedVideoAvailable:true", "rewardedVideoOpened", "rewardedVideoStarted", "rewardedVideoEnded"};
    if (early) {
      expected.insert(expected.end(), {reward, "rewardedVideoClosed"});
    } else {
      expected.insert(expected.end(), {"rewardedVideoClosed", reward});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(fake.IsRewardedVideoAvailable());
  }
}

// A handler that drops the fake in the middle of a show ends the sequence there.
TEST_F(MediationTest, AShowStopsWhenAHandlerDestroysTheFake) {
  auto fake = std::make_shared<FakeMediation>();
  fake->simulated = true;
  fake->SetRewardedVideoAvailable(true);
  Steps(1);
  int opened = 0;
  fake->rewardedVideoOpened.AddListener(VoidEvent::Listener::Lambda(nullptr, &opened, [&] {
    ++opened;
    fake.reset();
  }));
  fake->ShowRewardedVideo();
  Steps(2);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(fake, nullptr);
}

}  // namespace
}  // namespace engine::sdk
