/*
 * Switches listed objects on and off, sends calls by name, sets peer-call targets, measures the
 * frame rate and picks random clips. The components work independently, each started by an event
 * or a lifecycle call. RefGameObjectArray keeps its selection in `value`, and its changes go
 * through Value, which limits the index to the list.
 */
#include "toolkit/utility/scene_tools.h"

#include <algorithm>

#include "core/interfaces.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/scene.h"
#include "runtime/startup.h"

namespace rEri::yTool {

void ArrayGameObject::Name(const std::string& value) {
  if (!CanWork()) return;
  const std::vector<engine::Ref<engine::GameObject>> objects = target;  // listeners may edit the list
  for (const auto& go : objects)
    if (go) go->SetActive(go->name() == value);
}

void BroadcastMessage::Broadcast() {
  if (!target) return;
  engine::BroadcastMessage(target->gameObject(), methodName, options);
}

void InvokeChild::InvokeMessage() {
  if (!target) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":InvokeMessage:no routine host", this);
    return;
  }
  // Receivers are gathered now, not when the delay ends, so children added in between are not
  // called. Each gets its own delayed call.
  for (engine::Component* c : target->gameObject()->GetComponentsInChildren<engine::Component>(includeInactive)) {
    const engine::Ref<engine::Component> receiver(c);
    // The name is copied into the call, so a later change of `methodName` does not affect calls
    // already waiting.
    host->WaitForSeconds(time, CheckedCall(receiver, [receiver, name = methodName] {
                           engine::Messages::Send(receiver.get(), name);
                         }));
  }
}

void RefGameObjectArray::Value(std::int32_t v) {
  if (target.empty()) return;
  const auto count = static_cast<std::int32_t>(target.size());
  // `value` is a public field and may lie outside the list, so it is checked before use.
  if (value >= 0 && value < count && target[value]) target[value]->SetActive(false);
  // With three objects, 5 selects index 2 and -1 selects index 0. The list is not empty here, so
  // the upper limit is at least 0.
  value = std::clamp(v, 0, count - 1);
  if (target[value]) target[value]->SetActive(true);
}

void RefGameObjectArray::ValueAdd(std::int32_t d) {
  const std::int64_t sum = std::int64_t{value} + d;  // no wrap at the integer's ends
  Value(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void RefGameObjectArray::DisableAll() {
  const std::vector<engine::Ref<engine::GameObject>> objects = target;
  for (const auto& go : objects)
    if (go) go->SetActive(false);
}

bool RefGameObjectArray::Register(bool v) {
  if (v && baseRegister.onRegister) {
    // Everything goes off first, because Value deactivates only the current selection.
    DisableAll();
    Value(value);
  }
  return v;
}

void SetRpcTarget::Awake() {
  if (!CanWork()) return;
  for (const auto& o : arrayObject)
    if (auto* rpc = dynamic_cast<IRpc*>(o.get())) rpc->RpcTarget(target);
}

void FPSCounter::Call() {
  totalFrame += 1;
  totalTime += engine::Time::unscaledDeltaTime();
  // Frames of no time (a paused or stepped clock) give no rate to divide by.
  if (totalTime >= intervalTime && totalTime > 0) {
    // With an interval of 1, frames of 0.3 s add up to 1.2 s at the fourth, raising 4 / 1.2, about
    // 3.33. Dividing by the real total keeps the overshoot from skewing the rate.
    eventFloat.Invoke(static_cast<float>(totalFrame) / totalTime);
    totalFrame = 0;
    totalTime = 0;
  }
}

namespace ToolRandom {

void RandomAudioClip::Call() {
  if (array.empty()) return;
  // The result is used as an index unchecked, which relies on the upper bound being exclusive.
  const int i = engine::Random::Range(0, static_cast<int>(array.size()));
  eventAudioClip.Invoke(array[static_cast<std::size_t>(i)].get());
}

}  // namespace ToolRandom
}  // namespace rEri::yTool
