#pragma once
// Ticked drivers that feed a smoothed float node into one tween: NodeFloatLerp eases toward the
// input by a share of the way per second, NodeFloatMove by at most a distance per second. A rate
// of 100 or more follows the input at once.
#include "engine/object.h"
#include "runtime/tick.h"
#include "toolkit/tween/tween.h"

namespace rEri::ToolTweener {

class NodeFloatDriver : public BaseTick {
 public:
  engine::Ref<yNode::NodeObject::NodeFloat> assetFloat;
  engine::Ref<ToolTween::Tween> target;
  float lerp = 4;
  float multiplier = 1;
  bool isAbsolute = false;

  // Run time.
  float valueCurrent = 0;
  float valueSmooth = 0;

 protected:
  NodeFloatDriver() = default;
  NodeFloatDriver(const NodeFloatDriver&) = default;

  void Tick(float seconds) override;
  // valueSmooth one tick of `step` seconds closer to valueCurrent.
  virtual float Smooth(float step) const = 0;
};

class NodeFloatLerp final : public NodeFloatDriver {
 public:
  const char* TypeName() const override { return "NodeFloatLerp"; }

 protected:
  float Smooth(float step) const override;
};

class NodeFloatMove final : public NodeFloatDriver {
 public:
  const char* TypeName() const override { return "NodeFloatMove"; }

 protected:
  float Smooth(float step) const override;
};

}  // namespace rEri::ToolTweener
