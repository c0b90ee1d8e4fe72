// Feeds arbitrary bytes as the additional data of an opened push notification. The first byte
// picks the notification id among a few, so repeats are exercised. Whatever arrives: the player id
// is put back, a registered value changes only when the accepted data names its key, oversize or
// non-object data changes nothing, and the last id is the opened one exactly when data was applied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/sdk_push.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "services/social/mn_one_signal.h"

namespace {

using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeFloat;
using rEri::yNode::NodeObject::NodeInt;
using rEri::yNode::NodeObject::NodeString;

template <class N, class V>
N* Node(const char* key, V value) {
  return engine::Assets::Load<N>(key, [&](N& n) {
    n.nodeValue.nodeSetting.key = key;
    n.nodeValue.value = value;
  });
}

struct Rig {
  std::shared_ptr<engine::sdk::FakePush> push = std::make_shared<engine::sdk::FakePush>();
  rEri::MnOneSignal* os;
  NodeInt* coins = Node<NodeInt>("coins", 0);
  NodeString* gift = Node<NodeString>("gift", "none");
  NodeFloat* speed = Node<NodeFloat>("speed", 1.0f);
  NodeBool* vip = Node<NodeBool>("vip", false);
  NodeString* last = Node<NodeString>("last", "");
  Rig() {
    engine::Debug::SetConsoleOutput(false);
    engine::sdk::SetPush(push);
    os = engine::GameObject::Create("OneSignal")->AddComponent<rEri::MnOneSignal>();
    os->lastNotificationId = last;
    os->arrayPayload = {coins, gift, speed, vip};
    os->Init();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet;
  static Rig rig;
  if (size == 0) return 0;
  const std::string id = "n" + std::to_string(data[0] % 3);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  rEri::MnPlayer::CurrentId("7");
  const int coins = rig.coins->Value();
  const std::optional<std::string> gift = rig.gift->Value();
  const float speed = rig.speed->Value();
  const bool vip = rig.vip->Value();
  const std::string lastBefore = rig.last->Value().value_or("");

  std::string error;
  const nlohmann::ordered_json parsed = engine::sdk::ParsePushData(text, error);
  const bool accepted =
      parsed.is_object() && !parsed.empty() &&
      parsed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).size() <= rEri::MnOneSignal::kMaxPayloadBytes;
  rig.push->deliverOpened(id, text);

  if (rEri::MnPlayer::CurrentId() != "7") std::abort();
  const bool applied = accepted && lastBefore != id;
  if (rig.last->Value().value_or("") != (applied ? id : lastBefore)) std::abort();
  auto named = [&](const char* key) { return applied && parsed.contains(key); };
  if (!named("coins") && rig.coins->Value() != coins) std::abort();
  if (!named("gift") && rig.gift->Value() != gift) std::abort();
  if (!named("speed") && !(rig.speed->Value() == speed || (rig.speed->Value() != rig.speed->Value()))) std::abort();
  if (!named("vip") && rig.vip->Value() != vip) std::abort();
  rEri::MnPlayer::CurrentId("0");
  quiet.Clear();
  return 0;
}
