#pragma once
// Destroying an object on a call, and keeping an object across scene loads.
#include "core/base.h"
#include "engine/object.h"

namespace rEri::ToolObject {

// Call(): destroys `target` at the end of the frame.
class yDestroy : public BaseM {
 public:
  engine::Ref<engine::Object> target;
  const char* TypeName() const override { return "yDestroy"; }

  void Call();
};

// At creation, marks its (root) object to survive scene loads when `dontDestroy` is set.
class DontDestroyOnLoad : public BaseM {
 public:
  bool dontDestroy = true;
  const char* TypeName() const override { return "DontDestroyOnLoad"; }

 protected:
  void Awake() override;
};

}  // namespace rEri::ToolObject
