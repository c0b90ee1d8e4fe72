/*
 * Measures real time since the last accepted call against the interval and, on refusal, can show
 * the rounded wait as a localized message.
 */
#include "toolkit/relay/cooldown.h"

#include "engine/engine.h"
#include "engine/platform/text_format.h"
#include "services/messages/mn_localize.h"
#include "services/messages/mn_popup_bar.h"

namespace rEri::yNew {

void MonoCooldown::Call() {
  if (CanWork()) eventBool.Invoke(IsReady());
}

bool MonoCooldown::IsReady() {
  const float now = engine::Time::realtimeSinceStartup();
  // With lastTime 10 and an interval of 5, a call at 12.5 has 2.5 left and is refused; one at 15
  // passes. A refusal leaves lastTime alone, so repeated calls do not prolong the wait.
  const float remaining = lastTime + static_cast<float>(intervalTime) - now;
  if (remaining > 0) {
    if (canMessage) ShowWait(remaining);
    return false;
  }
  lastTime = now;
  return true;
}

std::string MonoCooldown::WaitText(float remaining) {
  const std::string seconds = engine::text::Format("{0:F0}", remaining);
  return engine::text::Format(MnLocalize::GetValue("please wait {0} seconds"), seconds);
}

void MonoCooldown::ShowWait(float remaining) { StPopupBar::Message(WaitText(remaining)); }

}  // namespace rEri::yNew
