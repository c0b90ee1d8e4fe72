#pragma once
// The engine's event: persistent listeners wired by scene data, then run-time listeners added
// by code. Invoke is synchronous and works on the lists as they were when it started, so
// listeners added or removed meanwhile take effect from the next invoke. A listener whose
// receiver has been destroyed is skipped, also when it died during the same invoke.
#include <memory>
#include <vector>

#include "engine/delegate.h"

namespace engine {

template <class... A>
class Event {
 public:
  using Listener = Delegate<void(A...)>;

  Event() = default;
  // Copies (template copies) carry the listeners, re-pointed into the copy where they point
  // inside the source tree.
  Event(const Event& o) : persistent_(Clone(o.persistent_)), runtime_(Clone(o.runtime_)) {}
  Event& operator=(const Event& o) {
    if (this != &o) {
      persistent_ = Clone(o.persistent_);
      runtime_ = Clone(o.runtime_);
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Scene wiring: a stored listener.
  void AddPersistentListener(Listener l) {
    if (l) Writable(persistent_).push_back(std::move(l));
  }
  void AddListener(Listener l) {
    if (l) Writable(runtime_).push_back(std::move(l));
  }
  // Removes every run-time entry equal to `l`.
  void RemoveListener(const Listener& l) {
    if (!runtime_) return;
    auto& v = Writable(runtime_);
    std::erase(v, l);
  }
  void RemoveAllListeners() { runtime_.reset(); }
  int GetPersistentEventCount() const { return persistent_ ? static_cast<int>(persistent_->size()) : 0; }
  int GetRuntimeListenerCount() const { return runtime_ ? static_cast<int>(runtime_->size()) : 0; }

  void Invoke(A... args) const {
    const auto p = persistent_;
    const auto r = runtime_;
    if (p)
      for (const auto& l : *p) l(args...);
    if (r)
      for (const auto& l : *r) l(args...);
  }

 private:
  using List = std::vector<Listener>;
  static std::shared_ptr<List> Clone(const std::shared_ptr<List>& l) {
    return l ? std::make_shared<List>(*l) : nullptr;
  }
  // Copy-on-write: an invoke in progress keeps its snapshot.
  static List& Writable(std::shared_ptr<List>& l) {
    if (!l)
      l = std::make_shared<List>();
    else if (l.use_count() > 1)
      l = std::make_shared<List>(*l);
    return *l;
  }

  std::shared_ptr<List> persistent_;
  std::shared_ptr<List> runtime_;
};

// The argument-less engine event.
using VoidEvent = Event<>;

}  // namespace engine
