// The lifecycle relays raise their events exactly at their moments, in the engine's order, and
// stay silent while their work switch is off; MonoWait tracks every wait it starts.
#include "toolkit/relay/mono.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/platform/text_format.h"
#include "engine/scene.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::ToolMono {
namespace {

using rEri::testing::g_relayTrace;
using rEri::testing::TraceBool;
using rEri::testing::TraceUnity;
using Strings = std::vector<std::string>;

class MonoRelayTest : public rEri::testing::RelayTest {};

// Holds what Live needs to drive the relays: the object for its lifecycle, and call because that
// relay is raised by hand and not by the engine.
struct Relays {
  engine::GameObject* go;
  MonoCall* call;
};

// Every relay on one object, wired to the trace; the object starts inactive so the work switches
// can be set before creation.
Relays BuildRelays(bool canWork) {
  engine::GameObject* go = engine::GameObject::Create("Relays");
  go->SetActive(false);
  // The expected trace lists awake before awakeEarly, and enable before disable, which is the
  // order the relays are added here. Keep the order and the trace in step when adding a relay.
  auto* awake = go->AddComponent<MonoAwake>();
  auto* early = go->AddComponent<MonoAwakeEarly>();
  auto* start = go->AddComponent<MonoStart>();
  auto* enable = go->AddComponent<MonoOnEnable>();
  auto* disable = go->AddComponent<MonoOnDisable>();
  auto* call = go->AddComponent<MonoCall>();
  auto* destroy = go->AddComponent<MonoOnDestroy>();
  auto* focus = go->AddComponent<MonoOnApplicationFocus>();
  auto* pause = go->AddComponent<MonoOnApplicationPause>();
  auto* update = go->AddComponent<MonoUpdate>();
  for (BaseWork* w : std::vector<BaseWork*>{awake, early, start, enable, disable, call, destroy, focus, pause})
    w->CanWork(canWork);
  TraceUnity(awake->awake, "awake");
  TraceUnity(early->awake, "awakeEarly");
  TraceUnity(start->start, "start");
  TraceBool(enable->onEnable, "enable");
  TraceBool(disable->onDisable, "disable");
  TraceUnity(call->onCall, "call");
  TraceUnity(destroy->onDestroy, "destroy");
  TraceBool(focus->onApplicationFocus, "focus");
  TraceBool(pause->onApplicationPause, "pause");
  // This event carries a float, so it needs its own listener. The frame of 0.25 s is exact in
  // binary and prints as "dt:0.25" without rounding noise.
  update->deltaTime.eventFloat.AddListener(engine::Delegate<void(float)>::Lambda(
      nullptr, update, [](float dt) { g_relayTrace.push_back("dt:" + engine::text::Format("{0}", dt)); }));
  return {go, call};
}

// One life: creation, first frame, a frame, off and on, focus and pause, a call, destruction.
void Live(const Relays& r) {
  // The awake events come out inside this call, but start and the first enable events wait for the
  // frame below; hence the "|frame" mark between them.
  r.go->SetActive(true);
  g_relayTrace.push_back("|frame");
  engine::Engine::Step(0.25f);
  g_relayTrace.push_back("|off");
  r.go->SetActive(false);
  g_relayTrace.push_back("|on");
  // Once the relays have started, switching on raises the enable events at once, with no frame
  // needed.
  r.go->SetActive(true);
  g_relayTrace.push_back("|app");
  engine::Engine::SetFocus(false);
  engine::Engine::SetPause(true);
  engine::Engine::SetPause(false);
  r.call->Call();
  g_relayTrace.push_back("|destroy");
  // The object is still active here, so the enable:false and disable:true pair comes before
  // destroy.
  engine::DestroyImmediate(r.go);
}

TEST_F(MonoRelayTest, EntriesInOrderAndSilentWithoutWork) {
  struct Case {
    bool canWork;
    Strings expected;
  };
  const Case cases[] = {
      {true,
       {"awake", "awakeEarly", "|frame", "start", "enable:true", "disable:false", "dt:0.25", "|off", "enable:false",
        "disable:true", "|on", "enable:true", "disable:false", "|app", "focus:false", "pause:true", "pause:false",
        "call", "|destroy", "enable:false", "disable:true", "destroy"}},
      // MonoUpdate has no work switch.
      {false, {"|frame", "dt:0.25", "|off", "|on", "|app", "|destroy"}},
  };
  for (const Case& c : cases) {
    // Each case compares the whole trace, so entries and objects of the case before must be gone
    // first.
    rEri::testing::ResetRelayWorld();
    Live(BuildRelays(c.canWork));
    EXPECT_EQ(g_relayTrace, c.expected) << "canWork " << c.canWork;
  }
}

TEST_F(MonoRelayTest, UpdateRaisesScaledOrRealFrameTime) {
  // At half speed a 0.2 s frame counts as 0.1 s of scaled time, while the unscaled relay still
  // reports 0.2.
  engine::Time::timeScale(0.5f);
  auto* scaled = engine::GameObject::Create("scaled")->AddComponent<MonoUpdate>();
  auto* real = engine::GameObject::Create("real")->AddComponent<MonoUpdate>();
  real->unscaled = true;
  std::vector<float> got;
  for (MonoUpdate* u : {scaled, real})
    u->deltaTime.eventFloat.AddListener(
        engine::Delegate<void(float)>::Lambda(nullptr, u, [&got](float dt) { got.push_back(dt); }));
  engine::Engine::Step(0.2f);
  // Exact comparison works because halving a float loses no bits, so 0.2f * 0.5f is exactly 0.1f.
  // The order follows the creation of the two objects.
  EXPECT_EQ(got, (std::vector<float>{0.1f, 0.2f}));
}

// ---------------------------------------------------------------------------------------------
class MonoWaitTest : public rEri::testing::RelayTest {
 protected:
  MonoWait* MakeWait(bool single) {
    auto* w = engine::GameObject::Create("Waiter")->AddComponent<MonoWait>();
    w->isSingle = single;
    // Listeners add up: a test that traces the same event again gets "wait" followed by its own
    // entry for each wait that ends.
    TraceUnity(w->onWait, "wait");
    return w;
  }
  // Frames of 0.1 s; the trace notes each frame's end.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(0.1f);
  }
};

TEST_F(MonoWaitTest, SingleIgnoresASecondWaitAndCancelStopsTheFirst) {
  MonoWait* w = MakeWait(true);
  w->Wait(0.3f);
  w->Wait(0.1f);  // ignored: one already runs
  // The flag is set by the call itself, before any frame runs.
  EXPECT_TRUE(w->inWait);
  // 0.2 s is past the second wait's 0.1 s but short of the first one's 0.3 s, so an empty trace
  // shows that the second was dropped.
  Frames(2);
  EXPECT_TRUE(g_relayTrace.empty());
  w->CancelAll();
  EXPECT_FALSE(w->inWait);
  // Runs to 0.7 s in total, well past the cancelled wait's end at 0.3 s.
  Frames(5);
  EXPECT_TRUE(g_relayTrace.empty());
  // A fresh wait after the cancel runs to its end.
  w->Wait(0.2f);
  // One frame more than 0.2 s needs, so float rounding of the summed frame times cannot leave the
  // wait unfinished.
  Frames(3);
  EXPECT_EQ(g_relayTrace, Strings{"wait"});
  EXPECT_FALSE(w->inWait);
}

TEST_F(MonoWaitTest, OverlappingWaitsAreEachTrackedUntilTheLastEnds) {
  struct Case {
    const char* how;  // what stops the waits after the first one fired
    Strings expected;
  };
  const Case cases[] = {{"none", {"wait", "wait", "wait"}}, {"cancel", {"wait"}}, {"disable", {"wait"}}};
  for (const Case& c : cases) {
    rEri::testing::ResetRelayWorld();
    MonoWait* w = MakeWait(false);
    w->Wait(0.1f);
    w->Wait(0.3f);
    w->Wait(0.5f);
    Frames(2);  // the first has fired; two still run
    EXPECT_EQ(g_relayTrace, Strings{"wait"}) << c.how;
    // One wait has ended and two remain, so the end of a single wait must not clear the flag.
    EXPECT_TRUE(w->inWait) << c.how;
    if (std::string(c.how) == "cancel") w->CancelAll();
    if (std::string(c.how) == "disable") {
      // Disabling ends the running waits, and enabling again does not resume them.
      w->enabled(false);
      w->enabled(true);
    }
    // Reaches 0.8 s in total, past the longest wait of 0.5 s, so a wait that survived the stop
    // would show as an extra entry.
    Frames(6);
    EXPECT_EQ(g_relayTrace, c.expected) << c.how;
    EXPECT_FALSE(w->inWait) << c.how;
  }
}

TEST_F(MonoWaitTest, IgnoredOnAnInactiveObjectOrWithoutWork) {
  MonoWait* inactive = MakeWait(false);
  inactive->gameObject()->SetActive(false);
  // A zero wait would be the first to fire if it were accepted, so three frames are ample to prove
  // the silence.
  inactive->Wait(0);
  MonoWait* idle = MakeWait(false);
  idle->CanWork(false);
  idle->Wait(0);
  Frames(3);
  EXPECT_TRUE(g_relayTrace.empty());
  EXPECT_FALSE(inactive->inWait);
  EXPECT_FALSE(idle->inWait);
}

TEST_F(MonoWaitTest, RaisesUnderTheLocalIdAndRestoresTheCurrentOne) {
  MnPlayer::MyId("7");
  MonoWait* w = MakeWait(false);
  std::string seen;
  w->onWait.eventUnity.AddListener(
      engine::Delegate<void()>::Lambda(nullptr, &seen, [&seen] { seen = MnPlayer::CurrentId(); }));
  w->Wait(0.1f);
  // Set after the wait began and before it fires, so the listener must see 7 because the relay
  // switches ids, and the 3 read afterwards must have been put back.
  MnPlayer::CurrentId("3");
  Frames(2);
  EXPECT_EQ(seen, "7");
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
}

TEST_F(MonoWaitTest, ScaledOrRealTime) {
  engine::Time::timeScale(0.5f);
  MonoWait* real = MakeWait(false);
  MonoWait* scaled = MakeWait(false);
  // The other relay keeps the default, which is real time.
  scaled->isUnscaled = false;
  TraceUnity(real->onWait, "real");
  TraceUnity(scaled->onWait, "scaled");
  real->Wait(0.2f);
  scaled->Wait(0.2f);
  // 0.2 s of real time is 0.1 s of scaled time, so the scaled wait is half done here and needs the
  // two further frames below.
  Frames(2);
  EXPECT_EQ(g_relayTrace, (Strings{"wait", "real"}));
  Frames(2);
  EXPECT_EQ(g_relayTrace, (Strings{"wait", "real", "wait", "scaled"}));
}

}  // namespace
}  // namespace rEri::ToolMono
