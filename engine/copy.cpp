// Copies of object trees (Instantiate): every component by its copy constructor, links inside
// the source re-pointed into the copy.
#include "engine/scene.h"

#include <typeindex>
#include <unordered_map>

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
using detail::Cloner;
// Built on first use, so a cloner can be registered during static initialisation, whatever order
// the files are initialised in.
std::unordered_map<std::type_index, Cloner>& Cloners() {
  static std::unordered_map<std::type_index, Cloner> m;
  return m;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Copies
namespace detail {
// Registering a type again replaces its earlier cloner.
void RegisterCloner(const std::type_info& t, Cloner f) { Cloners()[std::type_index(t)] = f; }
}  // namespace detail

namespace {
// Makes its map the active one for as long as it lives. The previous map is kept in `outer` and
// restored even when a copy fails, so a copy started inside another copy's constructor leaves the
// outer one intact.
struct CopyScope {
  detail::CopyMap map;
  explicit CopyScope() {
    map.outer = detail::ActiveCopyMap();
    detail::SetActiveCopyMap(&map);
  }
  ~CopyScope() { detail::SetActiveCopyMap(map.outer); }
};

ControlPtr MakeControl() {
  auto c = std::make_shared<ControlBlock>();
  c->id = NewInstanceId();
  return c;
}

}  // namespace

// Builds the copy in passes: check, map, copy, link. A null result means that nothing of the copy
// remains. Nothing is attached here; that is left to FinishCopy, once the caller has set name and
// pose.
GameObject* Lifecycle::CopyTree(const GameObject* original, Transform* parent) {
  if (!original || !original->IsAlive()) return nullptr;
  const auto srcObjs = Lifecycle::CollectHierarchy(const_cast<GameObject*>(original));
  // Every type is checked before anything is created, so this failure has nothing to undo.
  for (const auto& o : srcObjs)
    for (Component* c : o->components())
      if (c->IsAlive() && !Cloners().count(std::type_index(typeid(*c)))) {
        Debug::LogError(std::string("Instantiate: a component of type ") + TypeNameOf(typeid(*c)) + " cannot be copied",
                        original);
        return nullptr;
      }
  CopyScope scope;
  // All control blocks exist before the first copy is made. If the first child refers to the
  // second, its copy constructor already finds the second one's new block, though that object is
  // not built yet.
  for (const auto& o : srcObjs) {
    scope.map.map[o->control().get()] = MakeControl();
    for (Component* c : o->components())
      if (c->IsAlive()) scope.map.map[c->control().get()] = MakeControl();
  }
  std::unordered_map<const GameObject*, GameObject*> copies;
  std::vector<Object*> made;
  GameObject* rootCopy = nullptr;
  try {
    for (const auto& o : srcObjs) {
      const GameObject* src = o.get();
      // The copy has to take over the very block that the map gives to links, or remapped links
      // would not lead to it.
      detail::SetPendingControl(src->control().get(), scope.map.map[src->control().get()]);
      auto goCopy = std::make_unique<GameObject>(*src);
      GameObject* g = goCopy.get();
      ObjectStore::Adopt(std::move(goCopy));
      made.push_back(g);
      copies[src] = g;
      // Components that are no longer alive were given no block above and are left out of the
      // copy.
      for (Component* c : src->components()) {
        if (!c->IsAlive()) continue;
        detail::SetPendingControl(c->control().get(), scope.map.map[c->control().get()]);
        std::unique_ptr<Component> cc = Cloners()[std::type_index(typeid(*c))](*c);
        Component* raw = cc.get();
        // Component's copy constructor carries over only the enabled flag, so the owner is set
        // here.
        raw->go_ = g;
        g->components_.push_back(raw);
        if (auto* t = dynamic_cast<Transform*>(raw)) g->transform_ = t;
        ObjectStore::Adopt(std::move(cc));
        made.push_back(raw);
      }
      if (src == original) {
        rootCopy = g;
      } else {
        // Relies on CollectHierarchy listing parents before their children: the parent's copy and
        // its transform must already exist.
        GameObject* parentCopy = copies[src->transform()->parent()->gameObject()];
        g->transform_->parent_ = parentCopy->transform_;
        parentCopy->transform_->children_.push_back(g->transform_);
      }
    }
  } catch (...) {
    // A copy constructor threw: no entry of the copy has run yet, so it goes whole.
    detail::SetPendingControl(nullptr, nullptr);
    detail::LogCurrentException(original, "Instantiate");
    // Holds only objects the store has adopted; the one whose constructor threw never got here.
    for (Object* m : made) {
      ObjectStore::Kill(m);
      ObjectStore::Retire(m);
    }
    return nullptr;
  }
  // The copy is hooked into the parent or the scene only now, so a failed copy leaves neither with
  // a dangling entry.
  rootCopy->transform_->parent_ = parent;
  rootCopy->transform_->Touch();
  if (parent)
    parent->children_.push_back(rootCopy->transform_);
  else {
    world::AddRoot(rootCopy);
    rootCopy->sceneIndex_ = world::ActiveSceneIndex();
  }
  Lifecycle::UpdateHierarchyFlags(rootCopy);
  return rootCopy;
}

namespace {
GameObject* CopyTree(const GameObject* original, Transform* parent) { return Lifecycle::CopyTree(original, parent); }

// Attaches all components in one batch, after the callers have set name and pose. The copy map is
// no longer active by then, so copies made from here on are not remapped through it.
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
  // Without a parent, local and world pose are the same. An original at local x 1 under an
  // unrotated, unscaled parent at x 10 gives a copy at x 11.
  copy->transform()->localPosition(original->transform()->position());
  copy->transform()->localRotation(original->transform()->rotation());
  return FinishCopy(copy);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  GameObject* copy = CopyTree(original, parent);
  if (!copy) return nullptr;
  copy->name(original->name() + "(Clone)");
  // Otherwise no pose is written, and the one carried over by the copy now counts relative to the
  // new parent.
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
  copy->transform()->position(position);
  copy->transform()->rotation(rotation);
  return FinishCopy(copy);
}

}  // namespace engine
