/*
 * Forwards each holder's Invoke to the engine events it contains, synchronously and in a fixed
 * order. The single-field holders get their bodies from one macro over the kind list, which goes
 * through Raise; the boolean and collider holders fan one call out to several events.
 */
#include "core/events.h"

#include <string>

namespace rEri::ToolEventClass {
namespace {

template <class E, class V>
void Raise(const E& event, const V& value) {
  event.Invoke(value);
}
// A listener may change the caller's text: every listener sees it as it was raised.
void Raise(const ToolEvent::EventString& event, const std::string& value) {
  // This overload is preferred to the template for strings, so just the text kind pays for a copy.
  const std::string text = value;
  event.Invoke(text);
}

}  // namespace

#define TOVRIN_EVENT_INVOKE(Kind, Payload, Param, field) \
  void Event##Kind::Invoke(Param value) const { Raise(field, value); }
// A kind added to the list in the header gets its Invoke body here without further edits.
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
  // Leaving a contact (entered false) therefore raises eventBool(false), eventReverse(true) and
  // eventFalse, after the relay event.
  eventBool.Invoke(entered);
}

void EventUnity::Invoke() const { eventUnity.Invoke(); }
void EventVector2::Invoke(engine::Vector2 value) const { eventVector2.Invoke(value); }

}  // namespace rEri::ToolEventClass
