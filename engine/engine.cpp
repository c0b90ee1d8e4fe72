#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <string>

#include "engine/internal/guard.h"
#include "engine/input.h"
#include "engine/internal/world.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/threads.h"

namespace engine {

namespace {

struct Clock {
  float delta = 0, unscaledDelta = 0;
  double time = 0, unscaledTime = 0, realtime = 0;
  float timeScale = 1;
  float fixedDelta = 0.02f;
  double fixedAccumulator = 0;
  bool inFixed = false;
  std::uint64_t frame = 0;
};
Clock g_clock;

struct PendingDestroy {
  Ref<Object> target;
  double due;  // game time; -inf: at the end of the current frame
};

// Hooks of one phase. Running works on the list in place (no copy per frame): hooks added
// meanwhile wait in `added` until the run ends, removed ones are only marked, so the hook that is
// running is never moved or destroyed under itself.
struct HookEntry {
  int id = 0;
  std::string name;
  std::string label;  // names the hook in the log
  Engine::Hook fn;
  bool removed = false;
};
struct HookList {
  std::vector<HookEntry> entries;
  std::vector<HookEntry> added;
  int running = 0;
  bool anyRemoved = false;

  void Add(HookEntry e) {
    if (running)
      added.push_back(std::move(e));
    else
      entries.push_back(std::move(e));
  }
  bool Remove(int id) {
    for (auto* list : {&entries, &added})
      for (auto& e : *list)
        if (e.id == id && !e.removed) {
          e.removed = true;
          anyRemoved = true;
          if (!running) Settle();
          return true;
        }
    return false;
  }
  void Run() {
    ++running;
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
      HookEntry& e = entries[i];
      if (!e.removed) detail::Guard(nullptr, e.label, e.fn);
    }
    if (--running == 0) Settle();
  }
  void Settle() {
    if (anyRemoved) {
      std::erase_if(entries, [](const HookEntry& e) { return e.removed; });
      std::erase_if(added, [](const HookEntry& e) { return e.removed; });
      anyRemoved = false;
    }
    if (!added.empty()) {
      for (auto& e : added) entries.push_back(std::move(e));
      added.clear();
    }
  }
};

// The per-frame calls, one list each. A frame has some thousand components, most of them in
// inactive templates or without the call, so each list holds only started components whose class
// may have the call (a class without it is dropped after its first call notes that). A component
// joins when it starts or, started before it was merged, at the merge; both keep the list sorted.
enum CallKind { kFixedCall, kUpdateCall, kLateCall, kCallKinds };
constexpr std::uint8_t kSkipOf[kCallKinds] = {Component::kSkipFixedUpdate, Component::kSkipUpdate,
                                              Component::kSkipLateUpdate};

struct State {
  std::vector<Component*> updates;  // every registered component, sorted by (execution order, creation sequence)
  std::vector<Component*> pendingUpdates;
  std::vector<Component*> calls[kCallKinds];  // sorted as `updates`
  bool prune[kCallKinds] = {};                // a list holds an entry without its call
  std::uint64_t compactedAt = ~std::uint64_t{0};  // controls cleared when the lists were last compacted
  std::vector<Ref<Component>> starts;
  std::vector<PendingDestroy> destroys;
  // Emptied buffers of the phases that take a list over, kept for their capacity: a frame with a
  // start or a delayed destroy waiting then allocates nothing.
  std::vector<Ref<Component>> spareStarts;
  std::vector<PendingDestroy> spareDestroys, spareLater;
  HookList inputHooks, physicsHooks, renderHooks;
  int nextHook = 1;
  std::uint64_t orderVersion = 0;  // the execution orders the update list is sorted by
  std::uint64_t seq = 0;
  bool quit = false;
};
State g_state;
// Outside g_state: Reset keeps the platform's pump.
Engine::TransferPump g_transferPump = nullptr;

bool Before(const Component* a, const Component* b) {
  const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  if (oa != ob) return oa < ob;
  return a->GetInstanceID() < b->GetInstanceID();
}

HookList* HooksOf(FramePhase p) {
  switch (p) {
    case FramePhase::Input:
      return &g_state.inputHooks;
    case FramePhase::Physics:
      return &g_state.physicsHooks;
    case FramePhase::Render:
      return &g_state.renderHooks;
    default:
      return nullptr;
  }
}

void InsertSorted(std::vector<Component*>& list, Component* c) {
  list.insert(std::upper_bound(list.begin(), list.end(), c, Before), c);
}

void JoinCalls(Component* c) {
  for (int k = 0; k < kCallKinds; ++k)
    if (!(c->skips() & kSkipOf[k])) InsertSorted(g_state.calls[k], c);
}

void RebuildCalls() {
  for (auto& list : g_state.calls) list.clear();
  for (Component* c : g_state.updates)
    if (c->IsAlive() && c->started())
      for (int k = 0; k < kCallKinds; ++k)
        if (!(c->skips() & kSkipOf[k])) g_state.calls[k].push_back(c);
}

void MergePendingUpdates() {
  auto& u = g_state.updates;
  if (g_state.orderVersion != ExecutionOrder::Version()) {
    g_state.orderVersion = ExecutionOrder::Version();
    std::stable_sort(u.begin(), u.end(), Before);
    for (auto& list : g_state.calls) std::stable_sort(list.begin(), list.end(), Before);
  }
  if (g_state.pendingUpdates.empty()) return;
  std::erase_if(u, [](Component* c) { return !c->IsAlive(); });
  for (Component* c : g_state.pendingUpdates)
    if (c->IsAlive()) {
      InsertSorted(u, c);
      Engine::MarkMerged(c);
      if (c->started()) JoinCalls(c);
    }
  g_state.pendingUpdates.clear();
}

// The lists hold started components only, and drop the dead before their memory is released.
bool Ticks(const Component* c) { return c->isActiveAndEnabled(); }

template <class F>
void ForEachUpdatable(CallKind kind, F&& f) {
  const std::vector<Component*>& list = g_state.calls[kind];
  const std::uint8_t skip = kSkipOf[kind];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->skips() & skip)
      g_state.prune[kind] = true;
    else if (Ticks(c))
      f(c);
  }
}

void FixedSteps() {
  g_clock.fixedAccumulator += g_clock.delta;
  int steps = 0;
  while (g_clock.fixedDelta > 0 && g_clock.fixedAccumulator >= g_clock.fixedDelta) {
    if (steps == Engine::kMaxFixedStepsPerFrame) {
      g_clock.fixedAccumulator = 0;  // drop what cannot be caught up
      break;
    }
    g_clock.fixedAccumulator -= g_clock.fixedDelta;
    ++steps;
    g_clock.inFixed = true;
    ForEachUpdatable(kFixedCall, [](Component* c) { Lifecycle::CallFixedUpdate(c); });
    g_state.physicsHooks.Run();
    g_clock.inFixed = false;
  }
}

void StartPhase() {
  std::vector<Ref<Component>> starts = std::move(g_state.spareStarts);
  starts.clear();
  starts.swap(g_state.starts);
  bool resort = false;
  for (auto& r : starts)
    if (Component* c = r.get()) {
      const bool wasStarted = c->started();
      Lifecycle::RunQueuedStart(c);
      // One still pending joins when it is merged, next frame.
      if (wasStarted || !c->IsAlive() || !c->started() || !Engine::Merged(c)) continue;
      // Orders changed since the merge: the lists must keep the order `updates` has until the next one.
      if (g_state.orderVersion != ExecutionOrder::Version())
        resort = true;
      else
        JoinCalls(c);
    }
  if (resort) RebuildCalls();
  starts.clear();
  g_state.spareStarts = std::move(starts);
}

void DestroyPhase() {
  const double now = g_clock.time;
  std::vector<PendingDestroy> list = std::move(g_state.spareDestroys);
  list.clear();
  list.swap(g_state.destroys);
  std::vector<PendingDestroy> later = std::move(g_state.spareLater);
  later.clear();
  for (auto& d : list) {
    if (!d.target) continue;
    if (d.due > now) {
      later.push_back(std::move(d));
      continue;
    }
    ObjectStore::MarkDestroyPending(d.target.get(), false);
    DestroyImmediate(d.target.get());
  }
  // Destroys queued by the entries just run wait for the next frame's end.
  for (auto& d : g_state.destroys) later.push_back(std::move(d));
  g_state.destroys.clear();
  g_state.destroys.swap(later);
  list.clear();
  g_state.spareDestroys = std::move(list);
  g_state.spareLater = std::move(later);
}

// Every frame ends here; only a frame in which some object died has dead entries to drop.
void Compact() {
  for (int k = 0; k < kCallKinds; ++k)
    if (g_state.prune[k]) {
      std::erase_if(g_state.calls[k], [k](Component* c) { return (c->skips() & kSkipOf[k]) != 0; });
      g_state.prune[k] = false;
    }
  if (g_state.compactedAt == detail::g_controlsCleared) return;
  g_state.compactedAt = detail::g_controlsCleared;
  const auto dead = [](Component* c) { return !c->IsAlive(); };
  std::erase_if(g_state.updates, dead);
  std::erase_if(g_state.pendingUpdates, dead);
  for (auto& list : g_state.calls) std::erase_if(list, dead);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
float Time::deltaTime() { return g_clock.inFixed ? g_clock.fixedDelta : g_clock.delta; }
float Time::unscaledDeltaTime() { return g_clock.inFixed ? g_clock.fixedDelta : g_clock.unscaledDelta; }
float Time::time() { return static_cast<float>(g_clock.time); }
double Time::timeAsDouble() { return g_clock.time; }
float Time::unscaledTime() { return static_cast<float>(g_clock.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(g_clock.realtime); }
double Time::realtimeSinceStartupAsDouble() { return g_clock.realtime; }
float Time::timeScale() { return g_clock.timeScale; }
void Time::timeScale(float v) { g_clock.timeScale = (std::isnan(v) || v < 0) ? 0.0f : v; }
float Time::fixedDeltaTime() { return g_clock.fixedDelta; }
void Time::fixedDeltaTime(float v) {
  if (v > 0) g_clock.fixedDelta = v;
}
float Time::fixedUnscaledDeltaTime() {
  return g_clock.timeScale > 0 ? g_clock.fixedDelta / g_clock.timeScale : g_clock.fixedDelta;
}
bool Time::inFixedTimeStep() { return g_clock.inFixed; }
std::uint64_t Time::frameCount() { return g_clock.frame; }

// ---------------------------------------------------------------------------------------------
// The frame plan: one call per FramePhase, in its order (Physics runs inside each fixed step).
void Engine::Step(float unscaledDelta) {
  if (!(unscaledDelta >= 0) || std::isinf(unscaledDelta)) unscaledDelta = 0;
  // Time
  ++g_clock.frame;
  g_clock.unscaledDelta = unscaledDelta;
  g_clock.delta = unscaledDelta * g_clock.timeScale;
  g_clock.unscaledTime += unscaledDelta;
  g_clock.realtime += unscaledDelta;
  g_clock.time += g_clock.delta;
  // MainThread
  MainThreadQueue::Pump();
  if (g_transferPump) g_transferPump();
  // SceneLoad
  world::ProcessPendingSceneLoads();
  MergePendingUpdates();
  // FixedUpdate, Physics
  FixedSteps();
  // Input
  Input::BeginFrame();
  g_state.inputHooks.Run();
  // Start
  StartPhase();
  // Update
  ForEachUpdatable(kUpdateCall, [](Component* c) { Lifecycle::CallUpdate(c); });
  // Routines
  Routines::ResumePhase();
  // LateUpdate
  ForEachUpdatable(kLateCall, [](Component* c) { Lifecycle::CallLateUpdate(c); });
  // Render
  g_state.renderHooks.Run();
  // EndOfFrame
  Routines::EndOfFramePhase();
  // Destroy
  DestroyPhase();
  Compact();
  ObjectStore::Collect();
}

void Engine::Run(int frames, float dt) {
  for (int i = 0; i < frames && !g_state.quit; ++i) Step(dt);
}

int Engine::AddHook(FramePhase phase, std::string name, Hook h) {
  HookList* list = HooksOf(phase);
  if (!list) {
    Debug::LogError(std::string("AddHook: the ") + FramePhaseName(phase) + " phase takes no hooks (\"" + name + "\")");
    return 0;
  }
  if (!h) return 0;
  const int id = g_state.nextHook++;
  std::string label = std::string(FramePhaseName(phase)) + " hook " + std::to_string(id) + " (" + name + ")";
  list->Add(HookEntry{id, std::move(name), std::move(label), std::move(h)});
  return id;
}

void Engine::RemoveHook(int id) {
  for (HookList* list : {&g_state.inputHooks, &g_state.physicsHooks, &g_state.renderHooks})
    if (list->Remove(id)) return;
}

namespace {
// The classes of the per-frame list that have the call `skip` names, in the order they run.
void DescribeClasses(std::string& out, std::uint8_t skip) {
  std::vector<Component*> all = g_state.updates;
  all.insert(all.end(), g_state.pendingUpdates.begin(), g_state.pendingUpdates.end());
  std::erase_if(all, [](const Component* c) { return !c->IsAlive(); });
  std::sort(all.begin(), all.end(), Before);
  std::vector<const std::type_info*> seen;
  for (Component* c : all) {
    if (c->skips() & skip) continue;
    const std::type_info& t = typeid(*c);
    if (std::find_if(seen.begin(), seen.end(), [&](const std::type_info* s) { return *s == t; }) != seen.end())
      continue;
    seen.push_back(&t);
    const ExecutionOrder::Registration* r = ExecutionOrder::Find(t);
    out += "    " + std::to_string(c->ExecutionOrder()) + " " + detail::TypeNameOf(t) + " [" +
           (r ? r->by : std::string("default")) + "]\n";
  }
}

void DescribeHooks(std::string& out, const HookList& list) {
  for (const auto* entries : {&list.entries, &list.added})
    for (const HookEntry& e : *entries)
      if (!e.removed) out += "    hook " + std::to_string(e.id) + " " + e.name + "\n";
}
}  // namespace

std::string Engine::DescribeFramePlan() {
  std::string out;
  for (int i = 0; i < kFramePhaseCount; ++i) {
    const auto phase = static_cast<FramePhase>(i);
    out += FramePhaseName(phase);
    out += "\n";
    if (const HookList* hooks = HooksOf(phase)) DescribeHooks(out, *hooks);
    if (phase == FramePhase::FixedUpdate) DescribeClasses(out, Component::kSkipFixedUpdate);
    if (phase == FramePhase::Update) DescribeClasses(out, Component::kSkipUpdate);
    if (phase == FramePhase::LateUpdate) DescribeClasses(out, Component::kSkipLateUpdate);
  }
  return out;
}

void Engine::SetFocus(bool focused) { Lifecycle::CallFocus(focused); }
void Engine::SetPause(bool paused) { Lifecycle::CallPause(paused); }

void Engine::Shutdown() {
  world::DestroyAllObjectsImmediate();
  Assets::UnloadAll();
  Routines::Clear();
  g_state.starts.clear();
  g_state.destroys.clear();
  Compact();
  ObjectStore::Collect();
}

void Engine::Reset() {
  Shutdown();
  ObjectStore::Clear();
  world::ClearScenes();
  world::ClearLifecycleQueues();
  MainThreadQueue::Clear();
  Input::Reset();
  g_state = State{};
  g_clock = Clock{};
}

void Engine::SetTransferPump(TransferPump pump) { g_transferPump = pump; }
Engine::TransferPump Engine::transferPump() { return g_transferPump; }

bool Engine::quitRequested() { return g_state.quit; }
void Engine::RequestQuit() { g_state.quit = true; }

void Engine::RegisterForUpdates(Component* c) { g_state.pendingUpdates.push_back(c); }
bool Engine::Merged(const Component* c) { return c->inUpdateList_; }
void Engine::MarkMerged(Component* c) { c->inUpdateList_ = true; }
void Engine::QueueStart(Component* c) { g_state.starts.emplace_back(c); }
void Engine::QueueDestroy(Object* o, float delay) {
  if (ObjectStore::DestroyPending(o) && delay <= 0) return;
  ObjectStore::MarkDestroyPending(o, true);
  const double due = delay > 0 ? g_clock.time + delay : -std::numeric_limits<double>::infinity();
  g_state.destroys.push_back(PendingDestroy{Ref<Object>(o), due});
}
std::uint64_t Engine::NextSequence() { return ++g_state.seq; }

// ---------------------------------------------------------------------------------------------
void AsyncOperation::Complete() {
  done_ = true;
  progress_ = 1.0f;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& f : callbacks) detail::Guard(nullptr, "AsyncOperation completion", f);
}

void AsyncOperation::OnCompleted(std::function<void()> f) {
  if (!f) return;
  if (done_)
    detail::Guard(nullptr, "AsyncOperation completion", f);
  else
    completed_.push_back(std::move(f));
}

}  // namespace engine
