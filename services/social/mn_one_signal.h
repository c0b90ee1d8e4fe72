#pragma once
// Push notifications: start-up with the configured app id, a toast when one arrives while the
// game runs, and, when the user opens one, its additional data written into registered value
// nodes (once in a row per notification id); tags sent from value nodes.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/sdk_push.h"
#include "nodes/node_value.h"

namespace rEri {

class MnOneSignal : public SingletonM<MnOneSignal> {
 public:
  using NodeBool = yNode::NodeObject::NodeBool;
  using NodeString = yNode::NodeObject::NodeString;

  // Larger additional data (as JSON text) is refused whole.
  static constexpr std::size_t kMaxPayloadBytes = 4096;
  static constexpr const char* kReceived = "you have new notification";
  static constexpr const char* kUsed = "you have already used this";

  engine::Ref<NodeBool> isInit;
  bool inInit = false;
  engine::Ref<NodeString> userID;
  // The device's registration token: memory only, never logged, saved or sent.
  engine::Ref<NodeString> pushToken;
  engine::Ref<NodeString> lastNotificationId;
  std::optional<engine::sdk::PushNotification> payload;
  // Scene objects (their serialisable components) or value assets.
  std::vector<engine::Ref<engine::Object>> arrayTag;
  std::vector<engine::Ref<engine::Object>> arrayPayload;
  // arrayPayload's values by key, in registration order.
  std::vector<std::pair<std::string, engine::Ref<engine::Object>>> dictPayload;

  const char* TypeName() const override { return "MnOneSignal"; }

  void Init() override;
  void InitPayload();
  void OnInit();
  void IdsAvailable(const std::string& userId, const std::string& token);
  void OnReceive(const engine::sdk::PushNotification& notification);
  void OnOpen(const engine::sdk::PushNotification& notification);
  void TryConsumePayload();
  void ConsumePayload();
  void UserDidProvideConsent(bool value);
  void SetExternalUserId(const std::string& id);
  void SendTags();
  void DebugPayload() {}

 protected:
  void Awaked() override;
};

}  // namespace rEri
