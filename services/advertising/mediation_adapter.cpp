/*
 * Starts the mediation SDK and translates between its callbacks and the advert base. Registering a
 * component first attaches its listeners, then resets its load state, and for all but the banner
 * then reads the SDK's current availability. From there the callbacks drive the state:
 * availability and failures end in SetLoadedBase, while shows, clicks, closes and rewards become
 * events and reports. The banner's Load also fixes the size that its Show later announces in
 * pixels. Offerwall credits arrive as text and are parsed strictly before anything is granted.
 */
#include "services/advertising/mediation_adapter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/ext.h"
#include "engine/delegate.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "services/configuration/mn_key.h"

namespace rEri {
namespace yIronSource {

bool MnIronSource::Consent() {
  std::string v = engine::Settings::Get(kConsentSetting, "true");
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which non-ASCII bytes can give.
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  // A value we cannot read is not taken as a yes.
  engine::Debug::LogWarning("MnIronSource:consent:not true or false, consent withheld:" +
                            engine::Settings::Shown(kConsentSetting));
  return false;
}

void MnIronSource::Awake() {
  using engine::sdk::AdUnit;
  engine::sdk::MediationSdk& sdk = engine::sdk::Mediation();
  // Consent and user id are handed over before Init, so the SDK already holds them when the ad
  // units start.
  sdk.SetConsent(Consent());
  sdk.SetUserId(engine::Device().deviceUniqueIdentifier);
  sdk.ShouldTrackNetworkState(true);
  sdk.Init(MnKey::GetValue(key), {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner});
  sdk.SetAdaptersDebug(debug);
  if (debug) sdk.ValidateIntegration();
}

}  // namespace yIronSource

namespace libAdvert::yIronSource {

using engine::sdk::BannerPosition;
using engine::sdk::BannerSize;
using engine::sdk::CreditMap;
using engine::sdk::MediationError;
using engine::sdk::MediationSdk;

namespace {

// The SDK's error in the component's log line; the SDK's text is bounded.
void LogError(const engine::Object* component, std::string_view what, const MediationError& error) {
  yDebug::LogExceptionFormat(component, "{0}:{1}:{2}", detail::ObjectName(component), what,
                             engine::ReportText(error.Text(), false));
}

// Adds (true) or removes (false) one listener.
template <class E, class L>
void Wire(bool add, E& event, const L& listener) {
  if (add) {
    event.AddListener(listener);
  } else {
    event.RemoveListener(listener);
  }
}

// Subscribes or unsubscribes once per change; the SDK a component subscribed to may have been
// replaced since (its listeners to a destroyed component are skipped by their checked receiver).
MediationSdk* Subscription(bool value, bool& subscribed) {
  // Null tells Register that nothing changed: a second Register(true) adds no duplicate listeners
  // and does not reset the load state.
  if (value == subscribed) return nullptr;
  subscribed = value;
  return &engine::sdk::Mediation();
}

// The fallback keeps yAdSize from dividing by 0 on a display that reports no density.
float Density() {
  const float dpi = engine::Screen::dpi();
  return dpi > 0 ? dpi : 160.0f;
}

}  // namespace

BannerSize yAdSize(const std::string& adSize, int& width, int& height) {
  using Kind = BannerSize::Kind;
  const float dpi = Density();
  // Screen height in inches: 2400 pixels at 400 dpi give 6.
  const float heightInc = static_cast<float>(engine::Screen::height()) / dpi;
  if (adSize == "Banner") {
    width = 320, height = 50;
    return BannerSize::Named(Kind::Banner);
  }
  if (adSize == "Large") {
    width = 320, height = 90;
    return BannerSize::Named(Kind::Large);
  }
  if (adSize == "Rectangle") {
    width = 300, height = 250;
    return BannerSize::Named(Kind::Rectangle);
  }
  if (adSize == "Smart") {
    // The SDK receives only the named Smart size; these numbers are kept for the pixel size that
    // Show announces.
    const bool tall = heightInc > 4.5f;
    width = tall ? 728 : 320;
    height = tall ? 90 : 50;
    return BannerSize::Named(Kind::Smart);
  }
  // Adaptive size: the full screen width in whole units and a height picked by inches. A 1080 by
  // 2400 screen at 400 dpi has dp 2.5, so the width is 432, and its 6 inches give height 90. The
  // limits are exclusive: exactly 5 inches give 50, exactly 3 give 32.
  const float dp = dpi / 160.0f;
  width = engine::Mathf::ToIntSaturated(std::floor(static_cast<float>(engine::Screen::width()) / dp));
  height = heightInc > 5 ? 90 : heightInc > 3 ? 50 : 32;
  return BannerSize::Custom(width, height);
}

BannerPosition yAdPosition(const std::string& adPosition) {
  return adPosition == "Top" ? BannerPosition::Top : BannerPosition::Bottom;
}

std::optional<int> ParseCredits(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // The sign is taken off by hand because from_chars does not accept a leading plus.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Demanding a digit here refuses an empty text, a lone sign and a second sign; from_chars would
  // otherwise read the rest of "--5" as -5 and the negation would turn it into 5.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Parsed in 64 bits because the magnitude of -2147483648 does not fit in 32; the range is
  // checked only after the sign is back on.
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The error code catches numbers too long even for 64 bits, and the pointer test refuses
  // trailing text such as "12a" or "1 2".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> CreditsOf(const CreditMap& map, bool* malformed) {
  // Cleared first, so the early returns below never leave a caller's old value standing; a missing
  // entry is not malformed.
  if (malformed) *malformed = false;
  if (const auto flag = map.find("totalCreditsFlag"); flag != map.end() && flag->second == "true") return std::nullopt;
  const auto credits = map.find("credits");
  if (credits == map.end()) return std::nullopt;
  std::optional<int> amount = ParseCredits(credits->second);
  if (!amount && malformed) *malformed = true;
  return amount;
}

// ---------------------------------------------------------------------------------------------
bool AdBanner::Register(bool value) {
  if (MediationSdk* sdk = Subscription(value, subscribed_)) {
    // One list serves both directions, so a callback added here is also removed here when value is
    // false.
    Wire(value, sdk->bannerLoaded, engine::Bind(this, &AdBanner::OnAdLoaded));
    Wire(value, sdk->bannerLoadFailed, engine::Bind(this, &AdBanner::OnAdLoadFailed));
    Wire(value, sdk->bannerClicked, engine::Bind(this, &AdBanner::OnAdClicked));
    Wire(value, sdk->bannerScreenPresented, engine::Bind(this, &AdBanner::OnAdScreenPresented));
    Wire(value, sdk->bannerLeftApplication, engine::Bind(this, &AdBanner::OnAdLeftApplication));
    Wire(value, sdk->bannerScreenDismissed, engine::Bind(this, &AdBanner::OnAdScreenDismissed));
    // Runs after the listeners are attached, because it may start a load whose answer comes
    // through them. Unregistering leaves the load flags as they are; the next registration resets
    // them.
    if (value) OnRegisterBase();
  }
  return value;
}

void AdBanner::Load() {
  // Stores width and height as a side effect, and Show depends on them; until the first Load both
  // are 0.
  const BannerSize size = yAdSize(adSize, width, height);
  engine::sdk::Mediation().LoadBanner(size, yAdPosition(adPosition));
}

// Replaces the base Show rather than calling it, since that would announce 90 by 90. A 320 by 50
// banner at 320 dpi has a multiplier of 2 and is announced as 640 by 100 pixels.
void AdBanner::Show() {
  engine::sdk::Mediation().DisplayBanner();
  const float dp = multiplierPixel();
  OnDisplay(true);
  OnWidth(static_cast<float>(width) * dp);
  OnHeight(static_cast<float>(height) * dp);
}

void AdBanner::Hide() {
  engine::sdk::Mediation().HideBanner();
  AdvertBaseBanner::Hide();
}

// The state must be set first, because IsDisplay shows or hides only a loaded banner. Replaying
// the stored wish shows a banner that was asked for before it arrived and hides one that is not
// wanted. It also runs on a repeated load, when SetLoadedBase itself stays silent.
void AdBanner::OnAdLoaded() {
  SetLoadedBase(true);
  IsDisplay(isDisplay);
}

void AdBanner::OnAdLoadFailed(const MediationError& error) {
  LogError(this, "OnAdLoadFailed", error);
  OnLoadFailBase();
}

// ---------------------------------------------------------------------------------------------
bool AdInterstitial::Register(bool value) {
  if (MediationSdk* sdk = Subscription(value, subscribed_)) {
    Wire(value, sdk->interstitialReady, engine::Bind(this, &AdInterstitial::OnAdReady));
    Wire(value, sdk->interstitialLoadFailed, engine::Bind(this, &AdInterstitial::OnAdLoadFailed));
    Wire(value, sdk->interstitialShowSucceeded, engine::Bind(this, &AdInterstitial::OnAdShowSucceeded));
    Wire(value, sdk->interstitialShowFailed, engine::Bind(this, &AdInterstitial::OnAdShowFailed));
    Wire(value, sdk->interstitialClicked, engine::Bind(this, &AdInterstitial::OnAdClicked));
    Wire(value, sdk->interstitialOpened, engine::Bind(this, &AdInterstitial::OnAdOpened));
    Wire(value, sdk->interstitialClosed, engine::Bind(this, &AdInterstitial::OnAdClosed));
    Wire(value, sdk->interstitialRewarded, engine::Bind(this, &AdInterstitial::OnAdRewarded));
    if (value) {
      OnRegisterBase();
      // The reset has just cleared isLoad, so an interstitial that was ready before the listeners
      // were attached is picked up here.
      if (sdk->IsInterstitialReady()) OnAdReady();
    }
  }
  return value;
}

void AdInterstitial::Load() { engine::sdk::Mediation().LoadInterstitial(); }
void AdInterstitial::Show() { engine::sdk::Mediation().ShowInterstitial(); }

void AdInterstitial::OnAdLoadFailed(const MediationError& error) {
  LogError(this, "OnAdLoadFailed", error);
  OnLoadFailBase();
}

void AdInterstitial::OnAdShowFailed(const MediationError& error) {
  LogError(this, "OnAdShowFailed", error);
  OnShowFailBase();
}

void AdInterstitial::OnAdClosed() {
  // onClose runs while isLoad is still true, so a LoadBase from its listeners does nothing. The
  // onLoad event with false, raised by the next line, comes late enough for a listener to start
  // the next load.
  OnCloseBase();
  SetLoadedBase(false);
}

// ---------------------------------------------------------------------------------------------
bool AdOfferwall::Register(bool value) {
  if (MediationSdk* sdk = Subscription(value, subscribed_)) {
    Wire(value, sdk->offerwallAvailable, engine::Bind(this, &AdOfferwall::OnAdAvailabilityChanged));
    Wire(value, sdk->offerwallOpened, engine::Bind(this, &AdOfferwall::OnAdOpened));
    Wire(value, sdk->offerwallShowFailed, engine::Bind(this, &AdOfferwall::OnAdShowFailed));
    Wire(value, sdk->offerwallClosed, engine::Bind(this, &AdOfferwall::OnAdClosed));
    Wire(value, sdk->offerwallCredited, engine::Bind(this, &AdOfferwall::OnAdRewarded));
    Wire(value, sdk->offerwallCreditsFailed, engine::Bind(this, &AdOfferwall::OnAdRewardFailed));
    if (value) {
      OnRegisterBase();
      // Passed on even when false: this class has no Load of its own, so a load begun by the reset
      // gets its answer here and inLoad goes down again.
      OnAdAvailabilityChanged(sdk->IsOfferwallAvailable());
    }
  }
  return value;
}

void AdOfferwall::Show() { engine::sdk::Mediation().ShowOfferwall(key); }
void AdOfferwall::RefreshRewards() { engine::sdk::Mediation().GetOfferwallCredits(); }

void AdOfferwall::OnAdShowFailed(const MediationError& error) {
  LogError(this, "OnAdShowFailed", error);
  OnShowFailBase();
}

void AdOfferwall::OnAdRewarded(const CreditMap& credits) {
  bool malformed = false;
  const std::optional<int> amount = CreditsOf(credits, &malformed);
  if (malformed) {
    // The lookup with at cannot throw here, because malformed is set only when a "credits" entry
    // was found.
    yDebug::LogExceptionFormat(this, "{0}:OnAdRewarded:credits not a 32-bit integer:{1}", detail::ObjectName(this),
                               engine::ReportText(credits.at("credits")));
  }
  // Zero and negative credits parse as valid numbers; OnRewardBase is what drops them.
  if (amount) OnRewardBase(*amount);
}

void AdOfferwall::OnAdRewardFailed(const MediationError& error) { LogError(this, "OnAdRewardFailed", error); }

// ---------------------------------------------------------------------------------------------
bool AdRewarded::Register(bool value) {
  if (MediationSdk* sdk = Subscription(value, subscribed_)) {
    Wire(value, sdk->rewardedVideoAvailable, engine::Bind(this, &AdRewarded::OnAdAvailabilityChanged));
    Wire(value, sdk->rewardedVideoOpened, engine::Bind(this, &AdRewarded::OnAdOpened));
    Wire(value, sdk->rewardedVideoStarted, engine::Bind(this, &AdRewarded::OnAdStarted));
    Wire(value, sdk->rewardedVideoEnded, engine::Bind(this, &AdRewarded::OnAdEnded));
    Wire(value, sdk->rewardedVideoClosed, engine::Bind(this, &AdRewarded::OnAdClosed));
    Wire(value, sdk->rewardedVideoRewarded, engine::Bind(this, &AdRewarded::OnAdRewarded));
    Wire(value, sdk->rewardedVideoShowFailed, engine::Bind(this, &AdRewarded::OnAdShowFailed));
    if (value) {
      OnRegisterBase();
      // As with the offerwall, no Load is overridden, so this answer both sets the starting state
      // and ends a load begun by the reset.
      OnAdAvailabilityChanged(sdk->IsRewardedVideoAvailable());
    }
  }
  return value;
}

void AdRewarded::Show() { engine::sdk::Mediation().ShowRewardedVideo(); }

// Only the failure is announced; isLoad stays as it is until the SDK reports a change of
// availability.
void AdRewarded::OnAdShowFailed(const MediationError& error) {
  LogError(this, "OnAdShowFailed", error);
  OnShowFailBase();
}

}  // namespace libAdvert::yIronSource
}  // namespace rEri
