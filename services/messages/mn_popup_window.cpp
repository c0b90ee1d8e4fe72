/*
 * Fills, opens and closes a modal window and writes its answer to a node. The static facade looks
 * up the current window on each call and forwards to it; with autoAccept set, its Show also
 * answers true straight after opening. Callers fill in the texts before Show, because Show only
 * enables the window.
 */
#include "services/messages/mn_popup_window.h"

#include "core/lifecycle.h"

namespace rEri {

namespace {
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->text = value;
}
}  // namespace

void MnPopupWindow::Reset() {
  Header("");
  Body("");
  Accept("");
}

void MnPopupWindow::Header(const std::string& value) { SetText(header, value); }
void MnPopupWindow::Body(const std::string& value) { SetText(body, value); }

void MnPopupWindow::Accept(const std::string& value) {
  SetText(accept, value);
  if (objAccept) objAccept->SetActive(!value.empty());
}

void MnPopupWindow::Show() {
  if (window) window->enabled(true);
}

void MnPopupWindow::Result(bool value) {
  // The flag is cleared and the window closed before the answer is written, because a listener may
  // open the next window from inside that write. In the reverse order that window would be
  // accepted by the old flag or closed again here.
  StPopupWindow::autoAccept = false;
  if (window) window->enabled(false);
  if (result) result->Value(value);
}

void StPopupWindow::Reset() {
  if (MnPopupWindow* w = MnPopupWindow::ins.get()) w->Reset();
}
void StPopupWindow::Header(const std::string& value) {
  if (MnPopupWindow* w = MnPopupWindow::ins.get()) w->Header(value);
}
void StPopupWindow::Body(const std::string& value) {
  if (MnPopupWindow* w = MnPopupWindow::ins.get()) w->Body(value);
}
void StPopupWindow::Accept(const std::string& value) {
  if (MnPopupWindow* w = MnPopupWindow::ins.get()) w->Accept(value);
}

void StPopupWindow::Show() {
  MnPopupWindow* w = MnPopupWindow::ins.get();
  if (!w) return;
  w->Show();
  if (autoAccept) Result(true);
}

void StPopupWindow::Result(bool value) {
  if (MnPopupWindow* w = MnPopupWindow::ins.get()) w->Result(value);  // which clears autoAccept
}

void StPopupWindow::Listener(const engine::Delegate<void(bool)>& call, bool register_) {
  MnPopupWindow* w = MnPopupWindow::ins.get();
  if (!w || !w->result) return;
  // The registration order is shared state, so it is put back afterwards; otherwise later
  // registrations elsewhere would run at order 0.
  const int saved = BaseRegister::Order();
  BaseRegister::Order(0);
  w->result->Listener(register_, call, false);
  BaseRegister::Order(saved);
}

}  // namespace rEri
