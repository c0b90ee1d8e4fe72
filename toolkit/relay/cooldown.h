#pragma once
// A gate that lets a call through at most once per interval of real time, and can tell the
// player how long to wait.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "core/events.h"

namespace rEri::yNew {

class MonoCooldown : public BaseWork {
 public:
  bool canMessage = false;
  float lastTime = 0;        // real seconds since start of the last call let through
  std::int32_t intervalTime = 0;  // seconds
  ToolEventClass::EventBool eventBool;

  const char* TypeName() const override { return "MonoCooldown"; }

  // Raises eventBool with the readiness test, while the work switch is on.
  void Call();
  // True (and lastTime = now) once the interval since lastTime has passed; otherwise false, and
  // with canMessage a toast tells the remaining seconds. Because lastTime starts at 0, the first
  // interval after start is refused.
  bool IsReady();

  // The toast's text for `remaining` seconds, written with no decimals.
  static std::string WaitText(float remaining);

 private:
  void ShowWait(float remaining);
};

}  // namespace rEri::yNew
