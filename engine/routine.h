#pragma once
// Routines: C++20 coroutines started on a host component.
//
//   engine::Routine Blink(engine::Ref<Lamp> lamp) {
//     if (lamp) lamp->On();
//     co_await engine::WaitForSeconds{0.5f};   // scaled time
//     if (lamp) lamp->Off();                   // the lamp may be gone by now
//   }
//   Coroutine c = host->StartCoroutine(Blink(lamp));
//
// The routine dies with its host, not with the other objects it uses: a routine that takes
// another component (or any engine object) must hold it as a checked handle (Ref<T>) and test it
// after every wait, never as a plain pointer, which would outlive the object.
//
// Starting runs the first step at once, up to the first wait. A routine dies, without another
// step, when its host is destroyed or its host's object leaves active-in-hierarchy; disabling
// only the host component does not stop it. Routines due in the same frame resume in the order
// they were started. A seconds wait set at time T ends in the first resume phase whose time
// (scaled or real) has reached T + delay; nothing carries over to the next wait.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Component;
class AsyncOperation;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Async, Nested };

struct RoutineRecord;

class Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(h_); }

  // `co_await SubRoutine()` runs the nested routine to its end on the same host.
  bool await_ready() const noexcept { return !h_; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> outer);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// The handle to a started routine; compares by identity; empty when the start was refused.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineRecord> r) : r_(std::move(r)) {}
  bool IsRunning() const;
  explicit operator bool() const { return static_cast<bool>(r_); }
  friend bool operator==(const Coroutine& a, const Coroutine& b) { return a.r_ == b.r_; }
  const std::shared_ptr<RoutineRecord>& record() const { return r_; }

 private:
  std::shared_ptr<RoutineRecord> r_;
};

struct RoutineRecord {
  Ref<Component> host;
  std::vector<std::coroutine_handle<Routine::promise_type>> stack;  // nested routines, innermost last
  WaitKind wait = WaitKind::None;
  double until = 0;              // target time of a seconds wait
  std::uint64_t readyFrame = 0;  // earliest frame of a next-frame resume
  std::shared_ptr<AsyncOperation> async;
  bool stopped = false;
  bool finished = false;
  bool running = false;
  std::uint64_t seq = 0;
  ~RoutineRecord();
};

// Waits.
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitForNextFrame {};
inline WaitForNextFrame NextFrame() { return {}; }

namespace detail {
void SetWait(RoutineRecord* r, WaitKind k, double seconds);
void SetAsyncWait(RoutineRecord* r, std::shared_ptr<AsyncOperation> op);
bool AsyncDone(const AsyncOperation& op);

template <WaitKind K>
struct WaitAwaiter {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    SetWait(h.promise().record, K, seconds);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline auto operator co_await(WaitForSeconds w) {
  return detail::WaitAwaiter<WaitKind::Seconds>{w.seconds};
}
inline auto operator co_await(WaitForSecondsRealtime w) {
  return detail::WaitAwaiter<WaitKind::SecondsRealtime>{w.seconds};
}
inline auto operator co_await(WaitForEndOfFrame) { return detail::WaitAwaiter<WaitKind::EndOfFrame>{0}; }
inline auto operator co_await(WaitForNextFrame) { return detail::WaitAwaiter<WaitKind::NextFrame>{0}; }

struct AsyncAwaiter {
  std::shared_ptr<AsyncOperation> op;
  bool await_ready() const noexcept { return !op || detail::AsyncDone(*op); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    detail::SetAsyncWait(h.promise().record, op);
  }
  void await_resume() const noexcept {}
};
inline AsyncAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& op) { return {op}; }

template <class P>
bool Routine::await_suspend(std::coroutine_handle<P> outer) {
  RoutineRecord* r = outer.promise().record;
  Handle inner = release();
  inner.promise().record = r;
  r->stack.push_back(inner);
  r->wait = WaitKind::Nested;
  return true;
}

// The scheduler, driven by the frame loop.
class Routines {
 public:
  static Coroutine Start(Component* host, Routine routine);
  static void Stop(const Coroutine& c);
  static void StopAll(const Component* host);
  // Stops every routine whose host is on this object or below it (deactivation).
  static void StopAllBelow(const class GameObject* root);
  static void ResumePhase();       // next-frame, seconds and async waits
  static void EndOfFramePhase();   // end-of-frame waits
  static std::size_t Count();
  static void Clear();
};

}  // namespace engine
