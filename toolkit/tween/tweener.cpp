/*
 * Turns ticked time into ratios for a set of tweens. Tick moves currentTime by the signed
 * playDirection, scales it to normalTime, sends that through the curve chosen by the direction's
 * sign and hands the result to the collected tweens. A tick that lands on either end also goes
 * through PassEnd, which counts the pass, raises the finish event and may rewind, turn round or
 * stop. Play and PlayForced set this state and register the motor, while SetNormalTime and
 * SetRatio write to the tweens at once.
 */
#include "toolkit/tween/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/platform/text_format.h"
#include "nodes/node_value.h"
#include "toolkit/tween/tween_group.h"

namespace rEri::ToolTweener {

void Tweener::RefreshTarget() { tweens = ToolTween::CollectTweens(target, nullptr); }

void Tweener::Awaked() { RefreshTarget(); }

float Tweener::Evaluate(float time) const {
  const engine::AnimationCurve* curve = playDirection > 0 ? CurveForward() : CurveBackward();
  return curve ? curve->Evaluate(time) : time;
}

// By index: a tween may make the motor collect again while it runs.
void Tweener::Apply(float value) {
  for (std::size_t i = 0; i < tweens.size(); ++i)
    if (ToolTween::Tween* t = tweens[i].get()) t->SetBaseRatio(value);
}

// Warns once per motor, not at every tick. NaN fails the comparison too, so it counts as unusable.
bool Tweener::DurationUsable() {
  if (duration > 0) return true;
  if (!durationReported_) {
    durationReported_ = true;
    engine::Debug::LogWarning(detail::ObjectName(this) + ":duration:" + engine::text::FloatToString(duration) +
                                  ":must be above 0; every tick ends a pass",
                              this);
  }
  return false;
}

void Tweener::Tick(float seconds) {
  if (!std::isfinite(seconds)) seconds = 0;  // a broken tick must not poison the time
  if (DurationUsable()) {
    // With duration 2, currentTime 1.5 and direction 1, a tick of 0.75 stops at 2; the surplus
    // 0.25 is not carried into the next pass.
    currentTime = std::clamp(currentTime + playDirection * seconds, 0.0f, duration);
    normalTime = std::clamp(currentTime / duration, 0.0f, 1.0f);
  } else {
    currentTime = 0;
    normalTime = playDirection > 0 ? 1.0f : 0.0f;
  }
  // Evaluated before PassEnd, which may flip playDirection and so switch curves. Apply then reads
  // the member, so a listener that calls ResetMotor gets its own value applied.
  curveValue = Evaluate(normalTime);
  if (normalTime == 0 || normalTime == 1) PassEnd();
  Apply(curveValue);
}

void Tweener::PassEnd() {
  ++currentIteration;  // counts modulo 256
  const bool forward = playDirection > 0;
  if (!isPingPong && (iteration == 0 || currentIteration < iteration) && duration > 0) {
    // A forward pass starts again at 0, a backward one at the far end.
    if (forward)
      currentTime = std::clamp(currentTime - std::floor(currentTime / duration) * duration, 0.0f, duration);
    else
      currentTime = duration;
  }
  if (forward)
    onFinishForward.Invoke();
  else
    onFinishBackward.Invoke();
  if (isPingPong) playDirection = -playDirection;
  if (iteration != 0 && currentIteration >= iteration) Complete();
}

void Tweener::Complete() {
  // Reached only with a non-zero iteration, so the modulo is defined: 3 passes of 3 wrap to 0.
  currentIteration = static_cast<std::uint8_t>(currentIteration % iteration);
  currentTime = std::clamp(currentTime, 0.0f, std::max(duration, 0.0f));
  onComplete.Invoke();
  IsRegister(false);
}

void Tweener::Play(float direction) {
  if (std::isnan(direction)) return;
  // Zero turns the motor round at the same rate, from where it stands.
  if (direction == 0) direction = -playDirection;
  playDirection = direction;
  currentIteration = iteration == 0 ? 0 : static_cast<std::uint8_t>(currentIteration % iteration);
  IsRegister(true);
}

void Tweener::PlayForced(float direction) {
  if (direction > 0)
    currentTime = 0;
  else if (direction < 0)
    currentTime = duration;
  Play(direction);
}

void Tweener::PlayOrReset(bool value) {
  if (value)
    Play(1.0f);
  else
    ResetMotor();
}

void Tweener::ResetMotor() {
  IsRegister(false);
  currentIteration = 0;
  SetNormalTime(0.0f);
}

void Tweener::SetNormalTime(float value) {
  // Set first, because Evaluate picks the curve by it. An equal value counts as backward, so after
  // a ResetMotor from 0 the next PlayToggle runs forward.
  playDirection = value > normalTime ? 1.0f : -1.0f;
  normalTime = value;
  currentTime = duration * value;
  curveValue = Evaluate(value);
  Apply(curveValue);
}

void Tweener::SetRatio(float value) {
  if (value == curveValue) return;
  curveValue = value;
  Apply(value);
}

void Tweener::SetActive(bool active) {
  if (active || iteration != 0) {
    if (playAuto) Play(active ? 1.0f : -1.0f);
    return;
  }
  ResetMotor();
}

const engine::AnimationCurve* TweenerNode::CurveForward() const {
  const yNode::NodeObject::NodeAnimationCurve* n = curveForward.get();
  return n ? n->Value().get() : nullptr;
}

const engine::AnimationCurve* TweenerNode::CurveBackward() const {
  const yNode::NodeObject::NodeAnimationCurve* n = curveBackward.get();
  return n ? n->Value().get() : nullptr;
}

}  // namespace rEri::ToolTweener
