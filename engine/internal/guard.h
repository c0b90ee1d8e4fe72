#pragma once
// The boundary of every call the engine makes into other code (component entries, routine steps,
// hooks, completion callbacks): whatever the call throws, standard or not, is logged at exception
// level with a context object, and only that call ends.
#include <exception>
#include <string_view>

namespace engine {
class Object;
namespace detail {

// Logs the exception being handled as "<what>: <message>". Call inside a catch block only.
void LogCurrentException(const Object* context, std::string_view what) noexcept;
void LogException(const std::exception_ptr& e, const Object* context, std::string_view what) noexcept;

template <class F>
void Guard(const Object* context, std::string_view what, F&& f) noexcept {
  try {
    f();
  } catch (...) {
    LogCurrentException(context, what);
  }
}

}  // namespace detail
}  // namespace engine
