/*
 * Follows log entries from the Debug calls to the places they can end up: the newest LogSink, the
 * LogHook handlers, stderr and a rotating file. Hooks, console switches and the main-thread queue
 * are shared by the whole process, so the fixture sets them up before a test and undoes its
 * changes afterwards. Most tests put a LogSink on the stack, log something, then inspect what the
 * sink, a handler or the captured output holds. An entry logged on another thread stays queued
 * until MainThreadQueue::Pump runs on the bound thread.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/object.h"
#include "engine/threads.h"

namespace engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binding comes first because Pump below, and the direct delivery most tests count on, belong
    // to the thread bound as the main one.
    MainThread::Bind();
    // Read before the switch below, otherwise TearDown would restore the value set here instead of
    // the earlier one.
    consoleWas_ = Debug::ConsoleOutput();
    Debug::SetConsoleOutput(false);
    MainThreadQueue::Pump();  // nothing left over from other tests
  }
  void TearDown() override {
    // Handlers capture locals of the test body by reference, and those are gone by now, so the
    // hooks must go before another entry is logged. An id the test already removed is removed a
    // second time here, so Remove has to accept that.
    for (auto id : hooks_) LogHook::Remove(id);
    Debug::SetConsoleOutput(consoleWas_);
  }
  // Tests register through this helper rather than LogHook::Add so that TearDown knows the id even
  // when an ASSERT leaves the test early.
  LogHook::Id AddHook(LogHandler h) {
    const auto id = LogHook::Add(std::move(h));
    hooks_.push_back(id);
    return id;
  }

  std::vector<LogHook::Id> hooks_;
  bool consoleWas_ = true;
};

TEST_F(LogTest, EntryCarriesTypeTextAndContext) {
  LogSink sink;
  Object box;
  box.name("Box");
  Debug::Log("plain");
  Debug::LogWarning("careful", &box);
  Debug::LogError("broken");
  // The type and message are joined with a colon and a space to form the entry's text,
  // "IOException: disk full", which is also what Contains searches.
  Debug::LogException({"IOException", "disk full"});

  ASSERT_EQ(sink.Entries().size(), 4u);
  EXPECT_EQ(sink.Entries()[0].type, LogType::Log);
  EXPECT_EQ(sink.Entries()[0].context, nullptr);
  EXPECT_EQ(sink.Entries()[0].contextName, "");
  EXPECT_EQ(sink.Entries()[1].type, LogType::Warning);
  EXPECT_EQ(sink.Entries()[1].context, &box);
  EXPECT_EQ(sink.Entries()[1].contextName, DescribeObject(&box));
  EXPECT_EQ(sink.Entries()[2].type, LogType::Error);
  EXPECT_EQ(sink.Entries()[3].type, LogType::Exception);
  EXPECT_EQ(sink.Entries()[3].text, "IOException: disk full");
  EXPECT_EQ(sink.Entries()[3].stackTrace, "");
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
  EXPECT_EQ(sink.Texts(LogType::Error), std::vector<std::string>{"broken"});
  EXPECT_TRUE(sink.Contains(LogType::Exception, "disk full"));
  EXPECT_FALSE(sink.Contains(LogType::Log, "disk full"));
}

TEST_F(LogTest, NewestSinkIsActiveAndDestructorRestoresPrevious) {
  LogSink outer;
  {
    // Sinks stack up: while inner lives it takes the entries alone, and nothing is passed on to
    // outer.
    LogSink inner;
    Debug::Log("to inner");
    EXPECT_EQ(inner.Count(LogType::Log), 1u);
    EXPECT_EQ(outer.Count(LogType::Log), 0u);
  }
  Debug::Log("to outer");
  EXPECT_EQ(outer.Texts(LogType::Log), std::vector<std::string>{"to outer"});
}

TEST_F(LogTest, SinkDestroyedOutOfOrderIsUnlinked) {
  LogSink bottom;
  auto middle = std::make_unique<LogSink>();
  auto top = std::make_unique<LogSink>();
  // Top must now link to bottom. If it still pointed at middle, destroying top would make a dead
  // sink active and "b" would go there.
  middle.reset();  // not the active one
  Debug::Log("a");
  EXPECT_EQ(top->Count(LogType::Log), 1u);
  top.reset();
  Debug::Log("b");
  EXPECT_EQ(bottom.Texts(LogType::Log), std::vector<std::string>{"b"});
}

TEST_F(LogTest, HookSeesTextEmptyTraceAndType) {
  LogSink sink;
  struct Seen {
    std::string text, trace;
    LogType type;
  };
  std::vector<Seen> seen;
  AddHook([&](const std::string& t, const std::string& s, LogType ty) { seen.push_back({t, s, ty}); });
  Debug::LogWarning("w");
  Debug::LogException({"Exception", "boom"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "w");
  EXPECT_EQ(seen[0].trace, "");
  EXPECT_EQ(seen[0].type, LogType::Warning);
  EXPECT_EQ(seen[1].text, "Exception: boom");
  // Pins the number behind Exception, so inserting or reordering enumerators before it fails here.
  EXPECT_EQ(static_cast<int>(seen[1].type), 4);
}

TEST_F(LogTest, RemovedHookIsNotCalled) {
  LogSink sink;
  int calls = 0;
  const auto id = AddHook([&](const std::string&, const std::string&, LogType) { ++calls; });
  Debug::Log("one");
  LogHook::Remove(id);
  Debug::Log("two");
  EXPECT_EQ(calls, 1);
  LogHook::Remove(id);  // twice is harmless
}

TEST_F(LogTest, HooksAddedOrRemovedDuringDeliveryTakeEffectNextEntry) {
  LogSink sink;
  std::vector<std::string> order;
  // Declared ahead of the first handler, which captures it by reference. The real id is stored
  // before the first Log call, so the handler never reads the initial 0.
  LogHook::Id second = 0;
  bool added = false;
  AddHook([&](const std::string& t, const std::string&, LogType) {
    order.push_back("first:" + t);
    if (!added) {
      // Limits the change to the first delivery; without the flag each entry would register one
      // more late handler.
      added = true;
      AddHook([&](const std::string& t2, const std::string&, LogType) { order.push_back("late:" + t2); });
      LogHook::Remove(second);  // removed before its turn: skipped for this entry too
    }
  });
  second = AddHook([&](const std::string& t, const std::string&, LogType) { order.push_back("second:" + t); });

  Debug::Log("a");
  Debug::Log("b");
  // For "a" only the first handler runs: the late one was added during that delivery and the
  // second was removed before its turn. For "b" the first and the late one run, in order of
  // registration.
  EXPECT_EQ(order, (std::vector<std::string>{"first:a", "first:b", "late:b"}));
}

TEST_F(LogTest, HandlerThatLogsDoesNotRecurse) {
  LogSink sink;
  int calls = 0;
  AddHook([&](const std::string& t, const std::string&, LogType) {
    ++calls;
    // Logging from inside a handler still reaches the sink but calls no hooks, otherwise this
    // handler would call itself without end.
    Debug::Log("echo of " + t);
  });
  Debug::Log("x");
  EXPECT_EQ(calls, 1);
  // "x" precedes its echo, so an entry is stored in the sink before the hooks are called.
  EXPECT_EQ(sink.Texts(LogType::Log), (std::vector<std::string>{"x", "echo of x"}));
  Debug::Log("y");  // the guard is released after delivery
  EXPECT_EQ(calls, 2);
}

TEST_F(LogTest, ThrowingHandlerIsReportedAndOthersStillRun) {
  LogSink sink;
  int later = 0;
  // The exception must not leave Debug::Log or stop the loop over the handlers; its message comes
  // back as an Exception entry.
  AddHook([](const std::string&, const std::string&, LogType) { throw std::runtime_error("handler failed"); });
  AddHook([&](const std::string&, const std::string&, LogType) { ++later; });
  Debug::Log("x");
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "handler failed"));
}

TEST_F(LogTest, WorkerEntryArrivesOnlyAfterPump) {
  LogSink sink;
  std::vector<std::thread::id> hookThreads;
  AddHook([&](const std::string&, const std::string&, LogType) { hookThreads.push_back(std::this_thread::get_id()); });

  std::thread worker([] { Debug::LogError("from worker"); });
  // Joining first means the worker's log call has finished, so the zero counts below show that the
  // entry is waiting and not merely late.
  worker.join();
  EXPECT_EQ(sink.Count(LogType::Error), 0u);
  EXPECT_TRUE(hookThreads.empty());

  MainThreadQueue::Pump();
  EXPECT_EQ(sink.Texts(LogType::Error), std::vector<std::string>{"from worker"});
  ASSERT_EQ(hookThreads.size(), 1u);
  // Handlers run on the thread that pumps, not on the one that logged.
  EXPECT_EQ(hookThreads[0], std::this_thread::get_id());
}

TEST_F(LogTest, ConsoleLinesNameTheType) {
  LogSink sink;
  Debug::SetConsoleOutput(true);
  ::testing::internal::CaptureStderr();
  Debug::LogWarning("low fuel");
  Debug::LogException({"FormatException", "bad digit"});
  const std::string out = ::testing::internal::GetCapturedStderr();
  Debug::SetConsoleOutput(false);
  EXPECT_EQ(out, "[warning] low fuel\n[exception] FormatException: bad digit\n");
}

TEST_F(LogTest, ConsoleOffWritesNothing) {
  LogSink sink;
  ::testing::internal::CaptureStderr();
  Debug::Log("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sink.Count(LogType::Log), 1u);
}

TEST_F(LogTest, AQuietConsoleShowsOnlyWarningsAndWorse) {
  LogSink sink;
  Debug::SetConsoleOutput(true);
  Debug::SetConsoleQuiet(true);
  ::testing::internal::CaptureStderr();
  Debug::Log("Sfx-Throw");
  Debug::LogWarning("low fuel");
  Debug::LogError("no fuel");
  Debug::LogException({"Exception", "broken"});
  const std::string out = ::testing::internal::GetCapturedStderr();
  // The fixture saves and restores only the output switch, so the quiet flag has to be reset by
  // the test itself.
  Debug::SetConsoleQuiet(false);
  Debug::SetConsoleOutput(false);
  EXPECT_EQ(out, "[warning] low fuel\n[error] no fuel\n[exception] Exception: broken\n");
  EXPECT_EQ(sink.Count(LogType::Log), 1u) << "the entry itself is still delivered";
}

// Reads in binary so the text matches the bytes on disk, which the size checks rely on. A missing
// file reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every entry reaches the file; the files rotate before the next line would pass the bound, an
// earlier run's file is kept as .1, and the oldest beyond `keep` is dropped.
TEST_F(LogTest, TheLogFileTakesEveryEntryAndRotatesWithinItsBound) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "log_file_test";
  // Leftovers of an earlier run would upset the count of files at the end.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "run.log";
  {
    // The temporary stream closes at the end of the statement, so the file is complete and
    // released before OpenLogFile moves it aside.
    std::ofstream(log) << "earlier run\n";
  }
  constexpr std::size_t kBound = 100;
  ASSERT_TRUE(Debug::OpenLogFile(log.string(), kBound, 2));
  EXPECT_EQ(ReadFile(dir / "run.log.1"), "earlier run\n");
  Debug::Log("first");  // "[log] first\n": 12 bytes
  Debug::LogWarning("second");
  // Read while the log is still open, so a line has to be on disk by the time the log call
  // returns.
  EXPECT_EQ(ReadFile(log), "[log] first\n[warning] second\n");

  // A line takes 26 or 27 bytes, so three fit within 100 and the 40 lines force many rotations.
  for (int i = 0; i < 40; ++i) Debug::Log("line " + std::to_string(i) + " of the flood");
  Debug::Log(std::string(500, 'x'));  // longer than a whole file: cut to the bound
  Debug::Log("last");
  Debug::CloseLogFile();
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++files;
    EXPECT_LE(fs::file_size(e.path()), kBound) << e.path();
  }
  EXPECT_EQ(files, 3) << "the file and two older ones";
  // The cut line fills its file to exactly 100 bytes, so "last" starts a new one. The cut line
  // moves to .1 and the end of the flood to .2.
  EXPECT_EQ(ReadFile(log), "[log] last\n");
  // Six bytes of prefix, 93 of text and the newline make 100, hence the 7 taken off the bound.
  EXPECT_EQ(ReadFile(dir / "run.log.1"), std::string("[log] ") + std::string(kBound - 7, 'x') + "\n");
  EXPECT_NE(ReadFile(dir / "run.log.2").find("of the flood"), std::string::npos);
  Debug::Log("after the close");
  EXPECT_EQ(ReadFile(log), "[log] last\n");
}

TEST_F(LogTest, ALogFileThatCannotBeOpenedIsReported) {
  std::string why;
  EXPECT_FALSE(Debug::OpenLogFile("/nonexistent-folder/run.log", 100, 1, &why));
  EXPECT_FALSE(why.empty());
  // There is nothing to compare here; the call only has to return normally after the failed open.
  Debug::Log("goes on without a file");
}

}  // namespace
}  // namespace engine
