// One peer with a scripted transport: what leaves, and how scripted remote senders' messages land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/transport.h"
#include "peer_support.h"
#include "services/services_support.h"

namespace rEri {
namespace {

using engine::LogType;

// Records what is sent; the test queues what the "network" reports, delivered at the next poll.
class ScriptedTransport final : public engine::net::Transport {
 public:
  std::vector<std::string> sent;  // "<target>:<key>=<value>", and "connect", "join", "leave"
  std::vector<std::function<void(engine::net::TransportReceiver&)>> script;

  void Connect(bool v) override { sent.push_back(v ? "connect" : "disconnect"); }
  void JoinOrCreateRoom(bool) override { sent.push_back("join"); }
  void LeaveRoom() override { sent.push_back("leave"); }
  void Send(int target, std::string_view key, std::string_view value) override {
    sent.push_back(std::to_string(target) + ":" + std::string(key) + "=" + std::string(value));
  }
  void Poll(engine::net::TransportReceiver& r) override {
    auto batch = std::move(script);
    script.clear();
    for (auto& step : batch) step(r);
  }
  void Message(std::string from, std::string key, std::string value) {
    script.push_back([=](engine::net::TransportReceiver& r) { r.OnMessage(from, key, value); });
  }
};

class PeerScriptedTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::net::AttachTransport(&transport);
    rig.Build();
  }
  void TearDown() override {
    engine::net::AttachTransport(nullptr);
    ServicesTest::TearDown();
  }
  // Joins as `id` through the transport, as a real one reports it.
  void Join(const std::string& id) {
    transport.script.push_back([id](engine::net::TransportReceiver& r) {
      r.OnConnect();
      r.OnRoomJoinSuccess(id);
    });
    engine::Engine::Step(0.02f);
    ASSERT_TRUE(NodeSetting::inRoom);
    transport.sent.clear();
  }

  ScriptedTransport transport;
  testing::PeerRig rig;
};

TEST_F(PeerScriptedTest, OperationsReachTheTransportAndItsReportsTheRoomManager) {
  rig.photon->Connect(true);
  rig.photon->JoinOrCreateRoom(true);
  rig.photon->LeaveRoom();
  EXPECT_EQ(transport.sent, (std::vector<std::string>{"connect", "join", "leave"}));
  transport.script.push_back([](engine::net::TransportReceiver& r) {
    r.OnConnect();
    r.OnRoomJoinSuccess("4");
    r.OnMasterClientSwitched("4");
    r.OnPlayerEnter("9");
  });
  engine::Engine::Step(0.02f);  // the adapter polls each frame
  EXPECT_TRUE(rig.isConnect->Value());
  EXPECT_TRUE(rig.inRoom->Value());
  EXPECT_TRUE(rig.isMaster->Value());
  EXPECT_EQ(rig.entered->Value(), "9");
  EXPECT_EQ(MnPlayer::MyId(), "4");
}

TEST_F(PeerScriptedTest, OutsideARoomNodesStayLocalAndNothingIsSent) {
  rig.score->Value(3);
  rig.done->Call();
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_EQ(rig.scoreSeen->log, std::vector<std::string>{"3@0"});
  EXPECT_EQ(rig.doneSeen->log, std::vector<std::string>{"!@0"});
}

// Per kind: what the local write sends, and whether the sender's own listeners run when its echo
// (a message from its own id) comes back.
TEST_F(PeerScriptedTest, EachKindSendsItsTextAndRunsOnlyOnDelivery) {
  Join("4");
  rig.score->Value(7);
  rig.seq->Value(8);
  rig.speed->Value(1.5f);
  rig.board->Value(std::string("x"));
  rig.done->Call();
  rig.group->SerializedObjectRaw(Token(R"({"a": 5})"));
  EXPECT_EQ(transport.sent, (std::vector<std::string>{"1:score=7", "0:seq=8", "0:speed=1.5", "3:board=x",
                                                      "3:done=", "0:pair={\"a\": 5}"}));
  // Nothing ran yet: listeners wait for the message to come back.
  EXPECT_TRUE(rig.scoreSeen->log.empty());
  EXPECT_TRUE(rig.seqSeen->log.empty());
  EXPECT_TRUE(rig.doneSeen->log.empty());
  EXPECT_EQ(rig.memberA->Value(), 1);
  EXPECT_EQ(rig.seq->Value(), 8);  // stored at once

  // The echoes (All targets) come back under the local id, which is accepted.
  transport.Message("4", "seq", "8");
  transport.Message("4", "speed", "1.5");
  transport.Message("4", "board", "x");  // a text travels as it is
  transport.Message("4", "done", "");
  transport.Message("4", "pair", R"({"a": 5})");
  engine::Engine::Step(0.02f);
  EXPECT_EQ(rig.seqSeen->log, std::vector<std::string>{"8@4"});
  EXPECT_EQ(rig.speedSeen->log, std::vector<std::string>{"1.500000@4"});
  EXPECT_EQ(rig.boardSeen->log, std::vector<std::string>{"x@4"});
  EXPECT_EQ(rig.doneSeen->log, std::vector<std::string>{"!@4"});
  EXPECT_EQ(rig.memberASeen->log, std::vector<std::string>{"5@4"});
  EXPECT_TRUE(rig.scoreSeen->log.empty());  // Others: no echo, the sender's listeners never run
  EXPECT_EQ(rig.score->Value(), 7);
}

TEST_F(PeerScriptedTest, RemoteSendersApplyInOrderUnderTheirIdsAndNothingIsResent) {
  Join("4");
  // A listener that writes another broadcasting node while a message is applied: local only.
  rig.scoreSeen->then = [&] { rig.seq->Value(rig.score->Value() * 10); };
  for (int i = 1; i <= 5; ++i) transport.Message(i % 2 ? "8" : "9", "score", std::to_string(i));
  engine::Engine::Step(0.02f);
  EXPECT_EQ(rig.scoreSeen->log, (std::vector<std::string>{"1@8", "2@9", "3@8", "4@9", "5@8"}));
  EXPECT_EQ(rig.seqSeen->log, (std::vector<std::string>{"10@8", "20@9", "30@8", "40@9", "50@8"}));
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_FALSE(MnRPC::inRpc);
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
}

TEST_F(PeerScriptedTest, GroupTextsThatDoNotParseChangeNoMemberAndUnknownNamesAreIgnored) {
  Join("4");
  struct Case {
    const char* text;
    int a, b;
  };
  const Case cases[] = {
      {R"({"a": 5, "b")", 1, 2},             // cut short
      {"not json", 1, 2},                     //
      {"[1, 2]", 1, 2},                       // no object
      {R"({"Values": 3})", 1, 2},             // "Values" no object
      {R"({"zz": 9, "b": 6})", 1, 6},         // "zz" is no member
      {R"({"Values": {"a": 7}, "b": 8})", 7, 6},  // only "Values" is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    transport.Message("8", "pair", c.text);
    engine::Engine::Step(0.02f);
    EXPECT_EQ(rig.memberA->Value(), c.a);
    EXPECT_EQ(rig.memberB->Value(), c.b);
  }
  EXPECT_TRUE(transport.sent.empty());
}

TEST_F(PeerScriptedTest, RefusedMessagesChangeNothing) {
  Join("4");
  engine::LogSink sink;
  transport.Message("8", "nokey", "1");
  transport.Message("0", "score", "2");  // the local slot's own id
  transport.Message("8", "board", std::string(70 * 1024, 'q'));
  transport.Message("8", "score", "\"three\"");  // no int
  engine::Engine::Step(0.02f);
  EXPECT_EQ(sink.Texts(LogType::Warning),
            (std::vector<std::string>{"Rpc:!ContainsKey:nokey", "Rpc:AllRpc:!SenderId:0",
                                      "Rpc:AllRpc:TooLong:board:71680"}));
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
  EXPECT_TRUE(rig.scoreSeen->log.empty());
  EXPECT_TRUE(rig.boardSeen->log.empty());
  EXPECT_FALSE(MnRPC::inRpc);
}

TEST_F(PeerScriptedTest, WithTheDispatcherGoneNodesCallTheirListenersAgain) {
  Join("4");
  engine::DestroyImmediate(rig.rpc->gameObject());
  rig.seq->Value(3);
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_EQ(rig.seqSeen->log, std::vector<std::string>{"3@0"});
}

}  // namespace
}  // namespace rEri
