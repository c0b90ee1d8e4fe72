/*
 * Keeps a panel's visibility in step with its flag and counts the open panel in a shared menu
 * counter. Enabling applies the flag's current value at once, and disabling gives the count back.
 */
#include "game/map/panel_flag.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/controller/mn_project.h"

void PanelFlag::OnEnable() {
  if (!flag) return;
  flag->Listener(true, engine::Bind(this, &PanelFlag::Changed), false);
  Changed(flag->Value());
}

void PanelFlag::OnDisable() {
  if (flag) flag->Listener(false, engine::Bind(this, &PanelFlag::Changed), false);
  Hold(false);  // a panel that goes away open holds nothing any more
}

void PanelFlag::Changed(bool value) {
  if (panel) panel->SetActive(value);
  Hold(value);
}

void PanelFlag::Close() {
  if (panel) panel->SetActive(false);
  Hold(false);
  if (flag) flag->Value(false);
}

void PanelFlag::Hold(bool open) {
  if (open && !holding_ && holdsInput) {
    const MnProject* p = MnProject::ins.get();
    if (!p || !p->menuCount) return;
    holding_ = p->menuCount;
    holding_->Value(holding_->Value() + 1);
  } else if (!open && holding_) {
    // The hold is dropped before the count is written, so a listener that leads back here cannot
    // lower it twice.
    const engine::Ref<NodeInt> count = holding_;
    holding_.reset();
    if (count) count->Value(std::max(0, count->Value() - 1));
  }
}
