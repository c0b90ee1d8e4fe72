#pragma once
// Small shared utilities: a colour kept both as RGBA and as HSV, the floating origin (MnSpace
// with the ExtSpace helpers), one pointer's sample record, the main-camera publisher, and a
// component that switches sets of scene objects with its own active state.
#include <memory>
#include <vector>

#include "core/base.h"
#include "core/lifecycle.h"
#include "engine/platform/camera.h"
#include "engine/delegate.h"
#include "engine/listeners.h"
#include "engine/math.h"
#include "engine/platform/physics3d.h"
#include "engine/platform/pointer.h"
#include "engine/scene.h"

namespace rEri {

// A colour value with both sides held in step: a change of r, g, b or the whole colour
// recomputes the HSV side; a change of h, s, v, the whole HSV vector or the hdr flag rebuilds
// the colour, whose alpha then becomes 1. A fresh one is all zero.
struct ColorHSVA {
  engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Vector3 hsv;  // x hue as a fraction of a turn, y saturation, z value
  bool hdr = false;     // the rebuilt channels may exceed 1

  engine::Color Color() const { return color; }
  void Color(const engine::Color& value);  // ignored when equal within the vector tolerance
  engine::Vector3 HSV() const { return hsv; }
  void HSV(const engine::Vector3& value);  // ignored when equal within the vector tolerance

  // Setters ignore a value exactly equal to the current one.
  float R() const { return color.r; }
  void R(float value);
  float G() const { return color.g; }
  void G(float value);
  float B() const { return color.b; }
  void B(float value);
  float A() const { return color.a; }
  void A(float value);
  float H() const { return hsv.x; }
  void H(float value);
  float S() const { return hsv.y; }
  void S(float value);
  float V() const { return hsv.z; }
  void V(float value);
  bool Hdr() const { return hdr; }
  void Hdr(bool value);

  // Hue, saturation and value each uniform in [0, 1], then the colour is rebuilt.
  void Random();
  // Rebuilds r, g, b from the HSV side (limited to 0..1 unless hdr) with alpha 1.
  void ToRGB();

 private:
  void ToHSV();
};

// ---------------------------------------------------------------------------------------------
// The floating origin: the origin object `trans` and the callbacks told of every shift.
class MnSpace : public SingletonM<MnSpace> {
 public:
  using Callback = engine::Delegate<void(engine::Vector3)>;

  engine::Ref<engine::Transform> trans;  // scene data
  engine::ListenerList<Callback> listener;  // in the order added

  const char* TypeName() const override { return "MnSpace"; }

  // addition true appends `call` (twice added, twice called); false removes its last added
  // occurrence. Nothing happens without an instance.
  static void Listener(const Callback& call, bool addition);
  // Calls every listener with `value` (the origin still where it was), then moves the origin
  // object by `value` along its own axes. Nothing happens without an instance; an instance
  // without its origin object reports the fault and shifts nothing.
  static void Translate(const engine::Vector3& value);
};

// Positions relative to the floating origin. Without an instance or origin object the origin
// reads as the world's (0, 0, 0); a missing transform or body reads (0, 0, 0) and is not moved.
class ExtSpace final {
 public:
  ExtSpace() = delete;

  static engine::Vector3 Origin();
  static engine::Vector3 SpacePositionGet(const engine::Transform* trans);
  static engine::Vector3 SpacePositionGet(const engine::Rigidbody* body);
  static void SpacePositionSet(engine::Transform* trans, const engine::Vector3& value);
  // Through the body's move request: takes effect in the next fixed step.
  static void SpacePositionMove(engine::Rigidbody* body, const engine::Vector3& value);
};

// ---------------------------------------------------------------------------------------------
// One pointer's record: its event, the real time of its last sample, its last position and the
// previous position minus the new one.
class PointerData {
 public:
  std::shared_ptr<engine::PointerEventData> pointer;  // stored by the owner
  float time = 0.0f;
  engine::Vector2 lastPosition;
  engine::Vector2 deltaPosition;

  // The first sample (or one after a sample at (0, 0)) seeds the last position: its delta is 0.
  void SetPosition(const engine::Vector2& value);
  // (0, 0) once the real-time clock has moved on since the last sample.
  engine::Vector2 DeltaPosition();
};

// ---------------------------------------------------------------------------------------------
// Publishes its camera while it registers; unregistering leaves the last published one.
class MainCamera : public BaseRegister {
 public:
  engine::Ref<engine::Camera> target;  // scene data
  inline static engine::Ref<engine::Camera> value;

  const char* TypeName() const override { return "MainCamera"; }
  bool Register(bool on) override;
};

// ---------------------------------------------------------------------------------------------
namespace RefGroup {

// Switches objects with its own active state. Missing entries are skipped.
class RefGameObject : public BaseMono {
 public:
  std::vector<engine::Ref<engine::GameObject>> Equal;    // active exactly while this is
  std::vector<engine::Ref<engine::GameObject>> Inverse;  // active exactly while this is not
  std::vector<engine::Ref<engine::GameObject>> True;     // activated when this becomes active
  std::vector<engine::Ref<engine::GameObject>> False;    // deactivated when this becomes active

  const char* TypeName() const override { return "RefGameObject"; }

 protected:
  void SetActive(bool value) override;
};

}  // namespace RefGroup

}  // namespace rEri
