#pragma once
// One pointer event as the UI layer reports it: a plain record, filled by whoever raises it; and
// the pointer calls per object: each frame's mouse and touches reach the components of the
// topmost pointer target under them.
#include <vector>

#include "engine/platform/camera.h"
#include "engine/scene.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct PointerEventData {
  enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // movement since the previous event of this pointer
  Vector2 scrollDelta;
  Vector2 pressPosition;  // where the press began
  Ref<Camera> pressEventCamera;
  int clickCount = 0;
  InputButton button = InputButton::Left;
};

// Implemented by components that take pointer calls for their object. Every call carries the
// pointer's record: id (-1 the mouse, else the finger), screen position, movement since this
// pointer's previous call, scroll movement.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnScroll(const PointerEventData&) {}
};

// What the pointer can hit: a rectangle of `size` world units centred on the object, through
// the main camera. Among targets under a point the one enabled last is on top.
class PointerTarget : public Component {
 public:
  const char* TypeName() const override { return "PointerTarget"; }
  Vector2 size{1, 1};
  bool Contains(Vector2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The Input-phase step, run while any target is enabled, after the frame's input is applied:
// - the mouse hovers without a press: enter and exit follow the target under it;
// - a press (mouse button 0, or a touch beginning) sends down to the target under it, which
//   keeps the pointer: each later move sends it drag, and the release sends up, then click when
//   the release is over the same target;
// - a touch enters its target at its press and exits at its release;
// - the wheel's movement goes to the target under the mouse as scroll.
// The calls reach every enabled PointerReceiver on the target's object, in component order.
class PointerEvents {
 public:
  static PointerTarget* TargetAt(Vector2 screen);
  // Forgets every press and hover (the engine's reset and the last target's disable).
  static void Reset();
};

}  // namespace engine
