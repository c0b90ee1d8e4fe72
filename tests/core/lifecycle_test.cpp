/*
 * These tests drive a component through creation, first frame, enable, disable and destruction,
 * and compare the hooks that ran with a trace string. Recorder appends one mark per hook to the
 * shared g_trace, and SetUp or the test clears it, so a test reads exactly the marks made since.
 * Creation leaves its mark at once, while start, enable, activation and registration wait for
 * Engine::Step. Settings therefore go in while the object is inactive, or before the first Step.
 * The later tests place the recorder under a view and check which player id is current during
 * hooks and after them.
 */
#include "core/lifecycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using testing::g_trace;
using testing::Recorder;

// Keeps the argument of each OnInit call in order, so a test sees repeated and skipped calls as
// well as the final state.
class Node : public NodeInit {
 public:
  std::vector<bool> calls;
  void OnInit(bool init) override { calls.push_back(init); }
};

class LifecycleTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_trace.clear();
  }
  // A recorder on an object that is activated only after `setup` ran, so settings precede the
  // creation entry.
  template <class F>
  static Recorder* Make(GameObject* go, F&& setup) {
    // Adding a component to an active object would run its creation entry before setup could touch
    // it, so the object goes inactive first.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    setup(*r);
    go->SetActive(true);
    return r;
  }
  static Recorder* Make(GameObject* go) {
    return Make(go, [](Recorder&) {});
  }
  // Root with a view of `id` and a child holding a recorder that logs ids.
  static Recorder* UnderView(const std::string& id, yView::ViewId** viewOut = nullptr) {
    GameObject* root = GameObject::Create("Root");
    // The root stays inactive until the id is stored and the child is attached. The recorder's
    // creation entry then already finds the view above it, and the trace starts with "A@5".
    root->SetActive(false);
    auto* view = root->AddComponent<yView::ViewId>();
    view->id = id;
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    auto* r = child->AddComponent<Recorder>();
    r->withIds = true;
    root->SetActive(true);
    if (viewOut) *viewOut = view;
    return r;
  }
};

TEST_F(LifecycleTest, HooksFollowTheEngineEntriesInOrder) {
  GameObject* go = GameObject::Create("Box");
  Recorder* r = Make(go);
  // Only the creation mark is there. The others appear once a frame has been stepped.
  EXPECT_EQ(g_trace, "A");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(g_trace, "A S E + R+");
  EXPECT_TRUE(r->IsActive());
  EXPECT_TRUE(r->IsRegister());

  go->SetActive(false);
  go->SetActive(true);
  engine::DestroyImmediate(go);
  // Destruction of an enabled component: the disable first, then OnDestroyed with nothing left
  // to unregister.
  EXPECT_EQ(g_trace, "A S E + R+ D - R- E + R+ D - R- X");
  // Two disables happened, one from SetActive(false) and one from DestroyImmediate, and the flag
  // was up in both.
  EXPECT_EQ(r->seen, (std::vector<std::string>{"inDisable", "inDisable"}));
}

TEST_F(LifecycleTest, NothingActsBeforeTheFirstFrame) {
  GameObject* go = GameObject::Create("Box");
  Make(go);
  // An off/on cycle before the first frame leaves no marks, and the later frame still starts the
  // component exactly once.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(g_trace, "A");
  engine::Engine::Step(0.1f);
  EXPECT_EQ(g_trace, "A S E + R+");

  g_trace.clear();
  GameObject* early = GameObject::Create("Early");
  Make(early);
  engine::DestroyImmediate(early);
  // Destroyed before its first frame, the component gets neither a disable nor an unregister,
  // because it was never enabled.
  EXPECT_EQ(g_trace, "A X");
}

TEST_F(LifecycleTest, WorkSwitchOffSilencesTheEntriesItMeets) {
  struct Case {
    const char* name;
    bool atCreation;
    bool atFirstFrame;
    const char* trace;  // after create, first frame, work on, off/on cycle, destroy
  };
  const Case cases[] = {
      {"off at creation", false, true, "S E + R+ D - R- E + R+ D - R- X"},
      // Never started: enable and disable stay idle even once working again.
      {"off at first frame", true, false, "A X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ResetFramework();
    g_trace.clear();
    GameObject* go = GameObject::Create("Box");
    // The switch has to be set inside setup, since the creation entry runs as soon as Make
    // reactivates the object. Off at that moment, the "A" is lost for good, yet a switch turned on
    // before the frame still gives "S E + R+".
    Recorder* r = Make(go, [&](Recorder& m) { m.CanWork(c.atCreation); });
    r->CanWork(c.atFirstFrame);
    engine::Engine::Step(0.1f);
    r->CanWork(true);
    go->SetActive(false);
    go->SetActive(true);
    engine::DestroyImmediate(go);
    EXPECT_EQ(g_trace, c.trace);
  }
}

TEST_F(LifecycleTest, HooksRunUnderTheViewIdAndNestedBracketsRestore) {
  // The caller's id differs from the view's, so a bracket that failed to open would show "@3" and
  // one that failed to close would leave "5" current.
  MnPlayer::CurrentId("3");
  Recorder* r = UnderView("5");
  EXPECT_EQ(g_trace, "A@5");
  EXPECT_EQ(MnPlayer::CurrentId(), "3");

  engine::Engine::Step(0.1f);
  EXPECT_EQ(g_trace, "A@5 S@5 E@5 +@5 R+@5");
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_EQ(r->ViewId(), "5");
  EXPECT_EQ(r->lastId, "5");  // no bracket open
}

TEST_F(LifecycleTest, InnermostBracketReportsTheIdItSaved) {
  MnPlayer::CurrentId("3");
  Recorder* r = UnderView("5");
  engine::Engine::Step(0.1f);
  // Deactivated first, so that IsActive(true) below is a real change and opens a bracket of its
  // own.
  r->IsActive(false);

  // Open by hand as the enable entry does, then let the setters nest inside.
  r->ApplyViewId();
  EXPECT_EQ(r->lastId, "3");
  r->IsActive(true);
  // The nested bracket saved "5" and put "5" back. Only the outer close returns to "3".
  EXPECT_EQ(MnPlayer::CurrentId(), "5");
  r->ApplyLastId();
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_EQ(r->lastId, "5");
  // A close with nothing open leaves the id alone.
  r->ApplyLastId();
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
}

TEST_F(LifecycleTest, TraceSwitchLogsBracketsThatChangeTheId) {
  MnPlayer::CurrentId("3");
  Recorder* r = UnderView("5");
  MnPlayer::canDebug = true;
  engine::LogSink sink;
  r->ApplyViewIdTick();
  r->ApplyLastIdTick();
  // The Tick pair writes no log entry even with canDebug set.
  EXPECT_TRUE(sink.Entries().empty());
  r->ApplyViewId();
  r->ApplyViewId();  // already "5": nothing to say
  r->ApplyLastId();
  r->ApplyLastId();
  // Four calls give two lines: the inner open and the inner close both go from "5" to "5", so only
  // the outer pair is logged.
  EXPECT_EQ(sink.Texts(LogType::Log), (std::vector<std::string>{"CurrentId:3:5", "CurrentId:5:3"}));
}

TEST_F(LifecycleTest, FailingHookEndsItsStepAndClosesItsBrackets) {
  // Describes one throwing hook: the trace up to the throw, the two states left behind, and the
  // logged text in the form object:step:message.
  struct Case {
    const char* failIn;
    const char* trace;
    bool active;
    bool registered;
    const char* report;
  };
  const Case cases[] = {
      // The entry ends: no activation.
      {"E", "A@5 S@5 E@5", false, false, "Child:Start:boom"},  // the first enable runs in the first frame
      // Only the registration ends: the entry goes on, the component stays unregistered.
      {"R+", "A@5 S@5 E@5 +@5 R+@5", true, false, "Child:IsRegister:boom"},
      {"S", "A@5 S@5", false, false, "Child:Start:boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failIn);
    testing::ResetFramework();
    g_trace.clear();
    MnPlayer::CurrentId("3");
    Recorder* r = UnderView("5");
    // Set after creation, so the "A" hook has already passed and the throw comes during the Step
    // below.
    r->failIn = c.failIn;
    engine::LogSink sink;
    engine::Engine::Step(0.1f);
    EXPECT_EQ(g_trace, c.trace);
    // The hook threw under id "5", and the caller's id must still come back. Otherwise later code
    // would run as the wrong player.
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    EXPECT_EQ(r->lastId, "5");
    EXPECT_EQ(r->IsActive(), c.active);
    EXPECT_EQ(r->IsRegister(), c.registered);
    EXPECT_EQ(sink.Texts(LogType::Exception), std::vector<std::string>{std::string("Exception: ") + c.report});
  }
}

TEST_F(LifecycleTest, FailingDisableHookClearsTheInDisableFlag) {
  GameObject* go = GameObject::Create("Box");
  Recorder* r = Make(go);
  engine::Engine::Step(0.1f);
  r->failIn = "D";
  engine::LogSink sink;
  go->SetActive(false);
  EXPECT_FALSE(r->baseMono.inDisable);
  // The exception is logged once and does not escape from SetActive.
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
}

TEST_F(LifecycleTest, IsActiveActsOnChangesAndTakesTheViewIdAnew) {
  yView::ViewId* view = nullptr;
  Recorder* r = UnderView("5", &view);
  engine::Engine::Step(0.1f);
  g_trace.clear();

  // Already active, so no hook runs.
  r->IsActive(true);
  EXPECT_EQ(g_trace, "");
  r->IsActive(false);
  view->id = "7";  // stored without cycling the hierarchy
  r->IsActive(true);
  // The deactivation still ran under "5". The id is read again when the next bracket opens, which
  // is why the activation shows "7".
  EXPECT_EQ(g_trace, "-@5 R-@5 +@7 R+@7");
  EXPECT_EQ(r->ViewId(), "7");
}

// A copy of a started, registered component is a newcomer: it runs its own lifecycle.
TEST_F(LifecycleTest, CopyStartsItsOwnLifecycle) {
  GameObject* go = GameObject::Create("Box");
  // The order is set before the copy is made, to show that settings are copied while lifecycle
  // progress is not.
  Recorder* r = Make(go, [](Recorder& m) { m.baseRegister.order = 4; });
  engine::Engine::Step(0.1f);
  g_trace.clear();
  GameObject* copy = engine::Instantiate(go);
  engine::Engine::Step(0.1f);
  // The trace was cleared after the original had started, so these marks all belong to the copy.
  EXPECT_EQ(g_trace, "A S E + R+");
  auto* c = copy->GetComponent<Recorder>();
  EXPECT_TRUE(c->IsRegister());
  EXPECT_EQ(c->baseRegister.order, 4);
  EXPECT_TRUE(r->IsRegister());
}

TEST_F(LifecycleTest, RegistrationPublishesItsOrderAndLeavesIt) {
  static std::vector<int> seen;  // outlives the components, which unregister at the reset
  seen.clear();
  // Reads the static order from inside the hook, the moment at which it must already hold this
  // component's own value. Unregistering is skipped so that it adds no entries.
  struct Ordered : Recorder {
    std::vector<int>* out = nullptr;
    bool Register(bool value) override {
      if (value) out->push_back(BaseRegister::Order());
      return value;
    }
  };
  for (int order : {5, 2}) {
    GameObject* go = GameObject::Create("Box");
    go->SetActive(false);
    auto* r = go->AddComponent<Ordered>();
    r->out = &seen;
    r->baseRegister.order = order;
    go->SetActive(true);
  }
  engine::Engine::Step(0.1f);
  // Registration follows creation order, not ascending order values. The last published value, 2,
  // stays readable afterwards.
  EXPECT_EQ(seen, (std::vector<int>{5, 2}));
  EXPECT_EQ(BaseRegister::Order(), 2);
}

TEST_F(LifecycleTest, RefusedRegistrationIsTriedAgain) {
  GameObject* go = GameObject::Create("Box");
  Recorder* r = Make(go, [](Recorder& m) { m.registered = false; });
  engine::Engine::Step(0.1f);
  EXPECT_FALSE(r->IsRegister());
  // The refusal left the state unregistered, so this request still counts as a change and calls
  // the hook a second time.
  r->IsRegister(true);
  EXPECT_EQ(g_trace, "A S E + R+ R+");
}

TEST_F(LifecycleTest, ForceRegisterAndForceExecute) {
  // Pairs a starting state with a member function to call, so both operations share one loop body.
  struct Case {
    bool registeredBefore;
    void (BaseRegister::*op)();
    const char* trace;
    bool registeredAfter;
  };
  // ForceRegister ends registered from either state. ForceExecute flips the state and flips it
  // back, so it ends where it began.
  const Case cases[] = {
      {false, &BaseRegister::ForceRegister, "R+", true},  // inactive, ends registered
      {true, &BaseRegister::ForceRegister, "R- R+", true},
      {true, &BaseRegister::ForceExecute, "R- R+", true},
      {false, &BaseRegister::ForceExecute, "R+ R-", false},
  };
  for (const auto& c : cases) {
    testing::ResetFramework();
    GameObject* go = GameObject::Create("Box");
    Recorder* r = Make(go);
    engine::Engine::Step(0.1f);
    // Deactivating also unregisters, so each row starts unregistered and the rows that need it
    // register by hand.
    r->IsActive(false);
    if (c.registeredBefore) r->IsRegister(true);
    g_trace.clear();
    (r->*c.op)();
    EXPECT_EQ(g_trace, c.trace);
    EXPECT_EQ(r->IsRegister(), c.registeredAfter);
    EXPECT_FALSE(r->IsActive());
  }
}

TEST_F(LifecycleTest, NodeInitFollowsTheAssetEnableState) {
  Node* n = engine::Assets::Load<Node>("node");
  EXPECT_EQ(n->calls, std::vector<bool>{true});
  // Already initialised, so a repeated Init(true) does not reach OnInit.
  n->Init(true);
  EXPECT_EQ(n->calls, std::vector<bool>{true});

  // On an initialised node ReInit goes out and in again, adding false and then true.
  n->ReInit();
  EXPECT_EQ(n->calls, (std::vector<bool>{true, false, true}));
  engine::Assets::Disable(n);
  EXPECT_FALSE(n->isInit);
  n->ReInit();  // uninitialised: in and out again
  // Disable added the fourth entry, false. ReInit then added true and false, leaving the node
  // uninitialised as it found it.
  EXPECT_EQ(n->calls, (std::vector<bool>{true, false, true, false, true, false}));
}

}  // namespace
}  // namespace rEri
