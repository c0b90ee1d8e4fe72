#pragma once
// Small tools that designers wire to events: object lists, calls by name, the frame-rate counter,
// peer-call targets and random clips.
#include <cstdint>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/lifecycle.h"
#include "core/node_setting.h"
#include "engine/messages.h"
#include "engine/object.h"
#include "engine/platform/media.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace rEri::yTool {

// Name(text): every listed object is active exactly when its name is the text.
class ArrayGameObject : public BaseWork {
 public:
  std::vector<engine::Ref<engine::GameObject>> target;
  const char* TypeName() const override { return "ArrayGameObject"; }

  void Name(const std::string& value);
};

// Calls an operation by name on every component of the target's object and its active
// descendants; only operations that scene data registered with engine::Messages are reachable.
class BroadcastMessage : public BaseM {
 public:
  engine::Ref<engine::Transform> target;
  std::string methodName;
  engine::SendMessageOptions options = engine::SendMessageOptions::DontRequireReceiver;
  const char* TypeName() const override { return "BroadcastMessage"; }

  void Broadcast();
};

// Calls an operation by name on every component of the target's object and its descendants
// (inactive ones too with includeInactive) after `time` seconds of game time, on the routine
// host; a component gone by then is skipped.
class InvokeChild : public BaseM {
 public:
  engine::Ref<engine::Transform> target;
  std::string methodName;
  bool includeInactive = false;
  float time = 0;
  const char* TypeName() const override { return "InvokeChild"; }

  void InvokeMessage();
};

// Selects one object of a list: the selected one is active; the previous selection goes inactive.
// An empty list does nothing.
class RefGameObjectArray : public BaseRegister {
 public:
  std::int32_t value = 0;
  std::vector<engine::Ref<engine::GameObject>> target;
  const char* TypeName() const override { return "RefGameObjectArray"; }

  std::int32_t Value() const { return value; }
  // Deactivates the current selection, takes v limited to the list, activates it.
  void Value(std::int32_t v);
  void ValueAdd(std::int32_t d);
  void DisableAll();

  // With onRegister, registering leaves exactly the selection active.
  bool Register(bool value) override;
};

// At creation, points every listed value node's peer calls at `target`.
class SetRpcTarget : public BaseWork {
 public:
  yRpcTarget target = yRpcTarget::All;
  std::vector<engine::Ref<engine::Object>> arrayObject;
  const char* TypeName() const override { return "SetRpcTarget"; }

 protected:
  void Awake() override;
};

// Each frame counts the frame and its real time; once the time reaches the interval it raises the
// frames per second over it and starts again.
class FPSCounter : public BaseM {
 public:
  float intervalTime = 1;
  ToolEventClass::EventFloat eventFloat;
  std::int32_t totalFrame = 0;
  float totalTime = 0;
  const char* TypeName() const override { return "FPSCounter"; }

  void Call();

 protected:
  void Update() override { Call(); }
};

namespace ToolRandom {

// Call(): raises one clip of the list, drawn uniformly from the game's random stream. An empty
// list does nothing.
class RandomAudioClip : public BaseM {
 public:
  std::vector<engine::Ref<engine::AudioClip>> array;
  ToolEventClass::EventAudioClip eventAudioClip;
  const char* TypeName() const override { return "RandomAudioClip"; }

  void Call();
};

}  // namespace ToolRandom
}  // namespace rEri::yTool
