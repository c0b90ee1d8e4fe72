#pragma once
// Input sources: device input turned into float axis nodes, merged per key by InputFinal; relays
// of the engine's named axes and keys; an axis smoother; the on-screen joystick, rect and wheel
// controls; and the avatar control record.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "engine/math.h"
#include "engine/platform/audio.h"
#include "engine/platform/pointer.h"
#include "runtime/tick.h"

namespace rEri {
namespace yNode::NodeObject {
class NodeFloat;
}
using yNode::NodeObject::NodeFloat;

// The microphone's latest samples and their loudness. Nothing records into the buffer: it stays
// zeros unless a capture is added.
class yMicrophone : public BaseM {
 public:
  bool useMax = false;
  int countSample = 128;
  bool isRecording = false;
  float valueMax = 0;
  float valueAverage = 0;
  float valueOutput = 0;
  bool isInit = false;
  engine::Ref<engine::AudioClip> audioClip;
  int offsetSample = 0;
  std::vector<float> dataSample;
  float timer = 0;

  const char* TypeName() const override { return "yMicrophone"; }
  void Init(bool value);
  void Calculate();
  void CheckState();

 protected:
  void OnEnable() override { Init(true); }
  void OnDisable() override { Init(false); }
};

namespace yInput {

// Each final axis takes, at its tick, the last non-zero value handed to its key since the
// previous tick, else its default.
class InputFinal : public BaseTick {
 public:
  std::vector<engine::Ref<NodeFloat>> axis;
  std::unordered_map<std::string, engine::Ref<NodeFloat>> dictionary;
  const char* TypeName() const override { return "InputFinal"; }
  void Cache(NodeFloat* node);

 protected:
  void Awaked() override;
  void Tick(float) override;
};

class InputAcceleration : public BaseTick {
 public:
  engine::Ref<NodeFloat> multiplier;
  engine::Ref<NodeFloat> lerp;
  bool calibrateAuto = false;
  engine::Vector3 valueZero;
  engine::Ref<InputFinal> inputFinal;
  engine::Vector3 valueCurrent;
  engine::Vector3 valueSmooth;
  engine::Ref<NodeFloat> axisX;
  engine::Ref<NodeFloat> axisY;
  engine::Ref<NodeFloat> axisZ;
  const char* TypeName() const override { return "InputAcceleration"; }
  bool Register(bool value) override;
  void Calibrate(bool calibrateForced);

 protected:
  void Tick(float dt) override;

 private:
  void WriteAxes();
};

// A gyroscope source without behaviour of its own.
class InputGyro : public BaseTick {
 public:
  const char* TypeName() const override { return "InputGyro"; }
};

class InputMicrophone : public BaseTick {
 public:
  engine::Ref<yMicrophone> microphone;
  bool calibrateAuto = false;
  float multiplier = 1;
  float lerp = 10;
  float threshold = 0.1f;
  float valueZero = 0;
  engine::Ref<InputFinal> inputFinal;
  float valueSmooth = 0;
  float valueCurrent = 0;
  engine::Ref<NodeFloat> axis;
  const char* TypeName() const override { return "InputMicrophone"; }
  bool Register(bool value) override;
  void Calibrate(bool calibrateForced);

 protected:
  void Tick(float dt) override;

 private:
  void WriteAxis();
};

// Hands the nodes the touch controls write to the merger.
class InputTouch : public BaseTick {
 public:
  engine::Ref<InputFinal> inputFinal;
  std::vector<engine::Ref<NodeFloat>> axis;
  const char* TypeName() const override { return "InputTouch"; }

 protected:
  void Tick(float) override;
};

// Each node takes the engine axis named by its key.
class InputUnity : public BaseTick {
 public:
  engine::Ref<InputFinal> inputFinal;
  std::vector<engine::Ref<NodeFloat>> axis;
  const char* TypeName() const override { return "InputUnity"; }

 protected:
  void Tick(float) override;
};

}  // namespace yInput

namespace yTool::yInput {

class InputGetAxis : public BaseM {
 public:
  std::string key;
  ToolEventClass::EventFloat eventFloat;
  const char* TypeName() const override { return "InputGetAxis"; }

 protected:
  void Update() override;
};

// Down gives true, up false; a key that went down and up in one frame reports the down.
class InputGetKeyDown : public BaseM {
 public:
  std::string key;
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "InputGetKeyDown"; }

 protected:
  void Update() override;
};

// Down gives false, up true.
class InputGetKeyUp : public BaseM {
 public:
  std::string key;
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "InputGetKeyUp"; }

 protected:
  void Update() override;
};

// Moves its axis toward `target` by at most lerp per second; ticks only while short of it.
class TouchInputSmooth : public BaseTick {
 public:
  engine::Ref<NodeFloat> axis;
  float target = 0;
  float lerp = 4;
  const char* TypeName() const override { return "TouchInputSmooth"; }
  float Target() const { return target; }
  void Target(float value);
  void TargetAdd(float d);

 protected:
  void Tick(float dt) override;
};

// The handle follows the pointer within `range` of the centre; the axes are its local x, y over
// range, and fall to 0 on release.
class TouchJoystick : public BaseM, public engine::PointerReceiver {
 public:
  engine::Ref<NodeFloat> axisX;
  engine::Ref<NodeFloat> axisY;
  float range = 100;
  engine::Vector2 vectorOutput;
  engine::Ref<engine::Transform> handle;
  const char* TypeName() const override { return "TouchJoystick"; }
  void OnPointerDown(const engine::PointerEventData& e) override { OnDrag(e); }
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
};

// A knob inside a box: the box may snap to the press and be pulled along by the overshoot.
class TouchRect : public BaseM, public engine::PointerReceiver {
 public:
  engine::Ref<NodeFloat> axisX;
  engine::Ref<NodeFloat> axisY;
  engine::Ref<engine::Transform> visual;
  engine::Ref<engine::Transform> handle;
  bool canSnap = true;
  bool canMove = true;
  engine::Vector3 range{1, 1, 1};
  const char* TypeName() const override { return "TouchRect"; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData&) override { Release(); }

 protected:
  void OnDisable() override { Release(); }

 private:
  void Release();
};

// A steering wheel: turning the pointer clockwise around the pivot raises the axis toward 1
// over rangeAngle degrees; release springs back to 0.
class TouchWheel : public BaseM, public engine::PointerReceiver {
 public:
  engine::Ref<NodeFloat> axis;
  engine::Ref<engine::Transform> pivot;
  float rangeAngle = 480;
  engine::Vector2 pivotScreenPos;
  float angleTarget = 0;
  float anglePrevious = 0;
  float angleCurrent = 0;
  const char* TypeName() const override { return "TouchWheel"; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData&) override;

 private:
  void Refresh();
};

}  // namespace yTool::yInput

namespace ToolControl {

class AvatarEngine : public BaseTick {
 public:
  float horizontal = 0;
  float vertical = 0;
  float jump = 0;
  float sprint = 0;
  const char* TypeName() const override { return "AvatarEngine"; }
  virtual float Horizontal() const { return horizontal; }
  virtual void Horizontal(float v) { horizontal = v; }
  // While sprinting the sprint factor stands in for the vertical input.
  virtual float Vertical() const { return sprint > 1 ? sprint : vertical; }
  virtual void Vertical(float v) { vertical = v; }
  virtual float Jump() const { return jump; }
  virtual void Jump(float v) { jump = v; }
  virtual float Sprint() const { return sprint; }
  virtual void Sprint(float v) { sprint = v * 0.5f + 1; }
};

class AvatarInput : public BaseTick {
 public:
  engine::Ref<AvatarEngine> avatarEngine;
  engine::Ref<NodeFloat> horizontal;
  engine::Ref<NodeFloat> vertical;
  engine::Ref<NodeFloat> jump;
  float sprint = 0;
  const char* TypeName() const override { return "AvatarInput"; }
  void Sprint(bool value) { sprint = value ? 1.0f : 0.0f; }

 protected:
  void Tick(float) override;
};

}  // namespace ToolControl
}  // namespace rEri
