/*
 * Turns a network's answers into two load flags, scene events and analytics reports. A load raises
 * inLoad before Load runs, and SetLoadedBase lowers it for a yes and a no alike, so LoadBase can
 * ask again after a failure. isLoad gates ShowBase and HideBase; here it changes only in the
 * registration reset and in SetLoadedBase, which announces changes but not repeats. Banners also
 * store the wish to be visible, which is kept while nothing is loaded.
 */
#include "services/advertising/advert_base.h"

#include <string>

#include "core/base.h"
#include "core/services_contract.h"
#include "engine/platform/device.h"
#include "services/configuration/mn_key.h"

namespace rEri::libAdvert {

const std::string& AdvertBase::NameAdapterBase() {
  NameAdapter();
  if (nameAdepter.empty()) nameAdepter = "AdapterNull";
  return nameAdepter;
}

void AdvertBase::Report(const char* suffix, const std::string& value) {
  StAnalytics::LogEvent("Ads", detail::ObjectName(this) + suffix, NameAdapterBase(), value);
}

void AdvertBase::StartLoad() {
  // Raised before Load, since an advert may answer inside the call, as AdvertEmpty does; raised
  // afterwards, the flag would stay up with no answer left to lower it.
  inLoad = true;
  Load();
}

void AdvertBase::OnRegisterBase() {
  isLoad = false;
  inLoad = false;
  if (baseRegister.onRegister) StartLoad();
}

void AdvertBase::LoadBase() {
  if (!IsRegister() || isLoad || inLoad) return;
  StartLoad();
}

void AdvertBase::SetLoadedBase(bool value) {
  inLoad = false;
  if (value == isLoad) return;
  isLoad = value;
  if (value) Report(":OnLoad", "0");
  SetLoaded(value);
  onLoad.Invoke(isLoad);
}

void AdvertBase::OnLoadFailBase() {
  Report(":OnLoadFail", "0");
  onLoadFail.Invoke();
  // Comes last, so during onLoadFail a requested load still counts as running and a listener's
  // LoadBase starts nothing.
  SetLoadedBase(false);
}

void AdvertBase::OnShowBase() {
  Report(":OnShow", "0");
  onShow.Invoke();
}

void AdvertBase::OnRewardBase(int amount) {
  if (amount < 1) return;
  Report(":OnReward", std::to_string(amount));
  onReward.Invoke(amount);
}

void AdvertBase::OnClickBase() {
  Report(":OnClick", "0");
  onClick.Invoke();
}

void AdvertBase::OnVisitBase() { Report(":OnVisit", "0"); }

void AdvertBase::OnCloseBase() {
  Report(":OnClose", "0");
  onClose.Invoke();
}

void AdvertBase::OnShowFailBase() { onShowFail.Invoke(); }

void AdvertBase::ShowBase() {
  if (isLoad) Show();
}

void AdvertBase::IdPlatform() { idPlatform = MnKey::GetValue(key); }

// ---------------------------------------------------------------------------------------------
void AdvertBaseBanner::Show() {
  onDisplay.Invoke(true);
  onDisplayWidth.Invoke(90);
  onDisplayHeight.Invoke(90);
}

void AdvertBaseBanner::Hide() {
  onDisplay.Invoke(false);
  onDisplayWidth.Invoke(0);
  onDisplayHeight.Invoke(0);
}

void AdvertBaseBanner::HideBase() {
  if (isLoad) Hide();
}

void AdvertBaseBanner::IsDisplay(bool value) {
  isDisplay = value;
  if (value) {
    ShowBase();
  } else {
    HideBase();
  }
}

float AdvertBaseBanner::multiplierPixel() {
  const float dpi = engine::Screen::dpi();
  // An unknown display reports 0: read it as the baseline density rather than dividing by it.
  return (dpi > 0 ? dpi : 160.0f) / 160.0f;
}

// ---------------------------------------------------------------------------------------------
namespace yEmptyAds {

void AdvertEmpty::Load() { SetLoadedBase(true); }

// The load state is left alone, so the test advert can be shown again at once.
void AdvertEmpty::Show() {
  OnShowBase();
  OnCloseBase();
  OnRewardBase(1);
}

}  // namespace yEmptyAds
}  // namespace rEri::libAdvert
