/*
 * Drives the core services through real scene objects: the MnRPC dispatcher, the player ids, the
 * room callbacks, the transport component and the analytics queue. The RPC tests list TextNode
 * assets in a dispatcher, let one engine step start it, then call AllRpc with a sender, a key and
 * a text. A delivery finds the node by key, runs its setter with CurrentId set to the sender and
 * inRpc true, and afterwards puts both back; the node records what it saw. The ids, inRpc, the
 * analytics queue and its sink are static, so they outlive the objects a test creates.
 */
#include "core/services_contract.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/node_setting.h"
#include "core/player.h"
#include "core/app.h"
#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/settings.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;

// A node asset that records every text it receives, with the id and flag it ran under.
class TextNode : public engine::Asset, public ISerializableObject, public IRpc {
 public:
  std::string key;
  std::string text;
  std::vector<std::string> received;  // "<data>@<current id><:rpc when inRpc>"
  // Makes the setter throw after recording, so a test can tell a delivery that failed from one
  // that did not arrive.
  bool fail = false;
  bool useRpc = false;
  std::function<void()> onReceive;  // runs inside the delivery, after recording it

  void UseRpc(bool value) override { useRpc = value; }
  void RpcTarget(yRpcTarget) override {}

  Token SerializedObjectRaw() const override { return text; }
  // The order of the steps matters. Recording first means a failed write still leaves a trace,
  // throwing before the assignment keeps the old text, and the hook comes last because it may call
  // the dispatcher again or destroy it.
  void SerializedObjectRaw(const Token& token) override {
    // A string token is taken without its quotes and any other token in its serialised form, so
    // the number 42 and the string "42" are both recorded as 42.
    const std::string value = token.is_string() ? token.get<std::string>() : token.dump();
    received.push_back(value + "@" + MnPlayer::CurrentId() + (MnRPC::inRpc ? ":rpc" : ""));
    if (fail) throw std::runtime_error("bad text");
    text = value;
    if (onReceive) onReceive();
  }
  Token SerializedObjectName() const override { return text; }
  std::string Key() const override { return key; }
  std::string Name() const override { return name(); }
  void Init(bool) override {}
};

class ServicesTest : public testing::CoreTest {
 protected:
  // The asset name and the RPC key are independent: nodes named a and b may both carry the key k,
  // which the duplicate test needs.
  TextNode* Node(const std::string& name, const std::string& key) {
    return engine::Assets::Load<TextNode>(name, [&](TextNode& n) { n.key = key; });
  }
  // A dispatcher listing `nodes`, started.
  MnRPC* Dispatcher(std::vector<engine::Object*> nodes) {
    GameObject* go = GameObject::Create("Rpc");
    // The object stays inactive while the list is filled, so that the component, which indexes the
    // list when it starts, does not start on an empty one.
    go->SetActive(false);
    auto* rpc = go->AddComponent<MnRPC>();
    for (engine::Object* n : nodes) rpc->arraySerializableObject.emplace_back(n);
    go->SetActive(true);
    // Gives the component its first frame. On return the nodes are indexed by key and switched to
    // RPC.
    engine::Engine::Step(0.1f);
    return rpc;
  }
};

TEST_F(ServicesTest, ReceivedTextIsAppliedUnderTheSenderUnlessItNamesNoPeer) {
  struct Case {
    const char* sender;
    bool applied;
  };
  const Case cases[] = {
      {"5", true},
      {"7", true},  // the local player's own broadcast coming back
      {"", false},
      {"0", false},
      {"-1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    // Each case needs a fresh scene, or the dispatcher of the previous case would still be around.
    // The ids are set after the reset so that it cannot undo them.
    testing::ResetFramework();
    MnPlayer::MyId("7");
    MnPlayer::CurrentId("3");
    TextNode* node = Node("n", "k");
    MnRPC* rpc = Dispatcher({node});
    engine::LogSink sink;

    rpc->AllRpc(c.sender, "k", "42");
    // CurrentId was 3 before the call and must be 3 again whether the text was applied or refused.
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    EXPECT_FALSE(MnRPC::inRpc);
    if (c.applied) {
      EXPECT_EQ(node->received, std::vector<std::string>{std::string("42@") + c.sender + ":rpc"});
      EXPECT_TRUE(sink.Entries().empty());
    } else {
      EXPECT_TRUE(node->received.empty());
      EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{std::string("Rpc:AllRpc:!SenderId:") + c.sender});
    }
  }
}

TEST_F(ServicesTest, FailedWriteIsReportedAndTheBracketsRestored) {
  MnPlayer::CurrentId("3");
  TextNode* node = Node("n", "k");
  node->fail = true;
  MnRPC* rpc = Dispatcher({node});
  engine::LogSink sink;
  rpc->AllRpc("5", "k", "42");
  // The record shows that sender 5 was in force when the setter threw. The 3 read below is
  // therefore the result of restoring, not of a delivery that never began.
  EXPECT_EQ(node->received, std::vector<std::string>{"42@5:rpc"});
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(MnRPC::inRpc);
  EXPECT_EQ(sink.Texts(LogType::Exception), std::vector<std::string>{"Exception: Rpc:AllRpc:bad text"});
}

TEST_F(ServicesTest, UnknownOrVanishedKeysAreRefusedWithABoundedWarning) {
  TextNode* kept = Node("a", "k");
  TextNode* gone = Node("b", "g");
  MnRPC* rpc = Dispatcher({kept, gone});
  // The dispatcher has already indexed this node, so the key g is known but its asset is gone. It
  // gets the same warning as zzz, which was never listed.
  engine::Assets::Unload(gone);
  engine::LogSink sink;

  yApp::CanDebug = false;  // reported whatever the debug switch says
  rpc->AllRpc("5", "g", "1");
  rpc->AllRpc("5", "zzz", "1");
  rpc->AllRpc("5", std::string(5000, 'x'), "1");
  const auto warnings = sink.Texts(LogType::Warning);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "Rpc:!ContainsKey:g");
  EXPECT_EQ(warnings[1], "Rpc:!ContainsKey:zzz");
  // The 5000-character key is not echoed whole: prefix and key together stay under 120 characters,
  // so a peer cannot fill the log with one long key.
  EXPECT_LT(warnings[2].size(), 120u);
  EXPECT_FALSE(MnRPC::inRpc);
  EXPECT_TRUE(kept->received.empty());
}

TEST_F(ServicesTest, ValueTextsOverTheCapAreRefused) {
  struct Case {
    const char* setting;  // "" leaves the default of 64 KiB
    std::size_t size;
    bool applied;
  };
  // The cap is inclusive. With the default, 65536 characters pass and 65537 are refused; with a
  // setting of 10, a text of 11 is refused and reported as Rpc:AllRpc:TooLong:k:11.
  const Case cases[] = {
      {"", 64 * 1024, true},
      {"", 64 * 1024 + 1, false},
      {"10", 10, true},
      {"10", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "/" + std::to_string(c.size));
    testing::ResetFramework();
    // Clears the cap set by an earlier case. The new value is written before the dispatcher
    // exists, so it is in place by the time the cap is read.
    engine::Settings::ResetForTests();
    if (*c.setting) engine::Settings::Set("rpc.maxValueBytes", c.setting);
    TextNode* node = Node("n", "k");
    MnRPC* rpc = Dispatcher({node});
    engine::LogSink sink;
    rpc->AllRpc("5", "k", std::string(c.size, '7'));
    EXPECT_EQ(node->received.size(), c.applied ? 1u : 0u);
    const auto warnings = sink.Texts(LogType::Warning);
    if (c.applied) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0], "Rpc:AllRpc:TooLong:k:" + std::to_string(c.size));
    }
    EXPECT_FALSE(MnRPC::inRpc);
  }
}

TEST_F(ServicesTest, EmptyKeyIsReportedAndLeftOut) {
  TextNode* blank = Node("blank", "");
  TextNode* named = Node("named", "k");
  // The sink has to exist before the dispatcher, because the warning is raised while the
  // dispatcher starts. It carries the asset name, blank, as there is no key to print.
  engine::LogSink sink;
  MnRPC* rpc = Dispatcher({blank, named});
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Rpc:InitDictionary:EmptyKey:blank"});
  EXPECT_EQ(rpc->dictSerializableObject.size(), 1u);
  EXPECT_EQ(rpc->dictSerializableObject.count(""), 0u);
}

TEST_F(ServicesTest, BroadcastSwitchFollowsTheDispatcher) {
  TextNode* a = Node("a", "a");
  TextNode* b = Node("b", "b");
  MnRPC* rpc = Dispatcher({a, b});
  EXPECT_TRUE(a->useRpc);  // switched on at start
  EXPECT_TRUE(b->useRpc);
  rpc->SetUseRpc(false);
  EXPECT_FALSE(a->useRpc);
  EXPECT_FALSE(b->useRpc);
  // Switched on again so that the values read after the destruction come from the destruction and
  // not from the earlier SetUseRpc(false).
  rpc->SetUseRpc(true);
  EXPECT_TRUE(a->useRpc);
  // Nobody applies the echo once it is gone, so the nodes go back to local listeners.
  engine::DestroyImmediate(rpc->gameObject());
  EXPECT_FALSE(a->useRpc);
  EXPECT_FALSE(b->useRpc);
}

TEST_F(ServicesTest, DeliveriesNeverNest) {
  TextNode* a = Node("a", "a");
  TextNode* b = Node("b", "b");
  MnRPC* rpc = Dispatcher({a, b});
  std::vector<std::string> order;
  // A delivery that causes another (a transport polled from a listener): the second waits.
  a->onReceive = [&] {
    order.push_back("a-begin");
    // This call arrives while a is still being delivered, so it queues the text and returns at
    // once; a-end therefore comes before b. The outer AllRpc works off the queue before it
    // returns, and b then runs under its own sender 6, not under 5.
    rpc->AllRpc("6", "b", "2");
    order.push_back("a-end");
  };
  b->onReceive = [&] { order.push_back("b@" + MnPlayer::CurrentId()); };
  MnPlayer::CurrentId("3");
  rpc->AllRpc("5", "a", "1");
  EXPECT_EQ(order, (std::vector<std::string>{"a-begin", "a-end", "b@6"}));
  EXPECT_EQ(b->received, std::vector<std::string>{"2@6:rpc"});
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(MnRPC::inRpc);
}

TEST_F(ServicesTest, RepeatedKeyKeepsTheFirstNode) {
  TextNode* first = Node("a", "k");
  TextNode* second = Node("b", "k");
  engine::LogSink sink;
  // List order decides: the node listed first owns the key, and the later one is reported and gets
  // no deliveries.
  MnRPC* rpc = Dispatcher({first, second});
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Rpc:InitDictionary:DuplicateKey:k"});
  rpc->AllRpc("5", "k", "1");
  EXPECT_EQ(first->received.size(), 1u);
  EXPECT_TRUE(second->received.empty());
}

TEST_F(ServicesTest, ADispatcherDestroyedByAListenerDropsWhatWaits) {
  TextNode* a = Node("a", "a");
  TextNode* b = Node("b", "b");
  MnRPC* rpc = Dispatcher({a, b});
  a->onReceive = [&] {
    rpc->AllRpc("6", "b", "2");  // waits behind this one
    // Destroys the dispatcher while its own AllRpc is still on the call stack. The text waiting
    // for b is dropped, yet CurrentId and inRpc must still be restored on the way out.
    engine::DestroyImmediate(rpc->gameObject());
  };
  MnPlayer::CurrentId("3");
  rpc->AllRpc("5", "a", "1");
  EXPECT_EQ(a->received, std::vector<std::string>{"1@5:rpc"});
  EXPECT_TRUE(b->received.empty());
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(MnRPC::inRpc);
}

TEST_F(ServicesTest, RoomJoinTakesTheRoomIdAndLeavingKeepsIt) {
  auto* multi = GameObject::Create("Multi")->AddComponent<MnMulti>();
  MnPlayer::CurrentId("3");
  // Joining replaces MyId alone. CurrentId stays 3, so with 12 against 3 IsMy is false.
  multi->OnRoomJoinSuccess("12");
  EXPECT_EQ(MnPlayer::MyId(), "12");
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_FALSE(MnPlayer::IsMy());
  EXPECT_TRUE(NodeSetting::inRoom);

  multi->OnRoomLeft();
  EXPECT_FALSE(NodeSetting::inRoom);
  EXPECT_EQ(MnPlayer::MyId(), "12");
}

TEST_F(ServicesTest, EveryTransportOperationDoesNothing) {
  auto* photon = GameObject::Create("Photon")->AddComponent<MnPhoton>();
  engine::LogSink sink;
  photon->RPC(yRpcTarget::All, {"key", "1"});
  photon->Connect(true);
  photon->JoinOrCreateRoom(true);
  photon->LeaveRoom();
  photon->SetCustomProperties();
  photon->GetCustomProperties();
  photon->GameVersion("1");
  photon->IsMessageQueueRunning(false);
  photon->SendRate(20);
  photon->IsOpen(false);
  photon->Connect(false);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_FALSE(NodeSetting::inRoom);
  EXPECT_EQ(MnPlayer::MyId(), "0");
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
}

// ---------------------------------------------------------------------------------------------
struct Item : IAnalyticsSend {
  Item(std::string l, std::vector<std::string>* s) : label(std::move(l)), sent(s) {}
  std::string label;
  std::vector<std::string>* sent = nullptr;
  bool queued = false;
  std::function<void()> onSend;

  void Queue() {
    if (queued) return;
    queued = true;
    StAnalytics::arrayAnalytics.push_back(this);
  }
  void AnalyticsSend() override {
    sent->push_back(label);
    StAnalytics::LogEvent("Value", label, "", "0");
    // Cleared before the hook runs, so that the hook may queue this same item again; cleared
    // afterwards, such a call would be turned away.
    queued = false;
    if (onSend) onSend();
  }
};

// Receives events and joins the four texts with slashes. Being a component, it can be destroyed
// with its object while the sink is still bound to it.
class Collector : public engine::Component {
 public:
  std::vector<std::string> events;
  void OnEvent(const std::string& c, const std::string& a, const std::string& l, const std::string& v) {
    events.push_back(c + "/" + a + "/" + l + "/" + v);
  }
};

// The queue starts as early, a, b, victim. The first is destroyed before the flush and victim
// while a is being sent; a also adds late, and late adds later. One flush goes on to items added
// meanwhile, giving a, b, late, later and an empty queue.
TEST_F(ServicesTest, FlushSendsItemsQueuedMeanwhileAndSkipsVanishedOnes) {
  std::vector<std::string> sent;
  Item a("a", &sent), b("b", &sent), late("late", &sent), later("later", &sent);
  auto victim = std::make_unique<Item>("victim", &sent);
  auto early = std::make_unique<Item>("early", &sent);

  a.onSend = [&] {
    late.Queue();
    victim.reset();  // queued behind, gone before its turn
  };
  late.onSend = [&] { later.Queue(); };
  early->Queue();
  a.Queue();
  b.Queue();
  b.Queue();  // once until sent
  victim->Queue();
  early.reset();

  StAnalytics::AnalyticsSend();
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "b", "late", "later"}));
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
}

TEST_F(ServicesTest, EventsReachTheAnalyticsSinkWhileItsReceiverLives) {
  engine::LogSink sink;
  StAnalytics::LogEvent("Finish", "Win", "3", "12");  // no sink: dropped
  auto* collector = GameObject::Create("Analytics")->AddComponent<Collector>();
  StAnalytics::logEventSink = StAnalytics::EventSink::Bind(collector, &Collector::OnEvent);
  StAnalytics::LogEvent("Finish", "Win", "3", "12");
  EXPECT_EQ(collector->events, std::vector<std::string>{"Finish/Win/3/12"});

  // The collected events go with the object, so the last event is judged by the log alone: it must
  // be dropped without a call to the dead receiver and without a report.
  engine::DestroyImmediate(collector->gameObject());
  StAnalytics::LogEvent("Finish", "Lose", "3", "12");
  EXPECT_TRUE(sink.Entries().empty());
}

}  // namespace
}  // namespace rEri
