/*
 * Runs events with real receivers and checks who was called and in what order, how many listeners
 * stay stored, what happens when one throws, and how often a payload is copied. Add and Stored
 * choose between the run-time and the persistent list, which lets two of the tests repeat one body
 * for both. The dead-listener and pruning cases come from tables in listener_cases, and their
 * receivers write numbers into a log vector. Cases in a loop begin with Engine::Reset, so
 * receivers have to be made after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "support/listener_cases.h"

using namespace engine;

namespace {

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

using listener_cases::MakeReceivers;
using listener_cases::Numbered;

// Both lists of the event behave alike; the case says which one is under test.
void Add(Event<int>& ev, bool persistent, Event<int>::Listener l) {
  if (persistent)
    ev.AddPersistentListener(std::move(l));
  else
    ev.AddListener(std::move(l));
}
// The count is of stored entries, which can include listeners whose receiver is already destroyed;
// the log of an invoke shows who is really called.
int Stored(const Event<int>& ev, bool persistent) {
  return persistent ? ev.GetPersistentEventCount() : ev.GetRuntimeListenerCount();
}

TEST_F(EventTest, DeadListenersAreDroppedOnAddAndWhenTheyOutnumberTheLive) {
  for (const bool persistent : {false, true}) {
    for (const auto& c : listener_cases::kDeadCases) {
      SCOPED_TRACE(std::string(c.name) + (persistent ? " (persistent)" : " (run-time)"));
      Engine::Reset();
      std::vector<int> log;
      // Receivers 0 to 9 are added at once; number 10 is kept back for the cases that add one
      // after the destroys.
      auto r = MakeReceivers(11, &log);
      Event<int> ev;
      for (int i = 0; i < 10; ++i) Add(ev, persistent, Bind(r[i], &Numbered::On));
      for (int i : c.destroyed) DestroyImmediate(r[i]->gameObject());
      // Either action may drop dead listeners. What it logs is thrown away below, so that the
      // second Invoke alone is compared with c.called.
      if (c.addOne)
        Add(ev, persistent, Bind(r[10], &Numbered::On));
      else
        ev.Invoke(0);
      EXPECT_EQ(static_cast<std::size_t>(Stored(ev, persistent)), c.stored);
      log.clear();
      ev.Invoke(0);
      EXPECT_EQ(log, c.called);
    }
  }
}

TEST_F(EventTest, PruningDuringAnInvokeLeavesTheRunningInvokeIntact) {
  for (const auto& c : listener_cases::kInsideCases) {
    SCOPED_TRACE(c.addInside ? "add inside" : "nested invoke");
    Engine::Reset();
    std::vector<int> log;
    auto r = MakeReceivers(11, &log);
    Event<int> ev;
    // The nested Invoke calls this lambda again; the flag makes that second call return after
    // logging, where it would otherwise recurse without end.
    bool first = true;
    const int key = 0;
    ev.AddListener(Event<int>::Listener::Lambda(nullptr, &key, [&](int) {
      log.push_back(-1);
      if (!first) return;
      first = false;
      // Leaves the lambda and receiver 9 alive against eight dead entries, so the dead outnumber
      // the live 8 to 2, or 8 to 3 after the add. Any pruning this sets off happens while the
      // outer Invoke is still at its first listener.
      for (int i = 1; i <= 8; ++i) DestroyImmediate(r[i]->gameObject());
      if (c.addInside) ev.AddListener(Bind(r[10], &Numbered::On));
      ev.Invoke(0);
    }));
    for (int i = 1; i <= 9; ++i) ev.AddListener(Bind(r[i], &Numbered::On));
    ev.Invoke(0);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(static_cast<std::size_t>(ev.GetRuntimeListenerCount()), c.stored);
  }
}

class Thrower : public Component {
 public:
  // Chooses what is thrown: a std::exception, whose text ends up in the log line, or a plain int,
  // which carries no text and is logged as "unknown exception".
  bool standard = true;
  void On(int) {
    if (standard) throw std::runtime_error("bad value");
    throw 7;
  }
};

// Either list, either kind of throw: logged at exception level with the receiver as the context,
// and the next listener still runs.
TEST_F(EventTest, AThrowingListenerIsLoggedWithItsReceiverAndTheNextOneRuns) {
  for (const bool persistent : {false, true}) {
    for (const bool standard : {true, false}) {
      SCOPED_TRACE(std::string(persistent ? "persistent" : "run-time") + (standard ? " std" : " other"));
      Engine::Reset();
      LogSink sink;
      std::vector<int> log;
      auto r = MakeReceivers(2, &log);
      auto* t = GameObject::Create("Thrower")->AddComponent<Thrower>();
      t->standard = standard;
      Event<int> ev;
      Add(ev, persistent, Bind(r[0], &Numbered::On));
      // Stands between the two numbered receivers, so a log of 0, 1 proves that the listener after
      // the throw ran too.
      Add(ev, persistent, Bind(t, &Thrower::On));
      Add(ev, persistent, Bind(r[1], &Numbered::On));
      EXPECT_NO_THROW(ev.Invoke(0));
      EXPECT_EQ(log, (std::vector<int>{0, 1}));
      // Fatal on failure, because back() on an empty list of entries would be undefined.
      ASSERT_EQ(sink.Count(LogType::Exception), 1u);
      EXPECT_EQ(sink.Entries().back().text,
                std::string("Exception: Thrower:Event:Invoke:") + (standard ? "bad value" : "unknown exception"));
      EXPECT_EQ(sink.Entries().back().context, t);
    }
  }
}

// Counts its copies; the text makes it a payload worth not copying.
struct Counted {
  // Raised by copy construction and copy assignment alike. Declaring those two leaves the type
  // without move operations, so a would-be move counts as a copy as well.
  static inline int copies = 0;
  std::string text = "a payload longer than any short-string buffer";
  Counted() = default;
  Counted(const Counted& o) : text(o.text) { ++copies; }
  Counted& operator=(const Counted& o) {
    text = o.text;
    ++copies;
    return *this;
  }
};

class CountedReceiver : public Component {
 public:
  // Holds addresses for comparing identity, not for reading through: the one ByValue stores is of
  // a parameter that ends with the call.
  std::vector<const Counted*> seen;
  void ByRef(const Counted& c) { seen.push_back(&c); }
  void ByValue(Counted c) { seen.push_back(c.text.empty() ? nullptr : &c); }
};

const Counted* g_freeSeen = nullptr;
void FreeByRef(const Counted& c) { g_freeSeen = &c; }

// Every form of listener that takes the payload by reference sees the caller's object itself; one
// that takes it by value makes its own copy, and only that one.
TEST_F(EventTest, PayloadsReachListenersByReference) {
  using L = Event<Counted>::Listener;
  auto* r = GameObject::Create("r")->AddComponent<CountedReceiver>();
  struct Plain {
    const Counted* seen = nullptr;
    void On(const Counted& c) { seen = &c; }
  } plain;
  const Counted* lambdaSeen = nullptr;
  const int key = 0;
  Event<Counted> ev;
  ev.AddListener(Bind(r, &CountedReceiver::ByRef));
  ev.AddListener(L::Bind(&plain, &Plain::On));
  ev.AddListener(L::Lambda(nullptr, &key, [&](const Counted& c) { lambdaSeen = &c; }));
  ev.AddPersistentListener(L::Function(&FreeByRef));
  const Counted payload;
  // Set to zero right before the invoke, so that nothing done while registering listeners is
  // counted.
  Counted::copies = 0;
  ev.Invoke(payload);
  EXPECT_EQ(Counted::copies, 0);
  EXPECT_EQ(r->seen, std::vector<const Counted*>{&payload});
  EXPECT_EQ(plain.seen, &payload);
  EXPECT_EQ(lambdaSeen, &payload);
  EXPECT_EQ(g_freeSeen, &payload);

  // The four earlier listeners stay registered and run again, so a count of 1 means that they
  // still add no copies.
  ev.AddListener(Bind(r, &CountedReceiver::ByValue));
  Counted::copies = 0;
  ev.Invoke(payload);
  EXPECT_EQ(Counted::copies, 1);
}

}  // namespace
