// The lifecycle driver: creation and enable entries, activation cascades, creation batches and
// the guarded calls of every entry.
#include "engine/scene.h"

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/internal/world.h"

namespace engine {

namespace {
// Stack of open creation batches, innermost last. Each list holds the components attached while it
// was on top, in order of attachment. While the stack is not empty, Attached only records a
// component and Cascade runs no Awake; the entries wait for CloseBatch.
std::vector<std::vector<Ref<Component>>> g_batches;

using detail::Guard;

void StopRoutinesOf(GameObject* go) {
  for (Component* c : go->components())
    if (c->IsAlive()) Routines::StopAll(c);
}
}  // namespace

void world::ClearLifecycleQueues() { g_batches.clear(); }

// ---------------------------------------------------------------------------------------------
// Lifecycle
void Lifecycle::InvokeGuarded(Component* c, void (Component::*entry)(), const char* what) {
  Guard(c, what, [&] { (c->*entry)(); });
}

void Lifecycle::Awake(Component* c) {
  if (c->awoken_ || !c->IsAlive() || c->destroyed_) return;
  // Set before the entry runs, so a call that re-enters from inside Awake returns at the check
  // above, and an Awake that throws is not run again.
  c->awoken_ = true;
  InvokeGuarded(c, &Component::Awake, "Awake");
}

void Lifecycle::SetEnableState(Component* c, bool on) {
  if (c->enableState_ == on || !c->IsAlive()) return;
  // The new state is stored before the entry runs, so an OnEnable or OnDisable that toggles the
  // component again compares against the state it is already in.
  c->enableState_ = on;
  if (on) {
    // A component switched off and on again before its Start ran is still in the queue, and this
    // flag keeps it from being queued twice.
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      Engine::QueueStart(c);
    }
    InvokeGuarded(c, &Component::OnEnable, "OnEnable");
  } else {
    InvokeGuarded(c, &Component::OnDisable, "OnDisable");
  }
}

// Works from the top down, because each object reads its parent's finished flag. With an inactive
// parent, a child whose activeSelf_ is true still gets false; an object without a parent depends
// on activeSelf_ alone.
void Lifecycle::UpdateHierarchyFlags(GameObject* go) {
  Transform* pt = go->transform_->parent();
  const bool parentActive = pt ? pt->gameObject()->activeInHierarchy_ : true;
  go->activeInHierarchy_ = go->activeSelf_ && parentActive;
  for (Transform* c : go->transform_->children())
    if (c->IsAlive()) UpdateHierarchyFlags(c->gameObject());
}

namespace {
// The object first, then its descendants depth-first in sibling order.
void AppendHierarchy(GameObject* g, bool includeInactive, std::vector<Ref<GameObject>>& out) {
  if (!g->IsAlive()) return;
  // Leaving here skips the whole subtree, not just this object.
  if (!includeInactive && !g->activeInHierarchy()) return;
  out.emplace_back(g);
  for (Transform* c : g->transform()->children()) AppendHierarchy(c->gameObject(), includeInactive, out);
}

// Scratch lists of one cascade. A cascade started from inside an entry of another takes the next
// level, so a cascade in the steady state allocates nothing.
struct CascadeScratch {
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> components;
};
// Held by pointer so that growing the vector for a deeper cascade does not move the lists an outer
// lease is still using.
std::vector<std::unique_ptr<CascadeScratch>> g_scratch;
std::size_t g_scratchDepth = 0;

class ScratchLease {
 public:
  ScratchLease() {
    if (g_scratchDepth == g_scratch.size()) g_scratch.push_back(std::make_unique<CascadeScratch>());
    // The outermost cascade takes level 0 and one started from its entries takes level 1. When
    // that one ends the depth is 1 again, so the next nested cascade reuses the same lists.
    s_ = g_scratch[g_scratchDepth++].get();
  }
  ~ScratchLease() {
    s_->objects.clear();  // the links go now; the capacity stays for the next cascade
    s_->components.clear();
    --g_scratchDepth;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  CascadeScratch& operator*() const { return *s_; }

 private:
  CascadeScratch* s_;
};

// The components of `g` as they are now; entries may add or remove components meanwhile.
std::vector<Ref<Component>>& SnapshotComponents(const GameObject* g, std::vector<Ref<Component>>& out) {
  out.assign(g->components().begin(), g->components().end());
  return out;
}
}  // namespace

std::vector<Ref<GameObject>> Lifecycle::CollectHierarchy(GameObject* root, bool includeInactive) {
  std::vector<Ref<GameObject>> out;
  AppendHierarchy(root, includeInactive, out);
  return out;
}

void Lifecycle::ForEachInHierarchy(GameObject* root, const std::function<void(GameObject*)>& f) {
  for (auto& r : CollectHierarchy(root))
    if (r) f(r.get());
}

std::vector<Ref<Component>> world::ComponentRefs(const GameObject* g) {
  return std::vector<Ref<Component>>(g->components().begin(), g->components().end());
}

namespace {
// Requires awoken(), so a component still waiting for its Awake is never given OnEnable.
bool Desired(const Component* c) {
  return c->awoken() && c->enabled() && c->gameObject()->activeInHierarchy() && c->IsAlive();
}
}  // namespace

void Lifecycle::Cascade(GameObject* root) {
  ScratchLease lease;
  auto& objs = (*lease).objects;
  // Inactive objects are collected too, since the ones just switched off need their OnDisable. The
  // activeInHierarchy_ flags are read as they stand and must be up to date before the call.
  AppendHierarchy(root, true, objs);
  // Creation entries first (objects activated for the first time), then enable/disable.
  for (const auto& o : objs) {
    if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
    // The object's flag is tested again for each component, because the Awake of an earlier one
    // may have deactivated the object.
    for (auto& c : SnapshotComponents(o.get(), (*lease).components))
      if (c && !c->awoken_ && o->activeInHierarchy_ && !InBatch()) Awake(c.get());
  }
  // A second pass, so that every Awake of this cascade has run before its first OnEnable or
  // OnDisable.
  for (const auto& o : objs) {
    if (!o || o->destroying_) continue;
    if (!o->activeInHierarchy_) StopRoutinesOf(o.get());
    for (auto& c : SnapshotComponents(o.get(), (*lease).components)) {
      if (!c || c->destroyed_) continue;
      const bool want = Desired(c.get());
      if (c->enableState_ != want) SetEnableState(c.get(), want);
    }
  }
}

void Lifecycle::OpenBatch() { g_batches.emplace_back(); }
bool Lifecycle::InBatch() { return !g_batches.empty(); }

void Lifecycle::CloseBatch() {
  if (g_batches.empty()) return;
  // The list leaves the stack before any entry runs, so components created by those entries are
  // attached directly or join a batch of their own.
  auto list = std::move(g_batches.back());
  g_batches.pop_back();
  if (InBatch()) {
    // A batch inside a batch hands its components to the outer one.
    auto& outer = g_batches.back();
    // With A in the outer list and B, C in the inner one, the outer becomes A, B, C, and no entry
    // runs until the outermost batch closes.
    outer.insert(outer.end(), list.begin(), list.end());
    return;
  }
  // Components on inactive objects are passed over and stay un-awoken; a later Cascade wakes them
  // when the object is activated.
  for (auto& c : list)
    if (c && c->go_->activeInHierarchy_ && !c->go_->destroying_) Awake(c.get());
  for (auto& c : list)
    if (c && !c->destroyed_ && !c->go_->destroying_) {
      const bool want = Desired(c.get());
      if (c->enableState_ != want) SetEnableState(c.get(), want);
    }
}

void Lifecycle::Attached(Component* c) {
  c->seq_ = Engine::NextSequence();
  if (dynamic_cast<Transform*>(c)) {
    c->awoken_ = true;  // a transform has no entries and no per-frame calls
    return;
  }
  // Registration comes before the batch and activity checks, so components whose Awake is still to
  // come are registered as well.
  Engine::RegisterForUpdates(c);
  if (InBatch()) {
    g_batches.back().emplace_back(c);
    return;
  }
  if (!c->go_->activeInHierarchy_) return;
  Awake(c);
  // Checked afresh because Awake may have destroyed or disabled the component, or deactivated its
  // object.
  if (c->IsAlive() && !c->destroyed_ && Desired(c)) SetEnableState(c, true);
}

void Lifecycle::CallFocus(bool focus) {
  // Iterates over a copy of the root list, as a handler may add or remove roots during the walk.
  for (GameObject* r : std::vector<GameObject*>(world::Roots()))
    for (auto& o : CollectHierarchy(r, false))
      for (auto& c : world::ComponentRefs(o.get()))
        if (c && c->isActiveAndEnabled()) Guard(c.get(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focus); });
}

void Lifecycle::CallPause(bool pause) {
  for (GameObject* r : std::vector<GameObject*>(world::Roots()))
    for (auto& o : CollectHierarchy(r, false))
      for (auto& c : world::ComponentRefs(o.get()))
        if (c && c->isActiveAndEnabled()) Guard(c.get(), "OnApplicationPause", [&] { c->OnApplicationPause(pause); });
}

void Lifecycle::CallVisibility(Component* c, bool visible) {
  // Reaches disabled components too, so one that disabled itself can wake up again.
  if (!c || !c->IsAlive()) return;
  if (visible)
    Guard(c, "OnBecameVisible", [&] { c->OnBecameVisible(); });
  else
    Guard(c, "OnBecameInvisible", [&] { c->OnBecameInvisible(); });
}

void Lifecycle::CallUpdate(Component* c) { InvokeGuarded(c, &Component::Update, "Update"); }
void Lifecycle::CallLateUpdate(Component* c) { InvokeGuarded(c, &Component::LateUpdate, "LateUpdate"); }
void Lifecycle::CallFixedUpdate(Component* c) { InvokeGuarded(c, &Component::FixedUpdate, "FixedUpdate"); }
void Lifecycle::CallStart(Component* c) {
  // Marked before the call, so a Start that throws counts as done and SetEnableState does not
  // queue it again.
  c->started_ = true;
  InvokeGuarded(c, &Component::Start, "Start");
}
void Lifecycle::RunQueuedStart(Component* c) {
  // Cleared before the checks. A component found disabled here loses its place without having
  // started, and its next enable can then queue it again.
  c->startQueued_ = false;
  if (!c->IsAlive() || c->started_ || c->destroyed_) return;
  if (!c->enableState_ || !c->isActiveAndEnabled()) return;
  CallStart(c);
}
void Lifecycle::CallValidate(Component* c) { InvokeGuarded(c, &Component::OnValidate, "OnValidate"); }

}  // namespace engine
