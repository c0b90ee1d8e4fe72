#include "core/events.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log.h"

namespace rEri::ToolEventClass {
namespace {

void Report(const char* where, const char* what) noexcept {
  try {
    engine::Debug::LogException(engine::Exception{"Exception", std::string(where) + ":" + what});
  } catch (...) {  // out of memory while reporting: nothing sensible is left to do
  }
}

// A throwing listener ends this event's call only.
template <class Ev, class... A>
void Raise(const char* where, const Ev& ev, A&&... args) noexcept {
  try {
    ev.Invoke(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    Report(where, e.what());
  } catch (...) {
    Report(where, "unknown exception");
  }
}

}  // namespace

#define TOVRIN_EVENT_INVOKE(Kind, Payload, Param, field) \
  void Event##Kind::Invoke(Param value) const { Raise("Event" #Kind ":Invoke", field, value); }
TOVRIN_EVENT_KINDS(TOVRIN_EVENT_INVOKE)
#undef TOVRIN_EVENT_INVOKE

void EventBool::Invoke(bool value) const {
  Raise("EventBool:Invoke", eventBool, value);
  Raise("EventBool:Invoke", eventReverse, !value);
  if (value)
    Raise("EventBool:Invoke", eventTrue);
  else
    Raise("EventBool:Invoke", eventFalse);
}

void EventCollider::Invoke(yCollider* relay, bool entered) const {
  Raise("EventCollider:Invoke", eventCollider, relay, entered);
  eventBool.Invoke(entered);
}

void EventUnity::Invoke() const { Raise("EventUnity:Invoke", eventUnity); }
void EventVector2::Invoke(engine::Vector2 value) const { Raise("EventVector2:Invoke", eventVector2, value); }

}  // namespace rEri::ToolEventClass
