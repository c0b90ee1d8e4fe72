#include "engine/listeners.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

void LogListenerFault(const Object* receiver, std::string_view where) noexcept {
  try {
    std::string text;
    if (receiver) {
      const auto* c = dynamic_cast<const Component*>(receiver);
      const GameObject* go = c ? c->gameObject() : nullptr;
      text = go ? go->name() : receiver->name();
      text += ':';
    }
    text += where;
    text += ':';
    text += CurrentExceptionText();
    Debug::LogException(Exception{"Exception", std::move(text)}, receiver);
  } catch (...) {  // out of memory while reporting: nothing sensible is left to do
  }
}

}  // namespace engine
