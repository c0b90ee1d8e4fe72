#pragma once
// Components that turn the pointer calls of their object (engine::PointerReceiver) into events,
// ticks, axis values or a click sound.
#include <map>

#include "core/base.h"
#include "core/events.h"
#include "core/utilities.h"
#include "engine/platform/audio.h"
#include "engine/platform/pointer.h"
#include "runtime/tick.h"

namespace rEri {
namespace yNode::NodeObject {
class NodeFloat;
}

namespace ToolPointer {

class PointerClick : public BaseWork, public engine::PointerReceiver {
 public:
  ToolEventClass::EventUnity pointerClick;
  const char* TypeName() const override { return "PointerClick"; }
  void OnPointerClick(const engine::PointerEventData&) override;
};

// Counts the pointers pressed on its object. With `cumulative` it raises true at the first down
// and false at the last up; without, on every down and up. The count never falls below 0: an up
// without its down is ignored. Enabling, disabling and focus loss end a press that is held.
class PointerDown : public BaseWork, public engine::PointerReceiver {
 public:
  bool cumulative = false;
  int pointerCountCurrent = 0;
  ToolEventClass::EventBool pointerDown;
  const char* TypeName() const override { return "PointerDown"; }
  void OnPointerDown(const engine::PointerEventData&) override;
  void OnPointerUp(const engine::PointerEventData&) override;
  void Reset();

 protected:
  void OnEnable() override { Reset(); }
  void OnDisable() override { Reset(); }
  void OnApplicationFocus(bool focus) override {
    if (!focus) Reset();
  }
};

class PointerUp : public BaseWork, public engine::PointerReceiver {
 public:
  ToolEventClass::EventBool pointerUp;
  const char* TypeName() const override { return "PointerUp"; }
  void OnPointerDown(const engine::PointerEventData&) override;
  void OnPointerUp(const engine::PointerEventData&) override;
};

// Raises even while its work switch is off.
class PointerEnter : public BaseWork, public engine::PointerReceiver {
 public:
  ToolEventClass::EventBool pointerEnter;
  const char* TypeName() const override { return "PointerEnter"; }
  void OnPointerEnter(const engine::PointerEventData&) override { pointerEnter.Invoke(true); }
  void OnPointerExit(const engine::PointerEventData&) override { pointerEnter.Invoke(false); }
};

class PointerExit : public BaseWork, public engine::PointerReceiver {
 public:
  ToolEventClass::EventBool pointerExit;
  const char* TypeName() const override { return "PointerExit"; }
  void OnPointerEnter(const engine::PointerEventData&) override;
  void OnPointerExit(const engine::PointerEventData&) override;
};

// Raises the drag movement only while exactly `pointerCount` pointers are pressed on it.
class PointerDrag : public BaseWork, public engine::PointerReceiver {
 public:
  int pointerCountCurrent = 0;
  int pointerCount = 1;
  ToolEventClass::EventFloat pointerDragX;
  ToolEventClass::EventFloat pointerDragY;
  const char* TypeName() const override { return "PointerDrag"; }
  void OnPointerDown(const engine::PointerEventData&) override { ++pointerCountCurrent; }
  void OnPointerUp(const engine::PointerEventData&) override {
    if (pointerCountCurrent > 0) --pointerCountCurrent;
  }
  void OnDrag(const engine::PointerEventData& e) override;

 protected:
  void OnEnable() override { pointerCountCurrent = 0; }
  void OnDisable() override { pointerCountCurrent = 0; }
  void OnApplicationFocus(bool focus) override {
    if (!focus) pointerCountCurrent = 0;
  }
};

// Raises pointerHold on each tick while pressed.
class PointerHold : public BaseTick, public engine::PointerReceiver {
 public:
  ToolEventClass::EventUnity pointerHold;
  bool value = false;
  const char* TypeName() const override { return "PointerHold"; }
  void OnPointerDown(const engine::PointerEventData&) override { value = true; }
  void OnPointerUp(const engine::PointerEventData&) override { value = false; }

 protected:
  void Tick(float) override {
    if (value) pointerHold.Invoke();
  }
};

// Raises pointerHover on each tick while the pointer is over it.
class PointerHover : public BaseTick, public engine::PointerReceiver {
 public:
  ToolEventClass::EventUnity pointerHover;
  bool value = false;
  const char* TypeName() const override { return "PointerHover"; }
  void OnPointerEnter(const engine::PointerEventData&) override { value = true; }
  void OnPointerExit(const engine::PointerEventData&) override { value = false; }

 protected:
  void Tick(float) override {
    if (value) pointerHover.Invoke();
  }
};

// The change of distance between exactly two pressed pointers, in screen pixels. A pointer that
// has not dragged yet counts at its down position.
class PointerPinch : public BaseWork, public engine::PointerReceiver {
 public:
  std::map<int, PointerData> dictionary;
  ToolEvent::EventFloat pointerPinch;
  float lastDistance = 0;
  float currentDistance = 0;
  float deltaDistance = 0;
  const char* TypeName() const override { return "PointerPinch"; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;

 private:
  void Evaluate();
};

class PointerScroll : public BaseWork, public engine::PointerReceiver {
 public:
  engine::Vector2 multiplier{1, 1};
  ToolEventClass::EventFloat pointerScrollX;
  ToolEventClass::EventFloat pointerScrollY;
  const char* TypeName() const override { return "PointerScroll"; }
  void OnScroll(const engine::PointerEventData& e) override;
};

}  // namespace ToolPointer

namespace yInput {

// Writes the total dragged distance times `multiplier` into two axis nodes; never reset.
class TouchDrag : public BaseM, public engine::PointerReceiver {
 public:
  engine::Ref<yNode::NodeObject::NodeFloat> axisX;
  engine::Ref<yNode::NodeObject::NodeFloat> axisY;
  engine::Vector2 multiplier{1, 1};
  engine::Vector2 vectorDelta;
  engine::Vector2 vectorPrev;
  engine::Vector2 vectorOutput;
  const char* TypeName() const override { return "TouchDrag"; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override { Refresh(e.position); }

 private:
  void Refresh(engine::Vector2 position);
};

}  // namespace yInput

// The scene's click sound.
class SfxClickSource : public SingletonM<SfxClickSource> {
 public:
  engine::Ref<engine::AudioSource> target;
  const char* TypeName() const override { return "SfxClickSource"; }
  static void ResetForTests() {
    ins.reset();
    insBase.reset();
  }
};

// Plays the click source's sound from the start on each click; nothing without a source.
class SfxClick : public BaseM, public engine::PointerReceiver {
 public:
  const char* TypeName() const override { return "SfxClick"; }
  void OnPointerClick(const engine::PointerEventData&) override;
};

}  // namespace rEri
