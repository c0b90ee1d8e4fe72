/*
 * Takes a button press through to a playing advert and brings the advert's events back to that
 * button. TryShow checks the preconditions, Register marks a show as running under a fresh number,
 * and ShowLater gives that number to the manager before asking the advert to play. Events travel
 * from the advert through the manager to the listening gates, which react only while their own
 * number is the one playing. The gates share the manager's inShow node as a lock, so a show that
 * ends has to clear it.
 */
#include "services/advertising/mn_advert.h"

#include <cctype>
#include <string>

#include "core/ext.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "runtime/startup.h"
#include "services/messages/mn_popup_bar.h"

namespace rEri {

using libAdvert::AdvertBase;
using libAdvert::HelperAdvert;

// Subscribing keeps separate references to the adverts, so unsubscribing reaches the same objects
// even if interstitial or rewarded was reassigned in between. Repeating the current value does
// nothing, which keeps listeners from being added twice.
void MnAdvert::Register(bool value) {
  if (value == registered_) return;
  registered_ = value;
  if (value) {
    subscribedInterstitial_ = interstitial;
    subscribedRewarded_ = rewarded;
  }
  const auto show = engine::Bind(this, &MnAdvert::OnShow);
  const auto close = engine::Bind(this, &MnAdvert::OnClose);
  const auto reward = engine::Bind(this, &MnAdvert::OnReward);
  const auto fail = engine::Bind(this, &MnAdvert::OnShowFail);
  for (AdvertBase* a : {subscribedInterstitial_.get(), subscribedRewarded_.get()}) {
    if (!a) continue;
    if (value) {
      a->onShow.eventUnity.AddListener(show);
      a->onClose.eventUnity.AddListener(close);
      a->onShowFail.eventUnity.AddListener(fail);
    } else {
      a->onShow.eventUnity.RemoveListener(show);
      a->onClose.eventUnity.RemoveListener(close);
      a->onShowFail.eventUnity.RemoveListener(fail);
    }
  }
  // The interstitial's reward is not relayed.
  if (AdvertBase* r = subscribedRewarded_.get()) {
    if (value) {
      r->onReward.eventInt.AddListener(reward);
    } else {
      r->onReward.eventInt.RemoveListener(reward);
    }
  }
  if (!value) {
    subscribedInterstitial_.reset();
    subscribedRewarded_.reset();
  }
}

// Only a different earlier gate is cut off; one that plays again keeps its listeners. This is what
// releases a gate whose rewarded show closed without paying.
void MnAdvert::PlayShow(int number, HelperAdvert* gate) {
  HelperAdvert* before = playingGate_.get();
  if (before && before != gate) before->StopListening();
  playing_ = number;
  playingGate_ = gate;
}

void MnAdvert::OnShowFail() {
  if (HelperAdvert* gate = playingGate_.get()) gate->ShowFailed(playing_);
}

// ---------------------------------------------------------------------------------------------
namespace libAdvert {
namespace {
void WriteInShow(MnAdvert* m, bool value) {
  if (m && m->inShow) m->inShow->Value(value);
}
}  // namespace

// The wait counts from lastTime: with intervalTime 30 and lastTime 100, a press at 110 has 20
// seconds left and one at 130 passes. The -1 case comes first, since in the sum it would count as
// an interval already over.
bool HelperAdvert::TimeReady() {
  if (intervalTime == -1) {
    MessageNotLoaded();
    return false;
  }
  const float remaining = static_cast<float>(intervalTime) + lastTime - engine::Time::realtimeSinceStartup();
  if (remaining <= 0) return true;
  if (canMessage) StPopupBar::Message(engine::text::Format("please wait {0} seconds", engine::text::FormatFixed(remaining, 0)));
  return false;
}

void HelperAdvert::MessageNotLoaded() {
  if (canMessage) StPopupBar::Message("downloading ads");
}

void HelperAdvert::TryShow(bool rewardedAdvert) {
  MnAdvert* m = MnAdvert::ins.get();
  if (!m) return;
  if (m->inShow && m->inShow->Value()) return;
  if (!TimeReady()) return;
  AdvertBase* advert = (rewardedAdvert ? m->rewarded : m->interstitial).get();
  if (!advert) return;
  advert->LoadBase();
  if (!advert->isLoad) {
    MessageNotLoaded();
    return;
  }
  // Looked up before Register, so a missing host refuses the press without touching inShow,
  // lastTime or the listeners.
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":TryShow:no routine host", this);
    return;
  }
  showRewarded_ = rewardedAdvert;
  Register();
  // Captured by value: a later Register changes show_, and the delayed call then sees the mismatch
  // and does nothing.
  const int number = show_;
  if (!host->WaitForSecondsRealtime(0.5f, {this, [this, number, rewardedAdvert] { ShowLater(number, rewardedAdvert); }})) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":TryShow:the routine host refused the show", this);
    EndShowQuietly();
  }
}

// Until PlayShow hands the new number to the manager, Mine stays false, so late events of the
// previous show are not taken for this one.
void HelperAdvert::Register() {
  MnAdvert* m = MnAdvert::ins.get();
  if (!m) return;
  WriteInShow(m, true);
  lastTime = engine::Time::realtimeSinceStartup();
  show_ = m->BeginShow();
  closed_ = false;
  rewardPaid_ = false;
  Listen(true);
}

void HelperAdvert::ShowLater(int number, bool rewardedAdvert) {
  if (number != show_) return;
  MnAdvert* m = MnAdvert::ins.get();
  AdvertBase* advert = m ? (rewardedAdvert ? m->rewarded : m->interstitial).get() : nullptr;
  if (!advert || !advert->isLoad) {
    // The advert went away meanwhile: nothing plays, so the show ends here.
    EndShowQuietly();
    return;
  }
  // Comes before ShowBase so that an event raised during that call already counts as this show's.
  m->PlayShow(number, this);
  advert->ShowBase();
}

void HelperAdvert::ShowFailed(int number) {
  if (number != show_ || !listening_ || closed_) return;
  EndShowQuietly();
}

// Undoes Register without invoking this gate's events. The interval restarts here too, so a failed
// attempt also has to be waited out.
void HelperAdvert::EndShowQuietly() {
  WriteInShow(MnAdvert::ins.get(), false);
  lastTime = engine::Time::realtimeSinceStartup();
  Listen(false);
}

bool HelperAdvert::Mine() const {
  const MnAdvert* m = listenedTo_.get();
  return listening_ && m && m->PlayingShow() == show_;
}

void HelperAdvert::OnShow() {
  if (!Mine()) return;
  WriteInShow(listenedTo_.get(), true);
  lastTime = engine::Time::realtimeSinceStartup();
  onShow.Invoke();
}

// The state is written before onClose runs: listeners find inShow false, and a second close of the
// same show is dropped.
void HelperAdvert::OnClose() {
  if (!Mine() || closed_) return;
  closed_ = true;
  WriteInShow(listenedTo_.get(), false);
  lastTime = engine::Time::realtimeSinceStartup();
  onClose.Invoke();
  FinishIfDone();
}

void HelperAdvert::OnReward(int amount) {
  if (!Mine() || rewardPaid_) return;
  rewardPaid_ = true;
  WriteInShow(listenedTo_.get(), false);
  lastTime = engine::Time::realtimeSinceStartup();
  onReward.Invoke(amount);
  FinishIfDone();
}

// Close and reward may come in either order; the later one ends the listening. An interstitial
// needs only its close.
void HelperAdvert::FinishIfDone() {
  if (closed_ && (!showRewarded_ || rewardPaid_)) Listen(false);
}

void HelperAdvert::StopListening() { Listen(false); }

void HelperAdvert::Listen(bool value) {
  if (value == listening_) return;
  // Removal goes to the manager the listeners were added to, which need not be the current
  // instance.
  MnAdvert* m = value ? MnAdvert::ins.get() : listenedTo_.get();
  listening_ = value;
  listenedTo_ = value ? m : nullptr;
  if (!m) return;
  const auto show = engine::Bind(this, &HelperAdvert::OnShow);
  const auto close = engine::Bind(this, &HelperAdvert::OnClose);
  const auto reward = engine::Bind(this, &HelperAdvert::OnReward);
  if (value) {
    m->onShow.eventUnity.AddListener(show);
    m->onClose.eventUnity.AddListener(close);
    m->onReward.eventInt.AddListener(reward);
  } else {
    m->onShow.eventUnity.RemoveListener(show);
    m->onClose.eventUnity.RemoveListener(close);
    m->onReward.eventInt.RemoveListener(reward);
  }
}

}  // namespace libAdvert

// ---------------------------------------------------------------------------------------------
std::string StAdvert::Masked(const std::string& value) {
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so the cut never splits
  // one. For "abcdef" the fifth character starts at byte 4, giving the prefix "abcd" and the count
  // 6.
  std::size_t points = 0, prefixBytes = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    if (points == 4) prefixBytes = i;
    ++points;
  }
  if (points <= 4) prefixBytes = value.size();
  return engine::ReportText(std::string_view(value).substr(0, prefixBytes), false) + "\xE2\x80\xA6" +
         std::to_string(points);
}

void StAdvert::TrackingEnabled(bool value) {
  if (value == trackingEnabled) return;
  trackingEnabled = value;
  engine::Debug::Log("StAdvert:trackingEnabled:" + engine::text::BoolToString(value));
}

void StAdvert::AdvertisingID(const std::string& value) {
  if (value != advertisingID) {
    advertisingID = value;
    engine::Debug::Log("StAdvert:advertisingID:" + Masked(value));
  }
  // Runs even for an unchanged id, so a test device id set separately is replaced by the derived
  // one.
  TestDeviceID(value.empty() ? std::string() : ExtHash::HashMD5UTF8(value));
}

void StAdvert::TestDeviceID(const std::string& value) {
  // Upper-cased before the comparison: on Android "ab12" is no change when "AB12" is stored.
  std::string t = value;
  if (engine::Device().platform == engine::RuntimePlatform::Android)
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t == testDeviceID) return;
  testDeviceID = t;
  engine::Debug::Log("StAdvert:testDeviceID:" + Masked(t));
}

void StAdvert::ResetForTests() {
  trackingEnabled = false;
  advertisingID.clear();
  testDeviceID.clear();
}

}  // namespace rEri
