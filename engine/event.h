#pragma once
// The engine's event: persistent listeners wired by scene data, then run-time listeners added
// by code. Invoke is synchronous and works on the lists as they were when it started, so
// listeners added or removed meanwhile take effect from the next invoke. A listener whose
// receiver has been destroyed is skipped, also when it died during the same invoke, and dropped
// as listeners.h describes.
#include "engine/delegate.h"
#include "engine/listeners.h"

namespace engine {

template <class... A>
class Event {
 public:
  // A `const T&` argument is listed as T (see delegate.h); the payload is passed by reference.
  using Listener = Delegate<void(detail::Plain<A>...)>;

  Event() = default;
  // Copies (template copies) carry the listeners, re-pointed into the copy where they point
  // inside the source tree.
  Event(const Event& o) : persistent_(o.persistent_), runtime_(o.runtime_) {}
  Event& operator=(const Event& o) {
    if (this != &o) {
      persistent_ = o.persistent_;
      runtime_ = o.runtime_;
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Scene wiring: a stored listener.
  void AddPersistentListener(Listener l) { Add(persistent_, std::move(l)); }
  void AddListener(Listener l) { Add(runtime_, std::move(l)); }
  // Removes every run-time entry equal to `l`.
  void RemoveListener(const Listener& l) { runtime_.RemoveAll(l); }
  void RemoveAllListeners() { runtime_.Clear(); }
  // Stored entries, dead ones not dropped yet included.
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }

  // A listener that throws is logged at exception level with its receiver as the context
  // (LogListenerFault) and the next one is called; nothing leaves Invoke.
  void Invoke(detail::Pass<A>... args) const noexcept {
    InvokeFrames::Scope scope(frames_);
    PassCount p, r;
    {
      const typename List::Snapshot ps(persistent_), rs(runtime_);
      p = ps.Call(&LogListenerFault, "Event:Invoke", args...);
      r = rs.Call(&LogListenerFault, "Event:Invoke", args...);
    }
    if (scope.StoreGone() || !(p.MostlyDead() || r.MostlyDead())) return;
    try {
      if (p.MostlyDead()) persistent_.Prune();
      if (r.MostlyDead()) runtime_.Prune();
    } catch (...) {  // allocation: the dead entries stay until the next add
      LogListenerFault(nullptr, "Event:Invoke");
    }
  }

 private:
  using List = ListenerList<Listener>;

  static void Add(List& list, Listener l) noexcept {
    const Object* receiver = l.Receiver();
    try {
      list.Add(std::move(l));
    } catch (...) {  // allocation: the list stays as it was
      LogListenerFault(receiver, "Event:AddListener");
    }
  }

  // Invoke drops dead entries: not a change anyone can observe but the count.
  mutable List persistent_;
  mutable List runtime_;
  mutable InvokeFrames frames_;
};

// The argument-less engine event.
using VoidEvent = Event<>;

}  // namespace engine
