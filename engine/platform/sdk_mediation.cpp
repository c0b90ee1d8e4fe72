/*
 * Provides the texts used in recorded mediation calls, a scripted fake of the mediation SDK and
 * the access point to the current SDK. The fake's SDK methods record themselves first, then
 * schedule events through Deliver. A failure flag takes precedence over the simulated outcome, and
 * with neither set a call is only recorded. Availability flags tie the methods together: a
 * delivered interstitial load makes a show possible, and that show uses it up.
 */
#include "engine/platform/sdk_mediation.h"

#include <utility>

#include "engine/platform/text_format.h"

namespace engine::sdk {

std::string_view AdUnitName(AdUnit unit) {
  switch (unit) {
    case AdUnit::RewardedVideo: return "RewardedVideo";
    case AdUnit::Interstitial: return "Interstitial";
    case AdUnit::Offerwall: return "Offerwall";
    case AdUnit::Banner: return "Banner";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "?";
}

std::string_view BannerPositionName(BannerPosition position) {
  return position == BannerPosition::Top ? "Top" : "Bottom";
}

std::string BannerSize::Text() const {
  switch (kind) {
    case Kind::Banner: return "Banner";
    case Kind::Large: return "Large";
    case Kind::Rectangle: return "Rectangle";
    case Kind::Smart: return "Smart";
    // Leaves the switch so that the measures are added: 320 and 50 give "Custom 320x50".
    case Kind::Custom: break;
  }
  return text::Format("Custom {0}x{1}", width, height);
}

std::string MediationError::Text() const { return text::Format("code {0}: {1}", code, description); }

int MediationSdk::ListenerCount() const {
  int n = 0;
  // The events take different arguments, so a generic pack is summed instead of a loop over one
  // type. An event missing from the lists below is not counted, so a new one must be added by
  // hand.
  auto add = [&n](const auto&... events) { ((n += events.GetRuntimeListenerCount()), ...); };
  add(bannerLoaded, bannerLoadFailed, bannerClicked, bannerScreenPresented, bannerLeftApplication, bannerScreenDismissed);
  add(interstitialReady, interstitialLoadFailed, interstitialShowSucceeded, interstitialShowFailed, interstitialClicked,
      interstitialOpened, interstitialClosed, interstitialRewarded);
  add(offerwallAvailable, offerwallOpened, offerwallShowFailed, offerwallClosed, offerwallCredited, offerwallCreditsFailed);
  add(rewardedVideoAvailable, rewardedVideoOpened, rewardedVideoStarted, rewardedVideoEnded, rewardedVideoClosed,
      rewardedVideoRewarded, rewardedVideoShowFailed);
  return n;
}

namespace {
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

// Schedules an event for a later frame, when the fake may be gone. The captured copy of alive_
// keeps the flag readable by then, and raise, which reaches into the fake, runs only while it is
// true.
void FakeMediation::Deliver(int afterFrames, std::function<void()> raise) {
  if (!raise) return;
  Later(afterFrames, [alive = alive_, raise = std::move(raise)] {
    if (*alive) raise();
  });
}

void FakeMediation::SetRewardedVideoAvailable(bool available) {
  // The state changes at once and the event follows later, so a query made in between already
  // gives the new value.
  rewardedAvailable_ = available;
  Deliver([this, available] { rewardedVideoAvailable.Invoke(available); });
}

void FakeMediation::SetOfferwallAvailable(bool available) {
  offerwallAvailable_ = available;
  Deliver([this, available] { offerwallAvailable.Invoke(available); });
}

void FakeMediation::SetConsent(bool consent) { calls.Record("SetConsent", {Flag(consent)}); }
void FakeMediation::SetUserId(const std::string& id) { calls.Record("SetUserId", {id}); }
void FakeMediation::ShouldTrackNetworkState(bool track) { calls.Record("ShouldTrackNetworkState", {Flag(track)}); }

void FakeMediation::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  std::vector<std::string> args{appKey};
  // The key comes first and the units follow in the given order, as in "Init(key, RewardedVideo,
  // Banner)".
  for (AdUnit u : units) args.emplace_back(AdUnitName(u));
  calls.Record("Init", std::move(args));
}

void FakeMediation::SetAdaptersDebug(bool debug) { calls.Record("SetAdaptersDebug", {Flag(debug)}); }
void FakeMediation::ValidateIntegration() { calls.Record("ValidateIntegration"); }

void FakeMediation::LoadBanner(const BannerSize& size, BannerPosition position) {
  calls.Record("LoadBanner", {size.Text(), std::string(BannerPositionName(position))});
  if (failLoad) {
    // The error is copied now, so changing the script later does not alter a failure already on
    // its way. Only a successful load waits for loadFrames.
    Deliver([this, e = error] { bannerLoadFailed.Invoke(e); });
  } else if (simulated) {
    Deliver(loadFrames, [this] { bannerLoaded.Invoke(); });
  }
}

void FakeMediation::DisplayBanner() { calls.Record("DisplayBanner"); }
void FakeMediation::HideBanner() { calls.Record("HideBanner"); }

void FakeMediation::LoadInterstitial() {
  calls.Record("LoadInterstitial");
  if (failLoad) {
    Deliver([this, e = error] { interstitialLoadFailed.Invoke(e); });
  } else if (simulated) {
    Deliver(loadFrames, [this] {
      // Set on delivery and before the event, so a handler can show the interstitial straight
      // away, while a simulated show before that fails as not available.
      interstitialReady_ = true;
      interstitialReady.Invoke();
    });
  }
}

void FakeMediation::ShowInterstitial() {
  calls.Record("ShowInterstitial");
  if (failShow || (simulated && !interstitialReady_)) {
    // The scripted error wins when failShow is set, even if nothing was ready. A failed show
    // leaves the ready flag alone.
    Deliver([this, e = failShow ? error : notAvailable] { interstitialShowFailed.Invoke(e); });
    return;
  }
  if (!simulated) return;
  // Cleared at the call, not on delivery, so a second simulated show before the events arrive
  // already fails.
  interstitialReady_ = false;  // a shown interstitial is used up
  // Deliver checks the flag once, before the first event, so the later ones need their own
  // captured copy.
  Deliver([this, alive = alive_] {
    interstitialShowSucceeded.Invoke();
    if (*alive) interstitialOpened.Invoke();
    if (*alive) interstitialClosed.Invoke();
  });
}

bool FakeMediation::IsInterstitialReady() {
  // Queries are recorded too, so polling adds to the call counts.
  calls.Record("IsInterstitialReady");
  return interstitialReady_;
}

void FakeMediation::ShowRewardedVideo() {
  calls.Record("ShowRewardedVideo");
  // Unlike an interstitial, a rewarded video is not used up: shows keep succeeding until the
  // script makes it unavailable.
  if (failShow || (simulated && !rewardedAvailable_)) {
    Deliver([this, e = failShow ? error : notAvailable] { rewardedVideoShowFailed.Invoke(e); });
    return;
  }
  if (!simulated) return;
  // Placement and reward order are fixed at the time of the call. The reward is raised once, after
  // the end of the video and either just before or just after the close event.
  Deliver([this, alive = alive_, p = placement, early = rewardBeforeClose] {
    // A handler may destroy the fake: check before each further callback.
    rewardedVideoOpened.Invoke();
    if (*alive) rewardedVideoStarted.Invoke();
    if (*alive) rewardedVideoEnded.Invoke();
    if (early && *alive) rewardedVideoRewarded.Invoke(p);
    if (*alive) rewardedVideoClosed.Invoke();
    if (!early && *alive) rewardedVideoRewarded.Invoke(p);
  });
}

bool FakeMediation::IsRewardedVideoAvailable() {
  calls.Record("IsRewardedVideoAvailable");
  return rewardedAvailable_;
}

void FakeMediation::ShowOfferwall(const std::string& placementName) {
  // An empty placement is recorded as "ShowOfferwall()", without an empty argument.
  calls.Record("ShowOfferwall", placementName.empty() ? std::vector<std::string>{} : std::vector<std::string>{placementName});
  if (failShow || (simulated && !offerwallAvailable_)) {
    Deliver([this, e = failShow ? error : notAvailable] { offerwallShowFailed.Invoke(e); });
    return;
  }
  if (!simulated) return;
  // Opening and closing arrive in the same delivery, and no credits come with them; those are
  // raised by GetOfferwallCredits.
  Deliver([this, alive = alive_] {
    offerwallOpened.Invoke();
    if (*alive) offerwallClosed.Invoke();
  });
}

bool FakeMediation::IsOfferwallAvailable() {
  calls.Record("IsOfferwallAvailable");
  return offerwallAvailable_;
}

void FakeMediation::GetOfferwallCredits() {
  calls.Record("GetOfferwallCredits");
  // Neither branch looks at offerwall availability, so credits can be delivered while the
  // offerwall is unavailable.
  if (failCredits) {
    Deliver([this, e = error] { offerwallCreditsFailed.Invoke(e); });
  } else if (simulated) {
    Deliver([this, c = credits] { offerwallCredited.Invoke(c); });
  }
}

namespace {
// Built on first use, so it does not depend on the start-up order of other statics. The pointer is
// returned by reference so that SetMediation can replace it.
std::shared_ptr<MediationSdk>& Current() {
  static std::shared_ptr<MediationSdk> sdk = std::make_shared<NullMediation>();
  return sdk;
}
}  // namespace

MediationSdk& Mediation() { return *Current(); }

// Null puts the null implementation back, so Mediation() has an object to return. The old SDK
// loses this owner, so a reference taken earlier lasts only while someone else still holds it.
void SetMediation(std::shared_ptr<MediationSdk> sdk) { Current() = sdk ? std::move(sdk) : std::make_shared<NullMediation>(); }

}  // namespace engine::sdk
