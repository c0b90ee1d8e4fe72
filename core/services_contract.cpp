#include "core/services_contract.h"
#include "core/app.h"

#include <algorithm>
#include <utility>

#include "core/ext.h"
#include "core/player.h"

namespace rEri {

std::vector<IAnalyticsSend*> StAnalytics::arrayAnalytics;

namespace {
// Items destroyed during static destruction, after the queue itself, must not touch it. The
// watch is defined after the queue, so it goes first.
bool g_queueGone = false;
struct QueueWatch {
  ~QueueWatch() { g_queueGone = true; }
} g_queueWatch;
}  // namespace

IAnalyticsSend::~IAnalyticsSend() { StAnalytics::Forget(this); }

void StAnalytics::Forget(IAnalyticsSend* item) noexcept {
  if (g_queueGone) return;
  auto& q = arrayAnalytics;
  if (flushing_ > 0) {
    // A running flush walks the queue by index: leave a hole instead of shifting it.
    std::replace(q.begin(), q.end(), item, static_cast<IAnalyticsSend*>(nullptr));
  } else {
    std::erase(q, item);
  }
}

void StAnalytics::LogEvent(const std::string& category, const std::string& action, const std::string& label,
                           const std::string& value) {
  if (!logEventSink) return;
  try {
    logEventSink(category, action, label, value);
  } catch (...) {
    detail::ReportCurrentException(nullptr, "StAnalytics:LogEvent");
  }
}

void StAnalytics::AnalyticsSend() {
  ++flushing_;
  // The count is read again after every item: items appended meanwhile go in this flush.
  for (std::size_t i = 0; i < arrayAnalytics.size(); ++i) {
    IAnalyticsSend* item = arrayAnalytics[i];
    if (!item) continue;
    try {
      item->AnalyticsSend();
    } catch (...) {
      detail::ReportCurrentException(nullptr, "StAnalytics:AnalyticsSend");
    }
  }
  --flushing_;
  arrayAnalytics.clear();
}

void StAnalytics::ResetForTests() {
  arrayAnalytics.clear();
  logEventSink = EventSink();
  flushing_ = 0;
}

// ---------------------------------------------------------------------------------------------
void MnPhoton::RPC(yRpcTarget, std::vector<std::string>) {}

void MnRPC::AllRpc(const std::string& senderId, const std::string& key, const std::string& data) {
  try {
    if (senderId.empty() || senderId == "0" || senderId == "-1") {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":AllRpc:!SenderId:" + senderId, this);
      return;
    }
    // The flag and the id come back also when applying the text fails.
    detail::ScopedValue<bool> received(inRpc, true);
    PlayerIdScope sender(senderId);
    auto it = dictSerializableObject.find(key);
    if (it != dictSerializableObject.end() && it->second.owner) {
      it->second.node->SerializedObjectRaw(data);
    } else if (yApp::CanDebug) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":!ContainsKey:" + key, this);
    }
  } catch (...) {
    detail::ReportCurrentException(this, "AllRpc");
  }
}

// The nodes' broadcast switch arrives with the value nodes.
void MnRPC::SetUseRpc(bool) {}

void MnRPC::InitDictionary() {
  detail::Guarded(this, "InitDictionary", [&] {
    for (ISerializableObject* node : ExtGetGeneric::GetGenericsArray<ISerializableObject>(arraySerializableObject)) {
      auto* owner = dynamic_cast<engine::Object*>(node);
      if (!owner) continue;
      const std::string k = node->Key();
      // Keys are unique by contract; a repeated one keeps the first node and says so.
      if (!dictSerializableObject.try_emplace(k, Entry{engine::Ref<engine::Object>(owner), node}).second)
        engine::Debug::LogWarning(detail::ObjectName(this) + ":InitDictionary:DuplicateKey:" + k, this);
    }
  });
}

void MnRPC::Started() {
  SetUseRpc(true);
  InitDictionary();
}

void MnRPC::OnDestroyed() { SetUseRpc(true); }

// ---------------------------------------------------------------------------------------------
void MnMulti::OnRoomJoinSuccess(const std::string& id) {
  detail::Guarded(this, "OnRoomJoinSuccess", [&] {
    PlayerIdScope scope(id);
    MnPlayer::MyId(id);
    // Value node, with the room layer's nodes: isBusy := false.
    NodeSetting::inRoom = true;
    // Value nodes: inRoom := true; then the onRoomJoinSuccess event node fires.
  });
}

void MnMulti::OnRoomLeft() {
  detail::Guarded(this, "OnRoomLeft", [&] {
    // Value node: isBusy := false.
    NodeSetting::inRoom = false;
    // Value nodes: inRoom := false; then the onRoomLeft event node fires.
  });
}

}  // namespace rEri
