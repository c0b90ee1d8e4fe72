/*
 * Wires recording listeners to the fields of the event holders, calls Invoke and compares what
 * arrived and in which order. One Trace can listen to several events of a holder, so the order
 * between separate events is checked as well as the order within one. Other listeners are lambdas
 * that get the address of a local as their key. A listener that throws is looked for in the log
 * sink, since Invoke itself is expected to return normally.
 */
#include "core/events.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace rEri {
namespace {

using engine::Delegate;

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

// Records every call in one sequence, so the order across events is visible.
struct Trace {
  std::vector<std::string> calls;
  void OnBool(bool b) { calls.push_back(b ? "bool:true" : "bool:false"); }
  void OnReverse(bool b) { calls.push_back(b ? "reverse:true" : "reverse:false"); }
  void OnTrue() { calls.push_back("true"); }
  void OnFalse() { calls.push_back("false"); }
  void OnCollider(yCollider* r, bool b) {
    // The pointer is compared with null and not dereferenced, so a made-up address will do. A
    // non-null pointer with false gives "collider:relay:false".
    calls.push_back(std::string("collider:") + (r ? "relay" : "none") + (b ? ":true" : ":false"));
  }
};

// Listeners are appended, so whatever a test added to the same event earlier runs before the
// Trace. They are bound to the address of t, which therefore has to live until the last Invoke.
void WireBool(ToolEventClass::EventBool& h, Trace& t) {
  h.eventBool.AddListener(Delegate<void(bool)>::Bind(&t, &Trace::OnBool));
  h.eventReverse.AddListener(Delegate<void(bool)>::Bind(&t, &Trace::OnReverse));
  h.eventTrue.AddListener(Delegate<void()>::Bind(&t, &Trace::OnTrue));
  h.eventFalse.AddListener(Delegate<void()>::Bind(&t, &Trace::OnFalse));
}

TEST_F(EventsTest, EventBoolSplitsIntoValueReverseAndOneBranch) {
  struct Case {
    bool value;
    std::vector<std::string> expected;
  };
  // One Invoke makes three calls: the value, its negation, and the event of the matching branch.
  // For false these are "bool:false", "reverse:true" and "false", and eventTrue stays silent.
  const Case cases[] = {
      {true, {"bool:true", "reverse:false", "true"}},
      {false, {"bool:false", "reverse:true", "false"}},
  };
  for (const auto& c : cases) {
    // A fresh holder for each case, as listeners left from the previous one would add their calls.
    ToolEventClass::EventBool h;
    Trace t;
    WireBool(h, t);
    h.Invoke(c.value);
    EXPECT_EQ(t.calls, c.expected) << c.value;
  }
}

TEST_F(EventsTest, EventColliderRaisesPairThenNestedBool) {
  ToolEventClass::EventCollider h;
  Trace t;
  h.eventCollider.AddListener(Delegate<void(yCollider*, bool)>::Bind(&t, &Trace::OnCollider));
  WireBool(h.eventBool, t);
  int anchor = 0;
  auto* relay = reinterpret_cast<yCollider*>(&anchor);  // identity only, never used as a relay

  h.Invoke(relay, false);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"collider:relay:false", "bool:false", "reverse:true", "false"}));

  t.calls.clear();
  // A null relay reaches the listener as null and does not stop the nested bool event.
  h.Invoke(nullptr, true);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"collider:none:true", "bool:true", "reverse:false", "true"}));
}

TEST_F(EventsTest, FreshHoldersInvokeWithoutListeners) {
  engine::LogSink sink;
  // An event nobody listens to is a normal state: Invoke must neither fail nor log, for plain,
  // nested and empty payloads alike.
  ToolEventClass::EventBool().Invoke(true);
  ToolEventClass::EventCollider().Invoke(nullptr, false);
  ToolEventClass::EventUnity().Invoke();
  ToolEventClass::EventVector2().Invoke(1.0f, 2.0f);
  ToolEventClass::EventWWW().Invoke(WWWResult{});
  ToolEventClass::EventTimeSpan().Invoke(TimeSpan{5});
  EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(EventsTest, StoredListenersRunBeforeRuntimeOnesAndEveryInvokeCalls) {
  ToolEventClass::EventInt h;
  std::vector<std::string> seen;
  // Only the addresses matter: they give the two lambdas different keys.
  int kStored = 0, kRuntime = 0;
  h.eventInt.AddPersistentListener(Delegate<void(std::int32_t)>::Lambda(
      nullptr, &kStored, [&](std::int32_t v) { seen.push_back("stored:" + std::to_string(v)); }));
  // The runtime listener is not there yet, so this call adds just "stored:1".
  h.Invoke(1);
  h.eventInt.AddListener(Delegate<void(std::int32_t)>::Lambda(
      nullptr, &kRuntime, [&](std::int32_t v) { seen.push_back("runtime:" + std::to_string(v)); }));
  h.Invoke(2);
  // The same value again: the holder does not filter out repeats, so both listeners run once more.
  h.Invoke(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"stored:1", "stored:2", "runtime:2", "stored:2", "runtime:2"}));
}

TEST_F(EventsTest, TimeSpanHolderFiresItsEventLongWithTicks) {
  ToolEventClass::EventTimeSpan h;
  TimeSpan got;
  int key = 0;
  h.eventLong.AddListener(Delegate<void(TimeSpan)>::Lambda(nullptr, &key, [&](TimeSpan s) { got = s; }));
  // A day has 864,000,000,000 ticks, so minus three days gives -2,592,000,000,000. This is beyond
  // 32 bits and checks that the sign survives.
  h.Invoke(TimeSpan{-3 * TimeSpan::TicksPerDay});
  EXPECT_EQ(got.ticks, -2'592'000'000'000);
}

TEST_F(EventsTest, Vector2HolderTakesTwoFloats) {
  ToolEventClass::EventVector2 h;
  engine::Vector2 got;
  int key = 0;
  h.eventVector2.AddListener(Delegate<void(engine::Vector2)>::Lambda(nullptr, &key, [&](engine::Vector2 v) { got = v; }));
  // Both numbers are exact in binary floating point, which allows the plain equality checks below.
  h.Invoke(0.25f, -4.0f);
  EXPECT_EQ(got.x, 0.25f);
  EXPECT_EQ(got.y, -4.0f);
}

TEST_F(EventsTest, TextIsSnapshotAtRaiseAndDownloadIsNotCopied) {
  ToolEventClass::EventString text;
  std::string source = "first";
  std::vector<std::string> seen;
  int k1 = 0, k2 = 0;
  // The first listener changes the source while the event is running. The second still gets
  // "first" because the holder raises its own copy; with a reference to the source it would see
  // "changed".
  text.eventString.AddListener(Delegate<void(std::string)>::Lambda(nullptr, &k1, [&](std::string v) {
    seen.push_back(v);
    source = "changed";  // the owner's text changes under a running event
  }));
  text.eventString.AddListener(Delegate<void(std::string)>::Lambda(nullptr, &k2, [&](std::string v) { seen.push_back(v); }));
  text.Invoke(source);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));

  ToolEventClass::EventWWW www;
  WWWResult result{"body", {1, 2, 3}, {}, ""};
  const WWWResult* got = nullptr;
  www.eventWWW.AddListener(ToolEvent::EventWWW::Listener::Lambda(nullptr, &k1, [&](const WWWResult& r) { got = &r; }));
  www.Invoke(result);
  // Equal addresses show that the listener saw the caller's object itself, so a large body is not
  // copied on the way.
  EXPECT_EQ(got, &result);
}

TEST_F(EventsTest, ThrowingListenerIsLoggedAndLaterStepsStillRun) {
  engine::LogSink sink;
  ToolEventClass::EventBool h;
  Trace t;
  int key = 0;
  h.eventBool.AddListener(Delegate<void(bool)>::Lambda(nullptr, &key, [](bool) { throw std::runtime_error("boom"); }));
  // Wired after the throwing lambda, so the Trace entries prove that the same event went on to its
  // next listener.
  WireBool(h, t);
  EXPECT_NO_THROW(h.Invoke(true));
  // The throwing listener is skipped; the next listeners and steps follow.
  EXPECT_EQ(t.calls, (std::vector<std::string>{"bool:true", "reverse:false", "true"}));
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 1u);
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "boom"));
}

// The one-payload holders come from one list; each reaches its own field, and a throwing listener
// there is reported like any other listener's.
TEST_F(EventsTest, EachListedHolderRaisesItsFieldAndReportsAThrowingListener) {
  engine::LogSink sink;
  // One key is enough here, since the three listeners sit on three different events.
  int key = 0;
  ToolEventClass::EventTexture texture;
  texture.eventTexture.AddListener(
      Delegate<void(engine::Texture*)>::Lambda(nullptr, &key, [](engine::Texture*) { throw std::runtime_error("t"); }));
  ToolEventClass::EventTimeSpan span;
  span.eventLong.AddListener(Delegate<void(TimeSpan)>::Lambda(nullptr, &key, [](TimeSpan) { throw std::runtime_error("s"); }));
  ToolEventClass::EventWWW www;
  www.eventWWW.AddListener(
      Delegate<void(WWWResult)>::Lambda(nullptr, &key, [](const WWWResult&) { throw std::runtime_error("w"); }));
  texture.Invoke(nullptr);
  span.Invoke(TimeSpan{1});
  www.Invoke(WWWResult{});
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 3u);
  // The thrown letters differ so that an entry can be matched to its holder; the count of three
  // alone would not show which ones reported.
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, ":t"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, ":s"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, ":w"));
}

}  // namespace
}  // namespace rEri
