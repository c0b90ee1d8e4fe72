#pragma once
#include <cstdint>
// Scene objects, components and shared data assets, and their lifecycle.
//
// Lifecycle of a component (see ARCHITECTURE.md for the frame order):
//   creation entry Awake   - when the component exists on an object active in the hierarchy
//                            (deferred until the first activation otherwise);
//   enable entry OnEnable  - each time it becomes enabled on an active object;
//   first-frame entry Start - once, before its first per-frame call (in the frame's start
//                            phase; a component made during a frame starts next frame);
//   Update / LateUpdate / FixedUpdate while enabled on an active object;
//   disable entry OnDisable - each time it is disabled, its object leaves active-in-hierarchy,
//                            and before destruction of an enabled component;
//   destruction entry OnDestroy - once, for a component whose creation entry ran.
// Within one scene build or one copy every creation entry runs first, then the enable entries.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/frame_plan.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Component;
struct RoutineRecord;

// ---------------------------------------------------------------------------------------------
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  ~Component() override;

  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // The enabled flag, separate from the object's active state.
  bool enabled() const { return enabled_; }
  void enabled(bool v);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;

  // Engine state, readable for tests and the framework.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool enableState() const { return enableState_; }

  // Execution order of per-frame calls for this component's class (lower first).
  virtual int ExecutionOrder() const;

  // Routines hosted on this component. Starting on a host whose object is inactive is refused
  // with a warning and returns an empty handle.
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base forms only note that the class has no such call, so the frame loop skips it later;
  // overrides never call them.
  virtual void Update() { skips_ |= kSkipUpdate; }
  virtual void LateUpdate() { skips_ |= kSkipLateUpdate; }
  virtual void FixedUpdate() { skips_ |= kSkipFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // Editor-time validation hook; never called at run time (tests may call it).
  virtual void OnValidate() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableState_ = false;  // OnEnable ran last (not OnDisable)
  bool destroyed_ = false;    // OnDestroy ran or the component is being removed
  bool inUpdateList_ = false;
  std::uint64_t seq_ = 0;     // creation sequence: the default per-frame order
  // The class's execution order as of registration version orderVersion_: sorting compares
  // orders many times, and the registration table is keyed by type.
  mutable int order_ = 0;
  mutable std::uint64_t orderVersion_ = ~std::uint64_t{0};

 public:
  static constexpr std::uint8_t kSkipUpdate = 1, kSkipLateUpdate = 2, kSkipFixedUpdate = 4;
  std::uint8_t skips() const { return skips_; }

 private:
  std::uint8_t skips_ = 0;
};

// ---------------------------------------------------------------------------------------------
class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o);
  const char* TypeName() const override { return "Transform"; }

  Transform* parent() const { return parent_; }
  // keepWorld: keep the world placement (position, rotation, lossy scale); else keep local values.
  void SetParent(Transform* p, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  Transform* root() const;
  bool IsChildOf(const Transform* p) const;
  Transform* Find(std::string_view childName) const;  // direct child by name, or "a/b" path

  // Placement.
  Vector3 localPosition() const { return localPosition_; }
  void localPosition(const Vector3& v) {
    localPosition_ = v;
    Touch();
  }
  Quaternion localRotation() const { return localRotation_; }
  void localRotation(const Quaternion& q) {
    localRotation_ = q;
    Touch();
  }
  Vector3 localScale() const { return localScale_; }
  void localScale(const Vector3& v) {
    localScale_ = v;
    Touch();
  }
  Vector3 localEulerAngles() const;
  void localEulerAngles(const Vector3& e);

  Vector3 position() const;
  void position(const Vector3& p);
  Quaternion rotation() const;
  void rotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void eulerAngles(const Vector3& e);
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 right() const;
  Vector3 up() const;
  Vector3 forward() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;         // rotation only
  Vector3 InverseTransformDirection(const Vector3& d) const;  // rotation only
  Vector3 TransformVector(const Vector3& v) const;

  enum class Space { World, Self };
  void Translate(const Vector3& v, Space s = Space::Self);
  void Rotate(const Vector3& euler, Space s = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space s = Space::Self);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));

  // Changes of placement: every write of a local value or of the parent takes a new stamp from
  // one process-wide counter, so the newest stamp along the parent chain tells whether the world
  // placement may have changed since it was last read (the 2D physics skips unmoved colliders).
  std::uint64_t ChainStamp() const {
    std::uint64_t newest = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) newest = t->stamp_ > newest ? t->stamp_ : newest;
    return newest;
  }
  // The newest stamp any transform took: while it stands, no placement anywhere has changed.
  static std::uint64_t NewestStamp() { return stampCounter_; }

  // While noting is on, each transform written (a local value or its parent) is listed once
  // until TakeWritten hands the list over, so a user can revisit only what is at or below them.
  // TakeWritten returns false when writes went unlisted (noting was off, or the list was full):
  // then anything may have moved.
  static void NoteWrites(bool on);
  static bool TakeWritten(std::vector<Ref<Transform>>& out);
  // How many components on this object follow its placement: a walk over written subtrees
  // looks at the components of these objects only.
  int followers() const { return followers_; }
  void followers(int n) { followers_ = n; }

 private:
  static inline std::uint64_t stampCounter_ = 0;
  static inline bool noteWrites_ = false;
  static std::uint64_t NextStamp() { return ++stampCounter_; }
  void Touch() {
    stamp_ = NextStamp();
    if (noteWrites_) NoteWrite();
  }
  void NoteWrite();
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  void RemoveChild(Transform* c);

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{0, 0, 0, 1};
  Vector3 localScale_{1, 1, 1};
  std::uint64_t stamp_ = NextStamp();
  // World values as of the chain stamp beside each: every world read goes through the parents',
  // and most transforms do not move between reads.
  mutable Matrix4x4 world_;
  mutable std::uint64_t worldStamp_ = 0;
  mutable Quaternion worldRotation_;
  mutable std::uint64_t rotationStamp_ = 0;
  mutable Vector3 worldScale_;
  mutable std::uint64_t scaleStamp_ = 0;
  std::uint64_t writeRound_ = 0;  // the TakeWritten round this transform was last listed in
  int followers_ = 0;
};

// ---------------------------------------------------------------------------------------------
class GameObject : public Object {
 public:
  // Makes an active object at the root of the active scene, with its transform.
  static GameObject* Create(std::string name = "GameObject");
  GameObject(const GameObject& o);
  explicit GameObject(std::string name);
  const char* TypeName() const override { return "GameObject"; }

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void tag(std::string t) {
    tag_ = std::move(t);
    ++tagChanges_;
  }
  // Counts every tag set on any object, for lookups by tag that keep their answer.
  static std::uint64_t TagChanges() { return tagChanges_; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

 private:
  static inline std::uint64_t tagChanges_ = 0;

 public:
  int layer() const { return layer_; }
  void layer(int l) { layer_ = l & 31; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs, inside the call, the enable or disable entry of every component whose state changes.
  void SetActive(bool v);

  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The object first, then its descendants depth-first in sibling order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;  // this object, then the closest ancestor
  const std::vector<Component*>& components() const { return components_; }

  // Finds an active object by name in the loaded scenes.
  static GameObject* Find(std::string_view name);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // The scene this root belongs to; objects kept across loads belong to no build scene (-1).
  int sceneIndex() const { return sceneIndex_; }
  bool keepAcrossLoads() const { return keepAcrossLoads_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class Lifecycle;
  friend void DontDestroyOnLoad(GameObject* go);
  Component* Attach(std::unique_ptr<Component> c);

  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keepAcrossLoads_ = false;
  bool destroying_ = false;
  int sceneIndex_ = -1;
};

// Marks a root object and its subtree to survive every later single-mode scene load.
void DontDestroyOnLoad(GameObject* go);

// ---------------------------------------------------------------------------------------------
// A shared data asset: loaded once per process, shared by every scene that links it.
// Its enable entry runs when it is loaded; its disable entry only at shutdown or unload.
class Asset : public Object {
 public:
  bool enabledAsset() const { return assetEnabled_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnValidate() {}

 private:
  friend class Assets;
  bool assetEnabled_ = false;
  bool awoken_ = false;
};

class Assets {
 public:
  // Loads (once) the asset named `name`: constructs it, lets `author` set its authored fields,
  // then runs its creation and enable entries. A second call returns the loaded asset.
  template <class T>
  static T* Load(const std::string& name, const std::function<void(T&)>& author = {});
  template <class T>
  static T* Find(const std::string& name);
  // Test and shutdown support: disable entry, destruction entry, then the asset is gone.
  static void Unload(Asset* a);
  static void Disable(Asset* a);
  static void Enable(Asset* a);
  static void UnloadAll();

 private:
  static Asset* FindAny(const std::string& name);
  static void Register(const std::string& name, Asset* a);
  static void Start(Asset* a);
};

// ---------------------------------------------------------------------------------------------
// Internal lifecycle driver, shared by the scene, copy and destroy paths.
class Lifecycle {
 public:
  static void Awake(Component* c);
  static void SetEnableState(Component* c, bool on);
  // Brings every component of the subtree to the state its flags ask for.
  static void Cascade(GameObject* root);
  // Creation batches: inside one, creation entries wait until the batch closes, and then all
  // creation entries run before all enable entries.
  static void OpenBatch();
  static void CloseBatch();
  static bool InBatch();
  static void Attached(Component* c);
  static void UpdateHierarchyFlags(GameObject* go);
  static void DestroyTreeImmediate(GameObject* go);
  static void DestroyComponentImmediate(Component* c);
  static void ForEachInHierarchy(GameObject* root, const std::function<void(GameObject*)>& f);
  static std::vector<Ref<GameObject>> CollectHierarchy(GameObject* root, bool includeInactive = true);
  static void InvokeGuarded(Component* c, void (Component::*entry)(), const char* what);
  static void CallFocus(bool focus);
  static void CallPause(bool pause);
  static void CallVisibility(Component* c, bool visible);
  static void CallUpdate(Component* c);
  static void CallLateUpdate(Component* c);
  static void CallFixedUpdate(Component* c);
  static void CallStart(Component* c);
  // A queued first-frame entry: runs when the component is enabled on an active object; one
  // that was disabled meanwhile is queued again by its next enable.
  static void RunQueuedStart(Component* c);
  static void CallValidate(Component* c);
  // The copy of a tree, hierarchy and components, before any of its entries run.
  static GameObject* CopyTree(const GameObject* original, Transform* parent);
};

// Read in every per-frame walk and placement: defined here, where the object is complete.
inline Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && go_ && go_->activeInHierarchy() && IsAlive();
}

// Copies (templates are ordinary objects, often inactive).
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original) {
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject());
  if (!copy) return nullptr;
  // The component at the same index of the copy.
  const auto& src = original->gameObject()->components();
  for (std::size_t i = 0; i < src.size(); ++i)
    if (src[i] == original) return static_cast<T*>(copy->components()[i]);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
namespace detail {
using Cloner = std::unique_ptr<Component> (*)(const Component&);
void RegisterCloner(const std::type_info& t, Cloner f);
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
  return std::make_unique<T>(static_cast<const T&>(c));
}
// Copies of objects copy every component by its copy constructor; a component type that cannot
// be copied, or that declares kCopyable = false, makes its objects uncopyable (Instantiate reports it).
template <class T>
void EnsureCloner() {
  if constexpr (std::is_copy_constructible_v<T> && !requires { requires !T::kCopyable; }) {
    static const bool once = (RegisterCloner(typeid(T), &CloneAs<T>), true);
    (void)once;
  }
}
}  // namespace detail

namespace detail {
template <class M>
struct MemberOwner;
template <class C, class R>
struct MemberOwner<R C::*> {
  using type = C;
};
template <class T>
using TypeNameOwner = typename MemberOwner<decltype(&T::TypeName)>::type;
}  // namespace detail

// A component class names itself (overrides TypeName) or leaves the name to the engine; one that
// inherits a base class's override would carry the base's name into every log line.
template <class T>
concept OwnTypeName = std::is_same_v<detail::TypeNameOwner<T>, T> || std::is_same_v<detail::TypeNameOwner<T>, Object>;

// Instantiate copies every component with its copy constructor. A class that cannot be copied
// declares `static constexpr bool kCopyable = false;`; Instantiate then refuses its objects.
template <class T>
concept CopyableComponent = std::is_copy_constructible_v<T> || requires { requires !T::kCopyable; };

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(OwnTypeName<T>, "the component class inherits a base class's TypeName: override it with its own name, or drop the base's override");
  static_assert(CopyableComponent<T>, "Instantiate copies components: give the class a copy constructor, or declare static constexpr bool kCopyable = false");
  if (!IsAlive() || destroying_) return nullptr;
  detail::EnsureCloner<T>();
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  return static_cast<T*>(Attach(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const GameObject*)> walk = [&](const GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy_) return;
    for (Component* c : g->components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* ch : g->transform_->children())
      if (ch->IsAlive()) walk(ch->gameObject());
  };
  walk(this);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  auto all = GetComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return go_ ? go_->GetComponentInParent<T>() : nullptr;
}

template <class T>
T* Assets::Load(const std::string& name, const std::function<void(T&)>& author) {
  static_assert(std::is_base_of_v<Asset, T>);
  if (Asset* a = FindAny(name)) return dynamic_cast<T*>(a);
  T* a = New<T>();
  a->name(name);
  if (author) author(*a);
  Register(name, a);
  Start(a);
  return a;
}

template <class T>
T* Assets::Find(const std::string& name) {
  return dynamic_cast<T*>(FindAny(name));
}

}  // namespace engine
