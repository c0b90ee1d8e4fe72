#pragma once
// The analytics front: StAnalytics (core) hands events and screens to MnAnalytics, which forwards
// them to the measurement-protocol front MnAnalyticsGoogle. That front fills the hit client's
// identity from the application's facts and the configuration keys when it is created, starts the
// client once per process (Init, bound in scene data), sends the launch hits, and ends the session
// when it is disabled. MnFirebase starts the mobile analytics SDK; MnFirebaseAnalytics and
// MnFirebaseInvite are empty shells.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "services/analytics/google_analytics.h"

namespace rEri {

namespace Analytics {

class MnAnalyticsGoogle : public SingletonM<MnAnalyticsGoogle> {
 public:
  bool sendLaunchEvent = true;
  engine::Ref<yAnalyticsGoogle::GoogleAnalyticsPlatform> tracker;
  engine::Ref<yAnalyticsGoogle::GoogleAnalyticsVy> logger;
  // Set by the first Init; never cleared (but by the test reset).
  inline static bool isInit = false;

  const char* TypeName() const override { return "MnAnalyticsGoogle"; }

  // The "&did" value every hit carries: the setting "analytics.developerId" when it is six
  // letters, else this.
  static constexpr const char* kDeveloperId = "tovrin";
  static std::string DeveloperId();

  // Dropped before the first Init and while no instance exists.
  static void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                       const std::string& value);
  static void LogScreen(const std::string& value);

  void Init() override;
  void SetApp();
  void SetVersion();
  void SetTrackingCode();
  // Before Init only: the client id goes into the base URL there.
  void SetClientID(const std::string& value);
  void SetUserID(const std::string&) {}
  void LogLaunch();

  static void ResetForTests() { isInit = false; }

 protected:
  void Awaked() override;
  void OnDisable() override;
};

class MnFirebaseAnalytics : public SingletonM<MnFirebaseAnalytics> {
 public:
  const char* TypeName() const override { return "MnFirebaseAnalytics"; }
  void LogScreen(const std::string&) {}
  void LogEvent(const std::string&, const std::string&) {}
  void LogEvent(const std::string&, double) {}
  void LogEvent(const std::string&, std::int32_t) {}
  void LogEvent(const std::string&, std::int64_t) {}
};

}  // namespace Analytics

// The scene's analytics manager: while it lives, StAnalytics's events and screens reach the
// measurement-protocol front.
class MnAnalytics : public SingletonM<MnAnalytics> {
 public:
  const char* TypeName() const override { return "MnAnalytics"; }

  void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                const std::string& value);
  void LogScreen(const std::string& valueName);
  // Scene wiring decides when the queued values are sent.
  void AnalyticsSend();

 protected:
  void Awaked() override;
  void OnDestroyed() override;
};

// Starts the mobile analytics SDK: its dependency check, then one named event.
class MnFirebase : public SingletonM<MnFirebase> {
 public:
  // The check's completion may run on a worker thread.
  inline static std::atomic<bool> isActive = false;

  const char* TypeName() const override { return "MnFirebase"; }

  void Init() override;
  // Any thread: touches only isActive, the SDK's event log and the log. `name` is the object's
  // name, taken on the main thread.
  static void OnCheck(int status, const std::string& name);

  static void ResetForTests() { isActive = false; }

 protected:
  void Started() override { Init(); }
};

class MnFirebaseInvite : public SingletonM<MnFirebaseInvite> {
 public:
  const char* TypeName() const override { return "MnFirebaseInvite"; }
};

}  // namespace rEri
