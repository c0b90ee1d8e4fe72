/*
 * Gathers the working tweens of the target objects and forwards each ratio to them. Prepare must
 * run before SetRatio has anything to drive, and both hold busy_ while they call members, which
 * stops groups that contain each other from recursing without end.
 */
#include "toolkit/tween/tween_group.h"

#include <algorithm>

#include "engine/log.h"

namespace rEri::ToolTween {

std::vector<engine::Ref<Tween>> CollectTweens(const std::vector<engine::Ref<engine::GameObject>>& objects,
                                              const Tween* self) {
  std::vector<engine::Ref<Tween>> list;
  for (const engine::Ref<engine::GameObject>& ref : objects) {
    const engine::GameObject* go = ref.get();
    if (!go) continue;
    // CanWork is asked at collection time, so a tween switched on later joins only at the next
    // Prepare.
    for (engine::Component* c : go->components())
      if (auto* t = dynamic_cast<Tween*>(c); t && t != self && t->CanWork()) list.emplace_back(t);
  }
  for (const engine::Ref<Tween>& t : list)
    if (Tween* p = t.get()) p->Prepare();
  return list;
}

void TweenGroup::ReportCycle() {
  if (cycleReported_) return;
  cycleReported_ = true;
  engine::Debug::LogWarning(detail::ObjectName(this) + ":TweenGroup:reaches itself through its targets; skipped there",
                            this);
}

void TweenGroup::Prepare() {
  // A true busy_ means a member has led back here during this group's own call.
  if (busy_) return ReportCycle();
  detail::ScopedValue<bool> busy(busy_, true);
  tweens = CollectTweens(target, this);
}

void TweenGroup::SetRatio(float ratio) {
  if (busy_) return ReportCycle();
  detail::ScopedValue<bool> busy(busy_, true);
  for (const engine::Ref<Tween>& t : tweens)
    if (Tween* p = t.get()) p->SetBaseRatio(ratio);
}

}  // namespace rEri::ToolTween
