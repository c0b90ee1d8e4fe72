/*
 * Feeds one text field from a bounded queue: ShowMessage enqueues, TryShowNext takes the oldest
 * message and marks the bar busy, and IsBusy(false) lets the next one through.
 */
#include "services/messages/mn_popup_bar.h"

#include <utility>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace rEri {

void MnPopupBar::Awaked() {
  queue = QueueLimited<Info>{};
  queue.limit = queueLimit;
}

void MnPopupBar::ShowMessage(const std::string& value) {
  queue.Enqueue(Info{value, 0});
  TryShowNext();
}

void MnPopupBar::IsBusy(bool value) {
  isBusy = value;
  TryShowNext();
}

void MnPopupBar::TryShowNext() {
  if (isBusy || queue.queue.empty()) return;
  Info next = std::move(queue.queue.front());
  queue.queue.pop();
  if (text) text->text = std::move(next.message);
  // Set before Invoke, so a listener that calls IsBusy(false) at once is not overwritten and the
  // bar cannot stay busy with nothing shown.
  isBusy = true;
  tryShowNext.Invoke();
}

void StPopupBar::Message(const std::string& value) {
  if (MnPopupBar* bar = MnPopupBar::ins.get()) {
    bar->ShowMessage(value);
    return;
  }
  engine::Debug::LogWarning("StPopupBar:Message:" + engine::ReportText(value, false));
}

}  // namespace rEri
