#pragma once
// A panel driven by its flag node: the panel shows when the flag turns true and hides when it
// turns false; closing the panel writes the flag false, which code that waits for it polls.
#include "core/base.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "nodes/node_value.h"

class PanelFlag : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "PanelFlag"; }
  using NodeBool = rEri::yNode::NodeObject::NodeBool;

  engine::Ref<NodeBool> flag;
  engine::Ref<engine::GameObject> panel;
  // While the panel shows it counts itself in MnProject::menuCount, which holds the aim, the
  // lanterns and the boosters; every panel does unless its scene data turns this off.
  bool holdsInput = true;

  void Close();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  using NodeInt = rEri::yNode::NodeObject::NodeInt;
  void Changed(bool value);
  // Raises the open-panel count once when the panel opens and lowers it once when it closes.
  void Hold(bool open);
  engine::Ref<NodeInt> holding_;  // the count this panel raised, until it lowers it
};
