// Three peers over tests/support/peer_relay.py on 127.0.0.1. The player ids, the room flag and
// the engine are process-wide, so each peer is this test binary re-run as PeerProcess.Run with
// TOVRIN_PEER_ROLE (A, B or C) and TOVRIN_PEER_PORT; it prints "STAGE <name>" as it goes and
// its exit status says whether its checks held. Every wait has a real-time deadline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "peer_support.h"
#include "relay_transport.h"
#include "services/services_support.h"
#include "tests/support/child_process.h"

namespace rEri {
namespace {

using engine::LogType;

constexpr double kDeadline = 20.0;  // seconds of real time for any one wait
constexpr int kSeqCount = 100;

std::string RelayScript() {
  return std::string(TOVRIN_SOURCE_DIR) + "/tests/support/peer_relay.py";
}

std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void Stage(const char* name) {
  std::printf("STAGE %s\n", name);
  std::fflush(stdout);
}

std::vector<std::string> Expected(int count, const std::string& sender) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(std::to_string(i) + "@" + sender);
  return out;
}

bool Has(const std::vector<std::string>& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// ---------------------------------------------------------------------------------------------
class PeerProcess : public testing::ServicesTest {
 protected:
  // Steps frames (the adapter polls in each) until `done` holds or the deadline passes.
  bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadline);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline || transport->failed()) return false;
      transport->Wait(10);
      engine::Engine::Step(0.02f);
    }
    return true;
  }
  void JoinRoom() {
    rig.photon->Connect(true);
    ASSERT_TRUE(Until([&] { return rig.isConnect->Value(); }));
    rig.photon->JoinOrCreateRoom(true);
    ASSERT_TRUE(Until([&] { return rig.inRoom->Value(); }));
  }
  // Every peer calls done (kept for later joiners) and waits for all three.
  void FinishTogether() {
    rig.done->Call();
    ASSERT_TRUE(Until([&] {
      return Has(rig.doneSeen->log, "!@1") && Has(rig.doneSeen->log, "!@2") && Has(rig.doneSeen->log, "!@3");
    })) << ::testing::PrintToString(rig.doneSeen->log);
    rig.photon->LeaveRoom();
    ASSERT_TRUE(Until([&] { return !rig.inRoom->Value(); }));
    EXPECT_FALSE(NodeSetting::inRoom);
  }

  std::unique_ptr<testing::RelayTransport> transport;
  testing::PeerRig rig;
};

TEST_F(PeerProcess, Run) {
  const char* role = std::getenv("TOVRIN_PEER_ROLE");
  const char* port = std::getenv("TOVRIN_PEER_PORT");
  if (!role || !port) GTEST_SKIP() << "run only as a peer of PeerRelayTest";
  transport = std::make_unique<testing::RelayTransport>(std::atoi(port));
  engine::net::AttachTransport(transport.get());
  rig.Build();
  const std::string r = role;

  if (r == "A") {
    JoinRoom();
    EXPECT_EQ(MnPlayer::MyId(), "1");
    EXPECT_TRUE(Until([&] { return rig.isMaster->Value(); }));  // the first player is the master
    Stage("joined");
    ASSERT_TRUE(Until([&] { return rig.entered->Value() == std::string("2"); }));
    rig.score->Value(5);                    // Others: B only, never A's listeners
    rig.board->Value(std::string("kept"));  // AllBuffered: A, B and, later, C
    for (int i = 1; i <= kSeqCount; ++i) rig.seq->Value(i);  // All, in order
    Stage("sent");
    // B answers to the master client once it has all of A's sequence.
    ASSERT_TRUE(Until([&] { return !rig.pingSeen->log.empty(); }));
    EXPECT_EQ(rig.pingSeen->log, std::vector<std::string>{"hi@2"});
    ASSERT_TRUE(Until([&] { return rig.seqSeen->log.size() == kSeqCount; }));
    EXPECT_EQ(rig.seqSeen->log, Expected(kSeqCount, "1"));
    EXPECT_EQ(rig.boardSeen->log, std::vector<std::string>{"kept@1"});
    FinishTogether();
    EXPECT_TRUE(rig.scoreSeen->log.empty());
    EXPECT_EQ(rig.score->Value(), 5);
  } else if (r == "B") {
    JoinRoom();
    EXPECT_EQ(MnPlayer::MyId(), "2");
    EXPECT_FALSE(rig.isMaster->Value());
    ASSERT_TRUE(Until([&] { return rig.seqSeen->log.size() == kSeqCount; }));
    EXPECT_EQ(rig.seqSeen->log, Expected(kSeqCount, "1"));
    EXPECT_EQ(rig.scoreSeen->log, std::vector<std::string>{"5@1"});
    EXPECT_EQ(rig.boardSeen->log, std::vector<std::string>{"kept@1"});
    rig.ping->Value(std::string("hi"));  // MasterClient: A only
    // Refusals, sent raw to everyone including B itself.
    engine::LogSink sink;
    transport->Send(0, "nokey", "1");
    transport->Send(0, "board", std::string(70 * 1024, 'q'));
    transport->Send(0, "pair", "{broken");
    ASSERT_TRUE(Until([&] { return sink.Count(LogType::Warning) >= 2 && sink.Count(LogType::Exception) >= 1; }));
    const auto warnings = sink.Texts(LogType::Warning);
    EXPECT_TRUE(Has(warnings, "Rpc:!ContainsKey:nokey")) << ::testing::PrintToString(warnings);
    EXPECT_TRUE(Has(warnings, "Rpc:AllRpc:TooLong:board:71680")) << ::testing::PrintToString(warnings);
    EXPECT_EQ(rig.board->Value(), "kept");
    EXPECT_EQ(rig.memberA->Value(), 1);
    FinishTogether();
    EXPECT_TRUE(rig.pingSeen->log.empty());
  } else if (r == "C") {
    JoinRoom();
    EXPECT_EQ(MnPlayer::MyId(), "3");
    // The kept message reaches the late joiner under its sender's id; the others do not.
    ASSERT_TRUE(Until([&] { return !rig.boardSeen->log.empty(); }));
    EXPECT_EQ(rig.boardSeen->log, std::vector<std::string>{"kept@1"});
    FinishTogether();
    EXPECT_TRUE(rig.scoreSeen->log.empty());
    EXPECT_TRUE(rig.seqSeen->log.empty());
    EXPECT_TRUE(rig.pingSeen->log.empty());
  } else {
    FAIL() << "unknown role " << r;
  }
  engine::net::AttachTransport(nullptr);
}

// ---------------------------------------------------------------------------------------------
class PeerRelayTest : public ::testing::Test {
 protected:
  bool StartPeer(test_support::ChildProcess& p, const char* role) {
    p.KeepOutput(true);
    return p.Start({SelfPath(), "--gtest_filter=PeerProcess.Run"},
                   {{"TOVRIN_PEER_ROLE", role}, {"TOVRIN_PEER_PORT", port_}});
  }
  static bool WaitStage(test_support::ChildProcess& p, const std::string& stage) {
    std::string line;
    while (p.ReadLine(line, kDeadline))
      if (line == "STAGE " + stage) return true;
    return false;
  }
  std::string port_;
};

TEST_F(PeerRelayTest, ThreePeersKeepTheTargetTableAndEachSendersOrder) {
  // A peer that found these set would run another part of the binary, or none.
  ::unsetenv("GTEST_SHARD_INDEX");
  ::unsetenv("GTEST_TOTAL_SHARDS");
  test_support::ChildProcess relay;
  relay.KeepOutput(true);
  ASSERT_TRUE(relay.Start({"/usr/bin/python3", RelayScript()}));
  std::string line;
  ASSERT_TRUE(relay.ReadLine(line, kDeadline)) << "the relay did not start";
  ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
  port_ = line.substr(5);

  test_support::ChildProcess a, b, c;
  ASSERT_TRUE(StartPeer(a, "A"));
  ASSERT_TRUE(WaitStage(a, "joined")) << a.output();
  ASSERT_TRUE(StartPeer(b, "B"));
  ASSERT_TRUE(WaitStage(a, "sent")) << a.output();
  ASSERT_TRUE(StartPeer(c, "C"));  // joins after the sends: only the kept one reaches it
  // Each closes its input and waits for the exit status, killed after the deadline (-1).
  const int ra = a.Stop(0, 3 * kDeadline), rb = b.Stop(0, 3 * kDeadline), rc = c.Stop(0, 3 * kDeadline);
  EXPECT_EQ(ra, 0) << a.output();
  EXPECT_EQ(rb, 0) << b.output();
  EXPECT_EQ(rc, 0) << c.output();
  EXPECT_EQ(relay.Stop(0, 5.0), 0) << relay.output();
}

}  // namespace
}  // namespace rEri
