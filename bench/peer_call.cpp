// A received peer message applied by the dispatcher to a node with one listener, as the
// transport hands it over: a float, and a 100-character text. Time and allocations are per
// message. Every message carries a new value, so the listener runs each time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_count.h"
#include "core/player.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "runtime/node_port.h"

namespace {

namespace NO = rEri::yNode::NodeObject;

struct Sink {
  float sum = 0;
  std::size_t chars = 0;
  void OnFloat(float v) { sum += v; }
  // The payload is tested before it is dereferenced, so a null text adds 0 characters.
  void OnText(const NO::NodeString::PayloadType& v) { chars += v ? v->size() : 0; }
};

// Both callbacks hold the address of this object's own sink, so a Rig must stay where it was
// built: a copy or move would leave the nodes reporting to the old sink.
struct Rig {
  rEri::MnRPC* rpc = nullptr;
  NO::NodeFloat* speed = nullptr;
  NO::NodeString* name = nullptr;
  Sink sink;

  Rig() {
    engine::Engine::Reset();
    rEri::InstallNodePort();
    speed = engine::Assets::Load<NO::NodeFloat>("speed", [](NO::NodeFloat& n) { n.nodeValue.nodeSetting.key = "speed"; });
    name = engine::Assets::Load<NO::NodeString>("name", [](NO::NodeString& n) { n.nodeValue.nodeSetting.key = "name"; });
    speed->Listener(true, NO::NodeFloat::Callback::Bind(&sink, &Sink::OnFloat), false);
    name->Listener(true, NO::NodeString::Callback::Bind(&sink, &Sink::OnText), false);
    engine::GameObject* go = engine::GameObject::Create("Rpc");
    // The object stays inactive until the list holds both nodes, so whatever the component does on
    // activation finds them there.
    go->SetActive(false);
    rpc = go->AddComponent<rEri::MnRPC>();
    rpc->arraySerializableObject.emplace_back(speed);
    rpc->arraySerializableObject.emplace_back(name);
    go->SetActive(true);
    // A frame runs before the first message, which keeps start-up work out of the measured loop.
    engine::Engine::Step(0.02f);
    rEri::NodeSetting::inRoom = true;
    // The local id "1" differs from the sender "2" used below, so each message comes from another
    // player.
    rEri::MnPlayer::MyId("1");
  }
};

void BM_AllRpcFloat(benchmark::State& state) {
  Rig rig;
  const std::string sender = "2", key = "speed";
  // Built before the allocation count is read, so their own storage is not charged to the
  // messages.
  const std::vector<std::string> texts = {"1.25", "2.5"};
  std::size_t i = 0;
  const std::uint64_t before = bench::AllocCount();
  // i++ & 1 gives 0, 1, 0, 1, so 1.25 and 2.5 alternate and no message repeats the value before
  // it.
  for (auto _ : state) rig.rpc->AllRpc(sender, key, texts[i++ & 1]);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(rig.sink.sum);
}
BENCHMARK(BM_AllRpcFloat);

void BM_AllRpcText100(benchmark::State& state) {
  Rig rig;
  const std::string sender = "2", key = "name";
  // At 100 characters a text exceeds the inline buffer of common std::string implementations, so
  // copying it into a new string needs the heap, unlike the short float texts.
  const std::vector<std::string> texts = {std::string(100, 'a'), std::string(100, 'b')};
  std::size_t i = 0;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) rig.rpc->AllRpc(sender, key, texts[i++ & 1]);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(rig.sink.chars);
}
BENCHMARK(BM_AllRpcText100);

}  // namespace

BENCHMARK_MAIN();
