// The frame loop's hooks and plan.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/threads.h"

using namespace engine;

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(FrameLoopTest, HooksChangedWhileHooksRunTakeEffectAtOnceForRemovalAndNextRunForAdding) {
  std::vector<std::string> log;
  int second = 0, late = 0;
  // The hook captures first by reference because its id exists only once AddFrameHook has
  // returned. Nothing runs before Step, so the id is set by the time the hook reads it.
  int first = Engine::AddFrameHook([&] {
    log.push_back("first");
    Engine::RemoveFrameHook(first);  // removes itself while running
    // second is still waiting its turn in this same run, and must be skipped even so.
    Engine::RemoveFrameHook(second);
    // Joins the end of the list but is not reached by the run in progress. It first shows in the
    // second Step, after "third".
    late = Engine::AddFrameHook([&] { log.push_back("late"); });
  });
  second = Engine::AddFrameHook([&] { log.push_back("second"); });
  Engine::AddFrameHook([&] { log.push_back("third"); });
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  log.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"third", "late"}));
  Engine::RemoveFrameHook(late);
  log.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

TEST_F(FrameLoopTest, HookOnAPhaseWithoutHooksIsRefused) {
  LogSink sink;
  // An id of 0 stands for a refusal, and the error text carries the hook's name so that the caller
  // can be found.
  EXPECT_EQ(Engine::AddHook(FramePhase::Update, "misplaced", [] {}), 0);
  EXPECT_TRUE(sink.Contains(LogType::Error, "misplaced"));
}

// The transfer pump runs once a frame, after the callbacks handed to the main thread and before
// any first-frame or per-frame call, and outlives Reset (the platform installs it once).
std::vector<std::string>* g_pumpLog = nullptr;
// A plain function can capture nothing, so the log reaches it through g_pumpLog. That pointer must
// be set before a Step runs with this pump installed.
void RecordPump() { g_pumpLog->push_back("pump"); }

TEST_F(FrameLoopTest, TheTransferPumpRunsInTheMainThreadPhase) {
  std::vector<std::string> log;
  g_pumpLog = &log;
  // Kept so that it can be put back by hand: the pump survives Reset, so the fixture would not
  // undo the change, and a later test's Step would call RecordPump with a null log.
  const Engine::TransferPump before = Engine::transferPump();
  Engine::SetTransferPump(&RecordPump);
  const int hook = Engine::AddHook(FramePhase::Input, "input", [&] { log.push_back("input"); });
  // Posted last but logged first, since the order comes from the phases and not from the order of
  // these calls. A posted callback runs once, so it is absent from the second Step.
  MainThreadQueue::Post([&] { log.push_back("posted"); });
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "pump", "input"}));
  Engine::RemoveHook(hook);
  Engine::Reset();
  log.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"pump"}));
  Engine::SetTransferPump(before);
  g_pumpLog = nullptr;
}

}  // namespace

// Named (not anonymous) so the frame-plan text shows plain class names.
namespace golden {

// Shared by components, hooks and the routine, so that one list shows how their calls interleave.
std::vector<std::string> g_trace;

// Records every entry as "<object> <Class>.<Entry>".
class Traced : public Component {
 protected:
  // Supplies the class part of an entry; with an object named "a", Early's Awake is recorded as "a
  // Early.Awake".
  virtual const char* Class() const = 0;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* entry) const { g_trace.push_back(gameObject()->name() + " " + Class() + "." + entry); }
};

// Early and Late add nothing but a name. They are separate types because ExecutionOrder is set per
// type.
class Early : public Traced {
  const char* Class() const override { return "Early"; }
};
class Late : public Traced {
  const char* Class() const override { return "Late"; }
};

// Step 0 runs inside StartCoroutine itself. NextFrame resumes in the Routines phase of the
// following frame, between Update and LateUpdate, and WaitForEndOfFrame then resumes after Render
// in that same frame.
Routine Walk() {
  g_trace.push_back("routine step 0");
  co_await NextFrame();
  g_trace.push_back("routine step 1");
  co_await WaitForEndOfFrame{};
  g_trace.push_back("routine end of frame");
}

class Mover : public Traced {
  const char* Class() const override { return "Mover"; }
  void Start() override {
    // The base call comes first so that "Mover.Start" is recorded before "routine step 0", which
    // StartCoroutine runs at once.
    Traced::Start();
    StartCoroutine(Walk());
  }
};

class GoldenFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    SceneManager::ClearBuild();
    // Cleared last, so that nothing recorded while the engine resets can reach the test.
    g_trace.clear();
  }
  void TearDown() override {
    Engine::Reset();
    SceneManager::ClearBuild();
    // Orders belong to the types and not to a scene, so they are put back here for the tests that
    // follow.
    ExecutionOrder::Set<Early>(0);
    ExecutionOrder::Set<Late>(0);
  }
};

// Every entry of a small scene over its first two frames, in the order the frame plan runs them.
TEST_F(GoldenFrameTest, TwoFramesOfASmallSceneFollowThePlan) {
  // With Mover left at 0, the orders -5, 0 and 5 run a, b, c, the reverse of the c, b, a in which
  // the components are created. The trace can thus tell the two orderings apart.
  ExecutionOrder::Set<Early>(-5, "golden test");
  ExecutionOrder::Set<Late>(5, "golden test");
  Time::fixedDeltaTime(0.02f);
  // Ids count up as hooks are added, so the plan below lists physics as hook 2 ahead of input as
  // hook 1. Swapping these lines would change the expected text.
  Engine::AddHook(FramePhase::Input, "input", [] { g_trace.push_back("Input hook"); });
  Engine::AddHook(FramePhase::Physics, "physics", [] { g_trace.push_back("Physics hook"); });
  Engine::AddHook(FramePhase::Render, "render", [] { g_trace.push_back("Render hook"); });
  // Late is added first, then Mover, then Early, and the Awake entries follow that sequence even
  // though object b is created before c.
  SceneManager::AddToBuild(0, "Golden", [](SceneBuilder& s) {
    GameObject* b = s.Object("b");
    s.Object("c", b)->AddComponent<Late>();
    b->AddComponent<Mover>();
    s.Object("a")->AddComponent<Early>();
  });
  // Creation and enabling finish inside this call, which is why their entries stand before "--
  // frame 1".
  ASSERT_TRUE(SceneManager::LoadScene(0));
  g_trace.push_back("-- frame 1");
  Engine::Step(0.02f);
  g_trace.push_back("-- frame 2");
  Engine::Step(0.02f);

  // Starts follow enabling, c, b, a, while the per-frame calls follow the order values, a, b, c.
  // The routine begins in the middle of the starts, because Mover's Start launches it before
  // Early's turn comes.
  const std::vector<std::string> expected{
      // The scene's creation batch: every creation entry, then every enable entry.
      "c Late.Awake", "b Mover.Awake", "a Early.Awake", "c Late.OnEnable", "b Mover.OnEnable", "a Early.OnEnable",
      "-- frame 1",
      // One fixed step, but nothing has started yet: only the hook.
      "Physics hook", "Input hook",
      // First-frame entries in the order the components were enabled.
      "c Late.Start", "b Mover.Start", "routine step 0", "a Early.Start",
      "a Early.Update", "b Mover.Update", "c Late.Update",
      "a Early.LateUpdate", "b Mover.LateUpdate", "c Late.LateUpdate",
      "Render hook",
      "-- frame 2",
      "a Early.FixedUpdate", "b Mover.FixedUpdate", "c Late.FixedUpdate", "Physics hook",
      "Input hook",
      "a Early.Update", "b Mover.Update", "c Late.Update",
      "routine step 1",
      "a Early.LateUpdate", "b Mover.LateUpdate", "c Late.LateUpdate",
      "Render hook",
      "routine end of frame",
  };
  EXPECT_EQ(g_trace, expected);

  // The whole text is compared, so a renamed phase, a new phase or a change of indentation has to
  // be repeated here.
  EXPECT_EQ(Engine::DescribeFramePlan(),
            "Time\n"
            "MainThread\n"
            "SceneLoad\n"
            "FixedUpdate\n"
            "    -5 golden::Early [golden test]\n"
            "    0 golden::Mover [default]\n"
            "    5 golden::Late [golden test]\n"
            "Physics\n"
            "    hook 2 physics\n"
            "Input\n"
            "    hook 1 input\n"
            "Start\n"
            "Update\n"
            "    -5 golden::Early [golden test]\n"
            "    0 golden::Mover [default]\n"
            "    5 golden::Late [golden test]\n"
            "Routines\n"
            "LateUpdate\n"
            "    -5 golden::Early [golden test]\n"
            "    0 golden::Mover [default]\n"
            "    5 golden::Late [golden test]\n"
            "Render\n"
            "    hook 3 render\n"
            "EndOfFrame\n"
            "Destroy\n");
}

TEST_F(GoldenFrameTest, ChangedExecutionOrderTakesEffectFromTheNextFrame) {
  ExecutionOrder::Set<Early>(0);
  GameObject::Create("x")->AddComponent<Early>();
  GameObject::Create("y")->AddComponent<Late>();
  Engine::Step(0.02f);
  // Late moves from an equal 0 to -1, so y must overtake x although x was created first. Being set
  // between frames, it already applies to the fixed step that opens the next one.
  ExecutionOrder::Set<Late>(-1, "later setting");
  g_trace.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"y Late.FixedUpdate", "x Early.FixedUpdate", "y Late.Update",
                                               "x Early.Update", "y Late.LateUpdate", "x Early.LateUpdate"}));
  // Set without a reason is labelled "project setting", which keeps an explicit 0 distinct from
  // the "default" of a type that was never set.
  EXPECT_NE(Engine::DescribeFramePlan().find("    -1 golden::Late [later setting]\n    0 golden::Early [project setting]"),
            std::string::npos)
      << Engine::DescribeFramePlan();
}


// Derives from Component directly, because Traced would bring all eight entries with it.
class OnlyLate : public Component {
 protected:
  void LateUpdate() override { g_trace.push_back(gameObject()->name() + " OnlyLate.LateUpdate"); }
};

// The per-frame calls reach a component from the frame it starts in, in its place by order, and
// only the calls its class has; deactivated it gets none until it is active again, destroyed none.
TEST_F(GoldenFrameTest, PerFrameCallsFollowStartsActivationAndDestroys) {
  Time::fixedDeltaTime(0.02f);
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Early>();
  GameObject* b = GameObject::Create("b");
  // Inactive before the component is added, which holds back Awake and OnEnable; they run when the
  // object is first activated, inside the Input hook below.
  b->SetActive(false);
  b->AddComponent<Late>();
  GameObject* c = GameObject::Create("c");
  c->AddComponent<OnlyLate>();
  // The first frame has no FixedUpdate for a, since the fixed step comes before Start; the second
  // and third do. Nothing is recorded for b at all.
  for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a Early.Awake", "a Early.OnEnable", "a Early.Start", "a Early.Update",
                                               "a Early.LateUpdate", "c OnlyLate.LateUpdate", "a Early.FixedUpdate",
                                               "a Early.Update", "a Early.LateUpdate", "c OnlyLate.LateUpdate",
                                               "a Early.FixedUpdate", "a Early.Update", "a Early.LateUpdate",
                                               "c OnlyLate.LateUpdate"}));

  // Woken and made in the Input phase: both start in this frame; the one made this frame has
  // its first per-frame calls in the next.
  std::function<void()> inInput = [&] {
    b->SetActive(true);
    GameObject::Create("d")->AddComponent<Early>();
  };
  // The hook stays for the whole test but does its work once per assignment: inInput is emptied
  // after the call, and the test fills it again when it needs another action inside a frame.
  Engine::AddHook(FramePhase::Input, "test", [&] {
    if (inInput) inInput();
    inInput = nullptr;
  });
  // Clears before stepping, so entries caused between frames, such as those of DestroyImmediate or
  // SetActive, are left out of the comparison.
  auto frame = [] {
    g_trace.clear();
    Engine::Step(0.02f);
    return g_trace;
  };
  // b existed before the frame, so it gets Update right after its Start, while d gets only its
  // Start. All orders are 0 here, and ties go by creation and not by activation: b comes before c
  // although it woke later.
  EXPECT_EQ(frame(), (std::vector<std::string>{"a Early.FixedUpdate", "b Late.Awake", "b Late.OnEnable", "d Early.Awake",
                                               "d Early.OnEnable", "b Late.Start", "d Early.Start", "a Early.Update",
                                               "b Late.Update", "a Early.LateUpdate", "b Late.LateUpdate",
                                               "c OnlyLate.LateUpdate"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"a Early.FixedUpdate", "b Late.FixedUpdate", "d Early.FixedUpdate",
                                               "a Early.Update", "b Late.Update", "d Early.Update",
                                               "a Early.LateUpdate", "b Late.LateUpdate", "c OnlyLate.LateUpdate",
                                               "d Early.LateUpdate"}));

  DestroyImmediate(a);
  b->SetActive(false);
  // Destroy waits for the end of the frame, so c still has its LateUpdate in this one and is
  // missing from the next. The object a went at once and has no entry at all.
  inInput = [&] { Destroy(c); };  // at the end of this frame
  EXPECT_EQ(frame(), (std::vector<std::string>{"d Early.FixedUpdate", "d Early.Update", "c OnlyLate.LateUpdate",
                                               "d Early.LateUpdate"}));
  // b has started before, so it is not started again and takes part from the fixed step on, in its
  // old place ahead of d.
  b->SetActive(true);
  EXPECT_EQ(frame(), (std::vector<std::string>{"b Late.FixedUpdate", "d Early.FixedUpdate", "b Late.Update",
                                               "d Early.Update", "b Late.LateUpdate", "d Early.LateUpdate"}));
}

// An order changed inside a frame waits for the next frame, also for a component starting in it.
TEST_F(GoldenFrameTest, OrderChangedInAFrameWaitsForTheNextAlsoForAComponentStartingInIt) {
  ExecutionOrder::Set<Early>(0);
  ExecutionOrder::Set<Late>(0);
  Time::fixedDeltaTime(0.02f);
  // Created before x, so y goes first while both orders are 0. The new orders reverse that, which
  // makes it visible which set of orders a frame used.
  GameObject* late = GameObject::Create("y");
  late->SetActive(false);
  late->AddComponent<Late>();
  GameObject::Create("x")->AddComponent<Early>();
  Engine::Step(0.02f);
  std::function<void()> inInput = [&] {
    ExecutionOrder::Set<Late>(1, "in a frame");
    ExecutionOrder::Set<Early>(-1, "in a frame");
    // Activated after the orders have changed, yet y still runs ahead of x in this frame's Update
    // and LateUpdate. The new values, -1 for Early and 1 for Late, show from the next fixed step
    // on.
    late->SetActive(true);
  };
  Engine::AddHook(FramePhase::Input, "test", [&] {
    if (inInput) inInput();
    inInput = nullptr;
  });
  g_trace.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"x Early.FixedUpdate", "y Late.Awake", "y Late.OnEnable",
                                               "y Late.Start", "y Late.Update", "x Early.Update",
                                               "y Late.LateUpdate", "x Early.LateUpdate"}));
  g_trace.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"x Early.FixedUpdate", "y Late.FixedUpdate", "x Early.Update",
                                               "y Late.Update", "x Early.LateUpdate", "y Late.LateUpdate"}));
}

}  // namespace golden
