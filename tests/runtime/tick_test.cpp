/*
 * Checks the tick chain from the frame step to the components. A tick source writes the frame's
 * times into nodes, scaled by the value in MnTime's node, and a write calls the components
 * registered on that node, each under its owner's player id. Most tests set up the objects, run a
 * first Step so that the components register, and then step the engine or write a node by hand.
 * Results are read from the nodes or from g_ticks, the shared record of ticks. The last tests
 * cover MnTime's own handling of scale and pause.
 */
#include "runtime/tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core_support.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "runtime/kit/tick_rig.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::Engine;
using engine::GameObject;
using yNode::NodeObject::NodeFloat;

// A tick node of the test's own (not one of the rig's).
NodeFloat* TickNode(const std::string& name, float value = 0) {
  // Comparison is switched off so that writing a value the node already holds still reaches its
  // listeners; the interval tests write the same number again and again.
  return yNode::NodeKey<NodeFloat>(name).Define({.value = value, .isCompare = false});
}

// Records every tick with its value, its component's name and the id it ran under.
std::vector<std::string> g_ticks;

class Ticked : public BaseTick {
 public:
  bool fail = false;

 protected:
  void Tick(float t) override {
    // Recorded before the throw, so a failing tick still shows in g_ticks. std::to_string prints
    // six decimals, which is why the expected texts read "0.500000".
    g_ticks.push_back(gameObject()->name() + ":" + std::to_string(t) + "@" + MnPlayer::CurrentId());
    if (fail) throw std::runtime_error("tick failed");
  }
};

// A component that does nothing in Tick still registers.
class Quiet : public BaseTick {};

class TickTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_ticks.clear();
    time_ = kit::AddTime(GameObject::Create("Time"));
  }

  // The rig's tick source, or one wired to no node.
  template <class S = yTick::Tick>
  S* Source(bool withNodes = true) {
    GameObject* go = GameObject::Create("Source");
    return withNodes ? kit::AddTickSource<S>(go) : go->AddComponent<S>();
  }

  template <class C = Ticked>
  C* Component(const std::string& name, NodeFloat* node, int order = 0, bool onRegister = false) {
    GameObject* go = GameObject::Create(name);
    // Registration uses tickTime, order and onRegister, so the object stays inactive until they
    // are set. The component registers in its first frame, so a test has to run one Step before a
    // write reaches it.
    go->SetActive(false);
    C* c = go->AddComponent<C>();
    c->tickTime = node;
    c->baseRegister.order = order;
    c->baseRegister.onRegister = onRegister;
    go->SetActive(true);
    return c;
  }

  static float V(const yNode::NodeKey<NodeFloat>& node) { return node.Get()->Value(); }

  MnTime* time_ = nullptr;
};

struct Snapshot {
  float update, unscaledUpdate, smooth, unscaledSmooth, start, unscaledStart, level, unscaledLevel;
};

Snapshot Take() {
  auto v = [](const yNode::NodeKey<NodeFloat>& n) { return n.Get()->Value(); };
  return {v(kit::kTickUpdate), v(kit::kTickUnscaledUpdate), v(kit::kTickSmooth), v(kit::kTickUnscaledSmooth),
          v(kit::kTickStart),  v(kit::kTickUnscaledStart),  v(kit::kTickLevel),  v(kit::kTickUnscaledLevel)};
}

// Compares with a tolerance of a few rounding steps, because sums such as 0.1 + 0.1 + 0.2 are not
// exact in float.
void ExpectSnapshot(const Snapshot& got, const Snapshot& want) {
  EXPECT_FLOAT_EQ(got.update, want.update);
  EXPECT_FLOAT_EQ(got.unscaledUpdate, want.unscaledUpdate);
  EXPECT_FLOAT_EQ(got.smooth, want.smooth);
  EXPECT_FLOAT_EQ(got.unscaledSmooth, want.unscaledSmooth);
  EXPECT_FLOAT_EQ(got.start, want.start);
  EXPECT_FLOAT_EQ(got.unscaledStart, want.unscaledStart);
  EXPECT_FLOAT_EQ(got.level, want.level);
  EXPECT_FLOAT_EQ(got.unscaledLevel, want.unscaledLevel);
}

TEST_F(TickTest, FrameStepWritesEveryNodeFromTheUnscaledDelta) {
  Source();
  // Third row as an example: dt 0.2 at scale 2 follows an unscaled smooth value of 0.075. Halfway
  // to 0.2 is 0.1375, and the scaled one is that times 2, 0.275; smoothing the scaled delta by
  // itself would give 0.2375 instead. The scaled sums grow by 0.4 to 0.6, the unscaled ones by 0.2
  // to 0.4.
  struct Frame {
    float dt;
    float scale;
    Snapshot want;
  };
  // Smooth halves the way to the new delta; accumulators only add; s scales the scaled ones.
  const std::vector<Frame> frames = {
      {0.1f, 1, {0.1f, 0.1f, 0.05f, 0.05f, 0.1f, 0.1f, 0.1f, 0.1f}},
      {0.1f, 1, {0.1f, 0.1f, 0.075f, 0.075f, 0.2f, 0.2f, 0.2f, 0.2f}},
      {0.2f, 2, {0.4f, 0.2f, 0.275f, 0.1375f, 0.6f, 0.4f, 0.6f, 0.4f}},
      // s = 0: the scaled nodes keep their last values.
      {0.1f, 0, {0.4f, 0.1f, 0.275f, 0.11875f, 0.6f, 0.5f, 0.6f, 0.5f}},
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    time_->timeScale->Value(frames[i].scale);
    Engine::Step(frames[i].dt);
    ExpectSnapshot(Take(), frames[i].want);
  }
}

TEST_F(TickTest, ScaleTwoDoublesTheScaledTimeWhileTheEngineRunsAtOne) {
  Source();
  // The engine's scale stops at 1, so the doubling has to come from the tick source: a step of
  // 0.25 s gives 0.5 in the scaled nodes, in the late ones too.
  time_->TimeScale(2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(V(kit::kTickUpdate), 0.5f);
  EXPECT_FLOAT_EQ(V(kit::kTickUnscaledUpdate), 0.25f);
  EXPECT_FLOAT_EQ(V(kit::kTickLate), 0.5f);
  EXPECT_FLOAT_EQ(V(kit::kTickUnscaledLate), 0.25f);
}

TEST_F(TickTest, PauseWritesNothingAndTicksNothingButLeavesTheLocalId) {
  yTick::Tick* s = Source();
  Component("A", s->tickUpdate.get());
  Engine::Step(0.1f);
  g_ticks.clear();
  const Snapshot before = Take();
  const float late = V(kit::kTickLate);
  s->isAppPause->Value(true);
  // A foreign id is set on purpose. The paused frame writes no node and ticks no component, yet it
  // still puts the id back to "0".
  MnPlayer::CurrentId("5");
  Engine::Step(0.1f);
  ExpectSnapshot(Take(), before);
  EXPECT_FLOAT_EQ(V(kit::kTickLate), late);
  EXPECT_TRUE(g_ticks.empty());
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
}

TEST_F(TickTest, AZeroDeltaOrAnOffWorkSwitchSkipsTheFrameAndLeavesTheId) {
  yTick::Tick* s = Source();
  Engine::Step(0.1f);
  const Snapshot before = Take();
  MnPlayer::CurrentId("5");
  // Unlike a pause, a zero delta or a switched-off source leaves the frame before the id is
  // touched, so "5" remains.
  Engine::Step(0);
  ExpectSnapshot(Take(), before);
  EXPECT_EQ(MnPlayer::CurrentId(), "5");
  s->CanWork(false);
  Engine::Step(0.1f);
  ExpectSnapshot(Take(), before);
  EXPECT_EQ(MnPlayer::CurrentId(), "5");
}

TEST_F(TickTest, FixedStepWritesTheStepLengthNotScaledRealTime) {
  Source();
  engine::Time::fixedDeltaTime(0.02f);
  Engine::Step(0.01f);  // fixed steps come before first-frame entries: none yet
  EXPECT_FLOAT_EQ(V(kit::kTickFixed), 0);
  time_->TimeScale(0.5f);  // the engine runs at 0.501
  // The node gets the plain step length 0.02 although the scale is 0.5. The unscaled node gets
  // that step turned back into real time by the engine's scale, 0.02 / 0.501, about 0.04 s.
  Engine::Step(0.1f);
  EXPECT_FLOAT_EQ(V(kit::kTickFixed), 0.02f);
  EXPECT_FLOAT_EQ(V(kit::kTickUnscaledFixed), 0.02f / 0.501f);
  time_->TimeScale(0);
  // The 7 is a marker that no fixed step would write, so finding it again proves that the node was
  // left alone. The unscaled node is still written at scale 0, with 0.02 / 0.002 = 10 s.
  kit::kTickFixed.Get()->Value(7);
  Engine::Run(10, 1.0f);  // 0.002 s of game time per frame: one fixed step every 10 frames
  EXPECT_FLOAT_EQ(V(kit::kTickFixed), 7);  // s = 0: untouched
  EXPECT_FLOAT_EQ(V(kit::kTickUnscaledFixed), 0.02f / 0.002f);
}

TEST_F(TickTest, AccumulatorsStartFromTheirNodesAndOnlyAdd) {
  Source();
  // The running sum lives in the node and not in the source, so a value written from outside is
  // simply continued: 10 + 0.5 = 10.5. Setting one accumulator back leaves the others alone, and
  // the start time goes on to 1.0.
  kit::kTickLevel.Get()->Value(10);
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(V(kit::kTickLevel), 10.5f);
  kit::kTickLevel.Get()->Value(0);  // a new level sets it back
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(V(kit::kTickLevel), 0.5f);
  EXPECT_FLOAT_EQ(V(kit::kTickStart), 1.0f);
}

// Reads the frame-time node in its own per-frame call.
class Reader : public engine::Component {
 public:
  std::vector<float> seen;

 protected:
  // The value seen here tells who ran first: the current frame's time if the source has already
  // written, the previous frame's if it has not.
  void Update() override { seen.push_back(kit::kTickUnscaledUpdate.Get()->Value()); }
};

TEST_F(TickTest, TickSourcesWriteBeforeTheOtherPerFrameCallsTickp1After) {
  struct Case {
    const char* what;
    std::function<void()> source;
    std::vector<float> want;
  };
  const Case cases[] = {
      {"Tick", [this] { Source<yTick::Tick>(); }, {0.1f, 0.2f}},
      {"Tickn1", [this] { Source<yTick::Tickn1>(); }, {0.1f, 0.2f}},
      {"Tickp1", [this] { Source<yTick::Tickp1>(); }, {0.0f, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds a new environment for each row; otherwise the nodes would still hold the times of the
    // row before and the 0.0 expected for Tickp1 would not be found.
    SetUp();
    // Made first, so creation order alone would run it before the source.
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    c.source();
    Engine::Step(0.1f);
    Engine::Step(0.2f);
    EXPECT_EQ(reader->seen, c.want);
  }
}

TEST_F(TickTest, ASourceWithoutNodesOrWithoutMnTimeRunsQuietly) {
  Source(false);
  engine::LogSink sink;
  Engine::Run(3, 0.1f);
  // Without MnTime there is no scale node to read, and the source must fall back to a scale of 1
  // instead of failing.
  engine::DestroyImmediate(time_->gameObject());
  Source();
  Engine::Run(2, 0.1f);
  EXPECT_FLOAT_EQ(V(kit::kTickUpdate), 0.1f);  // no MnTime: s reads 1
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
}

// ---------------------------------------------------------------------------------------------
TEST_F(TickTest, ComponentsAreTickedInOrderUnderTheirOwnerId) {
  NodeFloat* node = TickNode("node");
  // Created in the order 5, 1, 3 but expected in the order 1, 3, 5, so creation order can't
  // produce the right result by accident.
  Component("Five", node, 5);
  Component("One", node, 1);
  GameObject* owned = GameObject::Create("Owned");
  owned->SetActive(false);
  owned->AddComponent<yView::ViewId>()->id = "7";
  auto* c = owned->AddComponent<Ticked>();
  c->tickTime = node;
  c->baseRegister.order = 3;
  owned->SetActive(true);
  Engine::Step(0.1f);  // first-frame entries: everyone registers
  // The writer's id differs from those of the components, so the last check shows that it is
  // restored after ticks under "0" and "7".
  MnPlayer::CurrentId("2");
  node->Value(0.5f);
  // Components without a view run under "0".
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"One:0.500000@0", "Owned:0.500000@7", "Five:0.500000@0"}));
  EXPECT_EQ(MnPlayer::CurrentId(), "2");
}

TEST_F(TickTest, OnRegisterCallsAtOnceWithTheNodesValue) {
  // The node isn't one of those the rig's sources write, and the test never writes it either. The
  // single entry can only come from the registration itself, with the 0.25 already in the node.
  NodeFloat* node = TickNode("node", 0.25f);
  Component("Eager", node, 0, true);
  Component("Lazy", node, 0, false);
  Engine::Step(0.1f);
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"Eager:0.250000@0"}));
}

TEST_F(TickTest, TickedExactlyWhileRegistered) {
  NodeFloat* node = TickNode("node");
  Ticked* c = Component("A", node);
  Engine::Step(0.1f);
  node->Value(1);
  c->gameObject()->SetActive(false);
  node->Value(2);
  c->gameObject()->SetActive(true);
  node->Value(3);
  // A change of tickTime while registered still unregisters from the node it listens to.
  c->tickTime = TickNode("other");
  c->gameObject()->SetActive(false);
  node->Value(4);
  engine::DestroyImmediate(c->gameObject());
  node->Value(5);
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"A:1.000000@0", "A:3.000000@0"}));
  Quiet* q = Component<Quiet>("Q", node);
  Engine::Step(0.1f);
  EXPECT_TRUE(q->IsRegister());
}

TEST_F(TickTest, AThrowingTickIsReportedAndTheIdRestored) {
  NodeFloat* node = TickNode("node");
  GameObject* owned = GameObject::Create("Owned");
  owned->SetActive(false);
  owned->AddComponent<yView::ViewId>()->id = "7";
  auto* bad = owned->AddComponent<Ticked>();
  bad->tickTime = node;
  bad->fail = true;
  owned->SetActive(true);
  // Order 1 puts this component behind the failing one, which has order 0. Its entry shows that
  // the remaining listeners still run, and that they do so under "0" and not under the "7" of the
  // tick that threw.
  Component("After", node, 1);
  Engine::Step(0.1f);
  engine::LogSink sink;
  node->Value(1);
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"Owned:1.000000@7", "After:1.000000@0"}));
  EXPECT_TRUE(sink.Contains(engine::LogType::Exception, "Owned:Tick:tick failed"));
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
}

// A Tick that gives its component another owner id.
class IdChanger : public Ticked {
 public:
  std::string next;

 protected:
  // Records first, under the old id, and then changes the id in the middle of the tick.
  void Tick(float t) override {
    Ticked::Tick(t);
    ViewId(next);
  }
};

TEST_F(TickTest, ATickThatChangesItsOwnerIdStillRestoresTheCallersId) {
  // Both bracket paths: the caller's id equal to the component's (no bracket needed) and not.
  for (const std::string caller : {"0", "2"}) {
    SCOPED_TRACE("caller " + caller);
    g_ticks.clear();
    NodeFloat* node = TickNode("node" + caller);
    auto* c = Component<IdChanger>("Changer", node);
    c->next = "5";
    Engine::Step(0.1f);
    std::vector<std::string> after;
    struct Seen {
      std::vector<std::string>* out;
      void On(float) { out->push_back(MnPlayer::CurrentId()); }
    } seen{&after};
    // Added after the component has registered, so it runs behind it and sees the id that the tick
    // left behind.
    node->Listener(true, engine::Delegate<void(float)>::Bind(&seen, &Seen::On), false);
    MnPlayer::CurrentId(caller);
    node->Value(1);
    EXPECT_EQ(g_ticks, (std::vector<std::string>{"Changer:1.000000@0"}));
    EXPECT_EQ(after, (std::vector<std::string>{caller}));  // the next listener runs under the caller's id
    EXPECT_EQ(MnPlayer::CurrentId(), caller);
    // The listener is bound to a local object, so it has to be removed before the end of this
    // turn, or the node would keep a pointer to something that no longer exists.
    node->Listener(false, engine::Delegate<void(float)>::Bind(&seen, &Seen::On), false);
    engine::DestroyImmediate(c->gameObject());
  }
}

// ---------------------------------------------------------------------------------------------
TEST_F(TickTest, IntervalTicksPassTheAuthoredIntervalEveryCycle) {
  NodeFloat* node = TickNode("interval");
  GameObject* go = GameObject::Create("Source");
  go->SetActive(false);
  auto* s = go->AddComponent<yTick::Tick>();
  // The entry holds whether to wait in real time, the interval in seconds, and the node to write.
  // It is added before activation, which is what starts the intervals.
  s->tickIntervalGroup.tickInterval.push_back({false, 2, node});
  go->SetActive(true);
  Component("L", node);
  std::vector<std::uint64_t> frames;
  for (int i = 0; i < 60; ++i) {
    const std::size_t before = g_ticks.size();
    Engine::Step(0.25f);
    if (g_ticks.size() != before) frames.push_back(engine::Time::frameCount());
  }
  // Started in frame 1 at t = 0.25: due at t = 2.25 (frame 9), written at its end; the write
  // waits one more frame, so the next wait starts in frame 10 and is due in frame 18.
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{9, 18, 27, 36, 45, 54}));
  // The ticks carry the authored interval of 2, not the time that really passed, which is 2.25 s
  // from one write to the next.
  for (const std::string& t : g_ticks) EXPECT_EQ(t, "L:2.000000@0");
  EXPECT_EQ(s->tickIntervalGroup.mono.get(), s);
}

TEST_F(TickTest, RealTimeIntervalsIgnoreTheScaleGameTimeIntervalsFollowIt) {
  NodeFloat* real = TickNode("real");
  NodeFloat* game = TickNode("game");
  GameObject* go = GameObject::Create("Source");
  go->SetActive(false);
  auto* s = go->AddComponent<yTick::Tickp1>();
  s->tickIntervalGroup.tickInterval.push_back({true, 1, real});
  s->tickIntervalGroup.tickInterval.push_back({false, 1, game});
  go->SetActive(true);
  // At 0.5 the engine runs at 0.501, so a frame of 0.25 s brings about 0.125 s of game time and 1
  // s takes 8 frames; in real time it takes 4. With the extra frame after a write, 40 frames give
  // 40 / 5 = 8 and 40 / 9, rounded down, 4 writes.
  time_->TimeScale(0.5f);
  int realWrites = 0, gameWrites = 0;
  Component("R", real);
  Component("G", game);
  for (int i = 0; i < 40; ++i) {
    g_ticks.clear();
    Engine::Step(0.25f);
    for (const std::string& t : g_ticks) (t[0] == 'R' ? realWrites : gameWrites)++;
  }
  EXPECT_EQ(realWrites, 8);  // every 5 frames: 4 of waiting, 1 after the write
  EXPECT_EQ(gameWrites, 4);  // every 9 frames: 8 of waiting at about half speed, 1 after the write
}

TEST_F(TickTest, IntervalsStopWithTheirHostsObject) {
  NodeFloat* node = TickNode("interval");
  GameObject* go = GameObject::Create("Source");
  go->SetActive(false);
  auto* s = go->AddComponent<yTick::Tickn1>();
  s->tickIntervalGroup.tickInterval.push_back({false, 0.5f, node});
  go->SetActive(true);
  Component("L", node);
  Engine::Run(10, 0.25f);
  // Makes sure that the interval was running before the object is switched off; otherwise the
  // empty record at the end would prove nothing.
  EXPECT_FALSE(g_ticks.empty());
  go->SetActive(false);
  go->SetActive(true);  // not started again
  g_ticks.clear();
  Engine::Run(20, 0.25f);
  EXPECT_TRUE(g_ticks.empty());
}

// ---------------------------------------------------------------------------------------------
TEST_F(TickTest, TimeScaleCachesTheRunningScaleAndBoundsTheEngines) {
  // The cache takes the scale that was running before a change: 1 after the change to 0.5, then
  // 0.5 after the change to 0. The second 0 must not replace it with 0, or there would be nothing
  // to return to. The engine gets 0.501 for 0.5 and is held between 0.002 and 1, and a NaN is
  // ignored, so the scale stays at 3.
  time_->TimeScale(0.5f);
  EXPECT_FLOAT_EQ(time_->TimeScale(), 0.5f);
  EXPECT_FLOAT_EQ(time_->timeScaleCache->Value(), 1.0f);
  EXPECT_FALSE(time_->TimePause());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.501f);
  time_->TimeScale(0);
  time_->TimeScale(0);
  EXPECT_FLOAT_EQ(time_->timeScaleCache->Value(), 0.5f);
  EXPECT_TRUE(time_->TimePause());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.002f);
  time_->TimeScale(3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(time_->timeScaleCache->Value(), 0.5f);  // 0 is never cached
  time_->TimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(time_->TimeScale(), 3.0f);
}

TEST_F(TickTest, UnpauseBringsBackTheScaleThatRanWhenThePauseBegan) {
  struct Case {
    const char* what;
    void (*before)(MnTime&);
    float wantScale;
  };
  const Case cases[] = {
      {"pause at 1", [](MnTime&) {}, 1.0f},
      {"pause after a change to 0.5", [](MnTime& t) { t.TimeScale(0.5f); }, 0.5f},
      {"pause after a change to 0.5 and a pause by scale",
       [](MnTime& t) {
         // Here the scale is already 0 when TimePause(true) comes. The pause must not take that 0
         // as the scale to return to; 0.5 has to come back.
         t.TimeScale(0.5f);
         t.TimeScale(0);
       },
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The nodes and the engine are set back to 1 by hand, because the rows share one MnTime and
    // each would otherwise start from the scale the last one left.
    time_->timeScale->Value(1);
    time_->timeScaleCache->Value(1);
    engine::Time::timeScale(1);
    c.before(*time_);
    time_->TimePause(true);
    EXPECT_FLOAT_EQ(time_->TimeScale(), 0.0f);
    EXPECT_TRUE(time_->TimePause());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.002f);
    time_->TimePause(false);
    EXPECT_FLOAT_EQ(time_->TimeScale(), c.wantScale);
    EXPECT_FALSE(time_->TimePause());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), MnTime::EngineScale(c.wantScale));
  }
}

TEST_F(TickTest, UnpauseWhileRunningKeepsTheScale) {
  time_->TimeScale(0.5f);  // cache 1
  // The cache holds 1 while 0.5 is running. An unpause that restored the cache without checking
  // for a pause would jump from 0.5 to 1.
  time_->TimePause(false);
  EXPECT_FLOAT_EQ(time_->TimeScale(), 0.5f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.501f);
}

}  // namespace
}  // namespace rEri
