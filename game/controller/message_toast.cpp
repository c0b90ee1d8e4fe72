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
  if (showing_) StopCoroutine(showing_);
  showing_ = StartCoroutine(Hold());
}

engine::Routine MessageToast::Hold() {
  co_await engine::WaitForSeconds{seconds};
  if (bar) bar->SetActive(false);
  showing_ = {};
  if (rEri::MnPopupBar* popup = rEri::MnPopupBar::ins.get()) popup->IsBusy(false);
}
