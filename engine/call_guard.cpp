/*
 * Turns a caught or stored exception into one log record tied to an object, letting nothing escape
 * to the caller.
 */
#include "engine/internal/guard.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"

namespace engine::detail {

void LogCurrentException(const Object* context, std::string_view what) noexcept {
  try {
    Exception record;
    std::string message;
    try {
      // Rethrown to sort it by type, so this must run inside a catch block; with no exception
      // active, the program terminates.
      throw;
    } catch (const MissingReferenceError& e) {
      record.kind = "MissingReferenceError";
      message = e.what();
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "unknown exception";
    }
    record.message = std::string(what) + ": " + message;
    Debug::LogException(record, context);
  } catch (...) {
    // Out of memory while reporting: the call has ended either way.
  }
}

void LogException(const std::exception_ptr& e, const Object* context, std::string_view what) noexcept {
  if (!e) return;
  try {
    // Makes the stored exception the current one, as LogCurrentException needs.
    std::rethrow_exception(e);
  } catch (...) {
    LogCurrentException(context, what);
  }
}

}  // namespace engine::detail
