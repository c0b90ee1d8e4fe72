#pragma once
// The mediation adapter: MnIronSource starts the mediation SDK when it is created, and the four
// advert components bind the SDK's callbacks to the advert model while they are registered. Each
// callback becomes one operation of the advert base; Load, Show and Hide become SDK calls.
#include <optional>
#include <string>
#include <string_view>

#include "core/base.h"
#include "engine/platform/sdk_mediation.h"
#include "services/advertising/advert_base.h"

namespace rEri {
namespace yIronSource {

// Starts the SDK: consent, user id (the device id), network-state tracking, initialisation with
// the application key `MnKey.GetValue(key)` and the four ad units, the adapters' debug mode, and
// with `debug` on the integration check.
class MnIronSource : public BaseWork {
 public:
  const char* TypeName() const override { return "MnIronSource"; }

  std::string key;     // scene data: the configuration key holding the application key
  bool debug = false;  // off in this system

  // The deployment setting holding the consent passed to the SDK: unset, "true" or "1" grant it,
  // "false" or "0" withhold it (any case); any other value is reported and withholds it.
  static constexpr std::string_view kConsentSetting = "adverts.consent";
  static bool Consent();

 protected:
  void Awake() override;
};

}  // namespace yIronSource

namespace libAdvert::yIronSource {

// The size a banner asks for: `width` and `height` in density-independent units, and the SDK's
// size. A display that reports no density counts as 160 dots per inch.
engine::sdk::BannerSize yAdSize(const std::string& adSize, int& width, int& height);
// "Top" is the top; anything else the bottom.
engine::sdk::BannerPosition yAdPosition(const std::string& adPosition);

// The offerwall's credit text as a 32-bit integer: optional sign, digits, surrounding white
// space; nothing for anything else or a value out of range.
std::optional<int> ParseCredits(std::string_view text);
// What an offerwall credit map grants: nothing when "totalCreditsFlag" is "true" or there is no
// "credits" entry; the parsed credits otherwise. Credits text that is not a 32-bit integer grants
// nothing and sets `malformed`.
std::optional<int> CreditsOf(const engine::sdk::CreditMap& map, bool* malformed = nullptr);

class AdBanner : public AdvertBaseBanner {
 public:
  const char* TypeName() const override { return "yIronSource::AdBanner"; }

  int width = 0;   // density-independent units, set by Load
  int height = 0;

  bool Register(bool value) override;
  void NameAdapter() override { nameAdepter = "IronSource"; }
  void Load() override;
  void Show() override;
  void Hide() override;

  void OnAdLoaded();
  void OnAdLoadFailed(const engine::sdk::MediationError& error);
  void OnAdClicked() { OnClickBase(); }
  void OnAdScreenPresented() { OnShowBase(); }
  void OnAdLeftApplication() { OnVisitBase(); }
  void OnAdScreenDismissed() { OnCloseBase(); }

 private:
  bool subscribed_ = false;
};

class AdInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "yIronSource::AdInterstitial"; }

  bool Register(bool value) override;
  void NameAdapter() override { nameAdepter = "IronSource"; }
  void Load() override;
  void Show() override;

  void OnAdReady() { SetLoadedBase(true); }
  void OnAdLoadFailed(const engine::sdk::MediationError& error);
  void OnAdShowSucceeded() { OnShowBase(); }
  void OnAdShowFailed(const engine::sdk::MediationError& error);
  void OnAdClicked() { OnClickBase(); }
  void OnAdOpened() { OnVisitBase(); }
  // A closed interstitial is used up: the close is reported, then the advert is not loaded.
  void OnAdClosed();
  void OnAdRewarded() { OnRewardBase(1); }

 private:
  bool subscribed_ = false;
};

class AdOfferwall : public AdvertBase {
 public:
  const char* TypeName() const override { return "yIronSource::AdOfferwall"; }

  bool Register(bool value) override;
  void NameAdapter() override { nameAdepter = "IronSource"; }
  // An empty key shows the default offerwall, else the placement `key` names.
  void Show() override;
  // Asks for the credits earned since the last request; they arrive through OnAdRewarded.
  void RefreshRewards();

  void OnAdAvailabilityChanged(bool available) { SetLoadedBase(available); }
  void OnAdOpened() { OnShowBase(); }
  void OnAdShowFailed(const engine::sdk::MediationError& error);
  void OnAdClosed() { OnCloseBase(); }
  void OnAdRewarded(const engine::sdk::CreditMap& credits);
  void OnAdRewardFailed(const engine::sdk::MediationError& error);

 private:
  bool subscribed_ = false;
};

class AdRewarded : public AdvertBase {
 public:
  const char* TypeName() const override { return "yIronSource::AdRewarded"; }

  bool Register(bool value) override;
  void NameAdapter() override { nameAdepter = "IronSource"; }
  void Show() override;

  // Availability comes only from the SDK; a close leaves it as it is.
  void OnAdAvailabilityChanged(bool available) { SetLoadedBase(available); }
  void OnAdOpened() { OnShowBase(); }
  void OnAdStarted() {}
  void OnAdEnded() {}
  void OnAdClosed() { OnCloseBase(); }
  void OnAdRewarded(const engine::sdk::MediationPlacement& placement) { OnRewardBase(placement.rewardAmount); }
  void OnAdShowFailed(const engine::sdk::MediationError& error);

 private:
  bool subscribed_ = false;
};

}  // namespace libAdvert::yIronSource
}  // namespace rEri
