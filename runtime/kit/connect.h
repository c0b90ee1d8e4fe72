#pragma once
// Scene wiring: an event (an engine event, or the main port of an event holder) calls an
// operation of an engine object, or a plain function. Wiring is stored as the event's persistent
// listeners, so copies of a template carry it, re-pointed into the copy.
//
//   Connect(relay->onStart, init, &rEri::ApplicationInit::Call);  // skipped once init is gone
//   Connect(init->finished, &BootFinished);                        // a function, no receiver
//
// A receiver that is none is reported ("Connect:no <Type> receiver") and nothing is wired.
#include <string>
#include <type_traits>

#include "core/events.h"
#include "engine/delegate.h"
#include "engine/event.h"
#include "engine/object.h"

namespace rEri::kit {

namespace detail {
void ReportNoReceiver(const char* type);

// The port an event holder raises first.
template <class H>
auto& MainEvent(H& h) {
  // The contact holder also holds a bool holder: its own port comes first.
  if constexpr (requires { h.eventCollider; }) return h.eventCollider;
  else if constexpr (requires { h.eventUnity; }) return h.eventUnity;
  else if constexpr (requires { h.eventBool; }) return h.eventBool;
  else if constexpr (requires { h.eventByte; }) return h.eventByte;
  else if constexpr (requires { h.eventInt; }) return h.eventInt;
  else if constexpr (requires { h.eventLong; }) return h.eventLong;
  else if constexpr (requires { h.eventFloat; }) return h.eventFloat;
  else if constexpr (requires { h.eventString; }) return h.eventString;
  else if constexpr (requires { h.eventColor; }) return h.eventColor;
  else if constexpr (requires { h.eventVector2; }) return h.eventVector2;
  else if constexpr (requires { h.eventVector3; }) return h.eventVector3;
  else if constexpr (requires { h.eventVector4; }) return h.eventVector4;
  else if constexpr (requires { h.eventObject; }) return h.eventObject;
  else if constexpr (requires { h.eventGameObject; }) return h.eventGameObject;
  else if constexpr (requires { h.eventTransform; }) return h.eventTransform;
  else if constexpr (requires { h.eventTexture; }) return h.eventTexture;
  else if constexpr (requires { h.eventSprite; }) return h.eventSprite;
  else if constexpr (requires { h.eventMaterial; }) return h.eventMaterial;
  else if constexpr (requires { h.eventAudioClip; }) return h.eventAudioClip;
  else if constexpr (requires { h.eventWWW; }) return h.eventWWW;
  else static_assert(sizeof(H) == 0, "not an event holder");
}

template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<engine::Event<A...>> : std::true_type {};
}  // namespace detail

// An operation of an engine object; the call is skipped once the receiver is destroyed.
template <class... A, class R, class M>
  requires std::is_base_of_v<engine::Object, R>
bool Connect(engine::Event<A...>& event, R* receiver, M op) {
  if (!receiver) {
    detail::ReportNoReceiver(engine::TypeNameOf<R>());
    return false;
  }
  event.AddPersistentListener(engine::Delegate<void(A...)>::Bind(receiver, op));
  return true;
}
template <class... A, class R, class M>
bool Connect(engine::Event<A...>& event, const engine::Ref<R>& receiver, M op) {
  return Connect(event, receiver.get(), op);
}

// A function, or a lambda that captures nothing.
template <class... A, class F>
bool Connect(engine::Event<A...>& event, F function) {
  static_assert(std::is_convertible_v<F, void (*)(A...)>,
                "Connect(event, function) takes a function or a lambda without captures; wire an object with "
                "Connect(event, receiver, &T::Op), so that a destroyed receiver is skipped");
  event.AddPersistentListener(engine::Delegate<void(A...)>::Function(static_cast<void (*)(A...)>(function)));
  return true;
}

// The same through an event holder's main port.
template <class H, class... Rest>
  requires(!detail::IsEvent<H>::value && requires(H& h) { detail::MainEvent(h); })
bool Connect(H& holder, Rest&&... rest) {
  return Connect(detail::MainEvent(holder), std::forward<Rest>(rest)...);
}

}  // namespace rEri::kit
