/*
 * Drives small scenes frame by frame and checks the engine's component lifecycle, destruction,
 * copying, events, coroutines, scene loading, execution order, fixed steps and transforms. Probe
 * components write their lifecycle entries into the shared g_trace, and tests read and empty it
 * through Take(), so the lists compared are exact both in content and in order. Coroutine tests
 * use a log of their own, local to the test. Frames run when a test calls Engine::Step or
 * Engine::Run, with a frame time the test picks. The fixture resets the engine around each test,
 * so objects are not shared between tests.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Global because components write to it from inside engine calls, where the fixture is out of
// reach. SetUp and Take() empty it.
std::vector<std::string> g_trace;

// Records every entry it receives as "name:Entry".
class Probe : public Component {
 public:
  // Optional hooks that let a test act from inside a lifecycle entry, for example destroy the
  // object or throw. An empty hook is skipped.
  std::function<void(Probe*)> onAwake, onEnable, onDisable, onDestroy, onStart, onUpdate;
  // Update is counted here and leaves no trace entry, so traces stay the same length however many
  // frames run.
  int updates = 0;

 protected:
  void Awake() override { Hit("Awake", onAwake); }
  void OnEnable() override { Hit("OnEnable", onEnable); }
  void Start() override { Hit("Start", onStart); }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(this);
  }
  void OnDisable() override { Hit("OnDisable", onDisable); }
  void OnDestroy() override { Hit("OnDestroy", onDestroy); }

 private:
  // The entry is written before the hook runs, so whatever the hook sets off appears after it in
  // the trace. The name is read at call time, which is how a copy shows up as "t(Clone)".
  void Hit(const char* e, const std::function<void(Probe*)>& f) {
    g_trace.push_back(gameObject()->name() + ":" + e);
    if (f) f(this);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Cleared after the reset, so that an entry written during the reset cannot reach the test
    // either.
    g_trace.clear();
  }
  void TearDown() override { Engine::Reset(); }
  // Returns the entries since the last call and empties the trace. Tests also call it and drop the
  // result to discard entries from their setup.
  std::vector<std::string> Take() {
    auto t = g_trace;
    g_trace.clear();
    return t;
  }
};

using Trace = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame. The same Step
// then also runs the first Update, which shows in the counter because it is not traced.
TEST_F(SceneTest, ComponentOnActiveObjectRunsCreationEnableThenStartBeforeFirstUpdate) {
  GameObject* a = GameObject::Create("a");
  Probe* p = a->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Trace{"a:Awake", "a:OnEnable"}));
  Engine::Step(0.016f);
  EXPECT_EQ(Take(), (Trace{"a:Start"}));
  EXPECT_EQ(p->updates, 1);
}

// Going off and on again must not queue a second Start. The second Step would reveal a Start that
// was merely late or repeated.
TEST_F(SceneTest, DisabledAndReenabledBeforeFirstFrameStartsOnce) {
  GameObject* a = GameObject::Create("a");
  Probe* p = a->AddComponent<Probe>();
  p->enabled(false);
  p->enabled(true);
  Engine::Step(0.016f);
  Engine::Step(0.016f);
  EXPECT_EQ(Take(), (Trace{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start"}));
}

// The pending Start has to be dropped together with the component, and a component that was
// enabled gets its OnDisable before OnDestroy.
TEST_F(SceneTest, DestroyedBeforeFirstFrameNeverStarts) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Probe>();
  DestroyImmediate(a);
  Engine::Step(0.016f);
  EXPECT_EQ(Take(), (Trace{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

// Adding a component to an inactive object runs nothing, not even Awake. The first activation
// makes up for both entries in their usual order.
TEST_F(SceneTest, InactiveObjectDefersCreationUntilFirstActivation) {
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  a->AddComponent<Probe>();
  EXPECT_TRUE(Take().empty());
  a->SetActive(true);
  EXPECT_EQ(Take(), (Trace{"a:Awake", "a:OnEnable"}));
}

// The cascade goes depth first, a parent before its children and siblings in the order they were
// attached. Both traces are taken right after SetActive, with no Step between, so the entries must
// have run inside the call.
TEST_F(SceneTest, DeactivationRunsDisableInHierarchyOrderInsideTheCall) {
  GameObject* root = GameObject::Create("root");
  GameObject* c1 = GameObject::Create("c1");
  GameObject* c2 = GameObject::Create("c2");
  GameObject* g = GameObject::Create("g");
  c1->transform()->SetParent(root->transform());
  c2->transform()->SetParent(root->transform());
  // g is created after c2 but hangs below c1, so hierarchy order (c1, g, c2) differs from the
  // order in which the objects were created (c1, c2, g).
  g->transform()->SetParent(c1->transform());
  for (GameObject* o : {root, c1, g, c2}) o->AddComponent<Probe>();
  Take();
  root->SetActive(false);
  EXPECT_EQ(Take(), (Trace{"root:OnDisable", "c1:OnDisable", "g:OnDisable", "c2:OnDisable"}));
  root->SetActive(true);
  EXPECT_EQ(Take(), (Trace{"root:OnEnable", "c1:OnEnable", "g:OnEnable", "c2:OnEnable"}));
}

// Activation runs the Awake entries of the whole subtree first, then the OnEnable entries. The
// nested calls enable the child before the outer cascade gets to it, and the cascade must then
// notice this, or child:OnEnable would appear twice.
TEST_F(SceneTest, NestedSetActiveCompletesFirstAndOuterCascadeSkipsDoneComponents) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform());
  root->SetActive(false);
  Probe* p = root->AddComponent<Probe>();
  child->AddComponent<Probe>();
  // The root's enable entry cycles the child, as a view does when its id changes.
  p->onEnable = [&](Probe*) {
    // The child has not been enabled yet at this point, so switching it off leaves no OnDisable in
    // the trace.
    child->SetActive(false);
    child->SetActive(true);
  };
  root->SetActive(true);
  EXPECT_EQ(Take(), (Trace{"root:Awake", "child:Awake", "root:OnEnable", "child:OnEnable"}));
}

// The hook switches the object off while the outer SetActive(true) is still running. The
// activation has to look at the state again before its enable step, and the object ends up
// inactive.
TEST_F(SceneTest, CreationEntryMayDeactivateItsOwnObject) {
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  Probe* p = a->AddComponent<Probe>();
  a->AddComponent<Probe>();
  p->onAwake = [](Probe* self) { self->gameObject()->SetActive(false); };
  a->SetActive(true);
  // Both creation entries ran (the batch of the activation); no enable entry survives.
  EXPECT_EQ(Take(), (Trace{"a:Awake"}));
  EXPECT_FALSE(a->activeInHierarchy());
}

// Destruction makes two passes over the subtree, every OnDisable before the first OnDestroy.
// Handles still resolve during OnDestroy and read as false once DestroyImmediate has returned.
TEST_F(SceneTest, ImmediateDestroyRunsAllDisablesThenAllDestroysThenHandlesGoDark) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform());
  Probe* rp = root->AddComponent<Probe>();
  Probe* cp = child->AddComponent<Probe>();
  Ref<Probe> rref(rp), cref(cp);
  bool aliveDuringDestroy = false;
  // Reads the handle from inside the entry, because afterwards it could no longer be told whether
  // it was still alive then.
  rp->onDestroy = [&](Probe*) { aliveDuringDestroy = static_cast<bool>(rref); };
  Take();
  DestroyImmediate(root);
  EXPECT_EQ(Take(), (Trace{"root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"}));
  EXPECT_TRUE(aliveDuringDestroy);
  EXPECT_FALSE(rref);
  EXPECT_FALSE(cref);
  // A handle whose target is gone differs from one that was never set: IsDestroyed() is true and
  // IsNone() false, although both kinds convert to false and compare equal with ==.
  EXPECT_TRUE(rref.IsDestroyed());
  EXPECT_FALSE(rref.IsNone());
  EXPECT_EQ(rref, Ref<Probe>());  // engine equality: destroyed reads as none
  // SameTarget does not treat a destroyed target as none, so it tells the two handles apart where
  // == does not.
  EXPECT_FALSE(rref.SameTarget(Ref<Probe>()));
}

// The object goes away while the engine is in the middle of calling its Update. The second Step
// checks that the frame loop holds on to nothing of the destroyed component.
TEST_F(SceneTest, DestroyFromInsideOwnCallbackIsSafe) {
  GameObject* a = GameObject::Create("a");
  Probe* p = a->AddComponent<Probe>();
  Ref<GameObject> ref(a);
  p->onUpdate = [](Probe* self) { DestroyImmediate(self->gameObject()); };
  Engine::Step(0.016f);
  EXPECT_FALSE(ref);
  Engine::Step(0.016f);
}

TEST_F(SceneTest, DeferredDestroyKeepsHierarchyUntilEndOfFrame) {
  GameObject* root = GameObject::Create("root");
  for (int i = 0; i < 3; ++i) GameObject::Create(fmt::format("c{}", i))->transform()->SetParent(root->transform());
  Probe* p = root->AddComponent<Probe>();
  int countsSeen = 0;
  p->onUpdate = [&](Probe* self) {
    Transform* t = self->transform();
    const int n = t->childCount();
    // Walking up by index works because Destroy leaves the children attached until the frame ends.
    // If they were detached at once, the later indices would shift and GetChild(2) would no longer
    // exist.
    for (int i = 0; i < n; ++i) Destroy(t->GetChild(i)->gameObject());
    // Read inside the same Update, after all three Destroy calls, so 3 here and 0 after the Step
    // show that the removal happens in between.
    countsSeen = t->childCount();
    self->onUpdate = nullptr;
  };
  Engine::Step(0.016f);
  EXPECT_EQ(countsSeen, 3);
  EXPECT_EQ(root->transform()->childCount(), 0);
}

// At half speed a frame of 0.02 s adds 0.01 s of game time, so 50 frames add up to 0.5 s. Measured
// in unscaled time the delay would be over after about 25 frames, and the first check would fail.
TEST_F(SceneTest, DelayedDestroyFollowsScaledTime) {
  GameObject* a = GameObject::Create("a");
  Ref<GameObject> ref(a);
  Destroy(a, 0.5f);
  Time::timeScale(0.5f);
  Engine::Run(50, 0.02f);  // 0.5 s of game time at the end of frame 50
  EXPECT_TRUE(ref);
  // Another 51 frames add 0.51 s of game time, well past the delay.
  Engine::Run(51, 0.02f);
  EXPECT_FALSE(ref);
}

// The throwing component is created before the other one, whose Update must still run in the same
// frame. The exception ends as one log record that carries its message.
TEST_F(SceneTest, ExceptionInEntryIsLoggedAndFrameGoesOn) {
  LogSink sink;
  GameObject* a = GameObject::Create("a");
  Probe* p = a->AddComponent<Probe>();
  Probe* q = GameObject::Create("b")->AddComponent<Probe>();
  p->onUpdate = [](Probe*) { throw std::runtime_error("boom"); };
  Engine::Step(0.016f);
  EXPECT_EQ(q->updates, 1);
  // An ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(sink.Count(LogType::Exception), 1u);
  EXPECT_NE(sink.Texts(LogType::Exception)[0].find("boom"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
class Holder : public Component {
 public:
  // The test sets 42, so a copy that merely got the default would show 7 and fail.
  int kill = 7;
  Ref<GameObject> inner;  // link inside the template
  // Points at an object that is not part of the template, so a copy must keep the same target.
  Ref<GameObject> outside;
  Event<int> changed;
  // Kept per instance, which shows whether an event reached the template or its copy.
  int received = 0;
  void Receive(int v) { received += v; }
};

// Plain fields are copied by value. References and listeners that point into the template are
// redirected to the matching object in the copy, and those that point elsewhere stay as they are.
TEST_F(SceneTest, CopyCarriesFieldsAndRepointsInnerLinksAndListeners) {
  GameObject* tpl = GameObject::Create("tpl");
  GameObject* child = GameObject::Create("child");
  GameObject* other = GameObject::Create("other");
  child->transform()->SetParent(tpl->transform());
  Holder* h = tpl->AddComponent<Holder>();
  h->kill = 42;
  h->inner = Ref<GameObject>(child);
  h->outside = Ref<GameObject>(other);
  // The listener's receiver is the template's own Holder, so the copied event has to call the
  // copy's Holder instead.
  h->changed.AddPersistentListener(Bind(h, &Holder::Receive));

  GameObject* copy = Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  Holder* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->kill, 42);
  EXPECT_EQ(hc->inner.get(), copy->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(hc->outside.get(), other);
  // Invoked on the copy: 5 must arrive at hc, and h must stay at 0.
  hc->changed.Invoke(5);
  EXPECT_EQ(hc->received, 5);
  EXPECT_EQ(h->received, 0);
  EXPECT_EQ(copy->name(), "tpl(Clone)");
}

// A copied subtree follows the same two passes as an activation, all Awake entries and then all
// OnEnable entries, before Instantiate returns. The "(Clone)" suffix goes on the root alone, and
// the child keeps its name.
TEST_F(SceneTest, CopyOfActiveTemplateRunsCreationEntriesBeforeReturning) {
  GameObject* tpl = GameObject::Create("t");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(tpl->transform());
  tpl->AddComponent<Probe>();
  child->AddComponent<Probe>();
  Take();
  Instantiate(tpl);
  EXPECT_EQ(Take(), (Trace{"t(Clone):Awake", "c:Awake", "t(Clone):OnEnable", "c:OnEnable"}));
}

// The copy takes over the inactive state, so neither Instantiate nor the template writes an entry
// until the copy is switched on.
TEST_F(SceneTest, CopyOfInactiveTemplateWaitsForActivation) {
  GameObject* tpl = GameObject::Create("t");
  tpl->SetActive(false);
  tpl->AddComponent<Probe>();
  GameObject* copy = Instantiate(tpl);
  EXPECT_TRUE(Take().empty());
  copy->SetActive(true);
  EXPECT_EQ(Take(), (Trace{"t(Clone):Awake", "t(Clone):OnEnable"}));
}

// ---------------------------------------------------------------------------------------------
class Listener : public Component {
 public:
  std::vector<int> got;
  void On(int v) { got.push_back(v); }
};

// Persistent listeners run before runtime ones, even though the persistent one is added second
// here. A listener added during an invoke waits for the next one, and one whose receiver died on
// the way is skipped.
TEST_F(SceneTest, EventOrderSnapshotAndDeadReceivers) {
  Event<int> ev;
  Listener* a = GameObject::Create("a")->AddComponent<Listener>();
  Listener* b = GameObject::Create("b")->AddComponent<Listener>();
  std::vector<std::string> order;
  ev.AddListener(Delegate<void(int)>::Lambda(nullptr, &order, [&](int) {
    order.push_back("runtime");
    // Added during the invoke: takes effect next time.
    ev.AddListener(Bind(b, &Listener::On));
    // The listener of a is registered behind this one, so its receiver disappears while the invoke
    // is still on its way to it.
    DestroyImmediate(a->gameObject());
  }));
  ev.AddPersistentListener(Delegate<void(int)>::Lambda(nullptr, &ev, [&](int) { order.push_back("persistent"); }));
  ev.AddListener(Bind(a, &Listener::On));
  ev.Invoke(1);
  EXPECT_EQ(order, (std::vector<std::string>{"persistent", "runtime"}));
  EXPECT_TRUE(b->got.empty());
  // The lambda registers b once more during this call, but that registration waits as well, so b
  // receives 2 once through the one added earlier.
  ev.Invoke(2);
  EXPECT_EQ(b->got, (std::vector<int>{2}));
}

// Two delegates built separately from the same receiver and method are equal. This lets
// RemoveListener take a freshly built Bind without the caller keeping the one it added.
TEST_F(SceneTest, DelegatesCompareByReceiverAndOperation) {
  Listener* a = GameObject::Create("a")->AddComponent<Listener>();
  Listener* b = GameObject::Create("b")->AddComponent<Listener>();
  EXPECT_EQ(Bind(a, &Listener::On), Bind(a, &Listener::On));
  EXPECT_FALSE(Bind(a, &Listener::On) == Bind(b, &Listener::On));
  Event<int> ev;
  ev.AddListener(Bind(a, &Listener::On));
  ev.RemoveListener(Bind(a, &Listener::On));
  EXPECT_EQ(ev.GetRuntimeListenerCount(), 0);
}

// ---------------------------------------------------------------------------------------------
Routine Steps(std::vector<std::string>* log, std::string tag) {
  // Runs inside StartCoroutine, before the first suspension.
  log->push_back(tag + "0");
  co_await NextFrame();
  log->push_back(tag + "1");
  // The wait is counted from the frame that logged the "1" entry, not from the start of the
  // routine.
  co_await WaitForSeconds{0.05f};
  log->push_back(tag + "2");
}

// Routines that are due in the same frame resume in the order they were started, after a frame
// wait as well as after a timed wait.
TEST_F(SceneTest, RoutineFirstStepIsSynchronousAndSameFrameResumesKeepStartOrder) {
  std::vector<std::string> log;
  Component* host = GameObject::Create("host")->AddComponent<Listener>();
  host->StartCoroutine(Steps(&log, "a"));
  host->StartCoroutine(Steps(&log, "b"));
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
  Engine::Step(0.02f);
  Engine::Step(0.02f);
  EXPECT_EQ(log.size(), 4u);  // 0.04 s < 0.05 s
  // The third frame since the wait began brings it to 0.06 s, which is past 0.05 s, so both
  // routines finish here.
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}));
}

// Disabling the component leaves its routine running, so "a1" is still logged. Deactivating the
// object ends it for good: the 10 frames after reactivation give 0.2 s, far beyond the 0.05 s
// wait, and "a2" never comes.
TEST_F(SceneTest, RoutineDiesWithHostDeactivationButNotWithDisabledComponent) {
  std::vector<std::string> log;
  GameObject* go = GameObject::Create("host");
  Component* host = go->AddComponent<Listener>();
  Coroutine c = host->StartCoroutine(Steps(&log, "a"));
  host->enabled(false);
  Engine::Step(0.02f);
  EXPECT_EQ(log.size(), 2u);
  go->SetActive(false);
  go->SetActive(true);
  Engine::Run(10, 0.02f);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(c.IsRunning());
}

// Calling Steps creates the routine without running it; its first step would run in
// StartCoroutine. A refused start therefore leaves the log empty, returns a handle that reads as
// false and logs one warning.
TEST_F(SceneTest, StartOnInactiveHostIsRefusedWithWarning) {
  LogSink sink;
  std::vector<std::string> log;
  GameObject* go = GameObject::Create("host");
  Component* host = go->AddComponent<Listener>();
  go->SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(Steps(&log, "a")));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sink.Count(LogType::Warning), 1u);
}

Routine StopsAll(Component* host, std::vector<std::string>* log) {
  log->push_back("x0");
  // This also stops the routine that is making the call. Its body runs on to the next co_await and
  // is not resumed after that.
  host->StopAllCoroutines();
  log->push_back("x-rest-of-step");
  co_await NextFrame();
  log->push_back("x1");
}

// Both routines are stopped before the first frame, so neither "a1" nor "x1" turns up in five
// frames.
TEST_F(SceneTest, StopAllFromInsideFinishesCurrentStepOnly) {
  std::vector<std::string> log;
  Component* host = GameObject::Create("host")->AddComponent<Listener>();
  host->StartCoroutine(Steps(&log, "a"));
  host->StartCoroutine(StopsAll(host, &log));
  Engine::Run(5, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "x0", "x-rest-of-step"}));
}

Routine Inner(std::vector<std::string>* log) {
  log->push_back("in0");
  co_await NextFrame();
  log->push_back("in1");
}
Routine Outer(std::vector<std::string>* log) {
  log->push_back("out0");
  // Awaiting a routine starts it at once and continues here in the same frame in which it ends.
  co_await Inner(log);
  log->push_back("out1");
}

// "in0" is logged before any frame has run, and a single Step is enough for both "in1" and "out1".
TEST_F(SceneTest, NestedRoutineRunsToItsEnd) {
  std::vector<std::string> log;
  Component* host = GameObject::Create("host")->AddComponent<Listener>();
  host->StartCoroutine(Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"out0", "in0"}));
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"out0", "in0", "in1", "out1"}));
}

Routine Realtime(std::vector<std::string>* log) {
  co_await WaitForSecondsRealtime{0.1f};
  log->push_back("real");
}

// With a time scale of 0, six frames still give 0.12 s of unscaled time, past the 0.1 s wait.
// NextFrame needs no game time, so "s1" comes, while the 0.05 s wait in Steps never ends and "s2"
// stays out.
TEST_F(SceneTest, RealtimeWaitIgnoresTimeScale) {
  std::vector<std::string> log;
  Time::timeScale(0.0f);
  Component* host = GameObject::Create("host")->AddComponent<Listener>();
  host->StartCoroutine(Realtime(&log));
  host->StartCoroutine(Steps(&log, "s"));
  Engine::Run(6, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"s0", "s1", "real"}));
}

// ---------------------------------------------------------------------------------------------
TEST_F(SceneTest, SceneLoadKeepsMarkedRootsAndAsyncLoadCompletes) {
  // Emptied here and at the end, so the scenes registered by this test do not mix with those of
  // another.
  SceneManager::ClearBuild();
  SceneManager::AddToBuild(0, "Boot", [](SceneBuilder& s) { s.Object("boot")->AddComponent<Probe>(); });
  SceneManager::AddToBuild(1, "Game", [](SceneBuilder& s) {
    GameObject* m = s.Object("manager");
    m->AddComponent<Probe>();
    s.Object("child", m)->AddComponent<Probe>();
  });
  ASSERT_TRUE(SceneManager::LoadScene(0));
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  // Drops the entries of the boot scene's loading, so the trace below starts with its removal.
  Take();
  auto op = SceneManager::LoadSceneAsync(1);
  ASSERT_TRUE(op);
  // Before the next frame the load reports 0.9 and is not done. The change of scene takes place in
  // the Step that follows.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  Engine::Step(0.02f);
  EXPECT_TRUE(op->isDone());
  const Trace t = Take();
  // The old scene is disabled and destroyed completely before the new one gets its first Awake.
  // The kept root has no Probe and so writes nothing.
  const Trace expectedHead{"boot:OnDisable", "boot:OnDestroy", "manager:Awake", "child:Awake", "manager:OnEnable",
                           "child:OnEnable"};
  ASSERT_GE(t.size(), expectedHead.size());
  // Compares the first six entries, because the same Step may go on to write others such as Start.
  EXPECT_EQ(Trace(t.begin(), t.begin() + 6), expectedHead);
  EXPECT_NE(GameObject::Find("keep"), nullptr);
  EXPECT_EQ(GameObject::Find("boot"), nullptr);
  // The scene was registered as "Game", and a path with folder and extension still finds it. An
  // unknown name gives -1.
  EXPECT_EQ(SceneManager::GetBuildIndexByScenePath("Scenes/Game.scene"), 1);
  EXPECT_EQ(SceneManager::GetBuildIndexByScenePath("Nope"), -1);
  SceneManager::ClearBuild();
}

// OrderedA and OrderedB log a bare letter, since the order of their updates is all that is
// compared.
class OrderedA : public Component {
 protected:
  void Update() override { g_trace.push_back("A"); }
};
class OrderedB : public Component {
 protected:
  void Update() override { g_trace.push_back("B"); }
};

TEST_F(SceneTest, ExecutionOrderBeatsCreationOrder) {
  // The component with the higher number updates later, so A comes after B although it was created
  // first.
  ExecutionOrder::Set<OrderedA>(10);
  GameObject::Create("a")->AddComponent<OrderedA>();
  GameObject::Create("b")->AddComponent<OrderedB>();
  Engine::Step(0.02f);
  EXPECT_EQ(Take(), (Trace{"B", "A"}));
  // The order belongs to the type and not to one component, so it is put back instead of being
  // left at 10.
  ExecutionOrder::Set<OrderedA>(0);
}

class Fixed : public Component {
 public:
  int steps = 0;

 protected:
  void FixedUpdate() override { ++steps; }
};

// Game time is collected and spent in portions of 0.02 s, with the rest carried over. 0.05 s gives
// two steps and leaves 0.01 s.
TEST_F(SceneTest, FixedStepsFollowAccumulatedGameTime) {
  Fixed* f = GameObject::Create("f")->AddComponent<Fixed>();
  Time::fixedDeltaTime(0.02f);
  Engine::Step(0.0f);  // fixed steps come before first-frame entries: start it first
  Engine::Step(0.05f);  // 2 steps, 0.01 carried
  EXPECT_EQ(f->steps, 2);
  // The 0.01 s carried over and this 0.01 s make one more step.
  Engine::Step(0.01f);
  EXPECT_EQ(f->steps, 3);
  Engine::Step(0.0f);
  EXPECT_EQ(f->steps, 3);
  // Frames with a delta of 0 count too: four Step calls give 4.
  EXPECT_EQ(Time::frameCount(), 4u);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.0f);
}

TEST_F(SceneTest, TransformKeepsWorldPlacementOnReparent) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c");
  p->transform()->position(Vector3(1, 2, 0));
  p->transform()->localScale(Vector3(2, 2, 2));
  p->transform()->eulerAngles(Vector3(0, 0, 90));
  c->transform()->position(Vector3(3, 2, 0));
  // With true, the local values are recomputed so that the world placement stays. The parent's
  // scale of 2 turns the child's local scale into 0.5.
  c->transform()->SetParent(p->transform(), true);
  const Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 3, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(c->transform()->localScale().x, 0.5f, 1e-6);
  const Vector3 l = c->transform()->localPosition();
  EXPECT_NEAR(l.x, 0, 1e-5);
  EXPECT_NEAR(l.y, -1, 1e-5);  // (2,0) world offset, rotated back by 90 and halved
  // Angles read back in the range from 0 to 360, so -80 becomes 280.
  c->transform()->eulerAngles(Vector3(0, 0, -80));
  EXPECT_NEAR(c->transform()->eulerAngles().z, 280.0f, 1e-3);
}

// World placement read once, then a change anywhere along the chain: every read after it gives
// exactly what a chain built fresh with the changed values gives.
TEST_F(SceneTest, WorldPlacementFollowsEveryChangeAlongTheChainAfterItWasRead) {
  struct Chain {
    Transform *top, *mid, *leaf;
  };
  // Builds three new linked objects. Parenting with false keeps local values as they are, and the
  // local values are set only afterwards, so two chains built from the same arguments are computed
  // alike.
  auto build = [](Vector3 topAt, float midTurn, Vector3 midScale, Vector3 leafAt) {
    Chain c{GameObject::Create("top")->transform(), GameObject::Create("mid")->transform(),
            GameObject::Create("leaf")->transform()};
    c.mid->SetParent(c.top, false);
    c.leaf->SetParent(c.mid, false);
    c.top->localPosition(topAt);
    c.mid->localPosition({0.5f, -1, 0});
    c.mid->localRotation(Quaternion::Euler(0, 0, midTurn));
    c.mid->localScale(midScale);
    c.leaf->localPosition(leafAt);
    return c;
  };
  // Flattens the matrix, six vectors and the rotation into 38 floats. They are compared with ==,
  // so a result that is merely close fails.
  auto read = [](const Chain& c) {
    const Matrix4x4 m = c.leaf->localToWorldMatrix();
    std::vector<float> out(&m.m[0][0], &m.m[0][0] + 16);
    for (const Vector3 v : {c.leaf->position(), c.leaf->TransformPoint({1, 2, 3}), c.mid->position(),
                            c.leaf->lossyScale(), c.mid->lossyScale(), c.leaf->eulerAngles()})
      out.insert(out.end(), {v.x, v.y, v.z});
    const Quaternion q = c.leaf->rotation();
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
    return out;
  };
  const Vector3 topAt{1, 2, 0}, midScale{2, 2, 1}, leafAt{0.25f, 3, -1};
  const float midTurn = 30;
  // Pairs a change made to a chain that was already read with a chain built from the changed
  // values at the start.
  struct Case {
    const char* change;
    std::function<void(Chain&)> apply;
    Chain fresh;
  };
  Case cases[] = {
      {"top moved", [](Chain& c) { c.top->localPosition({-4, 1.5f, 2}); },
       build({-4, 1.5f, 2}, midTurn, midScale, leafAt)},
      {"mid turned", [](Chain& c) { c.mid->localRotation(Quaternion::Euler(0, 0, 75)); },
       build(topAt, 75, midScale, leafAt)},
      {"mid scaled", [](Chain& c) { c.mid->localScale({0.5f, 3, 1}); }, build(topAt, midTurn, {0.5f, 3, 1}, leafAt)},
      {"leaf moved", [](Chain& c) { c.leaf->localPosition({-2, 0, 0}); }, build(topAt, midTurn, midScale, {-2, 0, 0})},
      {"mid put under another top",
       [&](Chain& c) { c.mid->SetParent(build({7, -3, 0}, 0, {1, 1, 1}, {}).top, false); },
       build({7, -3, 0}, midTurn, midScale, leafAt)},
  };
  for (Case& k : cases) {
    Chain c = build(topAt, midTurn, midScale, leafAt);
    const auto before = read(c);
    // A second read without a change must repeat the first.
    EXPECT_EQ(read(c), before) << k.change;
    k.apply(c);
    EXPECT_EQ(read(c), read(k.fresh)) << k.change;
    // Makes sure the change is visible in the values at all; otherwise the comparison above would
    // prove little.
    EXPECT_NE(read(c), before) << k.change;
  }
  // A copy of a chain that was read reads as its original.
  Chain c = build(topAt, midTurn, midScale, leafAt);
  const auto original = read(c);
  GameObject* copy = Instantiate(c.top->gameObject());
  Transform* copyMid = copy->transform()->GetChild(0);
  EXPECT_EQ(read({copy->transform(), copyMid, copyMid->GetChild(0)}), original);
  // Moving the copy must change its own readings and leave those of the original alone.
  copy->transform()->localPosition({9, 9, 9});
  EXPECT_EQ(read(c), original);
  EXPECT_NE(read({copy->transform(), copyMid, copyMid->GetChild(0)}), original);
}

}  // namespace
