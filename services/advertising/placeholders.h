/*
 * Declares the advert types of several networks, each network in its own namespace and, except for
 * yAudienceNetwork, with a manager type. The classes add to their bases only a TypeName and, in
 * some, plain data fields, so loading and showing are whatever AdvertBase and AdvertBaseBanner
 * provide. A gate whose manager refers to one of these adverts asks it to load, finds isLoad false
 * and stops at the not-loaded message before any show is numbered.
 */
#pragma once
// Other advert networks, present in scene data but not attached: each manager carries only its
// configuration keys, and each advert keeps the empty load and show, so it never loads.
#include <string>
#include <vector>

#include "core/base.h"
#include "services/advertising/advert_base.h"

namespace rEri::libAdvert {

namespace yAdColony {
class MnAdColony : public SingletonM<MnAdColony> {
 public:
  const char* TypeName() const override { return "MnAdColony"; }
  // Holds several entries, where the other managers use single strings for their keys.
  std::vector<std::string> keyZone;
};
class AdColonyInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "AdColonyInterstitial"; }
};
}  // namespace yAdColony

namespace yAppLovin {
class MnAppLovin : public SingletonM<MnAppLovin> {
 public:
  const char* TypeName() const override { return "MnAppLovin"; }
  std::string key = "AppLovin-Id";
};
class AppLovinInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "AppLovinInterstitial"; }
};
class AppLovinRewarded : public AdvertBase {
 public:
  const char* TypeName() const override { return "AppLovinRewarded"; }
};
}  // namespace yAppLovin

namespace yAudienceNetwork {
// With no manager beside them, these two adverts have no configuration key in this namespace.
class AudienceNetworkInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "AudienceNetworkInterstitial"; }
};
class AudienceNetworkRewarded : public AdvertBase {
 public:
  const char* TypeName() const override { return "AudienceNetworkRewarded"; }
};
}  // namespace yAudienceNetwork

namespace yChartboost {
class MnChartboost : public SingletonM<MnChartboost> {
 public:
  const char* TypeName() const override { return "MnChartboost"; }
  std::string keyID = "Chartboost-id";
  std::string keySign = "Chartboost-sign";
  // Plain data: nothing in this class acts on it.
  bool autoCache = true;
};
class ChartboostInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "ChartboostInterstitial"; }
};
class ChartboostRewarded : public AdvertBase {
 public:
  const char* TypeName() const override { return "ChartboostRewarded"; }
};
}  // namespace yChartboost

// Their names are also the mediation adapter's, hence the qualified type names.
namespace yGoogleAds {
class MnGoogleAds : public SingletonM<MnGoogleAds> {
 public:
  // The manager's string stays unqualified; only the three advert classes below put the namespace
  // into theirs.
  const char* TypeName() const override { return "MnGoogleAds"; }
  std::string key;
};
// Built on the banner base, unlike the other adverts here. HelperAdvert's two entry points take
// the manager's interstitial or rewarded reference, so they have no separate path for a banner.
class AdBanner : public AdvertBaseBanner {
 public:
  const char* TypeName() const override { return "yGoogleAds::AdBanner"; }
};
class AdInterstitial : public AdvertBase {
 public:
  const char* TypeName() const override { return "yGoogleAds::AdInterstitial"; }
};
class AdRewarded : public AdvertBase {
 public:
  const char* TypeName() const override { return "yGoogleAds::AdRewarded"; }
};
}  // namespace yGoogleAds

namespace yUnityAds {
class MnUnityAds : public SingletonM<MnUnityAds> {
 public:
  const char* TypeName() const override { return "MnUnityAds"; }
  std::string key;
};
class UnityAdsVideo : public AdvertBase {
 public:
  const char* TypeName() const override { return "UnityAdsVideo"; }
};
}  // namespace yUnityAds

namespace yVungle {
class MnVungle : public SingletonM<MnVungle> {
 public:
  const char* TypeName() const override { return "MnVungle"; }
  std::string key = "Vungle-idAd";
};
class VungleVideo : public AdvertBase {
 public:
  const char* TypeName() const override { return "VungleVideo"; }
  // No method of this class reads it, so setting it does not alter a load or a show by itself.
  bool incentivized = false;
};
}  // namespace yVungle

}  // namespace rEri::libAdvert
