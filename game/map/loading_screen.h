#pragma once
// The loading screen's bar: its fill follows the scene loader's smoothed progress.
#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "nodes/node_value.h"

class LoadingBar : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "LoadingBar"; }

  engine::Ref<rEri::yNode::NodeObject::NodeFloat> progress;
  engine::Ref<engine::Image> fill;

 protected:
  void OnEnable() override { Show(); }
  void LateUpdate() override { Show(); }

 private:
  void Show() {
    if (progress && fill) fill->fillAmount(progress->Value());
  }
};
