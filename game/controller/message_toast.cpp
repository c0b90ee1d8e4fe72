#include "game/controller/message_toast.h"

#include "services/messages/mn_popup_bar.h"

void MessageToast::OnEnable() {
  if (!message) return;
  // The node keeps its text across levels; empty it so the same message shows again.
  message->Value(std::string());
  message->Listener(true, engine::Bind(this, &MessageToast::Changed), false);
}

void MessageToast::OnDisable() {
  if (message) message->Listener(false, engine::Bind(this, &MessageToast::Changed), false);
}

void MessageToast::Changed(const std::optional<std::string>& text) {
  if (text && !text->empty()) rEri::StPopupBar::Message(*text);
}

void MessageToast::Show() {
  if (bar) bar->SetActive(true);
  if (!motor) {
    Done();
    return;
  }
  // From its transparent start, so the bar never flashes at full strength.
  motor->SetNormalTime(0.0f);
  motor->PlayForced(1.0f);
}

void MessageToast::Done() {
  if (bar) bar->SetActive(false);
  // The motor stops itself after its end event, so the next toast starts on the next frame.
  StartCoroutine(Free());
}

engine::Routine MessageToast::Free() {
  co_await engine::NextFrame();
  if (rEri::MnPopupBar* popup = rEri::MnPopupBar::ins.get()) popup->IsBusy(false);
}
