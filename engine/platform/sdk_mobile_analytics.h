#pragma once
// The mobile analytics SDK: an asynchronous check of its dependencies and named events. The
// shipped implementation is the null one: it contacts nothing, and its check reports "available"
// on the next frame. The check's continuation may run on any thread; LogEvent is thread-safe.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/sdk_kit.h"

namespace engine::sdk {

enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus s);

class MobileAnalyticsSdk {
 public:
  using CheckDone = std::function<void(DependencyStatus)>;

  virtual ~MobileAnalyticsSdk() = default;
  virtual void CheckAndFixDependenciesAsync(CheckDone done) = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

class NullMobileAnalytics final : public MobileAnalyticsSdk {
 public:
  void CheckAndFixDependenciesAsync(CheckDone done) override;
  void LogEvent(const std::string&) override {}
};

// Scripted: the check reports `status`, `frames` frames later on the main thread, or at once from
// a new worker thread when `onWorker` is set. Every call is recorded.
class FakeMobileAnalytics final : public MobileAnalyticsSdk {
 public:
  DependencyStatus status = DependencyStatus::Available;
  int frames = 1;
  bool onWorker = false;
  CallRecorder calls;

  void CheckAndFixDependenciesAsync(CheckDone done) override;
  void LogEvent(const std::string& name) override;
};

MobileAnalyticsSdk& MobileAnalytics();
// nullptr goes back to the null implementation. Replace it only while no check is running.
void SetMobileAnalytics(std::shared_ptr<MobileAnalyticsSdk> sdk);

}  // namespace engine::sdk
