// Scene objects and the transform hierarchy: roots, parents, sibling order, lookups (placement
// math lives in transform.cpp).
#include "engine/scene.h"

#include <algorithm>
#include <functional>

#include "engine/internal/world.h"
#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
namespace world {
// The list order is the sibling order of root objects and the order in which the searches visit
// them. The pointers do not own the objects.
std::vector<GameObject*>& Roots() {
  static std::vector<GameObject*> roots;
  return roots;
}
void RemoveRoot(GameObject* go) { std::erase(Roots(), go); }
// Adding a root twice keeps its first position, so searches never visit it twice.
void AddRoot(GameObject* go) {
  auto& roots = Roots();
  if (std::find(roots.begin(), roots.end(), go) == roots.end()) roots.push_back(go);
}
}  // namespace world

// ---------------------------------------------------------------------------------------------
// GameObject
GameObject::GameObject(std::string name) {
  this->name(std::move(name));
  detail::EnsureCloner<Transform>();
  // Attached in the constructor, so the transform is the first entry of a newly named object's
  // component list.
  transform_ = static_cast<Transform*>(Attach(std::make_unique<Transform>()));
}

// The copy starts without parent, children or components. Its hierarchy flag is seeded from its
// own active flag, as for an object with no parent above it.
GameObject::GameObject(const GameObject& o)
    : Object(o), tag_(o.tag_), layer_(o.layer_), activeSelf_(o.activeSelf_), activeInHierarchy_(o.activeSelf_) {}

GameObject* GameObject::Create(std::string name) {
  GameObject* go = New<GameObject>(std::move(name));
  go->sceneIndex_ = world::ActiveSceneIndex();
  world::AddRoot(go);
  return go;
}

// The object keeps a plain pointer while ObjectStore takes ownership. The back pointer and the
// list entry are set before Lifecycle::Attached runs, so the component is already reachable from
// its object by then.
Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(raw);
  ObjectStore::Adopt(std::move(c));
  Lifecycle::Attached(raw);
  return raw;
}

// The flags are refreshed before the cascade, which therefore works from the new state. Setting
// the current value again does nothing.
void GameObject::SetActive(bool v) {
  if (!IsAlive() || activeSelf_ == v) return;
  activeSelf_ = v;
  Lifecycle::UpdateHierarchyFlags(this);
  Lifecycle::Cascade(this);
}

// Depth first, parents before children, roots in list order; the first match wins. An inactive
// object hides its whole subtree from the search, and null means no active object has the name.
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
  for (GameObject* r : world::Roots()) walk(r);
  return found;
}

// Same walk as Find, but it goes on below a match, so tagged descendants of a tagged object are
// listed too, after it.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->IsAlive() || !g->activeInHierarchy()) return;
    if (g->CompareTag(tag)) out.push_back(g);
    for (Transform* t : g->transform()->children()) walk(t->gameObject());
  };
  for (GameObject* r : world::Roots()) walk(r);
  return out;
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  Transform* root = go->transform()->root();
  // A child is refused with a warning and stays as it was; only the object at the top can be kept.
  if (root != go->transform()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects", go);
    return;
  }
  go->keepAcrossLoads_ = true;
  // -1 marks the object as belonging to no scene of the build list.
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

// Position among the parent's children, or in the root list without a parent. An object found in
// neither list reports 0, the same as a first sibling.
int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
  if (parent_) {
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
  }
  for (std::size_t i = 0; i < world::Roots().size(); ++i)
    if (world::Roots()[i] == gameObject()) return static_cast<int>(i);
  return 0;
}

// The item is taken out first, so the index counts the remaining siblings. With A, B, C, moving A
// to 1 gives B, A, C; moving it to 99 is clamped to 2 and gives B, C, A.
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
    move(world::Roots(), gameObject());
}

// Any index beyond the sibling count works here, since SetSiblingIndex clamps it to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent relies on this to refuse both itself and its
// descendants.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

// Walks one name per step: "a/b" finds child a, then b below it. Inactive children are found too.
// The first live match at each level is final, so if two children are named a and only the second
// has b, the result is null. An empty path returns this transform.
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
    // Without a slash the path becomes empty and the loop ends; "a/" therefore also ends at a.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::RemoveChild(Transform* c) { std::erase(children_, c); }

// Moves the transform to the end of the new parent's children, or of the roots when p is null.
// With keepWorld the local values are recomputed to hold the world placement; otherwise they stay
// and the object shifts with its new parent.
void Transform::SetParent(Transform* p, bool keepWorld) {
  if (p == parent_) return;
  if (p && p->IsChildOf(this)) {
    Debug::LogError("SetParent: a transform cannot become a child of itself or of its descendants", this);
    return;
  }
  GameObject* go = gameObject();
  // Read while the old parent is still linked; after the switch these would give the placement
  // under the new one.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_)
    parent_->RemoveChild(this);
  else
    world::RemoveRoot(go);
  parent_ = p;
  Touch();
  if (p) {
    p->children_.push_back(this);
    // Being kept across loads is a property of roots. It is lost here, and detaching later does
    // not bring it back: the object then joins the active scene.
    go->keepAcrossLoads_ = false;
  } else {
    world::AddRoot(go);
    go->sceneIndex_ = world::ActiveSceneIndex();
  }
  if (keepWorld) {
    rotation(worldRot);
    position(worldPos);
    // Divides per axis: world scale 6 under a parent scale of 2 gives local 3. A parent axis of 0
    // gives 0 rather than an infinite value.
    const Vector3 ps = p ? p->lossyScale() : Vector3(1, 1, 1);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale(Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
  }
  // The new parent may be inactive or active where the old one was not, so the effective state is
  // worked out again before the callbacks.
  Lifecycle::UpdateHierarchyFlags(go);
  Lifecycle::Cascade(go);
}

void Transform::DetachChildren() {
  // A copy, because each SetParent erases the child from children_ during the loop.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
