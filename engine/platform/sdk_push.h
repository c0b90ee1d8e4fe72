#pragma once
// The push-notification SDK: start-up with the app id, the received and opened handlers, the
// device ids, notification clearing, consent, the external user id and tags. The shipped
// implementation is the null one: it contacts nothing and never calls a handler.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/sdk_kit.h"

namespace engine::sdk {

enum class PushLogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };
enum class PushDisplay { None, InAppAlert, Notification };

struct PushNotification {
  std::string notificationId;
  // The notification's additional data: an object, or null when it carries none.
  nlohmann::ordered_json additionalData;
};

class PushSdk {
 public:
  using Handler = std::function<void(const PushNotification&)>;
  using IdsDone = std::function<void(const std::string& userId, const std::string& pushToken)>;

  virtual ~PushSdk() = default;
  virtual void SetLogLevel(PushLogLevel log, PushLogLevel visual) = 0;
  virtual void SetInFocusDisplaying(PushDisplay display) = 0;
  virtual void StartInit(const std::string& appId, const std::string& projectNumber) = 0;
  virtual void HandleNotificationReceived(Handler handler) = 0;
  virtual void HandleNotificationOpened(Handler handler) = 0;
  virtual void EndInit() = 0;
  virtual void IdsAvailable(IdsDone done) = 0;
  virtual void ClearNotifications() = 0;
  virtual void UserDidProvideConsent(bool consent) = 0;
  virtual void SetExternalUserId(const std::string& id) = 0;
  virtual void SendTags(const std::map<std::string, std::string>& tags) = 0;
};

class NullPush final : public PushSdk {
 public:
  void SetLogLevel(PushLogLevel, PushLogLevel) override {}
  void SetInFocusDisplaying(PushDisplay) override {}
  void StartInit(const std::string&, const std::string&) override {}
  void HandleNotificationReceived(Handler) override {}
  void HandleNotificationOpened(Handler) override {}
  void EndInit() override {}
  void IdsAvailable(IdsDone) override {}
  void ClearNotifications() override {}
  void UserDidProvideConsent(bool) override {}
  void SetExternalUserId(const std::string&) override {}
  void SendTags(const std::map<std::string, std::string>&) override {}
};

// The additional data of a notification as the service hands it over: a JSON object of at most
// kMaxPushDataBytes, nested at most 16 deep. Anything else gives null and `error` says why.
inline constexpr std::size_t kMaxPushDataBytes = 64 * 1024;
nlohmann::ordered_json ParsePushData(std::string_view text, std::string& error);

// Scripted: the ids request answers after idsFrames with userId and pushToken (never, while
// idsFrames < 0); deliverReceived and deliverOpened call the attached handlers at once, as the
// service would when a notification arrives or is opened. Calls are recorded; the push token is
// not.
class FakePush final : public PushSdk {
 public:
  std::string userId = "scripted-user";
  std::string pushToken = "scripted-push-token";
  int idsFrames = 1;
  CallRecorder calls;

  void SetLogLevel(PushLogLevel log, PushLogLevel visual) override;
  void SetInFocusDisplaying(PushDisplay display) override;
  void StartInit(const std::string& appId, const std::string& projectNumber) override;
  void HandleNotificationReceived(Handler handler) override;
  void HandleNotificationOpened(Handler handler) override;
  void EndInit() override;
  void IdsAvailable(IdsDone done) override;
  void ClearNotifications() override;
  void UserDidProvideConsent(bool consent) override;
  void SetExternalUserId(const std::string& id) override;
  void SendTags(const std::map<std::string, std::string>& tags) override;

  void deliverReceived(const std::string& id);
  // `data` is the additional data's JSON text ("" for none); text ParsePushData refuses is
  // delivered as no data.
  void deliverOpened(const std::string& id, std::string_view data);
  bool HasHandlers() const { return received_ && opened_; }

  FakePush() = default;
  FakePush(const FakePush&) = delete;
  FakePush& operator=(const FakePush&) = delete;
  ~FakePush() override { *alive_ = false; }

 private:
  Handler received_;
  Handler opened_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PushSdk& Push();
// nullptr goes back to the null implementation.
void SetPush(std::shared_ptr<PushSdk> sdk);

}  // namespace engine::sdk
