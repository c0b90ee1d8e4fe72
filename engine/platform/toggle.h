#pragma once
// A check box as recorded state: on or off, raising its listeners on each change. The window
// does not draw it yet.
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

class Toggle : public Component {
 public:
  const char* TypeName() const override { return "Toggle"; }

  bool isOn() const { return isOn_; }
  // Only a change raises onValueChanged.
  void isOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    onValueChanged(value);
  }

  Delegate<void(bool)> onValueChanged;

 private:
  bool isOn_ = false;
};

}  // namespace engine
