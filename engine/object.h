#pragma once
// The engine's object model: every scene object, component and asset is an engine::Object,
// owned by the engine, and reached from elsewhere only through checked handles (Ref<T>).
//
// Liveness: each object has a control block shared with every handle to it. Destroying the
// object clears the block, so every handle reads as absent at once; the object's memory stays
// until the end of the frame (or Engine::Reset), so a destroy issued from inside one of the
// object's own callbacks never pulls memory from under the running code.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace engine {

class Object;

struct ControlBlock {
  Object* object = nullptr;  // null once the object is destroyed
  int id = 0;                // the object's instance id, kept after destruction
};
using ControlPtr = std::shared_ptr<ControlBlock>;

namespace detail {
// Control blocks cleared so far (main thread): a listener store whose entries were all alive at
// one count has no dead entry while the count stays.
inline std::uint64_t g_controlsCleared = 0;

// While a copy of an object tree is made, links that point into the source tree are
// redirected to the matching objects of the copy (see CopyScope in object.cpp).
struct CopyMap {
  std::unordered_map<const ControlBlock*, ControlPtr> map;
  CopyMap* outer = nullptr;
};
CopyMap* ActiveCopyMap();
ControlPtr RemapControl(const ControlPtr& c);
// The control block a copy-constructed Object adopts (pre-made by the copier), or null.
ControlPtr TakePendingControl(const ControlBlock* source);
// The readable (demangled) name of a type.
std::string TypeNameOf(const std::type_info& t);
[[noreturn]] void ThrowMissingReference(const std::type_info& t, bool destroyed);
}  // namespace detail

// Raised by `->` and `*` on an absent link. The engine catches it at the boundary of the call it
// made into component code, logs it at exception level with the component as context, and ends
// only that call.
class MissingReferenceError : public std::exception {
 public:
  MissingReferenceError(std::string typeName, bool destroyed);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& typeName() const noexcept { return type_; }
  // True: the link pointed to an object that has been destroyed; false: it was never set.
  bool destroyed() const noexcept { return destroyed_; }

 private:
  std::string type_;
  std::string message_;
  bool destroyed_;
};

class Object {
 public:
  Object();
  // A copy is a new object with a new identity; only the name is carried over.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void name(std::string v) { name_ = std::move(v); }
  int GetInstanceID() const { return ctl_->id; }
  // The class name of the object's own type, without namespaces ("Tick" for rEri::yTick::Tick).
  // A class may override it with its own name; it may not inherit a base class's override
  // (AddComponent checks that), so a name never reports a base class.
  virtual const char* TypeName() const;
  // "name (Type)": the text form of an object link.
  std::string ToString() const;
  bool IsAlive() const { return ctl_->object != nullptr; }
  const ControlPtr& control() const { return ctl_; }

 protected:
  // Called by the engine when the object is destroyed, before its handles go dark.
  virtual void OnObjectDestroy() {}

 private:
  friend class ObjectStore;
  ControlPtr ctl_;
  std::string name_;
  bool destroyPending_ = false;
};

// A checked link to an engine object. Empty ("none") and destroyed both read as absent;
// IsNone() and IsDestroyed() tell them apart where that matters.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ctl_(p ? static_cast<const Object*>(p)->control() : nullptr) {}
  Ref(const Ref& o) : ctl_(detail::RemapControl(o.ctl_)) {}
  Ref(Ref&& o) noexcept = default;
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ctl_(detail::RemapControl(o.control())) {}
  // Assignment follows a copy too: a copy constructor may assign its links in its body.
  Ref& operator=(const Ref& o) {
    ctl_ = detail::RemapControl(o.ctl_);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept = default;

  // get() and `if (ref)` only check; `->` and `*` raise MissingReferenceError on an absent link.
  T* get() const { return ctl_ && ctl_->object ? static_cast<T*>(ctl_->object) : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }

  bool IsNone() const { return !ctl_; }
  bool IsDestroyed() const { return ctl_ && !ctl_->object; }
  // Same link target (a destroyed link differs from none and from another destroyed link).
  template <class U>
  bool SameTarget(const Ref<U>& o) const { return ctl_ == o.control(); }
  const ControlPtr& control() const { return ctl_; }
  void reset() { ctl_.reset(); }

  // Engine equality: two absent links are equal, whatever made them absent.
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* Checked() const {
    if (T* p = get()) return p;
    detail::ThrowMissingReference(typeid(T), ctl_ != nullptr);
  }

  ControlPtr ctl_;
};

// The class name of a type as TypeName reports it, without an instance.
const char* TypeNameOf(const std::type_info& t);
template <class T>
const char* TypeNameOf() {
  return TypeNameOf(typeid(T));
}

// Display text of an object link: "name (Type)", "null" for none or destroyed.
std::string DescribeObject(const Object* o);

// Ownership of every engine object. Objects made with New<T> live until destroyed.
class ObjectStore {
 public:
  template <class T, class... A>
  static T* New(A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = p.get();
    Adopt(std::move(p));
    return raw;
  }
  static void Adopt(std::unique_ptr<Object> o);
  // Removes the object from the live table; memory is released at the next Collect().
  static void Retire(Object* o);
  static std::unique_ptr<Object> Release(Object* o);  // takes ownership back (re-parenting)
  static void Collect();
  static std::size_t LiveCount();
  static Object* Find(int instanceId);
  static void Clear();  // Engine::Reset
  static void MarkDestroyPending(Object* o, bool v) { o->destroyPending_ = v; }
  static bool DestroyPending(const Object* o) { return o->destroyPending_; }
  static void CallOnObjectDestroy(Object* o) { o->OnObjectDestroy(); }
  static void Kill(Object* o) {
    o->ctl_->object = nullptr;
    ++detail::g_controlsCleared;
  }
};

template <class T, class... A>
T* New(A&&... args) {
  return ObjectStore::New<T>(std::forward<A>(args)...);
}

// Destroys an object: a scene object with its subtree, a component, or an asset.
// Destroy waits for the end of the frame (or `delay` seconds of game time); DestroyImmediate
// runs every entry and removes the object inside the call.
void Destroy(Object* o, float delay = 0.0f);
void DestroyImmediate(Object* o);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.0f) {
  if (T* p = r.get()) Destroy(static_cast<Object*>(p), delay);
}
template <class T>
void DestroyImmediate(const Ref<T>& r) {
  if (T* p = r.get()) DestroyImmediate(static_cast<Object*>(p));
}

}  // namespace engine
