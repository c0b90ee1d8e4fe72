/*
 * Drives the room manager and the room's player list through their callbacks and checks what they
 * write into the nodes wired to them. Listeners on the nodes append one text per change to the
 * shared record g_seen, with the current player id and room flag as they stand at that moment, so
 * a single comparison covers values, order and id together. Because setup writes can land in the
 * same record, the tests clear it before the call they examine. The list tests read the
 * component's own table and list instead.
 */
#include "core/services_contract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_support.h"
#include "core/node_setting.h"
#include "core/player.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/node_port.h"

namespace rEri {
namespace {

using engine::GameObject;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeString;
using yNode::NodeObject::NodeVoid;

// Every change of the room nodes in order: "<node>=<value>@<current id>" (with "+room" while the
// process-wide room flag is set), or "<event>@<current id>" for an event node.
std::vector<std::string> g_seen;

// The id and flag are read while the listener runs, not when the test compares, so "@12+room"
// proves that the write itself happened under id "12" with the flag already set.
std::string At() { return "@" + MnPlayer::CurrentId() + (NodeSetting::inRoom ? "+room" : ""); }

struct BoolSeen {
  std::string name;
  void On(bool v) { g_seen.push_back(name + "=" + (v ? "true" : "false") + At()); }
};
struct TextSeen {
  std::string name;
  // The payload can be empty; it is recorded as "<null>" so that it can't be mistaken for an empty
  // text.
  void On(const yNode::NodeObject::NodeString::PayloadType& v) { g_seen.push_back(name + "=" + v.value_or("<null>") + At()); }
};
struct EventSeen {
  std::string name;
  void On() { g_seen.push_back(name + At()); }
};

class RoomTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    InstallNodePort();
    g_seen.clear();
    // Eight is a hard limit per test: a ninth push_back would move the records and leave the bound
    // listeners pointing at freed memory. The fullest test uses five, six and two of them.
    bools_.reserve(8);  // the listeners are bound to these records' addresses
    events_.reserve(8);
    texts_.reserve(8);
  }

  // The starting value goes straight into the node's data before the listener is attached, so it
  // leaves no entry in g_seen. A test can therefore begin with busy already true and still expect
  // an empty record.
  NodeBool* Bool(const std::string& name, bool value) {
    NodeBool* n = engine::Assets::Load<NodeBool>(name, [value](NodeBool& b) { b.nodeValue.value = value; });
    bools_.push_back(BoolSeen{name});
    n->Listener(true, engine::Delegate<void(bool)>::Bind(&bools_.back(), &BoolSeen::On), false);
    return n;
  }
  NodeVoid* Event(const std::string& name) {
    NodeVoid* n = engine::Assets::Load<NodeVoid>(name);
    events_.push_back(EventSeen{name});
    n->Listener(true, engine::Delegate<void()>::Bind(&events_.back(), &EventSeen::On), false);
    return n;
  }

  NodeString* Text(const std::string& name) {
    NodeString* n = engine::Assets::Load<NodeString>(name);
    texts_.push_back(TextSeen{name});
    n->Listener(true, NodeString::Callback::Bind(&texts_.back(), &TextSeen::On), false);
    return n;
  }

  std::vector<BoolSeen> bools_;
  std::vector<TextSeen> texts_;
  std::vector<EventSeen> events_;
};

TEST_F(RoomTest, JoinAndLeaveWriteTheRoomNodesAndFireTheirEventsInOrder) {
  GameObject* go = GameObject::Create("Multi");
  // The object stays inactive while its nodes are wired, so that the component doesn't become
  // active with its fields still null.
  go->SetActive(false);
  auto* multi = go->AddComponent<MnMulti>();
  NodeBool* busy = Bool("isBusy", true);
  multi->isBusy = busy;
  multi->inRoom = Bool("inRoom", false);
  multi->onRoomJoinSuccess = Event("onRoomJoinSuccess");
  multi->onRoomLeft = Event("onRoomLeft");
  go->SetActive(true);

  // The current id is made different from the room id "12". Entries ending in "@12" then show the
  // switch to the joining player, and the check for "3" afterwards shows that the switch was
  // undone.
  MnPlayer::CurrentId("3");
  multi->OnRoomJoinSuccess("12");
  // All under the room id, the flag set before the in-room node is written.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"isBusy=false@12", "inRoom=true@12+room", "onRoomJoinSuccess@12+room"}));
  EXPECT_EQ(MnPlayer::CurrentId(), "3");
  EXPECT_EQ(MnPlayer::MyId(), "12");

  g_seen.clear();
  busy->Value(true);  // a room operation began
  g_seen.clear();
  multi->OnRoomLeft();
  // The flag falls between the first two writes: busy is cleared while the room flag is still set,
  // then the in-room node and the event already see it off. MyId keeps "12" after the leave.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"isBusy=false@3+room", "inRoom=false@3", "onRoomLeft@3"}));
  EXPECT_FALSE(NodeSetting::inRoom);
  EXPECT_EQ(MnPlayer::MyId(), "12");
}

// Every callback of the room manager with all its nodes authored: what each writes, in order,
// under which id. Busy starts true and is set again before each call, so its clearing shows.
TEST_F(RoomTest, EveryCallbackWritesItsNodesInOrder) {
  using Call = void (*)(MnMulti&);
  struct Case {
    const char* name;
    Call call;
    std::vector<std::string> seen;
  };
  // A row lists the complete record, so a missing entry is a check too: createSuccess expects no
  // "isBusy=false", because busy stays set there. The enter callback writes under the entering
  // player's id ("8@8"), while the exit callback stays under the current one ("8@3").
  const Case cases[] = {
      {"connect", [](MnMulti& m) { m.OnConnect(); }, {"isBusy=false@3", "isConnect=true@3"}},
      {"disconnect", [](MnMulti& m) { m.OnDisconnect(); }, {"isBusy=false@3", "isConnect=false@3"}},
      {"createFail", [](MnMulti& m) { m.OnRoomCreateFail(); }, {"isBusy=false@3", "onRoomCreateFail@3"}},
      {"createSuccess", [](MnMulti& m) { m.OnRoomCreateSuccess(); }, {"onRoomCreateSuccess@3"}},
      {"joinFail", [](MnMulti& m) { m.OnRoomJoinFail(); }, {"isBusy=false@3", "onRoomJoinFail@3"}},
      {"joinFailRandom", [](MnMulti& m) { m.OnRoomJoinFailRandom(); }, {"isBusy=false@3", "onRoomJoinFailRandom@3"}},
      {"enter", [](MnMulti& m) { m.OnRoomPlayerEnter("8"); }, {"onRoomPlayerEnter=8@8"}},
      {"exit", [](MnMulti& m) { m.OnRoomPlayerExit("8"); }, {"onRoomPlayerExit=8@3"}},
      // MyId is "12": the master is the local player only when the id is its own (or "0").
      {"masterMine", [](MnMulti& m) { m.OnMasterClientSwitched("12"); }, {"isMasterClient=true@12"}},
      {"masterZero", [](MnMulti& m) { m.OnMasterClientSwitched("0"); }, {"isMasterClient=true@0"}},
      {"masterOther", [](MnMulti& m) { m.OnMasterClientSwitched("8"); }, {}},  // already false
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ResetFramework();
    g_seen.clear();
    // Clearing a vector keeps its capacity, so the reservation made in SetUp still holds for each
    // row. The framework is reset first, before the records its listeners were bound to are
    // dropped.
    bools_.clear();
    texts_.clear();
    events_.clear();
    GameObject* go = GameObject::Create("Multi");
    go->SetActive(false);
    auto* multi = go->AddComponent<MnMulti>();
    NodeBool* busy = Bool("isBusy", true);
    multi->isBusy = busy;
    multi->isOfflineMode = Bool("isOfflineMode", false);
    multi->isConnect = Bool("isConnect", false);
    // A node that already holds false records nothing when false is written again. For the
    // disconnect row the node must start at true, or the expected "isConnect=false@3" would not
    // appear.
    if (std::string(c.name) == "disconnect") multi->isConnect->Value(true);
    multi->inRoom = Bool("inRoom", false);
    multi->isMasterClient = Bool("isMasterClient", false);
    multi->onRoomCreateFail = Event("onRoomCreateFail");
    multi->onRoomCreateSuccess = Event("onRoomCreateSuccess");
    multi->onRoomJoinFail = Event("onRoomJoinFail");
    multi->onRoomJoinFailRandom = Event("onRoomJoinFailRandom");
    multi->onRoomJoinSuccess = Event("onRoomJoinSuccess");
    multi->onRoomLeft = Event("onRoomLeft");
    multi->onRoomPlayerEnter = Text("onRoomPlayerEnter");
    multi->onRoomPlayerExit = Text("onRoomPlayerExit");
    go->SetActive(true);
    MnPlayer::MyId("12");
    MnPlayer::CurrentId("3");
    g_seen.clear();

    c.call(*multi);
    EXPECT_EQ(g_seen, c.seen);
    EXPECT_EQ(MnPlayer::CurrentId(), "3");
    EXPECT_FALSE(NodeSetting::inRoom);
  }
}

// The master flag follows each switch: true for the local id, false again for another.
TEST_F(RoomTest, MasterClientFlagFollowsTheSwitches) {
  auto* multi = GameObject::Create("Multi")->AddComponent<MnMulti>();
  NodeBool* master = Bool("isMasterClient", false);
  multi->isMasterClient = master;
  // Joining makes "4" the local player's id, which is what the two switches below are compared
  // with.
  multi->OnRoomJoinSuccess("4");
  multi->OnMasterClientSwitched("4");
  EXPECT_TRUE(master->Value());
  multi->OnMasterClientSwitched("5");
  EXPECT_FALSE(master->Value());
}

// With the node fields left null, join and leave must skip the writes without logging anything,
// yet still turn the process-wide flag on and off.
TEST_F(RoomTest, WithoutNodesJoinAndLeaveStillKeepTheRoomFlag) {
  auto* multi = GameObject::Create("Multi")->AddComponent<MnMulti>();
  engine::LogSink sink;
  multi->OnRoomJoinSuccess("4");
  EXPECT_TRUE(NodeSetting::inRoom);
  multi->OnRoomLeft();
  EXPECT_FALSE(NodeSetting::inRoom);
  EXPECT_TRUE(sink.Entries().empty());
}

// Renders an entry as "index:id", so a comparison covers both the order and the stored index, for
// example "1:9".
std::vector<std::string> Listed(const yNew::MnRoomPlayer& room) {
  std::vector<std::string> out;
  for (const yNew::OnlinePlayer& p : room.listPlayer) out.push_back(std::to_string(p.indexId) + ":" + p.id);
  return out;
}

// Two containers are involved: dictPlayer follows the joins and leaves, and listPlayer is made
// from it when the gate node is true. Since the indexes are renumbered, "9" goes from index 2 to 1
// once "2" has left.
TEST_F(RoomTest, ThePlayerListFollowsJoinsLeavesAndClearsInIdTextOrderWhileTheGateIsOpen) {
  GameObject* go = GameObject::Create("Room");
  go->SetActive(false);
  auto* room = go->AddComponent<yNew::MnRoomPlayer>();
  NodeBool* gate = engine::Assets::Load<NodeBool>("canUpdatePlayers", [](NodeBool& b) { b.nodeValue.value = true; });
  room->canUpdatePlayers = gate;
  go->SetActive(true);
  EXPECT_TRUE(room->listPlayer.empty());

  for (const char* id : {"9", "10", "2"}) room->PlayerJoined(id);
  EXPECT_EQ(Listed(*room), (std::vector<std::string>{"0:10", "1:2", "2:9"}));  // text order: "10" before "9"
  room->PlayerLeft("2");
  EXPECT_EQ(Listed(*room), (std::vector<std::string>{"0:10", "1:9"}));

  engine::LogSink sink;
  room->PlayerJoined("10");
  EXPECT_EQ(sink.Texts(engine::LogType::Warning), (std::vector<std::string>{"Room:PlayerJoined:AlreadyJoined:10"}));
  EXPECT_EQ(Listed(*room), (std::vector<std::string>{"0:10", "1:9"}));

  // A closed gate: the table still follows, the list waits, a clear does nothing.
  gate->Value(false);
  room->PlayerJoined("5");
  room->ClearPlayers();
  EXPECT_EQ(Listed(*room), (std::vector<std::string>{"0:10", "1:9"}));
  gate->Value(true);
  // Even a leave for an id that was not in the table brings the list up to date. That is how "5",
  // which joined while the gate was closed, now shows up between "10" and "9".
  room->PlayerLeft("unknown");
  EXPECT_EQ(Listed(*room), (std::vector<std::string>{"0:10", "1:5", "2:9"}));
  room->ClearPlayers();
  EXPECT_TRUE(room->listPlayer.empty());
  EXPECT_TRUE(room->dictPlayer.empty());
}

// A null gate counts as closed: the player enters the table, but the list stays empty.
TEST_F(RoomTest, WithoutAGateNodeTheListIsNeverRebuilt) {
  auto* room = GameObject::Create("Room")->AddComponent<yNew::MnRoomPlayer>();
  room->PlayerJoined("1");
  EXPECT_TRUE(room->listPlayer.empty());
  EXPECT_EQ(room->dictPlayer.size(), 1u);
}

}  // namespace
}  // namespace rEri
