#include "core/events.h"

namespace rEri::ToolEventClass {

#define TOVRIN_EVENT_INVOKE(Kind, Payload, Param, field) \
  void Event##Kind::Invoke(Param value) const { field.Invoke(value); }
TOVRIN_EVENT_KINDS(TOVRIN_EVENT_INVOKE)
#undef TOVRIN_EVENT_INVOKE

void EventBool::Invoke(bool value) const {
  eventBool.Invoke(value);
  eventReverse.Invoke(!value);
  if (value)
    eventTrue.Invoke();
  else
    eventFalse.Invoke();
}

void EventCollider::Invoke(yCollider* relay, bool entered) const {
  eventCollider.Invoke(relay, entered);
  eventBool.Invoke(entered);
}

void EventUnity::Invoke() const { eventUnity.Invoke(); }
void EventVector2::Invoke(engine::Vector2 value) const { eventVector2.Invoke(value); }

}  // namespace rEri::ToolEventClass
