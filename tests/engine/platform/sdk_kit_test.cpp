#include "engine/platform/sdk_kit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/sdk_mobile_analytics.h"
#include "engine/platform/sdk_remote_settings.h"
#include "engine/threads.h"

namespace engine::sdk {
namespace {

class SdkKitTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override {
    Engine::Reset();
    SetRemoteSettings(nullptr);
    SetMobileAnalytics(nullptr);
  }
};

// A callback scheduled N frames ahead runs in the main-thread pump of the Nth frame from now.
TEST_F(SdkKitTest, ScriptedCallbacksArriveTheirNumberOfFramesLater) {
  std::vector<std::string> seen;
  for (int frames : {2, 0, 1, 3, 1})
    Later(frames, [&seen, frames] { seen.push_back(std::to_string(frames) + "@" + std::to_string(Time::frameCount())); });
  const std::uint64_t start = Time::frameCount();
  for (int i = 0; i < 4; ++i) Engine::Step(0.02f);
  auto at = [&](int frames, int after) { return std::to_string(frames) + "@" + std::to_string(start + after); };
  EXPECT_EQ(seen, (std::vector<std::string>{at(0, 1), at(1, 1), at(1, 1), at(2, 2), at(3, 3)}));

  // A reset drops what still waits.
  bool ran = false;
  Later(1, [&ran] { ran = true; });
  Engine::Reset();
  Engine::Step(0.02f);
  EXPECT_FALSE(ran);
}

TEST_F(SdkKitTest, TheRecorderKeepsCallsInOrderFromAnyThread) {
  CallRecorder r;
  r.Record("Init");
  r.Record("LogEvent", {"a", "b"});
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Init()", "LogEvent(a, b)"}));
  EXPECT_EQ(r.Count("LogEvent"), 1u);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&r] {
      for (int i = 0; i < 1000; ++i) r.Record("x");
    });
  for (auto& t : threads) t.join();
  // Bounded: the oldest quarter goes when the limit is reached.
  EXPECT_LE(r.Calls().size(), CallRecorder::kLimit);
  EXPECT_GT(r.Calls().size(), CallRecorder::kLimit / 2);
  r.Clear();
  EXPECT_TRUE(r.Calls().empty());
}

// The shipped stand-ins contact nothing: remote values read as the fallback and no update comes;
// the analytics check says available on the next frame.
TEST_F(SdkKitTest, TheNullStandInsAnswerWithoutContactingAnything) {
  RemoteSettingsSdk& remote = RemoteSettings();
  int updates = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&updates};
  remote.AddUpdated(Delegate<void()>::Bind(&counter, &Counter::On));
  remote.ForceUpdate();
  for (int i = 0; i < 5; ++i) Engine::Step(0.02f);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(remote.GetInt("moves", 4), 4);
  EXPECT_EQ(remote.GetString("s", "x"), "x");
  remote.RemoveUpdated(Delegate<void()>::Bind(&counter, &Counter::On));

  std::optional<DependencyStatus> status;
  MobileAnalytics().CheckAndFixDependenciesAsync([&status](DependencyStatus s) { status = s; });
  EXPECT_FALSE(status);
  Engine::Step(0.02f);
  EXPECT_EQ(status, DependencyStatus::Available);
}

// The fake's check may complete on a worker thread, as the real SDK's task does.
TEST_F(SdkKitTest, TheAnalyticsFakeCompletesOnAWorkerThreadWhenAsked) {
  auto fake = std::make_shared<FakeMobileAnalytics>();
  fake->onWorker = true;
  fake->status = DependencyStatus::UnavailableMissing;
  SetMobileAnalytics(fake);
  std::atomic<bool> onMain{true};
  std::atomic<int> got{-1};
  MobileAnalytics().CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    onMain = MainThread::IsMain();
    got = static_cast<int>(s);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got < 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(got, static_cast<int>(DependencyStatus::UnavailableMissing));
  EXPECT_FALSE(onMain);
  EXPECT_EQ(fake->calls.Texts(), std::vector<std::string>{"CheckAndFixDependenciesAsync(worker)"});
  EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

}  // namespace
}  // namespace engine::sdk
