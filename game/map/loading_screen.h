#pragma once
// The loading screen: up from the start of a load (the loader's early flag) until its late flag
// falls, a while after the new scene has come; its bar grows with the smoothed progress.
#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "nodes/node_value.h"

class LoadingBar : public rEri::BaseM {
 public:
  using NodeBool = rEri::yNode::NodeObject::NodeBool;
  const char* TypeName() const override { return "LoadingBar"; }

  engine::Ref<NodeBool> early;
  engine::Ref<NodeBool> late;
  engine::Ref<rEri::yNode::NodeObject::NodeFloat> progress;
  engine::Ref<engine::GameObject> screen;
  engine::Ref<engine::Transform> bar;  // its width is the progress

 protected:
  void OnEnable() override { Show(); }
  void LateUpdate() override { Show(); }

 private:
  void Show() {
    const bool up = (early && early->Value()) || (late && late->Value());
    if (screen && screen->activeSelf() != up) screen->SetActive(up);
    if (up && progress && bar) bar->localScale({progress->Value(), 1, 1});
  }
};
