// Components: the enabled flag, lookups and the routines they host.
#include "engine/scene.h"

#include "engine/routine.h"

namespace engine {

// Component
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
Component::~Component() = default;

const std::string& Component::tag() const {
  // The result is a reference, so the fallback for a component without an object must outlive the
  // call.
  static const std::string none;
  return go_ ? go_->tag() : none;
}
bool Component::CompareTag(std::string_view t) const { return go_ && go_->CompareTag(t); }

void Component::enabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // The new value is already stored, so a component that has not awoken yet keeps it although
  // nothing is called here.
  if (!IsAlive() || !go_ || !awoken_ || destroyed_) return;
  Lifecycle::SetEnableState(this, v && go_->activeInHierarchy());
}

int Component::ExecutionOrder() const {
  const std::uint64_t version = ExecutionOrder::Version();
  if (orderVersion_ != version) {
    // typeid on the object yields its most derived class. The result is kept until the version
    // changes, so sorting does not repeat the lookup.
    order_ = ExecutionOrder::Get(typeid(*this));
    orderVersion_ = version;
  }
  return order_;
}

Coroutine Component::StartCoroutine(Routine r) { return Routines::Start(this, std::move(r)); }
void Component::StopCoroutine(const Coroutine& c) { Routines::Stop(c); }
void Component::StopAllCoroutines() { Routines::StopAll(this); }

}  // namespace engine
