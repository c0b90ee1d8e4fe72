#pragma once
// Process-level services: the boot component, the start-up manager, the application's facts and
// folder, the routine host for delayed calls, and the hand-off of callbacks from worker threads
// to the main thread.
#include <functional>
#include <string>
#include <utility>

#include "core/base.h"
#include "core/app.h"
#include "core/events.h"
#include "engine/delegate.h"
#include "engine/platform/device.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
}  // namespace yNode::NodeObject

// The boot component of the first scene: Call() loads build scene 1 and raises `finished` once
// the load is done.
//
// A single-scene load destroys the boot scene before it reports done, so the routine keeps the
// boot object's root across that load and destroys it when the routine ends (unless the root was
// already kept across loads by its own scene data).
class ApplicationInit : public BaseM {
 public:
  ToolEventClass::EventUnity finished;

  const char* TypeName() const override { return "ApplicationInit"; }

  // Scene wiring calls it; an inactive object cannot host the routine and nothing happens.
  void Call();
  engine::Routine LoadLevelAsync(int value);

 private:
  void KeepRoot();
  void ReleaseRoot();
  engine::Ref<engine::GameObject> keptRoot_;
};

// ---------------------------------------------------------------------------------------------
// The start-up manager: fixes number and date text to the invariant culture and turns the
// application-wide debug switch off.
class MnSingleton : public SingletonM<MnSingleton> {
 public:
  // The scene-visible mirror of yApp::CanDebug.
  engine::Ref<yNode::NodeObject::NodeBool> nodeDebug;

  const char* TypeName() const override { return "MnSingleton"; }

  // Our number and date text is always invariant (engine::text), so the culture request only
  // records that it was made.
  static bool InvariantCultureSet() { return invariantCulture; }
  static void ResetForTests() { invariantCulture = false; }

 protected:
  void Awaked() override;

 private:
  inline static bool invariantCulture = false;
};

// ---------------------------------------------------------------------------------------------
// A call made later on the main thread on behalf of a receiver: it is skipped once the receiver
// is gone (an absent receiver counts as gone), so a call that outlives its component never
// reaches freed memory. A delegate checks its own receiver. Make it on the main thread (only there
// is a component's handle taken safely); it may then travel to any thread.
class CheckedCall {
 public:
  CheckedCall() = default;
  CheckedCall(engine::Ref<engine::Object> receiver, std::function<void()> call)
      : receiver_(std::move(receiver)), call_(std::move(call)) {}
  CheckedCall(engine::Delegate<void()> call) : delegate_(std::move(call)) {}

  // Main thread only: reads the receiver's liveness.
  void operator()() const {
    if (delegate_) {
      delegate_();
    } else if (call_ && receiver_) {
      call_();
    }
  }
  explicit operator bool() const { return delegate_ || call_; }

 private:
  engine::Delegate<void()> delegate_;
  engine::Ref<engine::Object> receiver_;
  std::function<void()> call_;
};

// ---------------------------------------------------------------------------------------------
// The routine host: delayed calls, and a host for routines that must outlive their starter's
// deactivation. Reach it through MnCoroutine::ins.
class MnCoroutine : public SingletonM<MnCoroutine> {
 public:
  const char* TypeName() const override { return "MnCoroutine"; }

  // Calls `call` once after `delay` seconds of game time (subject to the time scale) or of real
  // time, unless its receiver is gone by then. Stop the returned handle through StopCoroutine to
  // drop the call. A delay below 0 or NaN counts as 0. An inactive host refuses (empty handle).
  //   host->WaitForSeconds(1, {this, [this] { Close(); }});
  //   host->WaitForSeconds(1, engine::Bind(this, &Panel::Close));
  engine::Coroutine WaitForSeconds(float delay, CheckedCall call);
  engine::Coroutine WaitForSecondsRealtime(float delay, CheckedCall call);

  engine::Routine eWaitForSeconds(float delay, CheckedCall call);
  engine::Routine eWaitForSecondsRealtime(float delay, CheckedCall call);

 private:
  void Run(const CheckedCall& call) noexcept;
};

// ---------------------------------------------------------------------------------------------
// Work on new threads, and callbacks from any thread handed to the main thread. Both go through
// the engine's main-thread queue, which the frame loop runs at the start of every frame; each
// MnThread component's frame step runs it again, for callbacks that came in meanwhile.
class MnThread : public BaseM {
 public:
  using Work = std::function<void()>;

  const char* TypeName() const override { return "MnThread"; }

  // Runs `work` on a new thread and returns at once; shutdown joins it within `joinSeconds`
  // (then leaves it behind). The work must not touch components, nodes or the player-id
  // context, not even to test whether one is alive; it hands
  // results back with Register, through a checked call made on the main thread:
  //   MnThread::StartThread([self = engine::Ref<engine::Object>(this), this] {
  //     const int r = Compute();
  //     MnThread::Register({self, [this, r] { Show(r); }});
  //   });
  // An exception thrown by the work is caught on its thread and reported.
  static void StartThread(Work work, double joinSeconds = 5.0);
  // Any thread: queues `call` to run once on the main thread, where it is skipped if its
  // receiver is gone by then. An empty call is ignored.
  static void Register(CheckedCall call);
  // Main thread (elsewhere, and inside a running callback, it does nothing): takes every pending
  // callback and runs them in registration order. Callbacks registered meanwhile wait for the
  // next call. A callback that throws is reported and the rest still run.
  static void Call();

  // True while anything waits in the hand-off queue.
  static bool willCall();
  static void ResetForTests();

 protected:
  void Update() override { Call(); }
};

}  // namespace rEri
