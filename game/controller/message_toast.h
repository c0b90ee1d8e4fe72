#pragma once
// Shows every text written into the message node (the game's "Ready Go!", "10 Moves Left") as a
// toast, and plays the toast bar through its motor: faded in, held, faded out, then the bar is
// free for the next.
#include <optional>
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "toolkit/tween/tweener.h"

class MessageToast : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "MessageToast"; }

  engine::Ref<rEri::yNode::NodeObject::NodeString> message;
  engine::Ref<engine::GameObject> bar;              // the bar's picture and text
  engine::Ref<rEri::ToolTweener::Tweener> motor;  // one pass shows a toast; its end calls Done

  // The toast bar's show event calls it.
  void Show();
  // The motor's end: the bar hides and is free.
  void Done();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed(const std::optional<std::string>& text);
  engine::Routine Free();
};
