#pragma once
// Components that change a transform when wired events call them, or pin or turn one each frame
// or tick. A missing target does nothing.
#include <array>

#include "core/base.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "runtime/tick.h"

namespace rEri {

// Offsets from the target's local pose as captured at creation (or at the last SetDefault), and
// additions to its current pose. The single-axis forms keep the whole vector they wrote in
// vectorTemp.
class yTransform : public BaseM {
 public:
  engine::Ref<engine::Transform> target;  // scene data
  engine::Vector3 defaultLocalPosition;
  engine::Vector3 defaultLocalEuler;
  engine::Vector3 defaultLocalScale{1, 1, 1};
  engine::Vector3 vectorTemp;

  const char* TypeName() const override { return "yTransform"; }

  void SetDefault();
  void ResetToDefault();

  void LocalPositionOffset(const engine::Vector3& v);
  void LocalEulerOffset(const engine::Vector3& v);
  void LocalScaleOffset(const engine::Vector3& v);
  void LocalPositionAdd(const engine::Vector3& v);
  void LocalEulerAdd(const engine::Vector3& v);
  void LocalScaleAdd(const engine::Vector3& v);

  void LocalPositionOffsetX(float a) { Axis(Kind::Position, 0, a, true); }
  void LocalPositionOffsetY(float a) { Axis(Kind::Position, 1, a, true); }
  void LocalPositionOffsetZ(float a) { Axis(Kind::Position, 2, a, true); }
  void LocalEulerOffsetX(float a) { Axis(Kind::Euler, 0, a, true); }
  void LocalEulerOffsetY(float a) { Axis(Kind::Euler, 1, a, true); }
  void LocalEulerOffsetZ(float a) { Axis(Kind::Euler, 2, a, true); }
  void LocalScaleOffsetX(float a) { Axis(Kind::Scale, 0, a, true); }
  void LocalScaleOffsetY(float a) { Axis(Kind::Scale, 1, a, true); }
  void LocalScaleOffsetZ(float a) { Axis(Kind::Scale, 2, a, true); }
  void LocalPositionAddX(float a) { Axis(Kind::Position, 0, a, false); }
  void LocalPositionAddY(float a) { Axis(Kind::Position, 1, a, false); }
  void LocalPositionAddZ(float a) { Axis(Kind::Position, 2, a, false); }
  void LocalEulerAddX(float a) { Axis(Kind::Euler, 0, a, false); }
  void LocalEulerAddY(float a) { Axis(Kind::Euler, 1, a, false); }
  void LocalEulerAddZ(float a) { Axis(Kind::Euler, 2, a, false); }
  void LocalScaleAddX(float a) { Axis(Kind::Scale, 0, a, false); }
  void LocalScaleAddY(float a) { Axis(Kind::Scale, 1, a, false); }
  void LocalScaleAddZ(float a) { Axis(Kind::Scale, 2, a, false); }

 protected:
  void Awake() override { SetDefault(); }

 private:
  enum class Kind { Position, Euler, Scale };
  engine::Vector3 Read(Kind kind) const;
  void Write(Kind kind, const engine::Vector3& v);
  const engine::Vector3& Default(Kind kind) const;
  // One axis becomes its default (offset) or its current value (add) plus a.
  void Axis(Kind kind, int axis, float a, bool offset);
};

}  // namespace rEri

namespace rEri::ToolTransform {

// Puts the own object at the local origin, unturned and, with resetScale, at scale one.
class TransformReset : public BaseM {
 public:
  bool resetScale = true;

  const char* TypeName() const override { return "TransformReset"; }
  void Reset();
};

// Each tick, pulls the world position of `trans` toward `target` by `ratio` of the gap per axis.
class FreezePosition : public BaseTick {
 public:
  engine::Ref<engine::Transform> trans;
  engine::Vector3 target;
  engine::Vector3 ratio{1, 1, 1};

  const char* TypeName() const override { return "FreezePosition"; }

 protected:
  void Tick(float tickTime) override;
};

}  // namespace rEri::ToolTransform

namespace rEri::yTool::ToolTransform {

// Holds the chosen world Euler axes of the own object at `target`, each frame and/or each
// physics step.
class FreezeEuler : public BaseM {
 public:
  engine::Vector3 target;
  std::array<bool, 3> freezeAxis{};  // x, y, z
  bool onUpdate = false;
  bool onFixedUpdate = false;
  engine::Vector3 temp;  // the angles last written

  const char* TypeName() const override { return "FreezeEuler"; }

 protected:
  void Update() override;
  void FixedUpdate() override;

 private:
  void Freeze();
};

// Each frame, points the own object's forward axis at `target`, world up as up.
class LookAt : public BaseM {
 public:
  engine::Ref<engine::Transform> target;

  const char* TypeName() const override { return "LookAt"; }

 protected:
  void Update() override;
};

// The same toward the scene's main camera.
class LookAtMainCam : public BaseM {
 public:
  const char* TypeName() const override { return "LookAtMainCam"; }

 protected:
  void Update() override;
};

// Each tick, turns `target` by speed × dt degrees (Euler x, y, z) along `space`'s axes.
class Rotate : public BaseTick {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 speed;
  engine::Transform::Space space = engine::Transform::Space::Self;

  const char* TypeName() const override { return "Rotate"; }
  engine::Vector3 Speed() const { return speed; }
  void Speed(const engine::Vector3& value) { speed = value; }

 protected:
  void Tick(float tickTime) override;
};

// Each tick, moves `target` by speed × dt along `space`'s axes.
class Translate : public BaseTick {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 speed;
  engine::Transform::Space space = engine::Transform::Space::Self;

  const char* TypeName() const override { return "Translate"; }
  engine::Vector3 Speed() const { return speed; }
  void Speed(const engine::Vector3& value) { speed = value; }
  float SpeedX() const { return speed.x; }
  void SpeedX(float value) { speed.x = value; }
  float SpeedY() const { return speed.y; }
  void SpeedY(float value) { speed.y = value; }
  float SpeedZ() const { return speed.z; }
  void SpeedZ(float value) { speed.z = value; }

 protected:
  void Tick(float tickTime) override;
};

}  // namespace rEri::yTool::ToolTransform
