/*
 * Passes analytics calls from the core sinks to the hit client, and separately starts the mobile
 * analytics SDK. MnAnalytics binds its methods into StAnalytics while it lives; these call the
 * static functions of MnAnalyticsGoogle, which reach the instance's logger only once Init has run.
 * The tracker's identity is filled in Awaked and has to be there by Init, because the base URL is
 * composed from it at that moment.
 */
#include "services/analytics/analytics_front.h"

#include <cctype>

#include "core/ext.h"
#include "core/services_contract.h"
#include "engine/log.h"
#include "engine/platform/device.h"
#include "engine/platform/sdk_mobile_analytics.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "services/configuration/mn_key.h"

namespace rEri {

namespace Analytics {

// A setting that fails the test is reported and replaced as a whole, never trimmed or padded:
// "abcde" is too short and "abc123" has digits, so both give kDeveloperId.
std::string MnAnalyticsGoogle::DeveloperId() {
  const std::string v = engine::Settings::Get("analytics.developerId", kDeveloperId);
  bool letters = v.size() == 6;
  // The cast matters: std::isalpha is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (char c : v) letters = letters && std::isalpha(static_cast<unsigned char>(c));
  if (letters) return v;
  const std::string shown = engine::ReportText(v);
  yDebug::LogExceptionFormat("MnAnalyticsGoogle:developerId:not six letters:{0}", shown);
  return kDeveloperId;
}

void MnAnalyticsGoogle::Awaked() {
  SetApp();
  SetVersion();
  SetTrackingCode();
}

void MnAnalyticsGoogle::SetApp() {
  if (!tracker) return;
  tracker->bundleIdentifier = engine::Device().applicationIdentifier;
  tracker->appName = engine::Device().productName;
}

void MnAnalyticsGoogle::SetVersion() {
  if (!tracker) return;
  const std::string name = MnKey::GetValue("App-NameShort");
  const std::string platform(engine::PlatformName(engine::Device().platform));
  // A short name "Demo", version "1.2" and a platform named "Android" give "Demo-1.2-Android".
  tracker->appVersion = engine::text::Format("{0}-{1}-{2}", name, engine::Device().version, platform);
}

void MnAnalyticsGoogle::SetTrackingCode() {
  if (!tracker) return;
  tracker->trackingCode = MnKey::GetValue("Google-Analytics-Id");
  // An empty key leaves the flag false, and the tracker then neither composes nor sends hits.
  tracker->trackingCodeSet = !tracker->trackingCode.empty();
}

void MnAnalyticsGoogle::SetClientID(const std::string& value) {
  if (tracker) tracker->clientId = value;
}

void MnAnalyticsGoogle::Init() {
  if (isInit) return;
  if (!tracker) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Init:no tracker", this);
    return;
  }
  // Stored as a tracker value, so it is appended to each composed hit and is not part of the base
  // URL.
  tracker->SetTrackerVal(yAnalyticsGoogle::Fields::DEVELOPER_ID, DeveloperId());
  tracker->InitializeTracker();
  // Must precede LogLaunch, since LogScreen and LogEvent drop their calls while this is false.
  isInit = true;
  LogLaunch();
}

void MnAnalyticsGoogle::LogLaunch() {
  if (!sendLaunchEvent) return;
  LogScreen("start");
  LogEvent("Google Analytics", "Auto Instrumentation", "Game Launch", "0");
}

void MnAnalyticsGoogle::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                                 const std::string& value) {
  if (!isInit || !ins || !ins->logger) return;
  ins->logger->LogEvent(category, action, label, value);
}

void MnAnalyticsGoogle::LogScreen(const std::string& value) {
  if (!isInit || !ins || !ins->logger) return;
  ins->logger->LogScreen(value);
}

void MnAnalyticsGoogle::OnDisable() {
  detail::Guarded(this, "OnDisable", [&] {
    // Set before the screen call so that the "end" hit can carry the session end; a pending
    // session start would take that hit instead.
    if (tracker) tracker->endSessionOnNextHit = true;
    LogScreen("end");
  });
}

}  // namespace Analytics

// ---------------------------------------------------------------------------------------------
void MnAnalytics::Awaked() {
  StAnalytics::logEventSink = StAnalytics::EventSink::Bind(this, &MnAnalytics::LogEvent);
  StAnalytics::logScreenSink = StAnalytics::ScreenSink::Bind(this, &MnAnalytics::LogScreen);
}

// Empty sinks replace the bound ones so that StAnalytics keeps no call into a destroyed object.
void MnAnalytics::OnDestroyed() {
  StAnalytics::logEventSink = StAnalytics::EventSink();
  StAnalytics::logScreenSink = StAnalytics::ScreenSink();
}

void MnAnalytics::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                           const std::string& value) {
  Analytics::MnAnalyticsGoogle::LogEvent(category, action, label, value);
}

void MnAnalytics::LogScreen(const std::string& valueName) { Analytics::MnAnalyticsGoogle::LogScreen(valueName); }

void MnAnalytics::AnalyticsSend() { StAnalytics::AnalyticsSend(); }

// ---------------------------------------------------------------------------------------------
void MnFirebase::Init() {
  // The completion captures this copy and not the object, which may be gone when the check
  // finishes.
  std::string name = detail::ObjectName(this);
  engine::sdk::MobileAnalytics().CheckAndFixDependenciesAsync(
      [name = std::move(name)](engine::sdk::DependencyStatus s) { OnCheck(static_cast<int>(s), name); });
}

void MnFirebase::OnCheck(int status, const std::string& name) {
  const auto s = static_cast<engine::sdk::DependencyStatus>(status);
  if (s == engine::sdk::DependencyStatus::Available) {
    isActive = true;
    engine::sdk::MobileAnalytics().LogEvent("Analytics");
    return;
  }
  const std::string statusName(engine::sdk::DependencyStatusName(s));
  yDebug::LogExceptionFormat("{0}:dependencyStatus:{1}", name, statusName);
}

}  // namespace rEri
