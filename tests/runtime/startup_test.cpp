/*
 * Checks what runs around program start: file paths below the app folder, the manager that
 * switches debug off, delayed calls on a coroutine host, callbacks handed from worker threads to
 * the main thread, and the boot component that loads scene 1 and then raises its finished event.
 * The tests advance the engine by hand, one Step per frame, so delays and order can be stated as
 * exact frame counts. Delayed and handed-over calls carry a receiver and are dropped when it has
 * been destroyed. Much of the tested state is static, so the fixtures reset it both before and
 * after a test.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/core_support.h"
#include "nodes/node_value.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/storage.h"
#include "engine/threads.h"

namespace rEri {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogType;
namespace fs = std::filesystem;

// These settings belong to the process, not to a scene or an object, so without this reset a value
// such as CanDebug = false would carry over into the next test.
void ResetStartup() {
  yApp::ResetForTests();
  MnSingleton::ResetForTests();
  MnThread::ResetForTests();
  engine::SceneManager::ClearBuild();
  engine::Application::SetPersistentDataPath("");
}

class StartupTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ResetStartup();
  }
  // Undoes things in the reverse order of SetUp: the start-up state goes first, while the base
  // fixture's environment is still in place.
  void TearDown() override {
    ResetStartup();
    CoreTest::TearDown();
  }
};

// ---------------------------------------------------------------------------------------------
class YAppTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // The folder carries the running test's name, so tests don't find each other's files. It is
    // deleted before use as well, because some tests check that a folder was not created and
    // leftovers would break them.
    base_ = engine::Application::persistentDataPath() + "/yapp-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    engine::FileIO::DeleteDirectory(base_);
    engine::Application::SetPersistentDataPath(base_);
  }
  void TearDown() override {
    engine::Application::SetPersistentDataPath("");
    engine::FileIO::DeleteDirectory(base_);
    StartupTest::TearDown();
  }
  std::string base_;
};

TEST_F(YAppTest, PathIsTheAppFolderPlusTheNameAndTheFolderExists) {
  struct Case {
    std::string file;
    std::string folderThatMustExist;  // relative to the app folder
  };
  // The folder column is the part of the name before its last slash: "a/b/c.png" needs "a/b". A
  // name without a slash needs just the app folder itself.
  const std::vector<Case> cases = {
      {"level.save", ""},
      {"", ""},
      {"inner/file.save", "inner"},
      {"a/b/c.png", "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(yApp::yPath(c.file), base_ + "/Tovrin/" + c.file);
    EXPECT_TRUE(engine::FileIO::DirectoryExists(base_ + "/Tovrin/" + c.folderThatMustExist));
  }
  EXPECT_EQ(yApp::yPersistentDataPath(), base_ + "/Tovrin/");
  EXPECT_FALSE(engine::FileIO::Exists(base_ + "/Tovrin/level.save"));  // only folders are made
}

TEST_F(YAppTest, NamesThatLeaveTheFolderAreRefusedWithAReport) {
  // The names try different ways out: a leading "..", an absolute path, a path that goes down one
  // level and up two ("a/../../b"), and a backslash as separator. Each yields an empty path and
  // exactly one report that contains the refused name.
  for (const std::string bad : {"../escape.save", "/etc/passwd", "a/../../b", "a\\b"}) {
    SCOPED_TRACE(bad);
    engine::LogSink sink;
    EXPECT_EQ(yApp::yPath(bad), "");
    ASSERT_EQ(sink.Count(LogType::Exception), 1u);
    EXPECT_TRUE(sink.Contains(LogType::Exception, "yApp.yPath:" + bad + ":"));
  }
  EXPECT_FALSE(fs::exists(base_ + "/escape.save"));
  // Refusal comes before anything is created, so not even the app folder appears.
  EXPECT_FALSE(engine::FileIO::DirectoryExists(base_ + "/Tovrin"));
}

TEST_F(YAppTest, AFolderThatCannotBeMadeIsReportedOnceAndThePathStillReturned) {
  // The data folder is a plain file, so nothing can be created below it.
  fs::create_directories(fs::path(base_).parent_path());
  // The temporary stream is closed at the end of this statement, so the file exists with its
  // content before yPath is called. As base_ is now a file, making a folder below it must fail.
  std::ofstream(base_) << "x";
  engine::LogSink sink;
  EXPECT_EQ(yApp::yPath("key.save"), base_ + "/Tovrin/key.save");
  const auto texts = sink.Texts(LogType::Exception);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("yApp.CreateDirectory:"), std::string::npos) << texts[0];
  fs::remove(base_);
}

TEST_F(YAppTest, CreateDirectoryMakesOnlyTheFolderPart) {
  // The text after the last slash is taken as a file name and is not created: "x/y/file" yields
  // the folders x and x/y only.
  yApp::CreateDirectory(base_ + "/x/y/file");
  EXPECT_TRUE(engine::FileIO::DirectoryExists(base_ + "/x/y"));
  EXPECT_FALSE(fs::exists(base_ + "/x/y/file"));
  engine::LogSink sink;
  yApp::CreateDirectory("no-folder-part");  // nothing to make, nothing to report
  yApp::CreateDirectory(base_ + "/x/y/again");  // an existing folder is fine
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  EXPECT_FALSE(fs::exists("no-folder-part"));
}

TEST_F(StartupTest, PlatformTargetIsAndroid) { EXPECT_EQ(static_cast<int>(yApp::platformTarget), 11); }

// ---------------------------------------------------------------------------------------------
TEST_F(StartupTest, StartUpManagerTurnsDebugOffAndRecordsTheCulture) {
  EXPECT_TRUE(yApp::CanDebug);
  EXPECT_FALSE(MnSingleton::InvariantCultureSet());
  // The object is active, so the component starts up inside AddComponent; the checks below need no
  // frame step.
  GameObject::Create("Singleton")->AddComponent<MnSingleton>();
  EXPECT_FALSE(yApp::CanDebug);
  EXPECT_TRUE(MnSingleton::InvariantCultureSet());
}

TEST_F(StartupTest, StartUpManagerWritesFalseIntoItsDebugNode) {
  // The node starts at true so that writing false is a visible change.
  auto* node = engine::Assets::Load<yNode::NodeObject::NodeBool>("debug", [](auto& n) { n.nodeValue.value = true; });
  std::vector<bool> seen;
  struct Seen {
    std::vector<bool>* out;
    void On(bool v) { out->push_back(v); }
  } listener{&seen};
  node->Listener(true, engine::Delegate<void(bool)>::Bind(&listener, &Seen::On), false);
  GameObject* go = GameObject::Create("Singleton");
  // Activation is held back until nodeDebug is set, since the manager writes to the node while it
  // starts up.
  go->SetActive(false);
  go->AddComponent<MnSingleton>()->nodeDebug = node;
  go->SetActive(true);
  EXPECT_FALSE(node->Value());
  EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(StartupTest, AKeptOldStartUpManagerLeavesTheNewcomerIdle) {
  GameObject::Create("First")->AddComponent<MnSingleton>();
  // Debug serves as the probe here. A manager that really started would turn it off again, so
  // finding it still true shows that the second one did not run its start-up.
  yApp::CanDebug = true;  // something turned it on again
  GameObject* second = GameObject::Create("Second");
  second->SetActive(false);
  second->AddComponent<MnSingleton>()->keepOld = true;
  second->SetActive(true);
  EXPECT_TRUE(yApp::CanDebug);  // the newcomer was destroyed before its Awaked
}

// ---------------------------------------------------------------------------------------------
class CoroutineTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    host_ = GameObject::Create("Routines")->AddComponent<MnCoroutine>();
  }
  // Runs frames until `calls` changes or `limit` frames passed; returns the frames run.
  int FramesUntilCalled(const int& calls, float dt, int limit) {
    const int before = calls;
    for (int i = 1; i <= limit; ++i) {
      Engine::Step(dt);
      if (calls != before) return i;
    }
    return -1;
  }
  MnCoroutine* host_ = nullptr;
};

TEST_F(CoroutineTest, ScaledDelayFollowsTheTimeScaleRealDelayDoesNot) {
  struct Case {
    bool realtime;
    float timeScale;
    int frames;  // of 0.5 s real time each
  };
  // The delay is 2 s and a frame is 0.5 s of real time. At scale 0.5 a frame brings 0.25 s of game
  // time, so the scaled wait takes 8 frames and at scale 1 it takes 4. The real-time wait takes 4
  // frames at scale 0.5 and even at scale 0, where game time stands still.
  for (const Case c : {Case{false, 0.5f, 8}, Case{false, 1.0f, 4}, Case{true, 0.5f, 4}, Case{true, 0.0f, 4}}) {
    SCOPED_TRACE(::testing::Message() << "realtime " << c.realtime << " scale " << c.timeScale);
    engine::Time::timeScale(c.timeScale);
    int calls = 0;
    const auto call = [&] { ++calls; };
    const engine::Coroutine h = c.realtime ? host_->WaitForSecondsRealtime(2, {host_, call})
                                            : host_->WaitForSeconds(2, {host_, call});
    ASSERT_TRUE(h);
    EXPECT_EQ(FramesUntilCalled(calls, 0.5f, 20), c.frames);
    // Running on past the due time shows that the call is made once and that the routine has
    // ended.
    Engine::Run(5, 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsRunning());
  }
}

TEST_F(CoroutineTest, StoppedOrHostlessDelayedCallsAreNeverMade) {
  int calls = 0;
  const engine::Coroutine stopped = host_->WaitForSeconds(1, {host_, [&] { ++calls; }});
  // Half of the delay passes first, so the stop hits a routine that is already waiting, not one
  // that has yet to begin.
  Engine::Step(0.5f);
  host_->StopCoroutine(stopped);
  Engine::Run(10, 0.5f);
  EXPECT_EQ(calls, 0);

  host_->WaitForSecondsRealtime(1, {host_, [&] { ++calls; }});
  // A newer host replaces this one and drops its pending calls.
  auto* newer = GameObject::Create("Routines2")->AddComponent<MnCoroutine>();
  EXPECT_EQ(MnCoroutine::ins.get(), newer);
  Engine::Run(10, 0.5f);
  EXPECT_EQ(calls, 0);
}

TEST_F(CoroutineTest, ZeroNegativeAndNaNDelaysCallOnTheNextFrame) {
  // None of these values asks for a real wait, but the call must still not happen inside
  // WaitForSeconds: the count is 0 right after it and rises in the first frame. NaN needs its own
  // row because each ordered comparison with it is false.
  for (float d : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(d);
    int calls = 0;
    host_->WaitForSeconds(d, {host_, [&] { ++calls; }});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FramesUntilCalled(calls, 0.1f, 5), 1);
  }
}

TEST_F(CoroutineTest, AThrowingCallIsReportedAndTheFrameGoesOn) {
  engine::LogSink sink;
  int after = 0;
  // Both calls come due in the same frame. The exception of the first must be caught around that
  // single call, or the second would be lost with it. The report starts with the object's name,
  // "Routines".
  host_->WaitForSeconds(0, {host_, [] { throw std::runtime_error("late"); }});
  host_->WaitForSeconds(0, {host_, [&] { ++after; }});
  Engine::Step(0.1f);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Routines:Call:late"));
}

TEST_F(CoroutineTest, AnInactiveHostRefuses) {
  host_->gameObject()->SetActive(false);
  engine::LogSink sink;
  int calls = 0;
  // An inactive host gives back an empty handle and one warning. Nothing is kept for later, so
  // switching the host on again does not bring the call back.
  EXPECT_FALSE(host_->WaitForSeconds(1, {host_, [&] { ++calls; }}));
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
  host_->gameObject()->SetActive(true);
  Engine::Run(5, 1);
  EXPECT_EQ(calls, 0);
}

// The receiver of a delayed call; it counts into the test, so a count can be read after it is gone.
class Receiver : public engine::Component {
 public:
  int* calls = nullptr;
  void Hit() { ++*calls; }
  static Receiver* Make(const char* name, int& calls) {
    Receiver* r = GameObject::Create(name)->AddComponent<Receiver>();
    r->calls = &calls;
    return r;
  }
};

TEST_F(CoroutineTest, ADelayedCallIsSkippedOnceItsReceiverIsGone) {
  for (const bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "real time" : "game time");
    int goneCalls = 0;
    int keptCalls = 0;
    Receiver* gone = Receiver::Make("Gone", goneCalls);
    Receiver* kept = Receiver::Make("Kept", keptCalls);
    // Both forms: a callable with its receiver, and a delegate.
    for (Receiver* r : {gone, kept}) {
      // Two receivers with two forms of call make four pending calls; the two of the kept receiver
      // must arrive. The lambda holds a plain pointer, so it relies on the receiver named next to
      // it being checked before it is run.
      for (const CheckedCall& call : {CheckedCall{r, [r] { r->Hit(); }}, CheckedCall{engine::Bind(r, &Receiver::Hit)}})
        realtime ? host_->WaitForSecondsRealtime(1, call) : host_->WaitForSeconds(1, call);
    }
    engine::Destroy(gone->gameObject());
    // At 0.5 s per frame the 1 s delay is due in the second frame, when the pointer inside the
    // call already refers to released memory.
    Engine::Run(6, 0.5f);  // the destroyed receiver's memory is released after the first frame
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(keptCalls, 2);
  }
}

// ---------------------------------------------------------------------------------------------
// The hand-off's tests run under ThreadSanitizer too (the suite name matches "*Thread*").
class MnThreadTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // Declares the thread that runs the test to be the main thread; the tests that call from other
    // threads depend on this distinction.
    engine::MainThread::Bind();
    owner_ = GameObject::Create("Owner");
  }
  // A call on behalf of a receiver that stays alive.
  template <class F>
  CheckedCall Owned(F f) const {
    // With a receiver that lives through the whole test, the receiver check doesn't drop the call,
    // so the tests below see the behaviour of the queue alone.
    return {owner_, std::move(f)};
  }
  engine::Ref<engine::Object> owner_;
};

TEST_F(MnThreadTest, CallbacksFromAWorkerRunOnceInOrderAtTheNextFrameStep) {
  GameObject::Create("Thread")->AddComponent<MnThread>();
  GameObject::Create("Thread2")->AddComponent<MnThread>();  // only one of them takes them
  Engine::Step(0.1f);  // first-frame entries
  std::vector<std::string> seen;
  const auto mainId = std::this_thread::get_id();
  bool offMain = false;
  std::thread worker([&] {
    MnThread::Register(Owned([&] {
      seen.push_back("a");
      offMain |= std::this_thread::get_id() != mainId;
    }));
    MnThread::Register(Owned([&] { seen.push_back("b"); }));
  });
  // Joining first makes sure that both callbacks are queued before the checks, which then show
  // them waiting and not yet run.
  worker.join();
  EXPECT_TRUE(MnThread::willCall());
  EXPECT_TRUE(seen.empty());
  Engine::Step(0.1f);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(offMain);
  EXPECT_FALSE(MnThread::willCall());
  Engine::Run(3, 0.1f);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MnThreadTest, ACallbackRegisteredWhileCallbacksRunWaitsForTheNextStep) {
  std::vector<std::string> seen;
  MnThread::Register(Owned([&] {
    seen.push_back("first");
    // The callback waits for a thread that itself registers a callback. Register must therefore
    // not need a lock that is held while callbacks run, or this join would never return.
    std::thread late([&] { MnThread::Register(Owned([&] { seen.push_back("late"); })); });
    late.join();
  }));
  MnThread::Call();
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(MnThread::willCall());
  MnThread::Call();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "late"}));
}

TEST_F(MnThreadTest, TheFrameRunsTheHandOffAndAHandOffComponentRunsItAgainInTheFrame) {
  int calls = 0;
  MnThread::Register(Owned([&] { ++calls; }));
  Engine::Step(0.1f);  // no component: the frame's own hand-off step runs it
  EXPECT_EQ(calls, 1);
  // A callback that comes in after the frame's hand-off step runs in the component's frame step.
  struct Late : engine::Component {
    std::function<void()> post;
    void Update() override { post(); }
  };
  GameObject* go = GameObject::Create("Late");
  // The component posts from its Update, after the frame's own hand-off step has passed. Reaching
  // 2 within the same Step shows that MnThread emptied the queue a second time.
  go->AddComponent<Late>()->post = [&] { MnThread::Register(Owned([&] { ++calls; })); };
  go->AddComponent<MnThread>();
  Engine::Step(0.1f);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(MnThread::willCall());
}

TEST_F(MnThreadTest, CallOffTheMainThreadOrFromInsideACallbackDoesNothing) {
  int calls = 0;
  MnThread::Register(Owned([&] { ++calls; }));
  // A call from a foreign thread returns without running or losing anything: the callback is still
  // queued and runs at the main thread's Call further down.
  std::thread other([] { MnThread::Call(); });
  other.join();
  EXPECT_EQ(calls, 0);

  std::vector<int> order;
  MnThread::Register(Owned([&] {
    order.push_back(1);
    MnThread::Register(Owned([&] { order.push_back(3); }));
    // The nested Call returns at once, so 2 is recorded before 3. The callback queued one line
    // earlier stays for the next outer Call, which completes the order as 1, 2, 3.
    MnThread::Call();  // nested: must not run the one just queued
    order.push_back(2);
  }));
  MnThread::Call();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  MnThread::Call();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MnThreadTest, AThrowingCallbackIsReportedAndTheRestRun) {
  engine::LogSink sink;
  int calls = 0;
  MnThread::Register(Owned([] { throw std::runtime_error("bad"); }));
  MnThread::Register(Owned([&] { ++calls; }));
  // The exception is caught per callback: the second one still runs in the same Call, and the
  // report carries the text "bad".
  MnThread::Call();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MnThread.Call:bad"));
}

TEST_F(MnThreadTest, ManyProducersWhileTheMainThreadRunsTheQueue) {
  GameObject::Create("Thread")->AddComponent<MnThread>();
  constexpr int kProducers = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kProducers);  // touched only on the main thread
  const auto mainId = std::this_thread::get_id();
  bool offMain = false;
  // Producers raise this after their last Register. It is atomic because the main thread reads it
  // in its loop while they are still running.
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i)
        MnThread::Register(Owned([&, p, i] {
          offMain |= std::this_thread::get_id() != mainId;
          seen[static_cast<std::size_t>(p)].push_back(i);
        }));
      finished.fetch_add(1);
    });
  }
  while (finished.load() < kProducers) Engine::Step(0.01f);
  for (auto& t : producers) t.join();
  // A producer may have registered after the last Step of the loop took the queue. With the
  // threads joined nothing more can arrive, so one further step empties it.
  Engine::Step(0.01f);  // everything registered before this step
  EXPECT_FALSE(offMain);
  for (int p = 0; p < kProducers; ++p) {
    const auto& v = seen[static_cast<std::size_t>(p)];
    // Each producer's 500 callbacks must arrive complete and in the order it registered them. How
    // the four producers mix with one another is left open.
    ASSERT_EQ(v.size(), static_cast<std::size_t>(kEach)) << "producer " << p;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(v[static_cast<std::size_t>(i)], i);
  }
  EXPECT_FALSE(MnThread::willCall());
}

TEST_F(MnThreadTest, AHandedBackCallIsSkippedOnceItsReceiverIsGone) {
  GameObject::Create("Thread")->AddComponent<MnThread>();
  int goneCalls = 0;
  int keptCalls = 0;
  Receiver* gone = Receiver::Make("Gone", goneCalls);
  Receiver* kept = Receiver::Make("Kept", keptCalls);
  // The checked calls are made on the main thread and handed to the worker.
  std::vector<CheckedCall> calls;
  for (Receiver* r : {gone, kept}) {
    calls.push_back({r, [r] { r->Hit(); }});
    calls.push_back(engine::Bind(r, &Receiver::Hit));
  }
  std::thread worker([&] {
    for (CheckedCall& c : calls) MnThread::Register(std::move(c));
  });
  worker.join();
  // The receiver goes after its calls were queued and before a frame runs them, so the check has
  // to be made at the time of the call and not at registration.
  engine::DestroyImmediate(gone->gameObject());
  Engine::Run(3, 0.1f);
  EXPECT_EQ(goneCalls, 0);
  EXPECT_EQ(keptCalls, 2);
}

TEST_F(MnThreadTest, StartThreadRunsTheWorkElsewhereAndHandsTheResultBack) {
  std::mutex m;
  std::condition_variable cv;
  bool registered = false;
  bool workOnMain = true;
  int result = 0;
  MnThread::StartThread([&] {
    const bool onMain = engine::MainThread::IsMain();
    // onMain is copied into the callback because the worker's local variable may be gone when the
    // main thread runs it. workOnMain starts at true, so only a callback that really ran can make
    // the last check pass.
    MnThread::Register(Owned([&, onMain] {
      workOnMain = onMain;
      result = 42;
    }));
    std::lock_guard<std::mutex> g(m);
    registered = true;
    // Notifying while the lock is held keeps the waiting test from going on, and from destroying
    // cv at its end, before notify_one has returned.
    cv.notify_one();
  });
  {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return registered; });
  }
  EXPECT_EQ(result, 0);
  MnThread::Call();
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(workOnMain);
}

TEST_F(MnThreadTest, StartThreadCatchesTheWorksException) {
  std::mutex m;
  std::condition_variable cv;
  bool thrown = false;
  engine::LogSink sink;
  MnThread::StartThread([&] {
    {
      std::lock_guard<std::mutex> g(m);
      thrown = true;
      cv.notify_one();
    }
    throw std::runtime_error("worker failed");
  });
  {
    std::unique_lock<std::mutex> g(m);
    // This only tells that the worker is about to throw. The report follows at some later time,
    // which is why the loop below keeps polling for it.
    cv.wait(g, [&] { return thrown; });
  }
  // The worker's report reaches the main thread through the engine's queue.
  for (long i = 0; i < 50'000'000 && !sink.Contains(LogType::Exception, "MnThread.StartThread:worker failed"); ++i) {
    // The report is handed over through a queue, so it becomes visible only when the main thread
    // pumps. The loop has an upper limit so that a report that fails to come makes the test fail
    // instead of hang.
    engine::MainThreadQueue::Pump();
    std::this_thread::yield();
  }
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MnThread.StartThread:worker failed"));
}

// ---------------------------------------------------------------------------------------------
// Counts finished raises, and where it was when they came.
class BootProbe : public engine::Component {
 public:
  std::vector<std::uint64_t> frames;
  void Finished() { frames.push_back(engine::Time::frameCount()); }
};

class GameMarker : public engine::Component {};

class BootTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // The scene function reads the fixture's fields when the scene is loaded, not when it is added
    // here. A test can therefore still set childBoot_ or keepRoot_ before its LoadScene(0).
    engine::SceneManager::AddToBuild(0, "Boot", [this](engine::SceneBuilder& s) {
      GameObject* root = s.Object(bootName_);
      // In the child variant the boot component sits below the root while the probe stays on the
      // root. The probe's survival then shows that the whole tree was kept, not just the
      // component's own object.
      GameObject* holder = childBoot_ ? s.Object("Child", root) : root;
      boot_ = holder->AddComponent<ApplicationInit>();
      probe_ = root->AddComponent<BootProbe>();
      boot_->finished.eventUnity.AddPersistentListener(engine::Bind(probe_.get(), &BootProbe::Finished));
      if (keepRoot_) engine::DontDestroyOnLoad(root);
    });
    engine::SceneManager::AddToBuild(1, "Game", [](engine::SceneBuilder& s) {
      s.Object("Game")->AddComponent<GameMarker>();
    });
  }
  std::string bootName_ = "Boot";
  bool childBoot_ = false;
  bool keepRoot_ = false;
  // These references turn false when their object is destroyed, which the tests use to see whether
  // the boot object is still there.
  engine::Ref<ApplicationInit> boot_;
  engine::Ref<BootProbe> probe_;
};

TEST_F(BootTest, FinishedComesAfterTheLoadAndTheBootObjectGoesAfterwards) {
  for (bool child : {false, true}) {
    SCOPED_TRACE(child ? "boot component on a child" : "boot component on the root");
    // Starts the frame count over, so that the second turn can expect the same frame number 2 as
    // the first.
    Engine::Reset();
    childBoot_ = child;
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    boot_->Call();
    Engine::Step(0.1f);  // frame 1: the load activates, scene 1 is built
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
    EXPECT_NE(GameObject::Find("Game"), nullptr);
    ASSERT_TRUE(probe_);  // kept across the load
    EXPECT_TRUE(probe_->frames.empty());
    Engine::Step(0.1f);  // frame 2: the routine reads done, raises at the end of the frame
    ASSERT_TRUE(probe_);
    EXPECT_EQ(probe_->frames, (std::vector<std::uint64_t>{2}));
    Engine::Step(0.1f);  // frame 3: the routine ends and lets the boot object go
    EXPECT_FALSE(probe_);
    EXPECT_FALSE(boot_);
    EXPECT_NE(GameObject::Find("Game"), nullptr);
  }
}

TEST_F(BootTest, ABootObjectKeptByItsSceneStays) {
  // The scene itself has already marked the root to be kept. The boot routine must release only
  // what it kept itself, so after the load the object stays and finished has been raised once.
  keepRoot_ = true;
  ASSERT_TRUE(engine::SceneManager::LoadScene(0));
  boot_->Call();
  Engine::Run(5, 0.1f);
  ASSERT_TRUE(probe_);
  EXPECT_EQ(probe_->frames.size(), 1u);
}

TEST_F(BootTest, DestroyedBeforeTheLoadIsDoneNeverRaises) {
  ASSERT_TRUE(engine::SceneManager::LoadScene(0));
  engine::Ref<BootProbe> probe = probe_;
  boot_->Call();
  // The waiting routine ends with its component, so nothing is raised, but the scene load it
  // started is not tied to it and completes.
  engine::DestroyImmediate(boot_->gameObject());
  Engine::Run(5, 0.1f);
  EXPECT_FALSE(probe);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);  // the load itself goes on
}

TEST_F(BootTest, AMissingSceneOneKeepsNothingAndRaisesNothing) {
  // Drops the two scenes registered in SetUp and puts back only scene 0, so the load of scene 1
  // has to fail. The failure must show as one error, without a raise and without the boot object
  // being marked to survive loads.
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild(0, "Boot", [this](engine::SceneBuilder& s) {
    GameObject* root = s.Object("Boot");
    boot_ = root->AddComponent<ApplicationInit>();
    probe_ = root->AddComponent<BootProbe>();
    boot_->finished.eventUnity.AddPersistentListener(engine::Bind(probe_.get(), &BootProbe::Finished));
  });
  ASSERT_TRUE(engine::SceneManager::LoadScene(0));
  engine::LogSink sink;
  boot_->Call();
  Engine::Run(3, 0.1f);
  EXPECT_EQ(sink.Count(LogType::Error), 1u);
  ASSERT_TRUE(probe_);
  EXPECT_TRUE(probe_->frames.empty());
  EXPECT_FALSE(boot_->gameObject()->keepAcrossLoads());
}

}  // namespace
}  // namespace rEri
