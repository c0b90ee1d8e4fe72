/*
 * Builds, links, wakes, copies and destroys the object tree, and keeps the table of assets and the
 * list of scenes. Parentless objects stand in g_roots, the others in their parent's child list,
 * while ObjectStore owns them all. A change to the tree or to an active flag first updates the
 * hierarchy flags, then Cascade compares what each component was last told with what should hold
 * now and calls the entries that differ. Scene loads and copies open a batch, so their components
 * wake together once everything is linked. Entries may change the tree while it is walked, so
 * walks that call them work on snapshots of checked handles.
 */
#include "engine/scene.h"

#include <algorithm>
#include <exception>
#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/internal/world.h"
#include "engine/log.h"

namespace engine {

namespace detail {
void SetActiveCopyMap(CopyMap* m);
void SetPendingControl(const ControlBlock* source, ControlPtr ctl);
}  // namespace detail
int NewInstanceId();

namespace {

// Parentless objects in sibling order. The pointers are plain, so DestroyTreeImmediate takes an
// object out before it retires it.
std::vector<GameObject*> g_roots;
// Build index of the loaded scene, -1 before the first load. New roots are stamped with it.
int g_activeScene = -1;
// Open batches, innermost last. While one is open, Attached parks new components here instead of
// waking them.
std::vector<std::vector<Ref<Component>>> g_batches;
// Loads asked for by LoadSceneAsync, carried out in this order by world::ProcessPendingSceneLoads.
std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> g_pendingLoads;

using detail::Cloner;
// Copy functions keyed by exact dynamic type. The map is built on first use, so a registration
// during static initialization already finds it ready.
std::unordered_map<std::type_index, Cloner>& Cloners() {
  static std::unordered_map<std::type_index, Cloner> m;
  return m;
}

using detail::Guard;

void StopRoutinesOf(GameObject* go) {
  for (Component* c : go->components())
    if (c->IsAlive()) Routines::StopAll(c);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace world {
std::vector<GameObject*>& Roots() { return g_roots; }
void RemoveRoot(GameObject* go) { std::erase(g_roots, go); }
void AddRoot(GameObject* go) {
  // The search keeps an object from being listed twice, which would make the tree walks visit it
  // twice.
  if (std::find(g_roots.begin(), g_roots.end(), go) == g_roots.end()) g_roots.push_back(go);
}
int ActiveSceneIndex() { return g_activeScene; }
void ClearScenes() {
  g_activeScene = -1;
  g_pendingLoads.clear();
}
void DestroyAllObjectsImmediate() {
  // Each destruction edits g_roots and may take other roots with it, so the loop runs over handles
  // made from a copy. Objects marked to be kept across loads go as well.
  auto roots = g_roots;
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (r) Lifecycle::DestroyTreeImmediate(r.get());
  g_roots.clear();
}
void ClearLifecycleQueues() { g_batches.clear(); }
}  // namespace world

// ---------------------------------------------------------------------------------------------
// Component
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
const std::string& Component::tag() const {
  // The function returns a reference, so a component without an object needs a lasting empty
  // string to refer to.
  static const std::string none;
  return go_ ? go_->tag() : none;
}
bool Component::CompareTag(std::string_view t) const { return go_ && go_->CompareTag(t); }

void Component::enabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // Before Awake only the flag changes. A component disabled while its scene is being built thus
  // gets Awake at the end of the batch but no OnEnable, since Desired then reads false.
  if (!IsAlive() || !go_ || !awoken_ || destroyed_) return;
  Lifecycle::SetEnableState(this, v && go_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy() && IsAlive(); }

// typeid of the dereferenced pointer gives the most derived class, so the order belongs to the
// concrete type.
int Component::ExecutionOrder() const { return ExecutionOrder::Get(typeid(*this)); }

Coroutine Component::StartCoroutine(Routine r) { return Routines::Start(this, std::move(r)); }
void Component::StopCoroutine(const Coroutine& c) { Routines::Stop(c); }
void Component::StopAllCoroutines() { Routines::StopAll(this); }


// ---------------------------------------------------------------------------------------------
// GameObject
GameObject::GameObject(std::string name) {
  this->name(std::move(name));
  // The transform's cloner is registered with the first object, so CopyTree can copy the transform
  // that each object carries.
  detail::EnsureCloner<Transform>();
  transform_ = static_cast<Transform*>(Attach(std::make_unique<Transform>()));
}

// Takes neither components nor transform, which CopyTree adds afterwards. activeInHierarchy_ is
// provisional, as if there were no inactive parent, until UpdateHierarchyFlags runs on the copy.
GameObject::GameObject(const GameObject& o)
    : Object(o), tag_(o.tag_), layer_(o.layer_), activeSelf_(o.activeSelf_), activeInHierarchy_(o.activeSelf_) {}

GameObject* GameObject::Create(std::string name) {
  GameObject* go = New<GameObject>(std::move(name));
  go->sceneIndex_ = g_activeScene;
  world::AddRoot(go);
  return go;
}

// The owner and the list entry are set before Lifecycle::Attached, because Awake and OnEnable may
// run inside that call and ask for the object. Ownership goes to ObjectStore; components_ keeps a
// plain pointer. An entry may already have destroyed the component when this returns.
Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(raw);
  ObjectStore::Adopt(std::move(c));
  Lifecycle::Attached(raw);
  return raw;
}

void GameObject::SetActive(bool v) {
  if (!IsAlive() || activeSelf_ == v) return;
  activeSelf_ = v;
  // The flags of the whole subtree are final before the first entry runs. Below an inactive parent
  // activeInHierarchy_ stays false, so no component is enabled.
  Lifecycle::UpdateHierarchyFlags(this);
  Lifecycle::Cascade(this);
}

// Searches depth first in sibling order and returns the first match, or null. An inactive object
// hides everything below it, and the name is compared whole, not as a path.
GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (found || !g->IsAlive() || !g->activeInHierarchy()) return;
    if (g->name() == name) {
      found = g;
      return;
    }
    for (Transform* t : g->transform()->children()) walk(t->gameObject());
  };
  for (GameObject* r : g_roots) walk(r);
  return found;
}

// The walk goes on below a match, so a tagged child of a tagged parent is listed too, after its
// parent.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->IsAlive() || !g->activeInHierarchy()) return;
    if (g->CompareTag(tag)) out.push_back(g);
    for (Transform* t : g->transform()->children()) walk(t->gameObject());
  };
  for (GameObject* r : g_roots) walk(r);
  return out;
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  Transform* root = go->transform()->root();
  // LoadScene reads the keep flag on roots alone, so setting it on a child would have no effect.
  // SetParent clears it again when the object gets a parent.
  if (root != go->transform()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects", go);
    return;
  }
  go->keepAcrossLoads_ = true;
  go->sceneIndex_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Transform hierarchy (placement math lives in transform.cpp)
Transform::Transform(const Transform& o)
    : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(i)];
}

// Position among the parent's children, or among the roots for a parentless object; 0 if the
// object is in neither list.
int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
  if (parent_) {
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
  }
  for (std::size_t i = 0; i < g_roots.size(); ++i)
    if (g_roots[i] == gameObject()) return static_cast<int>(i);
  return 0;
}

// The index counts places in the list without the item itself. Moving A to 1 in [A, B, C] first
// leaves [B, C], then gives [B, A, C]. Negative values become 0 and large ones the end. No entry
// is called.
void Transform::SetSiblingIndex(int index) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const int n = static_cast<int>(list.size());
    index = std::clamp(index, 0, n);
    list.insert(list.begin() + index, item);
  };
  if (parent_)
    move(parent_->children_, this);
  else
    move(g_roots, gameObject());
}

// Relies on the clamp in SetSiblingIndex: an index beyond the end means the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child. SetParent relies on this to refuse the transform itself,
// and Routines::StopAllBelow to include the root object. A null argument gives false.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

// Follows one child name per path part: "Arm/Hand" looks for "Arm" here, then for "Hand" below it.
// An empty path returns this transform. Inactive children are found too, unlike in
// GameObject::Find. The first child of a given name is taken for good, so a second "Arm" is not
// tried if the first has no "Hand".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->IsAlive() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::RemoveChild(Transform* c) { std::erase(children_, c); }

void Transform::SetParent(Transform* p, bool keepWorld) {
  if (p == parent_) return;
  if (p && p->IsChildOf(this)) {
    Debug::LogError("SetParent: a transform cannot become a child of itself or of its descendants", this);
    return;
  }
  GameObject* go = gameObject();
  // The world placement is read before the links change, since afterwards the same calls would
  // answer relative to the new parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_)
    parent_->RemoveChild(this);
  else
    world::RemoveRoot(go);
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    // The flag has meaning on roots alone, and detaching the object later does not bring it back.
    go->keepAcrossLoads_ = false;
  } else {
    // A detached object becomes the last root and belongs to the scene that is active now,
    // whichever one it came from.
    world::AddRoot(go);
    go->sceneIndex_ = g_activeScene;
  }
  if (keepWorld) {
    rotation(worldRot);
    position(worldPos);
    const Vector3 ps = p ? p->lossyScale() : Vector3(1, 1, 1);
    // The new local scale is the old world scale divided by the parent's, per axis: world 6 under
    // a parent of 2 gives 3. A parent axis of 0 gives 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
  }
  // The new parent may differ in active state, so the flags are recomputed before Cascade calls
  // the entries that follow from them.
  Lifecycle::UpdateHierarchyFlags(go);
  Lifecycle::Cascade(go);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop needs its own copy.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
void Lifecycle::InvokeGuarded(Component* c, void (Component::*entry)(), const char* what) {
  Guard(c, what, [&] { (c->*entry)(); });
}

void Lifecycle::Awake(Component* c) {
  if (c->awoken_ || !c->IsAlive() || c->destroyed_) return;
  // Set before the call, so a cascade started from inside Awake does not run it a second time.
  c->awoken_ = true;
  InvokeGuarded(c, &Component::Awake, "Awake");
}

// enableState_ holds what the component was last told, which may lag behind its enabled flag. It
// changes before the entry runs, so a component that disables itself in OnEnable gets its
// OnDisable at once, nested in that call.
void Lifecycle::SetEnableState(Component* c, bool on) {
  if (c->enableState_ == on || !c->IsAlive()) return;
  c->enableState_ = on;
  if (on) {
    // Start is queued at most once at a time. If the component is disabled when its turn comes,
    // RunQueuedStart drops it and the next enable queues it anew.
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      Engine::QueueStart(c);
    }
    InvokeGuarded(c, &Component::OnEnable, "OnEnable");
  } else {
    InvokeGuarded(c, &Component::OnDisable, "OnDisable");
  }
}

// Works from the top down, because each object reads its parent's finished flag. It calls no
// entries; Cascade does that afterwards.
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
  // Nothing below an inactive object can be active, so its whole subtree is left out.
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
// Held by pointer, so a lease keeps its lists when a deeper cascade makes this vector grow.
std::vector<std::unique_ptr<CascadeScratch>> g_scratch;
std::size_t g_scratchDepth = 0;

// Borrows one level of the scratch lists for the length of a scope. Leases must end in the reverse
// order of their start, which local variables guarantee.
class ScratchLease {
 public:
  ScratchLease() {
    if (g_scratchDepth == g_scratch.size()) g_scratch.push_back(std::make_unique<CascadeScratch>());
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

// Returns a snapshot, parents before children. Entries called while walking it may destroy objects
// further on, so a handle needs testing before use.
std::vector<Ref<GameObject>> Lifecycle::CollectHierarchy(GameObject* root, bool includeInactive) {
  std::vector<Ref<GameObject>> out;
  AppendHierarchy(root, includeInactive, out);
  return out;
}

void Lifecycle::ForEachInHierarchy(GameObject* root, const std::function<void(GameObject*)>& f) {
  for (auto& r : CollectHierarchy(root))
    if (r) f(r.get());
}

namespace {
std::vector<Ref<Component>> ComponentRefs(const GameObject* g) {
  return std::vector<Ref<Component>>(g->components().begin(), g->components().end());
}
// The state that enableState_ should have. Asking for awoken() keeps OnEnable from coming before
// Awake.
bool Desired(const Component* c) {
  return c->awoken() && c->enabled() && c->gameObject()->activeInHierarchy() && c->IsAlive();
}
}  // namespace

// Brings the components of a subtree in line with its flags, which must be up to date already.
// Inactive objects are collected too, because those just switched off still have to hear
// OnDisable.
void Lifecycle::Cascade(GameObject* root) {
  ScratchLease lease;
  auto& objs = (*lease).objects;
  AppendHierarchy(root, true, objs);
  // Creation entries first (objects activated for the first time), then enable/disable.
  for (const auto& o : objs) {
    if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
    // Every condition is tested again for each component, since an earlier Awake may have
    // destroyed or deactivated something. During a batch Awake is left to CloseBatch, and the
    // second pass then skips the component because Desired is false.
    for (auto& c : SnapshotComponents(o.get(), (*lease).components))
      if (c && !c->awoken_ && o->activeInHierarchy_ && !InBatch()) Awake(c.get());
  }
  for (const auto& o : objs) {
    if (!o || o->destroying_) continue;
    // Routines depend on the object being active, not on the component being enabled, so those of
    // disabled components are stopped here too.
    if (!o->activeInHierarchy_) StopRoutinesOf(o.get());
    for (auto& c : SnapshotComponents(o.get(), (*lease).components)) {
      if (!c || c->destroyed_) continue;
      // Computed just before use, because the previous entry may have changed the answer.
      const bool want = Desired(c.get());
      if (c->enableState_ != want) SetEnableState(c.get(), want);
    }
  }
}

// Needs a matching CloseBatch; until the outermost batch closes, newly attached components stay
// asleep.
void Lifecycle::OpenBatch() { g_batches.emplace_back(); }
bool Lifecycle::InBatch() { return !g_batches.empty(); }

void Lifecycle::CloseBatch() {
  if (g_batches.empty()) return;
  // The batch leaves the stack before any entry runs, so a component attached by one of these
  // entries wakes at once instead of joining a finished list.
  auto list = std::move(g_batches.back());
  g_batches.pop_back();
  if (InBatch()) {
    // A batch inside a batch hands its components to the outer one.
    auto& outer = g_batches.back();
    outer.insert(outer.end(), list.begin(), list.end());
    return;
  }
  // All Awake calls come before the first OnEnable, in the order of attachment. Components on
  // inactive objects are passed over and wake in the Cascade that follows their activation.
  for (auto& c : list)
    if (c && c->go_->activeInHierarchy_ && !c->go_->destroying_) Awake(c.get());
  for (auto& c : list)
    if (c && !c->destroyed_ && !c->go_->destroying_) {
      const bool want = Desired(c.get());
      if (c->enableState_ != want) SetEnableState(c.get(), want);
    }
}

// Entry point for a component that is already linked to its object, used by Attach for new ones
// and by FinishCopy for copies.
void Lifecycle::Attached(Component* c) {
  c->seq_ = Engine::NextSequence();
  if (dynamic_cast<Transform*>(c)) {
    c->awoken_ = true;  // a transform has no entries and no per-frame calls
    return;
  }
  Engine::RegisterForUpdates(c);
  if (InBatch()) {
    g_batches.back().emplace_back(c);
    return;
  }
  // On an inactive object the component sleeps until Cascade finds the object active.
  if (!c->go_->activeInHierarchy_) return;
  Awake(c);
  // Awake may have destroyed or disabled the component, so its state is read afresh before
  // OnEnable.
  if (c->IsAlive() && !c->destroyed_ && Desired(c)) SetEnableState(c, true);
}

// Ends a subtree in stages: OnDisable throughout, then OnDestroy throughout, then unlinking, then
// release. During both rounds of entries the objects are still linked, so an entry can reach its
// neighbours.
void Lifecycle::DestroyTreeImmediate(GameObject* go) {
  if (!go || !go->IsAlive() || go->destroying_) return;
  auto objs = CollectHierarchy(go);
  // Marks the whole tree before the first entry. A nested destroy of one of these objects then
  // returns at once, and Cascade passes them over.
  for (auto& o : objs) o->destroying_ = true;
  for (auto& o : objs) {
    if (!o) continue;
    for (auto& c : ComponentRefs(o.get()))
      if (c && c->enableState_) {
        // Cleared before the call, so disabling the component again from inside OnDisable does not
        // repeat the entry.
        c->enableState_ = false;
        InvokeGuarded(c.get(), &Component::OnDisable, "OnDisable");
      }
  }
  for (auto& o : objs) {
    if (!o) continue;
    for (auto& c : ComponentRefs(o.get()))
      if (c && c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        InvokeGuarded(c.get(), &Component::OnDestroy, "OnDestroy");
      }
  }
  // Children attached during the entries go with the tree.
  objs = CollectHierarchy(go);
  // Unlinked before release, so neither the parent's child list nor g_roots keeps a pointer to a
  // retired object.
  if (Transform* p = go->transform_->parent())
    p->RemoveChild(go->transform_);
  else
    world::RemoveRoot(go);
  for (auto& o : objs) {
    if (!o) continue;
    GameObject* g = o.get();
    for (Component* c : g->components_) {
      if (!c->IsAlive()) continue;
      // Stopping comes before Kill, so the locals in the routines' frames are destroyed while
      // their host is still alive.
      Routines::StopAll(c);
      c->destroyed_ = true;
      ObjectStore::Kill(c);
      ObjectStore::Retire(c);
    }
    ObjectStore::Kill(g);
    ObjectStore::Retire(g);
  }
}

void Lifecycle::DestroyComponentImmediate(Component* c) {
  if (!c || !c->IsAlive() || c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) {
    // Other code uses an object's transform without a null test, so an object must keep it to the
    // end.
    Debug::LogError("Destroying a transform is not allowed; destroy its object instead", c);
    return;
  }
  if (c->enableState_) {
    c->enableState_ = false;
    InvokeGuarded(c, &Component::OnDisable, "OnDisable");
  }
  // Set before OnDestroy, so a nested destroy of this component returns early and changes to its
  // enabled flag no longer call entries.
  c->destroyed_ = true;
  if (c->awoken_) InvokeGuarded(c, &Component::OnDestroy, "OnDestroy");
  if (!c->IsAlive()) return;  // the entry destroyed the whole object
  Routines::StopAll(c);
  std::erase(c->go_->components_, c);
  ObjectStore::Kill(c);
  ObjectStore::Retire(c);
}

void Lifecycle::CallFocus(bool focus) {
  for (GameObject* r : std::vector<GameObject*>(g_roots))
    for (auto& o : CollectHierarchy(r, false))
      for (auto& c : ComponentRefs(o.get()))
        if (c && c->isActiveAndEnabled()) Guard(c.get(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focus); });
}

void Lifecycle::CallPause(bool pause) {
  for (GameObject* r : std::vector<GameObject*>(g_roots))
    for (auto& o : CollectHierarchy(r, false))
      for (auto& c : ComponentRefs(o.get()))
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
  // Set before the call, so switching the component off and on inside Start does not queue a
  // second Start.
  c->started_ = true;
  InvokeGuarded(c, &Component::Start, "Start");
}
void Lifecycle::RunQueuedStart(Component* c) {
  // Cleared before the tests, so a component refused here can be queued again. One that is
  // switched off and on before its turn is still queued just once.
  c->startQueued_ = false;
  if (!c->IsAlive() || c->started_ || c->destroyed_) return;
  if (!c->enableState_ || !c->isActiveAndEnabled()) return;
  CallStart(c);
}
void Lifecycle::CallValidate(Component* c) { InvokeGuarded(c, &Component::OnValidate, "OnValidate"); }

// ---------------------------------------------------------------------------------------------
// Copies
namespace detail {
void RegisterCloner(const std::type_info& t, Cloner f) { Cloners()[std::type_index(t)] = f; }
}  // namespace detail

namespace {
// Makes its map the active one for a single copy and restores the outer map when the scope ends,
// also on an early return or an exception. Copies can therefore nest.
struct CopyScope {
  detail::CopyMap map;
  explicit CopyScope() {
    map.outer = detail::ActiveCopyMap();
    detail::SetActiveCopyMap(&map);
  }
  ~CopyScope() { detail::SetActiveCopyMap(map.outer); }
};

// Each copy gets an identity of its own, with a new instance id.
ControlPtr MakeControl() {
  auto c = std::make_shared<ControlBlock>();
  c->id = NewInstanceId();
  return c;
}

}  // namespace

// Copies a tree without calling any entry; FinishCopy must follow to wake it. Returns null if the
// original is missing or dead, if a component type has no cloner, or if a copy constructor throws.
GameObject* Lifecycle::CopyTree(const GameObject* original, Transform* parent) {
  if (!original || !original->IsAlive()) return nullptr;
  const auto srcObjs = Lifecycle::CollectHierarchy(const_cast<GameObject*>(original));
  // Checked for the whole tree before anything is made, so a refusal leaves nothing to undo. The
  // exact type must be registered: a derived class is refused instead of being cut down to its
  // base.
  for (const auto& o : srcObjs)
    for (Component* c : o->components())
      if (c->IsAlive() && !Cloners().count(std::type_index(typeid(*c)))) {
        Debug::LogError(std::string("Instantiate: a component of type ") + typeid(*c).name() + " cannot be copied",
                        original);
        return nullptr;
      }
  CopyScope scope;
  // All control blocks exist before the first object is copied, so a lookup for an object later in
  // the tree already finds its new block.
  for (const auto& o : srcObjs) {
    scope.map.map[o->control().get()] = MakeControl();
    for (Component* c : o->components())
      if (c->IsAlive()) scope.map.map[c->control().get()] = MakeControl();
  }
  // Leads from each source object to its copy, to rebuild the parent links.
  std::unordered_map<const GameObject*, GameObject*> copies;
  std::vector<Object*> made;
  GameObject* rootCopy = nullptr;
  try {
    for (const auto& o : srcObjs) {
      const GameObject* src = o.get();
      // Set directly before each construction, one block per new object, taken from the map so
      // that both agree.
      detail::SetPendingControl(src->control().get(), scope.map.map[src->control().get()]);
      auto goCopy = std::make_unique<GameObject>(*src);
      GameObject* g = goCopy.get();
      ObjectStore::Adopt(std::move(goCopy));
      made.push_back(g);
      copies[src] = g;
      for (Component* c : src->components()) {
        if (!c->IsAlive()) continue;
        detail::SetPendingControl(c->control().get(), scope.map.map[c->control().get()]);
        std::unique_ptr<Component> cc = Cloners()[std::type_index(typeid(*c))](*c);
        Component* raw = cc.get();
        raw->go_ = g;
        // Linked by hand instead of through Attach, which would wake the component before the tree
        // is complete.
        g->components_.push_back(raw);
        if (auto* t = dynamic_cast<Transform*>(raw)) g->transform_ = t;
        ObjectStore::Adopt(std::move(cc));
        made.push_back(raw);
      }
      if (src == original) {
        rootCopy = g;
      } else {
        // Sources come parents first, so the parent's copy is already in the map.
        GameObject* parentCopy = copies[src->transform()->parent()->gameObject()];
        g->transform_->parent_ = parentCopy->transform_;
        parentCopy->transform_->children_.push_back(g->transform_);
      }
    }
  } catch (...) {
    // A copy constructor threw: no entry of the copy has run yet, so it goes whole.
    detail::SetPendingControl(nullptr, nullptr);
    detail::LogCurrentException(original, "Instantiate");
    // Nothing outside points at the partial copy yet, since the parent or g_roots is linked after
    // the loop. Releasing the pieces is therefore enough.
    for (Object* m : made) {
      ObjectStore::Kill(m);
      ObjectStore::Retire(m);
    }
    return nullptr;
  }
  rootCopy->transform_->parent_ = parent;
  if (parent)
    parent->children_.push_back(rootCopy->transform_);
  else {
    world::AddRoot(rootCopy);
    rootCopy->sceneIndex_ = g_activeScene;
  }
  // The copy may now stand below an inactive parent, so the provisional flags are replaced. No
  // Cascade is needed, as no component is awake yet.
  Lifecycle::UpdateHierarchyFlags(rootCopy);
  return rootCopy;
}

namespace {
GameObject* CopyTree(const GameObject* original, Transform* parent) { return Lifecycle::CopyTree(original, parent); }

// Attaches the copied components in a batch, so each Awake sees the complete copy. While the batch
// is open Attached calls no entries, so the lists cannot change under the loops. Inside a scene
// load the components pass to the outer batch and wake with the scene.
GameObject* FinishCopy(GameObject* copy) {
  if (!copy) return nullptr;
  Lifecycle::OpenBatch();
  for (auto& o : Lifecycle::CollectHierarchy(copy))
    for (Component* c : o->components()) Lifecycle::Attached(c);
  Lifecycle::CloseBatch();
  return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) {
  if (!original) return nullptr;
  GameObject* copy = CopyTree(original, nullptr);
  if (!copy) return nullptr;
  copy->name(original->name() + "(Clone)");
  // The copy has no parent, so the original's world position and rotation serve as its local ones.
  // The scale stays the copied local scale. All this precedes FinishCopy, so Awake sees the final
  // name and place.
  copy->transform()->localPosition(original->transform()->position());
  copy->transform()->localRotation(original->transform()->rotation());
  return FinishCopy(copy);
}

// With worldPositionStays the copy takes the original's world position and rotation. Otherwise it
// keeps the copied local values, now read relative to the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  GameObject* copy = CopyTree(original, parent);
  if (!copy) return nullptr;
  copy->name(original->name() + "(Clone)");
  if (worldPositionStays) {
    copy->transform()->position(original->transform()->position());
    copy->transform()->rotation(original->transform()->rotation());
  }
  return FinishCopy(copy);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  if (!original) return nullptr;
  GameObject* copy = CopyTree(original, parent);
  if (!copy) return nullptr;
  copy->name(original->name() + "(Clone)");
  // World values, also when a parent is given, because the copy is already linked to it.
  copy->transform()->position(position);
  copy->transform()->rotation(rotation);
  return FinishCopy(copy);
}

// ---------------------------------------------------------------------------------------------
// Destroy
void DestroyImmediate(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) return Lifecycle::DestroyTreeImmediate(go);
  if (auto* c = dynamic_cast<Component*>(o)) return Lifecycle::DestroyComponentImmediate(c);
  if (auto* a = dynamic_cast<Asset*>(o)) return Assets::Unload(a);
  // Reached by objects that are neither game object, component nor asset; their callback runs
  // while they are still alive.
  ObjectStore::CallOnObjectDestroy(o);
  ObjectStore::Kill(o);
  ObjectStore::Retire(o);
}

void Destroy(Object* o, float delay) {
  if (!o || !o->IsAlive()) return;
  Engine::QueueDestroy(o, delay);
}

// ---------------------------------------------------------------------------------------------
// Assets
namespace {
// Names and assets in load order. A name may occur more than once.
std::vector<std::pair<std::string, Ref<Asset>>>& AssetTable() {
  static std::vector<std::pair<std::string, Ref<Asset>>> t;
  return t;
}
}  // namespace

// The first live asset of that name wins; a later one with the same name is found once the earlier
// one is gone.
Asset* Assets::FindAny(const std::string& name) {
  for (auto& [n, a] : AssetTable())
    if (n == name && a) return a.get();
  return nullptr;
}

void Assets::Register(const std::string& name, Asset* a) { AssetTable().emplace_back(name, Ref<Asset>(a)); }

// The asset must not be null. Awake runs once in its life, while OnEnable can come again after a
// Disable. Enable tests for life itself, in case Awake destroyed the asset.
void Assets::Start(Asset* a) {
  if (!a->awoken_) {
    a->awoken_ = true;
    Guard(a, "Awake", [&] { a->Awake(); });
  }
  Enable(a);
}

void Assets::Enable(Asset* a) {
  if (!a || !a->IsAlive() || a->assetEnabled_) return;
  a->assetEnabled_ = true;
  Guard(a, "OnEnable", [&] { a->OnEnable(); });
}

void Assets::Disable(Asset* a) {
  if (!a || !a->IsAlive() || !a->assetEnabled_) return;
  a->assetEnabled_ = false;
  Guard(a, "OnDisable", [&] { a->OnDisable(); });
}

void Assets::Unload(Asset* a) {
  if (!a || !a->IsAlive()) return;
  Disable(a);
  Guard(a, "OnDestroy", [&] { a->OnDestroy(); });
  if (!a->IsAlive()) return;
  auto& t = AssetTable();
  // Drops every entry for this asset, whatever name it was registered under.
  std::erase_if(t, [&](auto& e) { return e.second.get() == a; });
  ObjectStore::Kill(a);
  ObjectStore::Retire(a);
}

void Assets::UnloadAll() {
  // Disable entries first, then destruction entries, both in load order.
  auto t = AssetTable();
  // Runs over a copy, because Unload erases from the table itself.
  for (auto& [n, a] : t)
    if (a) Disable(a.get());
  for (auto& [n, a] : t)
    if (a) Unload(a.get());
  AssetTable().clear();
}

// ---------------------------------------------------------------------------------------------
// Scenes
namespace {
struct BuildEntry {
  std::string name;
  SceneFn fn;
};
// Ordered by build index, so a search by name returns the lowest index that matches.
std::map<int, BuildEntry>& Build() {
  static std::map<int, BuildEntry> b;
  return b;
}
}  // namespace

void SceneManager::AddToBuild(int buildIndex, std::string name, SceneFn build) {
  // Adding an index that is already taken replaces its scene.
  Build()[buildIndex] = BuildEntry{std::move(name), std::move(build)};
}
void SceneManager::ClearBuild() { Build().clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Build().size()); }

int SceneManager::GetBuildIndexByScenePath(std::string_view path) {
  for (auto& [i, e] : Build()) {
    // The whole text is tried first, so a scene whose own name contains a dot or slash is still
    // found.
    if (e.name == path) return i;
    // "Assets/Scenes/Game.scene" names the scene "Game".
    std::string_view p = path;
    // The directory goes before the extension, so a dot in a folder does not cut the name:
    // "v1.2/Game" becomes "Game", with no dot left to cut at.
    if (auto s = p.find_last_of('/'); s != std::string_view::npos) p = p.substr(s + 1);
    if (auto d = p.find_last_of('.'); d != std::string_view::npos) p = p.substr(0, d);
    if (e.name == p) return i;
  }
  return -1;
}

// Replaces the current scene at once. An unknown index returns false before anything is destroyed.
bool SceneManager::LoadScene(int buildIndex) {
  auto it = Build().find(buildIndex);
  if (it == Build().end()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  // Handles, because an entry of one old root may destroy another before its turn.
  std::vector<Ref<GameObject>> old;
  for (GameObject* r : g_roots)
    if (!r->keepAcrossLoads()) old.emplace_back(r);
  for (auto& r : old)
    if (r) Lifecycle::DestroyTreeImmediate(r.get());
  // Changed between the two halves: the old scene's destruction entries still see the old index,
  // and the roots built next are stamped with the new one.
  g_activeScene = buildIndex;
  SceneBuilder b(buildIndex);
  // The builder runs inside a batch, so components wake after it has finished and an Awake can
  // find objects built later than its own.
  Lifecycle::OpenBatch();
  Guard(nullptr, "LoadScene", [&] { it->second.fn(b); });
  Lifecycle::CloseBatch();
  return true;
}

// Only queues the load. An unknown index gives null, which a routine can still await, since
// AsyncAwaiter treats a null operation as done.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Build().count(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return nullptr;
  }
  // Progress rests at this value while the load waits in the queue.
  op->SetProgress(0.9f);
  g_pendingLoads.emplace_back(buildIndex, op);
  return op;
}

int SceneManager::activeSceneIndex() { return g_activeScene; }
std::string SceneManager::activeSceneName() {
  auto it = Build().find(g_activeScene);
  return it == Build().end() ? std::string() : it->second.name;
}

void world::ProcessPendingSceneLoads() {
  // The queue is taken over first, so a load requested by an entry of these scenes waits for the
  // next call. Loads run in the order requested, and each operation completes after its scene has
  // been built and woken.
  auto loads = std::move(g_pendingLoads);
  g_pendingLoads.clear();
  for (auto& [index, op] : loads) {
    SceneManager::LoadScene(index);
    op->Complete();
  }
}

GameObject* SceneBuilder::Object(std::string name) { return GameObject::Create(std::move(name)); }
GameObject* SceneBuilder::Object(std::string name, GameObject* parent) {
  GameObject* g = GameObject::Create(std::move(name));
  // Passing false keeps the local placement, so the new object sits relative to its parent instead
  // of holding its world place.
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

}  // namespace engine
