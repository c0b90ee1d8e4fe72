/*
 * Builds the log texts shared by the component and asset roots: the name of the object concerned,
 * the report of a caught exception and the debug-switch message. Both kinds of message take their
 * leading name from ObjectName, so a component is logged under its scene object.
 */
#include "core/base.h"

#include <exception>
#include <string>

#include "core/ext.h"
#include "engine/log.h"

namespace rEri {

namespace detail {

std::string ObjectName(const engine::Object* o) {
  if (!o) return std::string();
  // A component without a scene object falls through to its own name.
  if (const auto* c = dynamic_cast<const engine::Component*>(o))
    if (const engine::GameObject* go = c->gameObject()) return go->name();
  return o->name();
}

// Building the texts can itself throw, and an exception leaving a noexcept function ends the
// program, so the outer catch drops the report instead.
void ReportCurrentException(const engine::Object* context, std::string_view operation) noexcept {
  try {
    const std::string what = engine::CurrentExceptionText();
    const std::string op(operation);
    if (context)
      yDebug::LogExceptionFormat(context, "{0}:{1}:{2}", ObjectName(context), op, what);
    else
      yDebug::LogExceptionFormat("{0}:{1}", op, what);  // static helpers name their class in `operation`
  } catch (...) {
  }
}

void LogCanDebug(const engine::Object* self, bool value) {
  engine::Debug::Log(ObjectName(self) + ":CanDebug:" + (value ? "True" : "False"), self);
}

}  // namespace detail

}  // namespace rEri
