#pragma once
// Shows every text written into the message node (the game's "Ready Go!", "10 Moves Left") as a
// toast, and plays the toast bar: in, held, out, then the bar is free for the next.
#include <optional>
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "nodes/node_value.h"

class MessageToast : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "MessageToast"; }

  engine::Ref<rEri::yNode::NodeObject::NodeString> message;
  engine::Ref<engine::GameObject> bar;  // the bar's picture and text, shown while a toast is up
  float seconds = 1.2f;                 // how long a toast stays, in game time

  // The toast bar's show event calls it.
  void Show();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed(const std::optional<std::string>& text);
  engine::Routine Hold();
  engine::Coroutine showing_;
};
