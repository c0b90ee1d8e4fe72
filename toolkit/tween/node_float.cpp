/*
 * Each tick scales the node's value, drops its sign if asked, smooths it and passes it to the
 * tween. valueSmooth carries over between ticks, and without an input node the tick changes
 * nothing.
 */
#include "toolkit/tween/node_float.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "nodes/node_value.h"

namespace rEri::ToolTweener {

void NodeFloatDriver::Tick(float seconds) {
  const yNode::NodeObject::NodeFloat* input = assetFloat.get();
  if (!input) return;
  valueCurrent = multiplier * input->Value();
  if (isAbsolute) valueCurrent = std::fabs(valueCurrent);
  valueSmooth = lerp < 100 ? Smooth(seconds) : valueCurrent;
  if (ToolTween::Tween* t = target.get()) t->SetBaseRatio(valueSmooth);
}

float NodeFloatLerp::Smooth(float step) const {
  // With lerp 4 and a step of 0.02 the share is 0.08, so 0 heading for 1 becomes 0.08.
  return engine::Mathf::Lerp(valueSmooth, valueCurrent, lerp * step);
}

float NodeFloatMove::Smooth(float step) const {
  return engine::Mathf::MoveTowards(valueSmooth, valueCurrent, lerp * step);
}

}  // namespace rEri::ToolTweener
