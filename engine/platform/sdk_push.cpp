/*
 * Implements the scripted push SDK and the parser for a notification's additional data, and holds
 * the process's current implementation. The fake stores the received and opened handlers and
 * records its calls. The deliver methods run those handlers synchronously, while the ids request
 * answers later through Later. Data for an opened notification passes through ParsePushData first,
 * so a handler sees an object or null.
 */
#include "engine/platform/sdk_push.h"

#include <optional>
#include <utility>

#include "engine/platform/record_mapper.h"

namespace engine::sdk {

namespace {
const char* LevelName(PushLogLevel l) {
  switch (l) {
    case PushLogLevel::None: return "None";
    case PushLogLevel::Fatal: return "Fatal";
    case PushLogLevel::Error: return "Error";
    case PushLogLevel::Warn: return "Warn";
    case PushLogLevel::Info: return "Info";
    case PushLogLevel::Debug: return "Debug";
    case PushLogLevel::Verbose: return "Verbose";
  }
  return "?";
}
const char* DisplayName(PushDisplay d) {
  switch (d) {
    case PushDisplay::None: return "None";
    case PushDisplay::InAppAlert: return "InAppAlert";
    case PushDisplay::Notification: return "Notification";
  }
  return "?";
}
}  // namespace

nlohmann::ordered_json ParsePushData(std::string_view text, std::string& error) {
  json::RecordLimits limits;
  limits.maxBytes = kMaxPushDataBytes;
  limits.maxDepth = 16;
  std::optional<nlohmann::ordered_json> doc = json::ParseBounded(text, error, limits);
  if (!doc) return nullptr;
  // Well-formed JSON is not enough: an array such as [1,2] is refused here, because handlers are
  // promised an object or null.
  if (!doc->is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // The dereferenced optional is not a plain local variable, so without the move the whole
  // document would be copied.
  return std::move(*doc);
}

void FakePush::SetLogLevel(PushLogLevel log, PushLogLevel visual) {
  calls.Record("SetLogLevel", {LevelName(log), LevelName(visual)});
}
void FakePush::SetInFocusDisplaying(PushDisplay display) { calls.Record("SetInFocusDisplaying", {DisplayName(display)}); }
void FakePush::StartInit(const std::string& appId, const std::string& projectNumber) {
  calls.Record("StartInit", {appId, projectNumber});
}
void FakePush::HandleNotificationReceived(Handler handler) {
  calls.Record("HandleNotificationReceived");
  // One slot per kind: a second registration replaces the first, and an empty handler detaches it.
  received_ = std::move(handler);
}
void FakePush::HandleNotificationOpened(Handler handler) {
  calls.Record("HandleNotificationOpened");
  opened_ = std::move(handler);
}
void FakePush::EndInit() { calls.Record("EndInit"); }

void FakePush::IdsAvailable(IdsDone done) {
  calls.Record("IdsAvailable");
  // The request is recorded but never answered.
  if (idsFrames < 0) return;
  Later(idsFrames, [this, alive = alive_, done = std::move(done)] {
    // The flag must be tested first: userId and pushToken are members, read through this when the
    // answer runs, so values changed while waiting are the ones delivered.
    if (*alive && done) done(userId, pushToken);
  });
}

void FakePush::ClearNotifications() { calls.Record("ClearNotifications"); }
void FakePush::UserDidProvideConsent(bool consent) { calls.Record("UserDidProvideConsent", {consent ? "true" : "false"}); }
void FakePush::SetExternalUserId(const std::string& id) { calls.Record("SetExternalUserId", {id}); }

void FakePush::SendTags(const std::map<std::string, std::string>& tags) {
  std::vector<std::string> args;
  // The map iterates in key order, so the record doesn't depend on insertion order: tags b=2 and
  // a=1 are recorded as "a=1", "b=2".
  for (const auto& [k, v] : tags) args.push_back(k + "=" + v);
  calls.Record("SendTags", std::move(args));
}

void FakePush::deliverReceived(const std::string& id) {
  calls.Record("deliverReceived", {id});
  if (!received_) return;
  const Handler handler = received_;  // the handler may replace itself
  handler(PushNotification{id, nullptr});
}

void FakePush::deliverOpened(const std::string& id, std::string_view data) {
  // Recorded even with no handler attached; only the id is kept, not the data.
  calls.Record("deliverOpened", {id});
  if (!opened_) return;
  PushNotification n{id, nullptr};
  if (!data.empty()) {
    std::string error;
    // The reason for a refusal is discarded: refused text leaves null, and the notification is
    // still delivered.
    n.additionalData = ParsePushData(data, error);
  }
  // Called through a copy, since the handler may register another one and so overwrite opened_
  // while it is running.
  const Handler handler = opened_;
  handler(n);
}

namespace {
std::shared_ptr<PushSdk>& Current() {
  static std::shared_ptr<PushSdk> sdk = std::make_shared<NullPush>();
  return sdk;
}
}  // namespace

PushSdk& Push() { return *Current(); }

// The previous implementation is released here, so a reference obtained from Push() earlier may no
// longer be valid.
void SetPush(std::shared_ptr<PushSdk> sdk) { Current() = sdk ? std::move(sdk) : std::make_shared<NullPush>(); }

}  // namespace engine::sdk
