#pragma once
// The advert mediation SDK: one agent that starts the advert networks, loads and shows banners,
// interstitials, rewarded videos and the offerwall, and answers through callback events. The
// shipped implementation is the null one: it contacts nothing, nothing is ever available and no
// callback is ever raised, so adverts stay idle. Callbacks are raised on the main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/platform/sdk_kit.h"

namespace engine::sdk {

enum class AdUnit : int { RewardedVideo, Interstitial, Offerwall, Banner };
std::string_view AdUnitName(AdUnit unit);

struct BannerSize {
  enum class Kind : int { Banner, Large, Rectangle, Smart, Custom };
  Kind kind = Kind::Banner;
  // Density-independent units; Custom only.
  int width = 0;
  int height = 0;

  static BannerSize Named(Kind kind) { return {kind, 0, 0}; }
  static BannerSize Custom(int width, int height) { return {Kind::Custom, width, height}; }
  // "Banner", "Large", "Rectangle", "Smart" or "Custom 360x50".
  std::string Text() const;
  friend bool operator==(const BannerSize&, const BannerSize&) = default;
};

enum class BannerPosition : int { Top, Bottom };
std::string_view BannerPositionName(BannerPosition position);

struct MediationError {
  int code = 0;
  std::string description;
  // "code 509: no fill"
  std::string Text() const;
};

struct MediationPlacement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

// Offerwall credits: text keys to text values, as the SDK delivers them.
using CreditMap = std::map<std::string, std::string>;

class MediationSdk {
 public:
  MediationSdk() = default;
  MediationSdk(const MediationSdk&) = delete;
  MediationSdk& operator=(const MediationSdk&) = delete;
  virtual ~MediationSdk() = default;

  // Start-up.
  virtual void SetConsent(bool consent) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void ShouldTrackNetworkState(bool track) = 0;
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  virtual void SetAdaptersDebug(bool debug) = 0;
  virtual void ValidateIntegration() = 0;
  // Banner.
  virtual void LoadBanner(const BannerSize& size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  // Interstitial.
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  // Rewarded video.
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  // Offerwall; an empty placement shows the default one.
  virtual void ShowOfferwall(const std::string& placement) = 0;
  virtual bool IsOfferwallAvailable() = 0;
  // The credits earned since the last request arrive as offerwallCredited.
  virtual void GetOfferwallCredits() = 0;

  // Callbacks. Only the SDK raises them, on the main thread.
  VoidEvent bannerLoaded;
  Event<MediationError> bannerLoadFailed;
  VoidEvent bannerClicked;
  VoidEvent bannerScreenPresented;
  VoidEvent bannerLeftApplication;
  VoidEvent bannerScreenDismissed;

  VoidEvent interstitialReady;
  Event<MediationError> interstitialLoadFailed;
  VoidEvent interstitialShowSucceeded;
  Event<MediationError> interstitialShowFailed;
  VoidEvent interstitialClicked;
  VoidEvent interstitialOpened;
  VoidEvent interstitialClosed;
  VoidEvent interstitialRewarded;

  Event<bool> offerwallAvailable;
  VoidEvent offerwallOpened;
  Event<MediationError> offerwallShowFailed;
  VoidEvent offerwallClosed;
  Event<CreditMap> offerwallCredited;
  Event<MediationError> offerwallCreditsFailed;

  Event<bool> rewardedVideoAvailable;
  VoidEvent rewardedVideoOpened;
  VoidEvent rewardedVideoStarted;
  VoidEvent rewardedVideoEnded;
  VoidEvent rewardedVideoClosed;
  Event<MediationPlacement> rewardedVideoRewarded;
  Event<MediationError> rewardedVideoShowFailed;

  // Run-time listeners over every callback: subscribing and unsubscribing must balance.
  int ListenerCount() const;
};

class NullMediation final : public MediationSdk {
 public:
  void SetConsent(bool) override {}
  void SetUserId(const std::string&) override {}
  void ShouldTrackNetworkState(bool) override {}
  void Init(const std::string&, const std::vector<AdUnit>&) override {}
  void SetAdaptersDebug(bool) override {}
  void ValidateIntegration() override {}
  void LoadBanner(const BannerSize&, BannerPosition) override {}
  void DisplayBanner() override {}
  void HideBanner() override {}
  void LoadInterstitial() override {}
  void ShowInterstitial() override {}
  bool IsInterstitialReady() override { return false; }
  void ShowRewardedVideo() override {}
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowOfferwall(const std::string&) override {}
  bool IsOfferwallAvailable() override { return false; }
  void GetOfferwallCredits() override {}
};

// Scripted. Every operation and query is recorded with its arguments. Callbacks are delivered
// through the main-thread pump of the `frames`th frame from now (0 or 1: the next pump), a
// sequence in order.
//
// Failures: with failLoad a banner or interstitial load answers with its load-failed callback,
// with failShow every show answers with its show-failed callback, with failCredits a credit request
// answers with the credits-failed callback; each carries `error`.
//
// Without `simulated` nothing else answers: a test delivers callbacks itself through Deliver.
// With it, the fake plays a network: a load is ready `loadFrames` frames after it was asked for;
// an interstitial show plays show succeeded, opened, closed and uses the interstitial up; a
// rewarded show plays opened, started, ended, closed, rewarded (rewarded before closed with
// `rewardBeforeClose`) paying `placement`; an offerwall show plays opened, closed; a credit
// request answers with `credits`. A show of something not available fails with `notAvailable`.
// Rewarded video and offerwall availability change only through SetRewardedVideoAvailable and
// SetOfferwallAvailable, which also raise the availability callback.
class FakeMediation final : public MediationSdk {
 public:
  CallRecorder calls;
  int frames = 0;
  bool failLoad = false;
  bool failShow = false;
  bool failCredits = false;
  MediationError error{1, "scripted failure"};

  bool simulated = false;
  int loadFrames = 1;
  bool rewardBeforeClose = false;
  MediationPlacement placement{"DefaultRewardedVideo", "Virtual Item", 1};
  CreditMap credits{{"credits", "0"}, {"totalCredits", "0"}, {"totalCreditsFlag", "false"}};
  MediationError notAvailable{509, "no ads to show"};

  FakeMediation() = default;
  ~FakeMediation() override { *alive_ = false; }

  void SetRewardedVideoAvailable(bool available);
  void SetOfferwallAvailable(bool available);
  // Runs `raise` in the main-thread pump `frames` frames from now, unless the fake is gone.
  void Deliver(std::function<void()> raise) { Deliver(frames, std::move(raise)); }
  void Deliver(int afterFrames, std::function<void()> raise);

  void SetConsent(bool consent) override;
  void SetUserId(const std::string& id) override;
  void ShouldTrackNetworkState(bool track) override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void SetAdaptersDebug(bool debug) override;
  void ValidateIntegration() override;
  void LoadBanner(const BannerSize& size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() override;
  void ShowOfferwall(const std::string& placement) override;
  bool IsOfferwallAvailable() override;
  void GetOfferwallCredits() override;

 private:
  bool interstitialReady_ = false;
  bool rewardedAvailable_ = false;
  bool offerwallAvailable_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process's implementation: the null one unless a test or the program installs another.
MediationSdk& Mediation();
// nullptr goes back to the null implementation.
void SetMediation(std::shared_ptr<MediationSdk> sdk);

}  // namespace engine::sdk
