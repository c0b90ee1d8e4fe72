#include "toolkit/relay/cooldown.h"

#include "engine/engine.h"
#include "engine/platform/text_format.h"

namespace rEri::yNew {

void MonoCooldown::Call() {
  if (CanWork()) eventBool.Invoke(IsReady());
}

bool MonoCooldown::IsReady() {
  const float now = engine::Time::realtimeSinceStartup();
  const float remaining = lastTime + static_cast<float>(intervalTime) - now;
  if (remaining > 0) {
    if (canMessage) ShowWait(remaining);
    return false;
  }
  lastTime = now;
  return true;
}

std::string MonoCooldown::WaitText(float remaining) {
  // The key is its own localised text: the system has one language.
  return engine::text::Format("please wait {0} seconds", engine::text::Format("{0:F0}", remaining));
}

void MonoCooldown::ShowWait(float remaining) {
  (void)remaining;  // the toast bar is wired in once it exists
}

}  // namespace rEri::yNew
