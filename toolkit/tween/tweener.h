#pragma once
// The tween motor: a ticked component that turns elapsed time, a pass count, ping-pong and a
// pair of animation curves into ratios for every tween on its target objects. TweenerCurve
// holds its curves itself, TweenerNode reads them from curve nodes at every use.
//
// A motor is resting or playing; it plays exactly while registered on its tick node. Its
// ticking does not follow its active state: becoming active plays forward (with playAuto),
// becoming inactive plays backward, or stops at once for an endless motor.
#include <cstdint>
#include <vector>

#include "core/events.h"
#include "engine/object.h"
#include "engine/platform/media.h"
#include "engine/scene.h"
#include "runtime/tick.h"
#include "toolkit/tween/tween.h"

namespace rEri::yNode::NodeObject {
class NodeAnimationCurve;
}

namespace rEri::ToolTweener {

class Tweener : public BaseTick {
 public:
  bool playAuto = true;
  bool isPingPong = false;
  std::uint8_t iteration = 1;  // passes of one play; 0 is endless
  float playDirection = 1;     // signed rate; its sign picks the curve
  float duration = 1;          // seconds of one pass; one of 0 or less ends a pass on every tick
  std::vector<engine::Ref<engine::GameObject>> target;
  ToolEventClass::EventUnity onFinishForward;
  ToolEventClass::EventUnity onFinishBackward;
  ToolEventClass::EventUnity onComplete;

  // Run time.
  float currentTime = 0;
  float normalTime = 0;
  float curveValue = 0;
  std::vector<engine::Ref<ToolTween::Tween>> tweens;
  std::uint8_t currentIteration = 0;

  void Play(float direction);
  void Play(bool isForward) { Play(isForward ? 1.0f : -1.0f); }
  void PlayForward() { Play(1.0f); }
  void PlayReverse() { Play(-1.0f); }
  void PlayToggle() { Play(0.0f); }
  void PlayForced(float direction);
  void PlayForced(bool isForward) { PlayForced(isForward ? 1.0f : -1.0f); }
  void PlayForcedForward() { PlayForced(1.0f); }
  void PlayForcedReverse() { PlayForced(-1.0f); }
  void PlayOrReset(bool value);
  void ResetMotor();
  void SetNormalTime(float value);
  void SetNormalTime(bool isForward) { SetNormalTime(isForward ? 1.0f : 0.0f); }
  // Shows a ratio without touching time, direction, pass count or ticking; an unchanged one
  // does nothing.
  void SetRatio(float value);
  void SetRatio(bool isForward) { SetRatio(isForward ? 1.0f : 0.0f); }

  // Collects the tweens of the target objects again.
  void RefreshTarget();

 protected:
  Tweener() = default;
  Tweener(const Tweener&) = default;

  void Awaked() override;
  void SetActive(bool active) override;
  void Tick(float seconds) override;

  // Null reads as the straight line from (0, 0) to (1, 1).
  virtual const engine::AnimationCurve* CurveForward() const = 0;
  virtual const engine::AnimationCurve* CurveBackward() const = 0;

 private:
  float Evaluate(float time) const;
  void Apply(float value);
  void PassEnd();
  void Complete();
  bool DurationUsable();

  bool durationReported_ = false;
};

class TweenerCurve : public Tweener {
 public:
  const char* TypeName() const override { return "TweenerCurve"; }

  engine::AnimationCurve curveForward;
  engine::AnimationCurve curveBackward;

 protected:
  const engine::AnimationCurve* CurveForward() const override { return &curveForward; }
  const engine::AnimationCurve* CurveBackward() const override { return &curveBackward; }
};

class TweenerNode : public Tweener {
 public:
  const char* TypeName() const override { return "TweenerNode"; }

  engine::Ref<yNode::NodeObject::NodeAnimationCurve> curveForward;
  engine::Ref<yNode::NodeObject::NodeAnimationCurve> curveBackward;

 protected:
  const engine::AnimationCurve* CurveForward() const override;
  const engine::AnimationCurve* CurveBackward() const override;
};

}  // namespace rEri::ToolTweener
