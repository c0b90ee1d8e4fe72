// Feeds arbitrary peer messages to the dispatcher while in a room: byte 0 picks the sender, byte
// 1 the node (one of every value kind, an event node and a group), the rest is the value text.
// Whatever arrives, no exception escapes, the received-message flag and the current id come back,
// and applying a received message never sends one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/player.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/transport.h"
#include "engine/scene.h"
#include "nodes/group.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/node_port.h"

namespace {

namespace NO = rEri::yNode::NodeObject;

void Check(bool ok) {
  if (!ok) std::abort();
}

class CountingTransport final : public engine::net::Transport {
 public:
  std::size_t sent = 0;
  void Connect(bool) override {}
  void JoinOrCreateRoom(bool) override {}
  void LeaveRoom() override {}
  void Send(int, std::string_view, std::string_view) override { ++sent; }
  void Poll(engine::net::TransportReceiver&) override {}
};

struct Fixture {
  CountingTransport transport;
  rEri::MnRPC* rpc = nullptr;
  std::vector<std::string> keys;

  static Fixture& Get() {
    static Fixture* f = new Fixture();  // lives for the run
    return *f;
  }

  template <class N>
  N* Node(const std::string& key, std::vector<engine::Object*>& list) {
    N* n = engine::Assets::Load<N>("fuzz." + key, [&](N& node) { node.nodeValue.nodeSetting.key = key; });
    list.push_back(n);
    keys.push_back(key);
    return n;
  }

  Fixture() {
    engine::Debug::SetConsoleOutput(false);
    rEri::InstallNodePort();
    engine::net::AttachTransport(&transport);
    engine::GameObject::Create("Net")->AddComponent<rEri::MnPhoton>();
    std::vector<engine::Object*> list;
#define TOVRIN_FUZZ_NODE(Kind) Node<NO::Node##Kind>(#Kind, list);
    TOVRIN_VALUE_KINDS(TOVRIN_FUZZ_NODE)
#undef TOVRIN_FUZZ_NODE
    Node<NO::NodeVoid>("Void", list);
    std::vector<engine::Object*> members;
    Node<NO::NodeInt>("gi", members);
    Node<NO::NodeString>("gs", members);
    Node<NO::NodeFloat>("gf", members);
    auto* group = engine::Assets::Load<NO::NodeGroupBasic>("fuzz.Group", [&](NO::NodeGroupBasic& g) {
      g.nodeValue.nodeSetting.key = "Group";
      for (engine::Object* m : members) g.nodeValue.arrayObject.emplace_back(m);
    });
    list.push_back(group);
    keys.push_back("Group");
    keys.push_back("missing");
    // The group's members broadcast too, so a member applied from a group text would show a send.
    for (engine::Object* m : members) list.push_back(m);

    engine::GameObject* go = engine::GameObject::Create("Rpc");
    go->SetActive(false);
    rpc = go->AddComponent<rEri::MnRPC>();
    for (engine::Object* o : list) rpc->arraySerializableObject.emplace_back(o);
    go->SetActive(true);
    engine::Engine::Step(0.02f);
    rEri::NodeSetting::inRoom = true;
    rEri::MnPlayer::MyId("4");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Fixture& f = Fixture::Get();
  static const char* const kSenders[] = {"5", "4", "0", "-1", "", "12345678901234567890"};
  const std::string sender = kSenders[data[0] % 6];
  const std::string& key = f.keys[data[1] % f.keys.size()];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  f.transport.sent = 0;
  f.rpc->AllRpc(sender, key, text);
  Check(!rEri::MnRPC::inRpc);
  Check(rEri::MnPlayer::CurrentId() == "0");
  Check(f.transport.sent == 0);
  return 0;
}
