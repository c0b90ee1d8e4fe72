// Destruction: immediate and deferred, of trees, components and other objects.
#include "engine/scene.h"

#include "engine/engine.h"
#include "engine/internal/world.h"
#include "engine/log.h"

namespace engine {

void world::DestroyAllObjectsImmediate() {
  auto roots = world::Roots();
  // Destroying one tree can run entries that destroy another root, so the roots are held as
  // references and tested before use.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (r) Lifecycle::DestroyTreeImmediate(r.get());
  world::Roots().clear();
}

// Runs OnDisable over the whole tree, then OnDestroy, and only then releases anything, so entries
// still find the other objects of the tree in place.
void Lifecycle::DestroyTreeImmediate(GameObject* go) {
  if (!go || !go->IsAlive() || go->destroying_) return;
  auto objs = CollectHierarchy(go);
  // Marked up front, so an entry that destroys any object of this tree again returns at the check
  // above.
  for (auto& o : objs) o->destroying_ = true;
  for (auto& o : objs) {
    if (!o) continue;
    for (auto& c : world::ComponentRefs(o.get()))
      if (c && c->enableState_) {
        // Cleared before the call, so a nested destroy cannot run OnDisable twice.
        c->enableState_ = false;
        InvokeGuarded(c.get(), &Component::OnDisable, "OnDisable");
      }
  }
  for (auto& o : objs) {
    if (!o) continue;
    for (auto& c : world::ComponentRefs(o.get()))
      if (c && c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        InvokeGuarded(c.get(), &Component::OnDestroy, "OnDestroy");
      }
  }
  // Children attached during the entries go with the tree.
  objs = CollectHierarchy(go);
  if (Transform* p = go->transform_->parent())
    p->RemoveChild(go->transform_);
  else
    world::RemoveRoot(go);
  for (auto& o : objs) {
    if (!o) continue;
    GameObject* g = o.get();
    for (Component* c : g->components_) {
      if (!c->IsAlive()) continue;
      Routines::StopAll(c);
      c->destroyed_ = true;
      // From here on references read as gone. The memory lasts until ObjectStore::Collect, which
      // Engine::Step calls after dropping dead components from its lists.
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
    Debug::LogError("Destroying a transform is not allowed; destroy its object instead", c);
    return;
  }
  if (c->enableState_) {
    c->enableState_ = false;
    InvokeGuarded(c, &Component::OnDisable, "OnDisable");
  }
  // Set before OnDestroy, so destroying the component again from its own entry does nothing.
  c->destroyed_ = true;
  if (c->awoken_) InvokeGuarded(c, &Component::OnDestroy, "OnDestroy");
  if (!c->IsAlive()) return;  // the entry destroyed the whole object
  Routines::StopAll(c);
  std::erase(c->go_->components_, c);
  ObjectStore::Kill(c);
  ObjectStore::Retire(c);
}

// ---------------------------------------------------------------------------------------------
// Destroy
void DestroyImmediate(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) return Lifecycle::DestroyTreeImmediate(go);
  if (auto* c = dynamic_cast<Component*>(o)) return Lifecycle::DestroyComponentImmediate(c);
  if (auto* a = dynamic_cast<Asset*>(o)) return Assets::Unload(a);
  ObjectStore::CallOnObjectDestroy(o);
  ObjectStore::Kill(o);
  ObjectStore::Retire(o);
}

// The delay counts in scaled game time: a delay of 2 at time 10 is due at 12, which takes 4
// unscaled seconds at time scale 0.5. Zero or less means the next destroy phase.
void Destroy(Object* o, float delay) {
  if (!o || !o->IsAlive()) return;
  Engine::QueueDestroy(o, delay);
}

}  // namespace engine
