#pragma once
// The modal window: a header, a body and an accept button; the answer goes to a bool node.
// StPopupWindow is the facade: every operation does nothing while no window exists.
#include <string>

#include "core/base.h"
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "toolkit/tween/tweener.h"

namespace rEri {

class MnPopupWindow : public SingletonM<MnPopupWindow> {
 public:
  using NodeBool = yNode::NodeObject::NodeBool;

  const char* TypeName() const override { return "MnPopupWindow"; }

  // Enabling the motor plays the window in, disabling it plays the window out.
  engine::Ref<ToolTweener::Tweener> window;
  // Takes the answer: true for accept. Its scene data turns the change gate off, so an equal
  // answer still reaches the listeners.
  engine::Ref<NodeBool> result;
  engine::Ref<engine::Text> header;
  engine::Ref<engine::Text> body;
  engine::Ref<engine::Text> accept;
  engine::Ref<engine::GameObject> objAccept;  // shown only while its caption is not empty

  // Empties the three texts (the accept button hides).
  void Reset();
  void Header(const std::string& value);
  void HeaderLocalized(const std::string& value) { Header(value); }
  void Body(const std::string& value);
  void BodyLocalized(const std::string& value) { Body(value); }
  void Accept(const std::string& value);
  void AcceptLocalized(const std::string& value) { Accept(value); }
  void Show();
  // Closes the window, then writes the answer.
  void Result(bool value);
};

class StPopupWindow {
 public:
  // While set, Show answers accept at once; Result clears it. Nothing of the game sets it.
  inline static bool autoAccept = false;

  static void Reset();
  static void Header(const std::string& value);
  static void HeaderLocalized(const std::string& value) { Header(value); }
  static void Body(const std::string& value);
  static void BodyLocalized(const std::string& value) { Body(value); }
  static void Accept(const std::string& value);
  static void AcceptLocalized(const std::string& value) { Accept(value); }
  static void Show();
  static void Result(bool value);
  // Adds or removes a callback on the result node at registration order 0, without calling it.
  static void Listener(const engine::Delegate<void(bool)>& call, bool register_);

  static void ResetForTests() { autoAccept = false; }
};

}  // namespace rEri
