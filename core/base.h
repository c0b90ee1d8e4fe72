#pragma once
// Roots of the framework's components and assets, and the scene and asset singletons.
//
// BaseM is the plain root; BaseWork adds the work switch and the debug switch (which reads off
// in this system). SingletonM<T> is the scene-manager base: a newcomer replaces a live instance
// unless it is marked keepOld, in which case the newcomer's object is destroyed at once.
// SingletonS<T> is the asset twin.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri {

namespace detail {
// The name texts begin with: a component's scene object's name, else the object's own.
std::string ObjectName(const engine::Object* o);

// Logs the exception being handled as a failure report "<name>:<operation>:<what>" with `context`
// ("<operation>:<what>" without one).
// Call inside a catch block only; never throws.
void ReportCurrentException(const engine::Object* context, std::string_view operation) noexcept;

// Runs `f`; a failure ends the operation and is reported.
template <class F>
void Guarded(const engine::Object* context, std::string_view operation, F&& f) noexcept {
  try {
    f();
  } catch (...) {
    ReportCurrentException(context, operation);
  }
}
// Sets `slot` to `value` for a scope and puts the old value back when it ends, also by an
// exception.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& slot, T value) : slot_(slot), saved_(std::move(slot)) { slot_ = std::move(value); }
  ~ScopedValue() { slot_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& slot_;
  T saved_;
};
}  // namespace detail

// A designer's note.
struct NoteClass {
  std::string value;
};

// Editor-set record of the work and debug switches.
struct BaseWorkInfo {
  bool canDebug = false;
  bool canWork = true;
  bool runInEditMode = false;  // editor-time only

  bool CanDebug() const { return false; }
  void CanDebug(bool v) { canDebug = v; }
  bool CanWork() const { return canWork; }
  void CanWork(bool v) { canWork = v; }
  bool RunInEditMode() const { return runInEditMode; }
  void RunInEditMode(bool) {}
};

class BaseM : public engine::Component {
 protected:
  BaseM() = default;
  BaseM(const BaseM&) = default;
};

namespace detail {
void LogCanDebug(const engine::Object* self, bool value);

// The work and debug switches, the same on the component root and on the asset root.
template <class Root>
class WorkSwitches : public Root {
 public:
  BaseWorkInfo baseWork;

  virtual bool CanDebug() const { return false; }
  // Logs "<name>:CanDebug:True|False" when the stored flag changes, then runs SetDebug().
  virtual void CanDebug(bool value) {
    if (value == baseWork.canDebug) return;
    LogCanDebug(this, value);
    baseWork.canDebug = value;
    SetDebug();
  }
  virtual void SetDebug() {}
  virtual void OnValidated() {}

  bool CanWork() const { return baseWork.canWork; }

 protected:
  WorkSwitches() = default;
  WorkSwitches(const WorkSwitches&) = default;

  void OnValidate() final {
    if (!baseWork.canWork) return;
    SetDebug();
    OnValidated();
  }
};
}  // namespace detail

class BaseWork : public detail::WorkSwitches<BaseM> {
 public:
  using WorkSwitches::CanWork;
  void CanWork(bool value) { baseWork.canWork = value; }

 protected:
  BaseWork() = default;
  BaseWork(const BaseWork&) = default;
};

// The asset side has no work-switch setter.
class BaseWorkS : public detail::WorkSwitches<engine::Asset> {
 public:
  NoteClass note;

 protected:
  BaseWorkS() = default;
};

// ---------------------------------------------------------------------------------------------
namespace detail {
// The managers that come first: set by such a manager, run before any other scene singleton's
// creation hook, so that what the first ones fill is ready when the others read it.
inline void (*createFirstManagers)() = nullptr;
}  // namespace detail

template <class T>
class SingletonM : public BaseWork {
 public:
  // Editor-set: when a live instance exists at creation, keep it and destroy this one.
  bool keepOld = false;

  // The instance; a destroyed instance reads absent.
  inline static engine::Ref<SingletonM<T>> insBase;
  inline static engine::Ref<T> ins;

  // Managers override it; the lifecycle never calls it.
  virtual void Init() {}

  // The creation step on demand.
  void AwakeForced() { CreationStep(); }

  // Destroys a live instance unless this one keeps the old, and logs "<name>:Replaced".
  void TryReplace() {
    if (keepOld || !ins) return;
    if (SingletonM<T>* old = insBase.get()) old->DestroyImmediate();
    ins.reset();
    insBase.reset();
    engine::Debug::LogWarning(detail::ObjectName(this) + ":Replaced", this);
  }

  // Destroys this component's whole scene object at once.
  void DestroyImmediate() {
    if (engine::GameObject* go = gameObject()) engine::DestroyImmediate(go);
  }

 protected:
  SingletonM() = default;
  // A copy keeps its settings and is a newcomer to the singleton policy.
  SingletonM(const SingletonM&) = default;

  virtual void Awaked() {}
  virtual void Started() {}
  virtual void OnDestroyed() {}

  void Awake() final { CreationStep(); }
  void Start() final {
    detail::Guarded(this, "Start", [&] { Started(); });
  }
  void OnDestroy() final {
    // The engine keeps the instance live until every destruction entry of the batch has run.
    detail::Guarded(this, "OnDestroy", [&] {
      if (IsInstance()) OnDestroyed();
    });
  }

 private:
  bool IsInstance() const { return ins.get() == static_cast<const T*>(this); }

  void CreationStep() noexcept {
    detail::Guarded(this, "Awake", [&] {
      if (IsInstance()) return;
      TryReplace();
      if (!IsAlive()) return;  // this one lived below the old instance's object
      if (!ins) {
        insBase = this;
        ins = static_cast<T*>(this);
        if (detail::createFirstManagers) detail::createFirstManagers();
        if (!IsInstance()) return;
        Awaked();
        return;
      }
      engine::Debug::LogWarning(detail::ObjectName(this) + ":DestroyImmediate", this);
      DestroyImmediate();
    });
  }
};

// ---------------------------------------------------------------------------------------------
template <class T>
class SingletonS : public BaseWorkS {
 public:
  inline static engine::Ref<T> ins;

  // Becomes the instance when none is live; another live instance is kept ("<name>:Skip").
  void SetInstance() {
    if (!ins) {
      ins = static_cast<T*>(this);
    } else if (!IsInstance()) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":Skip", this);
    }
  }

  void AwakeForced() { CreationStep(); }

 protected:
  SingletonS() = default;

  virtual void Awaked() {}
  virtual void OnDestroyed() {}

  void Awake() final { CreationStep(); }
  void OnEnable() final {
    detail::Guarded(this, "OnEnable", [&] { SetInstance(); });
  }
  // Any asset of the type going away clears the instance.
  void OnDisable() final { ins.reset(); }
  void OnDestroy() final {
    detail::Guarded(this, "OnDestroy", [&] {
      if (!IsInstance()) return;
      OnDestroyed();
      ins.reset();
    });
  }

 private:
  bool IsInstance() const { return ins.get() == static_cast<const T*>(this); }

  void CreationStep() noexcept {
    detail::Guarded(this, "Awake", [&] {
      SetInstance();
      if (IsInstance()) Awaked();
    });
  }
};

// ---------------------------------------------------------------------------------------------
class Note : public BaseM {
 public:
  NoteClass note;
  const char* TypeName() const override { return "Note"; }
};

class GuidObject : public BaseM {
 public:
  std::string key;  // editor-set
  const char* TypeName() const override { return "GuidObject"; }
  // Editor-time only.
  void KeyGuid() {}
};

}  // namespace rEri
