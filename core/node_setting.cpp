/*
 * Turns broadcast targets into text and supplies the traced setters of the settings record, which
 * store first and then log only while canDebug is on.
 */
#include "core/node_setting.h"

#include "core/base.h"
#include "engine/log.h"

namespace rEri {

std::string yRpcTargetName(yRpcTarget target) {
  switch (target) {
    case yRpcTarget::All: return "All";
    case yRpcTarget::Others: return "Others";
    case yRpcTarget::MasterClient: return "MasterClient";
    case yRpcTarget::AllBuffered: return "AllBuffered";
    case yRpcTarget::OthersBuffered: return "OthersBuffered";
    case yRpcTarget::AllViaServer: return "AllViaServer";
    case yRpcTarget::AllBufferedViaServer: return "AllBufferedViaServer";
  }
  // Reached only by a number without a member, so a stored 9 gives "9".
  return std::to_string(static_cast<int>(target));
}

std::string NodeSetting::Name() const { return detail::ObjectName(objDebug.get()); }

void NodeSetting::RpcTarget(yRpcTarget value) {
  rpcTarget = value;
  if (canDebug) engine::Debug::Log(Name() + ":RpcTarget:" + yRpcTargetName(value), objDebug.get());
}

void NodeSetting::UseRpc(bool value) {
  useRpc = value;
  // Logs the stored switch; the getter can still give false outside a room.
  if (canDebug) engine::Debug::Log(Name() + ":UseRpc:" + (value ? "True" : "False"), objDebug.get());
}

}  // namespace rEri
