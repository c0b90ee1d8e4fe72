#pragma once
// The advert manager, the button-side show gate and the advertising-id store.
//
// MnAdvert relays the interstitial's and the rewarded advert's show and close, and the rewarded
// advert's reward, into its own events, and numbers the shows its gates start. A HelperAdvert
// gate refuses a show (interval not over, nothing loaded, a show running), tells the user why in
// a toast, and shows the advert half a second of real time later. A gate hears only the show it
// started: it listens from its show's start until that show has closed and, for a rewarded
// advert, paid its reward, or until a newer show plays.
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "engine/object.h"
#include "nodes/node_value.h"
#include "services/advertising/advert_base.h"

namespace rEri {

namespace libAdvert {
class HelperAdvert;
}

class MnAdvert : public SingletonM<MnAdvert> {
 public:
  const char* TypeName() const override { return "MnAdvert"; }

  engine::Ref<yNode::NodeObject::NodeBool> inShow;  // a gate's show is running
  engine::Ref<libAdvert::AdvertBase> interstitial;
  engine::Ref<libAdvert::AdvertBase> rewarded;
  bool privacyAccepted = true;  // not read by any operation
  bool ageRestiction = false;   // not read by any operation
  std::vector<std::string> keyword;  // not read by any operation
  ToolEventClass::EventUnity onShow;
  ToolEventClass::EventUnity onClose;
  ToolEventClass::EventInt onReward;

  // true subscribes to the adverts' events, false unsubscribes.
  void Register(bool value);
  void OnShow() { onShow.Invoke(); }
  void OnClose() { onClose.Invoke(); }
  void OnReward(int amount) { onReward.Invoke(amount); }

  // A gate starts a show: its number.
  int BeginShow() { return ++showCount_; }
  // The show `number` of `gate` is about to play: the adverts' events from now on are its own,
  // and the gate of the show playing before stops listening.
  void PlayShow(int number, libAdvert::HelperAdvert* gate);
  int PlayingShow() const { return playing_; }

 protected:
  void Started() override { Register(true); }
  void OnDestroyed() override { Register(false); }

 private:
  void OnShowFail();

  bool registered_ = false;
  engine::Ref<libAdvert::AdvertBase> subscribedInterstitial_, subscribedRewarded_;
  int showCount_ = 0;
  int playing_ = 0;
  engine::Ref<libAdvert::HelperAdvert> playingGate_;
};

namespace libAdvert {

class HelperAdvert : public BaseM {
 public:
  const char* TypeName() const override { return "HelperAdvert"; }

  bool canMessage = false;  // refusals are told in toasts
  float lastTime = 0;       // real seconds since start at this gate's last show start, show, close or reward
  int intervalTime = 0;     // minimum seconds between shows; -1 refuses every show
  ToolEventClass::EventUnity onShow;
  ToolEventClass::EventUnity onClose;
  ToolEventClass::EventInt onReward;

  void IntervalTime(int value) { intervalTime = value; }
  // Whether the interval since the last show is over; toasts the wait when not.
  bool TimeReady();
  void MessageNotLoaded();
  void TryShowInterstitial() { TryShow(false); }
  void TryShowRewarded() { TryShow(true); }
  // Starts a show: the manager's inShow goes true and the gate listens to the manager's events.
  void Register();
  void OnShow();
  void OnClose();
  void OnReward(int amount);

  // The manager's word that the show `number` will not play (the network could not show it):
  // it ends for this gate without an event.
  void ShowFailed(int number);
  // A newer show plays: this gate's show gets no more events.
  void StopListening();
  bool IsListening() const { return listening_; }

 private:
  void TryShow(bool rewardedAdvert);
  void ShowLater(int number, bool rewardedAdvert);
  void EndShowQuietly();
  bool Mine() const;
  void Listen(bool value);
  void FinishIfDone();

  bool listening_ = false;
  engine::Ref<MnAdvert> listenedTo_;  // the manager whose events this gate listens to
  int show_ = 0;               // the number of this gate's latest show
  bool showRewarded_ = false;  // it waits for a reward as well as a close
  bool closed_ = false;
  bool rewardPaid_ = false;
};

}  // namespace libAdvert

// The advertising id and the test device id made from it. Nothing in the system sets them.
class StAdvert {
 public:
  StAdvert() = delete;
  static void Init() {}

  static bool TrackingEnabled() { return trackingEnabled; }
  static void TrackingEnabled(bool value);
  static const std::string& AdvertisingID() { return advertisingID; }
  // Also sets the test device id: empty for an empty id, else the id's MD5 in hexadecimal.
  static void AdvertisingID(const std::string& value);
  static const std::string& TestDeviceID() { return testDeviceID; }
  // Upper-cased on Android.
  static void TestDeviceID(const std::string& value);

  // How the ids show in the log: the first four characters, "…", then the length.
  static std::string Masked(const std::string& value);

  static void ResetForTests();

 private:
  inline static bool trackingEnabled = false;
  inline static std::string advertisingID;
  inline static std::string testDeviceID;
};

class DeviceAdvertID {
 public:
  DeviceAdvertID() = delete;
  static void Init() {}
};

}  // namespace rEri
