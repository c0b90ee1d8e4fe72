/*
 * Raises a scene event under a chosen player id and subscribes OnValueCall to the call ports of
 * its targets. OnCall opens a ForcedCall, which may make "0" the current id, then invokes
 * eventUnity, and the frame's destructor puts the id back. Nested calls share lastClient, so each
 * frame parks the outer value in outer_.
 */
#include "nodes/on_value.h"

#include <utility>

#include "core/base.h"
#include "core/ext.h"
#include "core/interfaces.h"
#include "core/player.h"
#include "engine/log.h"

namespace rEri::yValueClass::Listener {

void OnValue::TryForceClient() {
  if (!forceClient) return;
  lastClient = MnPlayer::CurrentId();
  MnPlayer::CurrentId("0");
}

void OnValue::TryRestoreLastClient() {
  if (!lastClient) return;
  std::string saved = std::move(*lastClient);
  lastClient.reset();
  MnPlayer::CurrentId(saved);
}

OnValue::ForcedCall::ForcedCall(OnValue& c) noexcept : c_(c), outer_(std::move(c.lastClient)) {
  // A moved-from optional still holds a value, so without this reset a call with forceClient off
  // would restore a moved-from id.
  c_.lastClient.reset();
  try {
    c_.TryForceClient();
  } catch (...) {  // out of memory saving the id: the event runs under the current id
    c_.lastClient.reset();
  }
}

OnValue::ForcedCall::~ForcedCall() {
  try {
    c_.TryRestoreLastClient();
  } catch (...) {
    c_.ReportFailure("OnCall");
  }
  // With "7" current, the outer call saves "7" and a nested one saves "0"; handing "7" back here
  // lets the outer frame restore it.
  c_.lastClient = std::move(outer_);
}

void OnValue::DebugOnCall(const std::string* valueText) const {
  std::string text = rEri::detail::ObjectName(this) + ":OnCall:" + MnPlayer::CurrentId();
  if (valueText) text += ":" + *valueText;
  engine::Debug::Log(text, this);
}

void OnValue::ReportFailure(const char* operation) const noexcept {
  rEri::detail::ReportCurrentException(this, operation);
}

bool OnValueCall::Register(bool register_) {
  std::vector<ICall*> ports;
  try {
    ports = ExtGetGeneric::GetGenericsArray<ICall>(target);
  } catch (...) {
    // ports stays empty here, so the loop does nothing and register_ is still returned.
    ReportFailure("Register");
  }
  // A listener run by onRegister may destroy a port; the copy keeps the rest reachable, but
  // each port is used only while its object lives.
  for (ICall* port : ports) {
    const auto* object = dynamic_cast<const engine::Object*>(port);
    if (object && !object->IsAlive()) continue;
    try {
      port->ListenerEditor(register_, this);
      port->ListenerCall(register_, engine::Bind(this, &OnValueCall::OnCall), baseRegister.onRegister);
    } catch (...) {
      ReportFailure("Register");
    }
  }
  return register_;
}

void OnValueCall::OnCall() {
  try {
    ForcedCall forced(*this);
    if (CanDebug()) DebugOnCall(nullptr);
    eventUnity.Invoke();
  } catch (...) {
    ReportFailure("OnCall");
  }
}

}  // namespace rEri::yValueClass::Listener
