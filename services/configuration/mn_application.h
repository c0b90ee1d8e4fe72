#pragma once
// Copies application and device facts into value nodes when it is created.
#include "core/base.h"
#include "engine/object.h"
#include "nodes/node_value.h"

namespace rEri {

class MnApplication : public SingletonM<MnApplication> {
 public:
  using NodeString = yNode::NodeObject::NodeString;
  using NodeInt = yNode::NodeObject::NodeInt;

  engine::Ref<NodeString> Application_buildGUID;
  engine::Ref<NodeString> Application_identifier;
  engine::Ref<NodeString> Application_installerName;
  engine::Ref<NodeString> Application_installMode;
  engine::Ref<NodeString> Application_platform;
  engine::Ref<NodeString> Application_productName;
  engine::Ref<NodeString> Application_sandboxType;
  // A version text that is not a decimal 32-bit integer is reported and leaves it as it was.
  engine::Ref<NodeInt> Application_version;
  engine::Ref<NodeString> SystemInfo_deviceUniqueIdentifier;

  const char* TypeName() const override { return "MnApplication"; }

 protected:
  void Awaked() override;
};

}  // namespace rEri
