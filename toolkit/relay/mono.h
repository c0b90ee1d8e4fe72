#pragma once
// Relays from moments of a component's life, of the application and of time to events that
// scene data wires. Each raises its one holder exactly when its moment occurs.
#include <vector>

#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/routine.h"

namespace rEri::ToolMono {

class MonoAwake : public BaseMono {
 public:
  ToolEventClass::EventUnity awake;
  const char* TypeName() const override { return "MonoAwake"; }

 protected:
  void Awaked() override { awake.Invoke(); }
};

// The same as MonoAwake; a second class so scene data can order the two apart.
class MonoAwakeEarly : public BaseMono {
 public:
  ToolEventClass::EventUnity awake;
  const char* TypeName() const override { return "MonoAwakeEarly"; }

 protected:
  void Awaked() override { awake.Invoke(); }
};

class MonoStart : public BaseMono {
 public:
  ToolEventClass::EventUnity start;
  const char* TypeName() const override { return "MonoStart"; }

 protected:
  void Started() override { start.Invoke(); }
};

// Raises the new active state.
class MonoOnEnable : public BaseMono {
 public:
  ToolEventClass::EventBool onEnable;
  const char* TypeName() const override { return "MonoOnEnable"; }

 protected:
  void SetActive(bool value) override { onEnable.Invoke(value); }
};

// Raises true when the component becomes inactive, false when it becomes active.
class MonoOnDisable : public BaseMono {
 public:
  ToolEventClass::EventBool onDisable;
  const char* TypeName() const override { return "MonoOnDisable"; }

 protected:
  void SetActive(bool value) override { onDisable.Invoke(!value); }
};

class MonoCall : public BaseWork {
 public:
  ToolEventClass::EventUnity onCall;
  const char* TypeName() const override { return "MonoCall"; }

  void Call() {
    if (CanWork()) onCall.Invoke();
  }
};

class MonoOnDestroy : public BaseWork {
 public:
  ToolEventClass::EventUnity onDestroy;
  const char* TypeName() const override { return "MonoOnDestroy"; }

 protected:
  void OnDestroy() override {
    if (CanWork()) onDestroy.Invoke();
  }
};

class MonoOnApplicationFocus : public BaseWork {
 public:
  ToolEventClass::EventBool onApplicationFocus;
  const char* TypeName() const override { return "MonoOnApplicationFocus"; }

 protected:
  void OnApplicationFocus(bool focus) override {
    if (CanWork()) onApplicationFocus.Invoke(focus);
  }
};

class MonoOnApplicationPause : public BaseWork {
 public:
  ToolEventClass::EventBool onApplicationPause;
  const char* TypeName() const override { return "MonoOnApplicationPause"; }

 protected:
  void OnApplicationPause(bool pause) override {
    if (CanWork()) onApplicationPause.Invoke(pause);
  }
};

// Every frame, the frame's duration: real when `unscaled`, else scaled. No work switch.
class MonoUpdate : public BaseM {
 public:
  bool unscaled = false;
  ToolEventClass::EventFloat deltaTime;
  const char* TypeName() const override { return "MonoUpdate"; }

 protected:
  void Update() override;
};

// Raises onWait a given time after each Wait, under the local player's id. Every wait is tracked,
// so CancelAll (and disabling the component) stops all of them, however many overlap.
class MonoWait : public BaseWork {
 public:
  bool isUnscaled = true;
  bool isSingle = false;
  ToolEventClass::EventUnity onWait;
  bool inWait = false;  // run time: some wait is running

  const char* TypeName() const override { return "MonoWait"; }

  // MonoWait(const MonoWait&): a copy keeps the settings, not the running waits.
  MonoWait() = default;
  MonoWait(const MonoWait& o) : BaseWork(o), isUnscaled(o.isUnscaled), isSingle(o.isSingle), onWait(o.onWait) {}

  // Ignored while the work switch is off, on an inactive object, or (isSingle) while a wait runs.
  void Wait(float seconds);
  // Stops every running wait; none of them raises onWait.
  void CancelAll();

 protected:
  void OnDisable() override { CancelAll(); }

 private:
  engine::Routine eWait(float seconds, std::string id, std::uint64_t ticket);

  struct Running {
    std::uint64_t ticket;
    engine::Coroutine routine;
  };
  std::vector<Running> running_;
  std::uint64_t nextTicket_ = 0;
};

}  // namespace rEri::ToolMono
