/*
 * Connects the push SDK to value nodes in both directions. Init builds the key table, sets up the
 * SDK and registers the handlers, and the start counts as finished only when the ids arrive. An
 * opened notification goes from OnOpen, which checks its size and stores it, to TryConsumePayload,
 * which compares its id with the last one, and then to ConsumePayload, which writes its values
 * into the registered objects. SendTags goes the other way and turns the objects in arrayTag into
 * text tags.
 */
#include "services/social/mn_one_signal.h"

#include <exception>
#include <map>

#include "core/ext.h"
#include "core/interfaces.h"
#include "core/player.h"
#include "engine/log.h"
#include "engine/platform/storage.h"
#include "services/configuration/mn_key.h"
#include "services/messages/mn_popup_bar.h"
#include "services/social/secret_node.h"

namespace rEri {

namespace {
engine::sdk::PushSdk& Sdk() { return engine::sdk::Push(); }

// A JSON string is returned without quotes, anything else as compact JSON: "abc" gives abc, and
// {"a": 1} gives {"a":1}. The replace handler substitutes invalid UTF-8 where dump would otherwise
// throw.
std::string PlainText(const Token& t) {
  if (t.is_string()) return t.get<std::string>();
  return t.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

void MnOneSignal::Awaked() { social::GuardSecretNode(pushToken.get(), detail::ObjectName(this), "pushToken"); }

void MnOneSignal::Init() {
  // isInit covers a finished start and inInit one that still waits for its ids, so the handlers
  // are not registered twice.
  if (social::ValueOf(isInit.get()) || inInit) return;
  inInit = true;
  // Links set after creation are checked here too (silent once switched off).
  social::GuardSecretNode(pushToken.get(), detail::ObjectName(this), "pushToken");
  // Built before the handlers are registered, so a notification that opened the game finds its
  // targets in the table.
  InitPayload();
  const std::string appId = MnKey::GetValue("OneSignal-Id");
  const std::string project = MnKey::GetValue("Google-Project-Number");
  using engine::sdk::PushDisplay;
  using engine::sdk::PushLogLevel;
  Sdk().SetLogLevel(PushLogLevel::None, PushLogLevel::None);
  Sdk().SetInFocusDisplaying(PushDisplay::Notification);
  Sdk().StartInit(appId, project);
  engine::Ref<MnOneSignal> self(this);
  Sdk().HandleNotificationReceived([self](const engine::sdk::PushNotification& n) {
    if (MnOneSignal* s = self.get()) s->OnReceive(n);
  });
  Sdk().HandleNotificationOpened([self](const engine::sdk::PushNotification& n) {
    if (MnOneSignal* s = self.get()) s->OnOpen(n);
  });
  Sdk().EndInit();
  Sdk().IdsAvailable([self](const std::string& id, const std::string& token) {
    if (MnOneSignal* s = self.get()) s->IdsAvailable(id, token);
  });
  Sdk().SetInFocusDisplaying(PushDisplay::Notification);
}

void MnOneSignal::InitPayload() {
  dictPayload.clear();
  for (ISerializableObject* v : ExtGetGeneric::GetGenericsArray<ISerializableObject>(arrayPayload)) {
    // The table keeps engine::Object references, so the interface pointer is cast across; a value
    // that is not an engine::Object cannot be held and is skipped.
    auto* obj = dynamic_cast<engine::Object*>(v);
    if (!obj) continue;
    const std::string key = v->Key();
    bool taken = false;
    // A linear search, since the vector is there to keep the registration order. The first object
    // with a key wins and later ones are reported.
    for (const auto& [k, o] : dictPayload) taken = taken || k == key;
    if (taken) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":InitPayload:duplicate key:" + engine::ReportText(key, false), this);
      continue;
    }
    dictPayload.emplace_back(key, engine::Ref<engine::Object>(obj));
  }
}

void MnOneSignal::OnInit() {
  social::SetNode(isInit.get(), true);
  inInit = false;
}

void MnOneSignal::IdsAvailable(const std::string& userId, const std::string& token) {
  social::SetNode(userID.get(), userId);
  social::SetNode(pushToken.get(), token);
  // Called last, so isInit turns true only after both ids are in their nodes.
  OnInit();
}

void MnOneSignal::OnReceive(const engine::sdk::PushNotification&) { StPopupBar::Message(kReceived); }

void MnOneSignal::OnOpen(const engine::sdk::PushNotification& notification) {
  if (notification.additionalData.is_object()) {
    // The size is that of the data written back as compact JSON, not of the text as received.
    // Exactly 4096 bytes pass and 4097 are refused, before the assignment below, so the previously
    // stored payload stays.
    const std::size_t size = PlainText(notification.additionalData).size();
    if (size > kMaxPayloadBytes) {
      engine::Debug::LogWarning(
          detail::ObjectName(this) + ":OnOpen:payload too large:" + std::to_string(size) + " bytes", this);
      return;
    }
  }
  payload = notification;
  TryConsumePayload();
}

void MnOneSignal::TryConsumePayload() {
  if (!payload || !payload->additionalData.is_object() || payload->additionalData.empty()) return;
  // Only the most recent id is remembered: opening A twice in a row gives the toast, while A, B, A
  // writes A's data again.
  if (social::ValueOf(lastNotificationId.get()) == payload->notificationId) {
    StPopupBar::Message(kUsed);
    return;
  }
  // Recorded before the values are written, so a value that fails below is not retried by opening
  // the same notification again.
  social::SetNode(lastNotificationId.get(), payload->notificationId);
  ConsumePayload();
  Sdk().ClearNotifications();
}

void MnOneSignal::ConsumePayload() {
  if (!payload || !payload->additionalData.is_object()) return;
  const Token& data = payload->additionalData;
  // Stays in force until the function returns, so it covers every write in the loop.
  PlayerIdScope local("0");
  // The loop follows the registered keys, not the received ones: unknown keys in the data are
  // ignored, and the writes happen in registration order.
  for (const auto& [key, ref] : dictPayload) {
    auto it = data.find(key);
    if (it == data.end()) continue;
    auto* value = dynamic_cast<ISerializableObject*>(ref.get());
    if (!value) continue;
    // Caught per value, so one that rejects its data does not stop those after it.
    try {
      value->SerializedObjectRaw(*it);
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":ConsumePayload:" + engine::ReportText(key, false) +
                                    ":" + engine::ReportText(e.what(), false),
                                this);
    }
  }
}

void MnOneSignal::UserDidProvideConsent(bool value) { Sdk().UserDidProvideConsent(value); }

void MnOneSignal::SetExternalUserId(const std::string& id) {
  if (!id.empty()) Sdk().SetExternalUserId(id);
}

void MnOneSignal::SendTags() {
  std::map<std::string, std::string> tags;
  for (ISerializableObject* v : ExtGetGeneric::GetGenericsArray<ISerializableObject>(arrayTag)) {
    const std::string key = v->Key();
    // The first value that serialises takes the key. One that throws adds nothing, so a later
    // object with the same key can still supply the tag.
    if (tags.contains(key)) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":SendTags:duplicate key:" + engine::ReportText(key, false), this);
      continue;
    }
    try {
      tags.emplace(key, PlainText(v->SerializedObjectRaw()));
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(detail::ObjectName(this) + ":SendTags:" + engine::ReportText(e.what(), false), this);
    }
  }
  Sdk().SendTags(tags);
}

}  // namespace rEri
