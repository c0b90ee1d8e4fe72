#pragma once
// The network-neutral advert: load state, loads, the network's callbacks turned into scene
// events, and an "Ads" analytics report for every step. A network adapter derives from it,
// overrides the virtual operations that talk to its SDK and calls the On...Base operations from
// the SDK's callbacks (on the main thread). Banners add a display state and their size in screen
// pixels; AdvertEmpty is the test advert, served without any network.
#include <string>

#include "core/events.h"
#include "core/lifecycle.h"

namespace rEri::libAdvert {

class AdvertBase : public BaseRegister {
 public:
  const char* TypeName() const override { return "AdvertBase"; }

  std::string key;         // scene data: the offerwall's placement, and the configuration key IdPlatform reads
  std::string idPlatform;  // filled only by IdPlatform
  std::string nameAdepter = "AdapterNull";  // the analytics label
  ToolEventClass::EventBool onLoad;         // the new load state, whenever it changes
  bool isLoad = false;                      // loaded: can be shown
  ToolEventClass::EventUnity onLoadFail;
  ToolEventClass::EventUnity onShow;
  ToolEventClass::EventInt onReward;
  ToolEventClass::EventUnity onClick;
  ToolEventClass::EventUnity onClose;
  bool inLoad = false;  // a load was asked for and no answer has come yet
  // Raised when the network could not show the advert, so whoever started the show can end it.
  ToolEventClass::EventUnity onShowFail;

  // Asks the adapter for its name (NameAdapter), then answers nameAdepter; an empty one becomes
  // "AdapterNull".
  const std::string& NameAdapterBase();

  bool Register(bool value) override { return value; }
  virtual void NameAdapter() {}
  // Hook run on each change of the load state.
  virtual void SetLoaded(bool) {}
  // The network calls of an adapter.
  virtual void Load() {}
  virtual void Show() {}

  // The registration reset: not loaded, not loading, no event; then a load when the
  // call-on-register switch is on (the registration under way counts as registered).
  void OnRegisterBase();
  // Starts a load unless unregistered, loaded or already loading.
  void LoadBase();
  // The network's answer about availability.
  void SetLoadedBase(bool value);
  void OnLoadFailBase();
  void OnShowBase();
  // An amount below 1 is dropped: no report, no event.
  void OnRewardBase(int amount);
  void OnClickBase();
  void OnVisitBase();
  void OnCloseBase();
  // The network could not show the advert: the adapter has logged why; the load state stays.
  void OnShowFailBase();
  // Shows only when loaded; whether a shown advert counts as used is the adapter's call.
  void ShowBase();
  void IdPlatform();

 protected:
  AdvertBase() = default;
  AdvertBase(const AdvertBase&) = default;

 private:
  void Report(const char* suffix, const std::string& value);
  void StartLoad();
};

class AdvertBaseBanner : public AdvertBase {
 public:
  const char* TypeName() const override { return "AdvertBaseBanner"; }

  std::string adSize;      // "Banner", "Large", "Rectangle", "Smart", anything else adaptive
  std::string adPosition;  // "Top", anything else bottom
  bool isDisplay = false;  // the banner is meant to be visible
  ToolEventClass::EventBool onDisplay;
  ToolEventClass::EventFloat onDisplayWidth;   // screen pixels, 0 when hidden
  ToolEventClass::EventFloat onDisplayHeight;  // screen pixels, 0 when hidden

  void Show() override;
  virtual void Hide();
  // Hides only a loaded banner.
  void HideBase();
  // Stores the wish, then shows (when loaded) or hides.
  void IsDisplay(bool value);
  void OnDisplay(bool value) { onDisplay.Invoke(value); }
  void OnWidth(float value) { onDisplayWidth.Invoke(value); }
  void OnHeight(float value) { onDisplayHeight.Invoke(value); }
  // Screen dots per inch over 160; a display that reports no density counts as 160.
  static float multiplierPixel();

 protected:
  AdvertBaseBanner() = default;
  AdvertBaseBanner(const AdvertBaseBanner&) = default;
};

namespace yEmptyAds {

// The test advert: loaded at once, and a show is a show, a close and a reward of 1.
class AdvertEmpty : public AdvertBase {
 public:
  const char* TypeName() const override { return "AdvertEmpty"; }
  void Load() override;
  void Show() override;
};

}  // namespace yEmptyAds
}  // namespace rEri::libAdvert
