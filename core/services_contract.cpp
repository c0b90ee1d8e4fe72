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

void StAnalytics::LogScreen(const std::string& valueName) {
  if (!logScreenSink) return;
  try {
    logScreenSink(valueName);
  } catch (...) {
    detail::ReportCurrentException(nullptr, "StAnalytics:LogScreen");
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
  logScreenSink = ScreenSink();
  flushing_ = 0;
}

// ---------------------------------------------------------------------------------------------
void MnPhoton::RPC(yRpcTarget, std::vector<std::string>) {}
void MnPhoton::Connect(bool) {}
void MnPhoton::JoinOrCreateRoom(bool) {}
void MnPhoton::LeaveRoom() {}
void MnPhoton::SetCustomProperties() {}
void MnPhoton::GetCustomProperties() {}
void MnPhoton::GameVersion(const std::string&) {}
void MnPhoton::IsMessageQueueRunning(bool) {}
void MnPhoton::SendRate(int) {}
void MnPhoton::IsOpen(bool) {}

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
    NodePort::Write(isBusy, false);
    NodeSetting::inRoom = true;
    NodePort::Write(inRoom, true);
    NodePort::Fire(onRoomJoinSuccess);
  });
}

void MnMulti::OnRoomLeft() {
  detail::Guarded(this, "OnRoomLeft", [&] {
    NodePort::Write(isBusy, false);
    NodeSetting::inRoom = false;
    NodePort::Write(inRoom, false);
    NodePort::Fire(onRoomLeft);
  });
}

// ---------------------------------------------------------------------------------------------
namespace yNew {

void MnRoomPlayer::PlayerJoined(const std::string& id) {
  detail::Guarded(this, "PlayerJoined", [&] {
    if (!dictPlayer.try_emplace(id, OnlinePlayer{id, 0}).second) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":PlayerJoined:AlreadyJoined:" + id, this);
      return;
    }
    UpdatePlayers();
  });
}

void MnRoomPlayer::PlayerLeft(const std::string& id) {
  detail::Guarded(this, "PlayerLeft", [&] {
    dictPlayer.erase(id);
    UpdatePlayers();
  });
}

void MnRoomPlayer::ClearPlayers() {
  detail::Guarded(this, "ClearPlayers", [&] {
    if (!CanUpdate()) return;
    dictPlayer.clear();
    UpdatePlayers();
  });
}

void MnRoomPlayer::UpdatePlayers() {
  detail::Guarded(this, "UpdatePlayers", [&] {
    if (!CanUpdate()) return;
    std::vector<OnlinePlayer> list;
    list.reserve(dictPlayer.size());
    int index = 0;
    for (auto& [id, player] : dictPlayer) {  // the map keeps ids in text order
      player.indexId = index++;
      list.push_back(player);
    }
    listPlayer = std::move(list);
  });
}

}  // namespace yNew

}  // namespace rEri
