#pragma once
// Toasts: short messages shown one after another in a message bar. StPopupBar is the facade any
// code may call, whether or not the bar's manager exists.
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "core/ext.h"
#include "engine/object.h"
#include "engine/platform/ui.h"

namespace rEri {

class MnPopupBar : public SingletonM<MnPopupBar> {
 public:
  struct Info {
    std::string message;
    float requestTime = 0;  // kept for the record; nothing reads it
  };

  const char* TypeName() const override { return "MnPopupBar"; }

  engine::Ref<engine::Text> text;          // the bar's text
  ToolEventClass::EventUnity tryShowNext;  // raised once a message is in `text`: the bar's show
  int queueLimit = 5;                      // the most messages that wait at once
  QueueLimited<Info> queue;
  bool isBusy = false;  // a message is on screen

  // Queues the message (a burst keeps the newest queueLimit) and shows it when the bar is free.
  void ShowMessage(const std::string& value);
  // The bar's show sets it false when a message has left the screen, which shows the next.
  void IsBusy(bool value);
  bool IsBusy() const { return isBusy; }
  void TryShowNext();

 protected:
  void Awaked() override;
};

class StPopupBar {
 public:
  // Shows the text through the bar; without one, warns "StPopupBar:Message:<text>" and drops it.
  static void Message(const std::string& value);
  // One language: the text is shown as it is.
  static void MessageLocalized(const std::string& value) { Message(value); }
};

}  // namespace rEri
