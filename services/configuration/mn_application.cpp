/*
 * Publishes facts about the application and the device in the creation hook, each into its own
 * value node, and skips a fact whose node is not set.
 */
#include "services/configuration/mn_application.h"

#include "core/ext.h"
#include "engine/platform/device.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"

namespace rEri {

namespace {
void Write(const engine::Ref<yNode::NodeObject::NodeString>& node, const std::string& value) {
  if (node) node->Value(value);
}
}  // namespace

void MnApplication::Awaked() {
  const engine::DeviceFacts& d = engine::Device();
  Write(Application_buildGUID, d.buildGUID);
  Write(Application_identifier, d.applicationIdentifier);
  Write(Application_installerName, d.installerName);
  Write(Application_installMode, d.installMode);
  Write(Application_platform, std::string(engine::PlatformName(d.platform)));
  Write(Application_productName, d.productName);
  Write(Application_sandboxType, d.sandboxType);
  // This node holds a number, so the text is parsed first: "12" is stored as 12, while "1.2" is
  // reported. A failed parse does not stop the device identifier below from being written.
  if (const auto version = engine::text::ParseInt(d.version)) {
    if (Application_version) Application_version->Value(*version);
  } else {
    const std::string name = detail::ObjectName(this), shown = engine::ReportText(d.version);
    yDebug::LogExceptionFormat(this, "{0}:version:not a whole number:{1}", name, shown);
  }
  Write(SystemInfo_deviceUniqueIdentifier, d.deviceUniqueIdentifier);
}

}  // namespace rEri
