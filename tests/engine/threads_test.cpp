/*
 * Checks the hand-off between worker threads and the main thread: callbacks posted from anywhere
 * wait in one static queue until the main thread pumps it. Workers are started through the same
 * queue class, which counts them, joins them and reports their exceptions. Shutdown refuses new
 * posts, runs its hooks, then joins each worker or gives up on it after its time-out. Because the
 * queue is shared by the whole process, a test that shuts it down must have it reopened before the
 * next one can post.
 */
#include "engine/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

// Reopens the queue before and after each test, since several end with it shut down. Clearing
// matters as much: a leftover callback may hold references to locals of a test that has already
// returned.
class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // IsMain and Pump depend on which thread was bound, so the thread that runs the test bodies is
    // bound here.
    MainThread::Bind();
    Debug::SetConsoleOutput(false);
    MainThreadQueue::ReopenForTests();
    MainThreadQueue::Clear();
  }
  void TearDown() override {
    MainThreadQueue::ReopenForTests();
    MainThreadQueue::Clear();
  }
};

// Pumps until done() holds; fails instead of hanging when a worker never delivers.
template <class F>
bool PumpUntil(F done) {
  // The condition is tested before the first pump, so nothing is pumped if it already holds. The
  // steady clock keeps the limit unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MainThreadQueue::Pump();
    std::this_thread::yield();
  }
  return true;
}

TEST_F(ThreadsTest, TestBodyRunsOnMainThread) {
  EXPECT_TRUE(MainThread::IsMain());
  bool workerIsMain = true;
  std::thread t([&] { workerIsMain = MainThread::IsMain(); });
  t.join();
  EXPECT_FALSE(workerIsMain);
}

TEST_F(ThreadsTest, ConcurrentProducersEachRunOnceInProducerOrderOnMainThread) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  const auto mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kProducers);  // touched only by callbacks on the main thread
  int total = 0;
  bool offMain = false;

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // The producer index is copied because the loop changes it; the rest is captured by reference,
    // which holds because the threads are joined before those locals go away.
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        MainThreadQueue::Post([&, p, i] {
          if (std::this_thread::get_id() != mainId) offMain = true;
          seen[p].push_back(i);
          ++total;
        });
      }
    });
  }
  const bool finished = PumpUntil([&] { return total == kProducers * kPerProducer; });
  // Join before any ASSERT can return: destroying a joinable std::thread terminates the process.
  // The extra pump afterwards would run a callback queued twice and push the total past 4 * 2000 =
  // 8000.
  for (auto& t : producers) t.join();
  MainThreadQueue::Pump();
  ASSERT_TRUE(finished);

  EXPECT_FALSE(offMain);
  EXPECT_EQ(total, kProducers * kPerProducer);
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kPerProducer));
    // Order is promised only within one producer; how the four interleave is left open.
    for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
  }
}

TEST_F(ThreadsTest, PumpRunsInPostingOrderAndReportsCount) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) MainThreadQueue::Post([&, i] { order.push_back(i); });
  EXPECT_EQ(MainThreadQueue::PendingCount(), 5u);
  EXPECT_EQ(MainThreadQueue::Pump(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);
}

TEST_F(ThreadsTest, CallbackPostedFromCallbackWaitsForNextPump) {
  std::vector<std::string> order;
  MainThreadQueue::Post([&] {
    order.push_back("outer");
    MainThreadQueue::Post([&] { order.push_back("inner"); });
    EXPECT_EQ(MainThreadQueue::Pump(), 0u);  // nested pump does nothing
  });
  MainThreadQueue::Post([&] { order.push_back("second"); });
  // The batch is fixed when the pump starts: outer and second make 2, and inner, posted meanwhile,
  // is left for the next pump.
  EXPECT_EQ(MainThreadQueue::Pump(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "second"}));
  EXPECT_EQ(MainThreadQueue::Pump(), 1u);
  EXPECT_EQ(order.back(), "inner");
}

TEST_F(ThreadsTest, ThrowingCallbackIsLoggedAndTheRestRun) {
  LogSink sink;
  int after = 0;
  MainThreadQueue::Post([] { throw std::runtime_error("callback broke"); });
  // An int is not a std::exception, so this one needs a catch-all. Callbacks that throw still
  // count towards the 3 that Pump returns.
  MainThreadQueue::Post([] { throw 42; });
  MainThreadQueue::Post([&] { ++after; });
  EXPECT_EQ(MainThreadQueue::Pump(), 3u);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(sink.Count(LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "callback broke"));
}

TEST_F(ThreadsTest, PumpOffMainThreadRunsNothing) {
  int ran = 0;
  MainThreadQueue::Post([&] { ++ran; });
  // Starts at a value Pump should not return here, so the 0 below must have come from the call.
  std::size_t offMainResult = 99;
  std::thread t([&] { offMainResult = MainThreadQueue::Pump(); });
  t.join();
  EXPECT_EQ(offMainResult, 0u);
  EXPECT_EQ(ran, 0);
  MainThreadQueue::Pump();
  EXPECT_EQ(ran, 1);
}

TEST_F(ThreadsTest, ClearDropsPendingAndShutdownDropsLatePosts) {
  int ran = 0;
  MainThreadQueue::Post([&] { ++ran; });
  MainThreadQueue::Clear();
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);

  MainThreadQueue::Post([&] { ++ran; });
  MainThreadQueue::Shutdown();
  EXPECT_TRUE(MainThreadQueue::IsShutDown());
  bool accepted = true;
  std::thread late([&] { accepted = MainThreadQueue::Post([&] { ++ran; }); });
  late.join();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);
  EXPECT_EQ(ran, 0);

  MainThreadQueue::ReopenForTests();
  EXPECT_TRUE(MainThreadQueue::Post([&] { ++ran; }));
  MainThreadQueue::Pump();
  EXPECT_EQ(ran, 1);
}

TEST_F(ThreadsTest, StartThreadRunsWorkOffMainAndHandsResultBack) {
  // Shared so the detached worker never touches a promise this test already destroyed.
  auto posted = std::make_shared<std::promise<std::thread::id>>();
  auto done = posted->get_future();
  int result = 0;
  // Writing result through a reference needs no lock, because the callback runs on the main thread
  // inside Pump.
  ASSERT_TRUE(MainThreadQueue::StartThread([posted, &result] {
    MainThreadQueue::Post([&result] { result = 7; });
    // Set after the Post, so once done.get() returns the callback is certain to be queued, and a
    // single Pump is enough to run it.
    posted->set_value(std::this_thread::get_id());
  }));
  const std::thread::id workerId = done.get();
  EXPECT_NE(workerId, std::this_thread::get_id());
  EXPECT_EQ(result, 0);
  MainThreadQueue::Pump();
  EXPECT_EQ(result, 7);
}

TEST_F(ThreadsTest, StartThreadReportsAnExceptionThroughTheQueue) {
  LogSink sink;
  ASSERT_TRUE(MainThreadQueue::StartThread([] { throw std::runtime_error("worker broke"); }));
  EXPECT_TRUE(PumpUntil([&] { return sink.Contains(LogType::Exception, "worker broke"); }));
}

// A gate a worker waits on, opened from another thread.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  // The flag is set under the mutex and Wait tests it under the same mutex, so a worker arriving
  // after the gate opened passes straight through and no wake-up is lost.
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return open; });
  }
};

TEST_F(ThreadsTest, ShutdownJoinsWorkersAndDropsTheirLateHandOffs) {
  // Each worker is still busy when Shutdown begins and finishes inside its time-out: Shutdown
  // returns only after all of them ended, and what they posted after it began never runs.
  constexpr int kWorkers = 8;
  // Shared ownership keeps these alive for the workers even if a failed ASSERT ends the test
  // early.
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::atomic<int>>(0);
  auto ran = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kWorkers; ++i) {
    ASSERT_TRUE(MainThreadQueue::StartThread([gate, finished, ran] {
      gate->Wait();
      MainThreadQueue::Post([ran] { ++*ran; });
      ++*finished;
    }, 20.0));
  }
  EXPECT_EQ(MainThreadQueue::RunningWorkers(), static_cast<std::size_t>(kWorkers));
  // The main thread is blocked inside Shutdown, so another thread has to open the gate. It waits
  // for IsShutDown first, which puts every worker's Post after the shutdown began.
  std::thread opener([gate] {
    while (!MainThreadQueue::IsShutDown()) std::this_thread::yield();
    gate->Open();
  });
  MainThreadQueue::Shutdown();
  EXPECT_EQ(finished->load(), kWorkers);
  EXPECT_EQ(MainThreadQueue::RunningWorkers(), 0u);
  opener.join();
  // Reopened before pumping, so that a callback merely held back, rather than dropped, would run
  // and show up in the count.
  MainThreadQueue::ReopenForTests();
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);
  EXPECT_EQ(ran->load(), 0);
}

TEST_F(ThreadsTest, ShutdownLeavesAWorkerBehindAfterItsOwnTimeOut) {
  LogSink sink;
  auto gate = std::make_shared<Gate>();
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(MainThreadQueue::StartThread([] {}, 5.0));  // quick: joined, not reported
  ASSERT_TRUE(MainThreadQueue::StartThread([gate, ran, finished] {
    gate->Wait();
    MainThreadQueue::Post([ran] { ++*ran; });
    finished->store(true);
  }, 0.05));
  const auto before = std::chrono::steady_clock::now();
  MainThreadQueue::Shutdown();
  // The limit lies below the quick worker's 5 second time-out: a finished worker must end its wait
  // early, and the blocked one may cost only its own 0.05 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));
  EXPECT_TRUE(sink.Contains(LogType::Warning, "1 worker(s) still running were left behind"));
  EXPECT_EQ(MainThreadQueue::RunningWorkers(), 0u);  // no longer ours to join
  // The worker must finish before the queue is reopened; otherwise its Post could be accepted and
  // the drop would not be tested.
  gate->Open();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!finished->load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(finished->load());
  MainThreadQueue::ReopenForTests();
  EXPECT_EQ(MainThreadQueue::Pump(), 0u);  // its hand-off came after the shutdown: dropped
  EXPECT_EQ(ran->load(), 0);
}

TEST_F(ThreadsTest, ShutdownHooksRunBeforeTheWorkerThreadsAreJoined) {
  // A worker blocked until something on the main thread frees it: a hook does, inside Shutdown,
  // after later Posts are refused. A hook that throws is reported and the others still run.
  // Hooks stay for the process; these do nothing in a later Shutdown.
  LogSink sink;
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  auto sawShutDown = std::make_shared<std::atomic<bool>>(false);
  auto postTaken = std::make_shared<std::atomic<bool>>(true);
  ASSERT_TRUE(MainThreadQueue::StartThread([gate, finished] {
    gate->Wait();
    finished->store(true);
  }, 0.05));
  auto throwOnce = std::make_shared<std::atomic<bool>>(true);
  MainThreadQueue::AddShutdownHook([throwOnce] {
    // The exchange lets the hook throw on its first run only, since it stays registered for later
    // shutdowns.
    if (throwOnce->exchange(false)) throw std::runtime_error("hook");
  });
  // Captures shared pointers by value because the hook outlives this test. Opening the gate a
  // second time changes nothing.
  MainThreadQueue::AddShutdownHook([gate, sawShutDown, postTaken] {
    sawShutDown->store(MainThreadQueue::IsShutDown());
    postTaken->store(MainThreadQueue::Post([] {}));
    gate->Open();
  });
  MainThreadQueue::AddShutdownHook({});  // ignored
  MainThreadQueue::Shutdown();
  EXPECT_TRUE(finished->load());  // joined, not left behind after its 50 ms
  EXPECT_FALSE(sink.Contains(LogType::Warning, "left behind"));
  EXPECT_TRUE(sink.Contains(LogType::Warning, "MainThreadQueue:Shutdown:a shutdown hook failed: hook"));
  EXPECT_TRUE(sawShutDown->load());
  EXPECT_FALSE(postTaken->load());
  EXPECT_EQ(MainThreadQueue::RunningWorkers(), 0u);
}

TEST_F(ThreadsTest, FinishedWorkersAreJoinedAsNewOnesStart) {
  auto count = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(MainThreadQueue::StartThread([count] { ++*count; }));
  // Both conditions are polled, because a worker raises the count before its thread has ended and
  // may still be listed as running for a moment. No Shutdown is needed for the number to reach 0.
  EXPECT_TRUE(PumpUntil([&] { return count->load() == 64 && MainThreadQueue::RunningWorkers() == 0; }));
}

TEST_F(ThreadsTest, EmptyCallbacksAreIgnored) {
  MainThreadQueue::Post(nullptr);
  EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
  // The false return tells the caller that no thread was started.
  EXPECT_FALSE(MainThreadQueue::StartThread(nullptr));
}

}  // namespace
}  // namespace engine
