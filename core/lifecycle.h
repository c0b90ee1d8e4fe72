#pragma once
// The sealed component lifecycle and registration that follows the active state.
//
// BaseMono turns the engine's five entries into the hooks Awaked, Started, OnEnabled,
// OnDisabled, OnDestroyed and SetActive, each run under the component's owner id (the id of the
// nearest View above it, "0" without one) and only while the work switch is on. BaseRegister
// registers when it becomes active and unregisters when it becomes inactive or is destroyed,
// publishing its order first so that listener lists file its listeners under it. NodeInit is
// the asset form: initialised while the engine keeps the asset enabled.
//
// A failure inside a hook ends that entry or setter; it is logged, and every id bracket the
// entry opened is closed again.
#include <string>
#include <vector>

#include "core/base.h"
#include "core/player.h"

namespace rEri {

struct BaseMonoInfo {
  bool isActive = false;
  bool inDisable = false;  // the disable entry is running its hook and the deactivation
};

class BaseMono : public BaseWork {
 public:
  BaseMonoInfo baseMono;
  bool isStarted = false;
  engine::Ref<View> view;
  bool isMy = true;
  std::string viewId = "0";
  // The id saved by the innermost open bracket; viewId while none is open.
  std::string lastId = "0";

  bool IsActive() const { return baseMono.isActive; }
  void IsActive(bool value);
  const std::string& ViewId() const { return viewId; }
  void ViewId(const std::string& value) { viewId = value; }

  // Takes the owner from the nearest View on this object or above it.
  void FindView();
  // The id bracket: open makes viewId current, close restores the id its own open found.
  // Brackets nest; each open must be closed.
  void ApplyViewId();
  void ApplyLastId();
  // The same without the trace line, for per-frame use.
  void ApplyViewIdTick();
  void ApplyLastIdTick();

 protected:
  BaseMono() = default;
  // A copy keeps its settings and starts its own lifecycle.
  BaseMono(const BaseMono& o) : BaseWork(o) {}
  // A bracket left open restores nothing when the component's memory goes.
  ~BaseMono() override {
    for (PlayerIdScope& b : brackets_) b.Dismiss();
  }

  virtual void Awaked() {}
  virtual void Started() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  // Runs when IsActive changes.
  virtual void SetActive(bool) {}
  virtual void CheckErrors() {}
  virtual void FillStatic() {}

  void Awake() final;
  void Start() final;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  // Opens a bracket for a scope; `trace` false is the per-frame form.
  class Bracket {
   public:
    explicit Bracket(BaseMono& m, bool trace = true) : m_(m), trace_(trace) { m_.Open(trace_); }
    ~Bracket() { m_.Close(trace_); }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

   private:
    BaseMono& m_;
    bool trace_;
  };

 private:
  void Open(bool trace);
  void Close(bool trace) noexcept;
  void EnableStep();

  std::vector<PlayerIdScope> brackets_;  // one per open bracket, innermost last
};

// ---------------------------------------------------------------------------------------------
struct BaseRegisterInfo {
  int order = 0;          // editor-set: registration order of this component's listeners
  bool onRegister = false;  // editor-set: new listeners are called at once with the current value
  bool isRegister = false;
};

class BaseRegister : public BaseMono {
 public:
  BaseRegisterInfo baseRegister;

  // The process-wide registration order under which listener lists file new listeners. A
  // registering component sets it and leaves it; other code that adds listeners sets it first
  // and restores it after.
  static int Order() { return order; }
  static void Order(int value) {
    if (order != value) order = value;
  }

  bool IsRegister() const { return baseRegister.isRegister; }
  void IsRegister(bool value);
  // Ends registered, whatever the active state.
  void ForceRegister();
  // Toggles twice: re-registers a registered component (its listeners move behind the others
  // of their order), registers and unregisters an unregistered one.
  void ForceExecute();

  // Adds (true) or removes (false) the listeners; returns whether registered afterwards.
  virtual bool Register(bool value) { return value; }

  static void ResetForTests() { order = 0; }

 protected:
  BaseRegister() = default;
  BaseRegister(const BaseRegister& o) : BaseMono(o) {
    baseRegister.order = o.baseRegister.order;
    baseRegister.onRegister = o.baseRegister.onRegister;
  }

  void OnDestroyed() override { IsRegister(false); }
  void SetActive(bool value) override { IsRegister(value); }
  void FillStatic() override { Order(baseRegister.order); }

 private:
  inline static int order = 0;
};

// ---------------------------------------------------------------------------------------------
class NodeInit : public BaseWorkS {
 public:
  bool isInit = false;

  // Runs OnInit(value) and SetDebug() when value differs from isInit.
  virtual void Init(bool value);
  virtual void OnInit(bool) {}
  // Init(!isInit) twice.
  void ReInit();

 protected:
  NodeInit() = default;

  void OnEnable() final { Init(true); }
  void OnDisable() final { Init(false); }
};

}  // namespace rEri
