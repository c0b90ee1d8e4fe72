/*
 * Implements the null and the scripted analytics SDK and holds the process's current one. A
 * dependency check hands one status to its continuation, through Later or, when the fake is told
 * so, from a new thread. The accessor and the setter share one mutex and one function-local
 * pointer, which starts out as the null implementation.
 */
#include "engine/platform/sdk_mobile_analytics.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/threads.h"

namespace engine::sdk {

std::string_view DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as a cast 42, which then reads as
  // "UnavailableOther".
  return "UnavailableOther";
}

void NullMobileAnalytics::CheckAndFixDependenciesAsync(CheckDone done) {
  if (!done) return;
  Later(1, [done = std::move(done)] { done(DependencyStatus::Available); });
}

void FakeMobileAnalytics::CheckAndFixDependenciesAsync(CheckDone done) {
  calls.Record("CheckAndFixDependenciesAsync", {onWorker ? "worker" : "main"});
  if (!done) return;
  // Copied at the call, so the continuation needs nothing from the fake when it runs, and changing
  // the script afterwards leaves this answer as it was.
  const DependencyStatus s = status;
  if (onWorker) {
    MainThreadQueue::StartThread([done = std::move(done), s] { done(s); });
  } else {
    Later(frames, [done = std::move(done), s] { done(s); });
  }
}

void FakeMobileAnalytics::LogEvent(const std::string& name) { calls.Record("LogEvent", {name}); }

namespace {
std::mutex g_mutex;
std::shared_ptr<MobileAnalyticsSdk>& Current() {
  static std::shared_ptr<MobileAnalyticsSdk> sdk = std::make_shared<NullMobileAnalytics>();
  return sdk;
}
}  // namespace

MobileAnalyticsSdk& MobileAnalytics() {
  std::lock_guard lock(g_mutex);
  // The lock ends on return and the reference owns nothing, so don't keep it across a
  // SetMobileAnalytics.
  return *Current();
}

void SetMobileAnalytics(std::shared_ptr<MobileAnalyticsSdk> sdk) {
  std::lock_guard lock(g_mutex);
  Current() = sdk ? std::move(sdk) : std::make_shared<NullMobileAnalytics>();
}

}  // namespace engine::sdk
