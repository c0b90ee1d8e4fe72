#pragma once
// The floating origin's watchers and movers: OriginCube and OriginSphere shift the registered
// world back when a watched object strays too far from the centre; OriginObject moves its object
// with every shift, so space positions stay as they were.
#include "core/base.h"
#include "core/lifecycle.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "runtime/tick.h"

namespace rEri::ToolSpace {

// Watches `trans` against a cube of half-size `magnitude` about the world's centre. One axis per
// tick (x, then y, then z), strict bounds; the shift is always exactly the magnitude.
class OriginCube : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;  // scene data
  float magnitude = 1000;
  engine::Vector3 translate;  // zero between ticks

  const char* TypeName() const override { return "OriginCube"; }
  void Magnitude(float value) { magnitude = value; }

 protected:
  void Tick(float tickTime) override;
};

// Watches its own object against a sphere: at or beyond the squared radius, the world shifts so
// that the object stands at the centre.
class OriginSphere : public BaseTick {
 public:
  float sqrMagnitude = 1000000;

  const char* TypeName() const override { return "OriginSphere"; }

 protected:
  void Tick(float tickTime) override;
};

// Moves `trans` by every shift while registered. Registering without a floating origin is refused
// (reported the first time) and not retried until the next activation.
class OriginObject : public BaseRegister {
 public:
  engine::Ref<engine::Transform> trans;  // the own transform when unset

  const char* TypeName() const override { return "OriginObject"; }

  void SetTrans();
  bool Register(bool value) override;

 private:
  void Shift(engine::Vector3 value);
  bool reportedNoSpace_ = false;
};

}  // namespace rEri::ToolSpace
