/*
 * Runs MnFirebase against a fake analytics SDK and checks how the result of its dependency check
 * becomes either an active flag with one logged event or a reported exception. The check starts in
 * a frame and may complete on a worker thread, so the tests step frames until the flag or the log
 * changes. The other Firebase components are checked to log nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/sdk_mobile_analytics.h"
#include "runtime/kit/kit.h"
#include "services/analytics/analytics_front.h"
#include "analytics_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::sdk::DependencyStatus;

class FirebaseTest : public testing::AnalyticsRigTest {
 protected:
  // The fake is configured and installed before the component exists, so the component cannot meet
  // another SDK. The returned pointer lets a test read the calls the SDK received.
  std::shared_ptr<engine::sdk::FakeMobileAnalytics> Start(DependencyStatus status, bool onWorker) {
    auto fake = std::make_shared<engine::sdk::FakeMobileAnalytics>();
    fake->status = status;
    fake->onWorker = onWorker;
    engine::sdk::SetMobileAnalytics(fake);
    rEri::kit::BuildScope build;
    GameObject::Create("Firebase")->AddComponent<MnFirebase>();
    return fake;
  }
};

TEST_F(FirebaseTest, AnAvailableSdkIsMarkedActiveAndLogsItsEvent) {
  auto fake = Start(DependencyStatus::Available, false);
  EXPECT_FALSE(MnFirebase::isActive);
  engine::Engine::Step(0.02f);  // first frame: the check starts
  ASSERT_TRUE(StepUntil([] { return MnFirebase::isActive.load(); }));
  // The order matters: no event may reach the SDK before its dependencies have been checked.
  EXPECT_EQ(fake->calls.Texts(),
            (std::vector<std::string>{"CheckAndFixDependenciesAsync(main)", "LogEvent(Analytics)"}));
}

TEST_F(FirebaseTest, AFailedCheckIsReportedByStatusName) {
  // Made before the component, so a report cannot slip past it.
  engine::LogSink sink;
  auto fake = Start(DependencyStatus::UnavailableUpdating, false);
  ASSERT_TRUE(StepUntil([&] { return sink.Count(LogType::Exception) > 0; }));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Firebase:dependencyStatus:UnavailableUpdating"));
  EXPECT_FALSE(MnFirebase::isActive);
  EXPECT_EQ(fake->calls.Count("LogEvent"), 0u);
}

// The check's completion on a worker thread touches only the flag, the SDK and the log (this test
// runs under ThreadSanitizer too).
TEST_F(FirebaseTest, ThreadCompletionOfTheCheckIsSafe) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableOther}) {
    Reset();
    engine::LogSink sink;
    auto fake = Start(status, true);
    const bool available = status == DependencyStatus::Available;
    // Success shows in the flag and failure in the log, so each status needs its own condition to
    // wait for.
    ASSERT_TRUE(StepUntil([&] { return available ? MnFirebase::isActive.load() : sink.Count(LogType::Exception) > 0; }));
    EXPECT_EQ(MnFirebase::isActive, available);
    ASSERT_TRUE(StepUntil([&] { return fake->calls.Count("CheckAndFixDependenciesAsync") == 1; }));
    if (!available) {
      EXPECT_TRUE(sink.Contains(LogType::Exception, "Firebase:dependencyStatus:UnavailableOther"));
    } else {
      // The worker may set the flag before its event is recorded, so the event is waited for and
      // not expected at once.
      ASSERT_TRUE(StepUntil([&] { return fake->calls.Count("LogEvent") == 1; }));
    }
  }
}

TEST_F(FirebaseTest, TheOtherShellsDoNothing) {
  rEri::kit::BuildScope build;
  auto* shell = GameObject::Create("FirebaseAnalytics")->AddComponent<Analytics::MnFirebaseAnalytics>();
  GameObject::Create("FirebaseInvite")->AddComponent<MnFirebaseInvite>();
  engine::LogSink sink;
  shell->LogScreen("start");
  shell->LogEvent("e", std::string("v"));
  // The argument types are exact, so that each call picks its own overload: text, double, 32-bit
  // and 64-bit integer.
  shell->LogEvent("e", 1.5);
  shell->LogEvent("e", std::int32_t{1});
  shell->LogEvent("e", std::int64_t{1});
  EXPECT_TRUE(sink.Entries().empty());
}

}  // namespace
}  // namespace rEri
