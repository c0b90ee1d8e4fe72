#pragma once
// A tween that fans one ratio out to the tweens of other objects; groups nest.
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "toolkit/tween/tween.h"

namespace rEri::ToolTween {

class TweenGroup : public Tween {
 public:
  const char* TypeName() const override { return "TweenGroup"; }

  std::vector<engine::Ref<engine::GameObject>> target;
  std::vector<engine::Ref<Tween>> tweens;  // run time: filled by Prepare

  // Collects every working tween on the target objects themselves, never this group, and
  // prepares each (a nested group collects its own now).
  void Prepare() override;

 protected:
  // Every collected tween through its own gate, in list order.
  void SetRatio(float ratio) override;

 private:
  // A group that reaches itself through its members is skipped there, with one report.
  void ReportCycle();

  bool busy_ = false;
  bool cycleReported_ = false;
};

// The working tweens of the objects themselves (not of their children), in array order and
// then component order, leaving out `self`; each is prepared.
std::vector<engine::Ref<Tween>> CollectTweens(const std::vector<engine::Ref<engine::GameObject>>& objects,
                                              const Tween* self);

}  // namespace rEri::ToolTween
