// A whole arena round on one peer whose transport is scripted: remote players enter, the room
// waits and locks, the countdown runs in real time while the game is paused, every player gets an
// avatar at its share of the circle, and a remote peer's message ends the round.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/transport.h"
#include "services/online/arena_support.h"

namespace rEri {
namespace {

using engine::LogType;

class ScriptedTransport final : public engine::net::Transport {
 public:
  std::vector<std::function<void(engine::net::TransportReceiver&)>> script;
  std::vector<std::string> sent;
  void Connect(bool) override {}
  void JoinOrCreateRoom(bool) override {}
  void LeaveRoom() override {}
  void Send(int target, std::string_view key, std::string_view value) override {
    sent.push_back(std::to_string(target) + ":" + std::string(key) + "=" + std::string(value));
  }
  void Poll(engine::net::TransportReceiver& r) override {
    auto batch = std::move(script);
    script.clear();
    for (auto& step : batch) step(r);
  }
  void Then(std::function<void(engine::net::TransportReceiver&)> f) { script.push_back(std::move(f)); }
};

class ArenaRoundTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::net::AttachTransport(&transport);
  }
  void TearDown() override {
    engine::net::AttachTransport(nullptr);
    engine::Time::timeScale(1);
    ServicesTest::TearDown();
  }
  // The scene wiring a match scene authors.
  void Wire() {
    rig.Wire(rig.multi->onRoomJoinSuccess.get(), [this] {
      rig.room->PlayerJoined(MnPlayer::MyId());
      rig.wait->SetWait(true);
    });
    rig.Wire(rig.entered, [this] { rig.room->PlayerJoined(rig.entered->Value().value_or("")); });
    rig.Wire(rig.room->onUpdatePlayers.get(), [this] { rig.wait->TryLockRoom(); });
    rig.Wire(rig.isLock, [this] {
      if (!rig.isLock->Value()) return;
      rig.arena->ResetRound();
      rig.arena->RoundStarter();
    });
    rig.Wire(rig.arena->onRoundStarted.get(), [this] {
      for (const yNew::OnlinePlayer& p : rig.room->listPlayer) {
        PlayerIdScope scope(p.id);
        rig.arena->SpawnAvatar();
      }
    });
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(0.25f);
  }

  ScriptedTransport transport;
  testing::ArenaRig rig;
};

TEST_F(ArenaRoundTest, JoinTableWaitLockCountdownFourAvatarsAndEnd) {
  rig.Build(/*waitSeconds=*/5, /*roomSize=*/4);
  Wire();
  // The winner's id reaches every peer as a broadcast text; its listener ends the round here.
  auto* winner = rig.Value<testing::ArenaRig::NodeString>("winner", std::string(), false, false);
  winner->nodeValue.nodeSetting.rpcTarget = yRpcTarget::All;
  engine::GameObject* rpcObject = engine::GameObject::Create("Rpc");
  rpcObject->SetActive(false);
  auto* rpc = rpcObject->AddComponent<MnRPC>();
  rpc->arraySerializableObject.emplace_back(winner);
  rpcObject->SetActive(true);
  rig.Wire(winner, [&] { rig.arena->RoundEnded(winner->Value().value_or("") == MnPlayer::MyId()); });

  transport.Then([](auto& r) {
    r.OnConnect();
    r.OnRoomJoinSuccess("4");
    r.OnPlayerEnter("7");
    r.OnPlayerEnter("12");
  });
  engine::Engine::Step(0.02f);
  // The table in id text order, each index written under its player's id.
  ASSERT_EQ(rig.room->listPlayer.size(), 3u);
  EXPECT_EQ(rig.room->listPlayer[0].id, "12");
  EXPECT_EQ(rig.room->listPlayer[1].id, "4");
  EXPECT_EQ(rig.room->listPlayer[2].id, "7");
  EXPECT_EQ(rig.count->Value(), 3);
  for (const yNew::OnlinePlayer& p : rig.room->listPlayer) {
    PlayerIdScope scope(p.id);
    EXPECT_EQ(rig.index->Value(), p.indexId) << p.id;
    EXPECT_TRUE(rig.joined->Value()) << p.id;
  }
  EXPECT_FALSE(rig.isLock->Value());
  EXPECT_TRUE(rig.inWait->Value());

  // Two real seconds of waiting with the game paused, then the fourth player fills the room.
  engine::Time::timeScale(0);
  rig.log.clear();
  Steps(9);
  EXPECT_EQ(rig.timeWait->Value(), 2.0f);  // 5 -> 4 at once, then one per real second
  EXPECT_FALSE(rig.isLock->Value());
  transport.Then([](auto& r) { r.OnPlayerEnter("30"); });
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(rig.isLock->Value());
  EXPECT_TRUE(rig.arena->inCounter);

  // The countdown shows 3, 2, 1 in real time, then the round starts and the avatars spawn.
  Steps(14);
  std::vector<std::string> shown;
  for (const std::string& line : rig.log)
    if (line.rfind("onStartCounterUpdate=", 0) == 0 || line.rfind("onRound", 0) == 0 ||
        line.rfind("onSpawnAvatar", 0) == 0 || line.rfind("isAction", 0) == 0)
      shown.push_back(line);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       // The countdown's first step runs as it starts, inside the lock, which came
                       // under the entering player's id.
                       "onStartCounterUpdate=3@30", "onRoundStarter@30", "onStartCounterUpdate=2@0",
                       "onStartCounterUpdate=1@0", "isAction=true@0", "onRoundStarted@0",
                       "onSpawnAvatar=12@12", "onSpawnAvatar=30@30", "onSpawnAvatar=4@4",
                       "onSpawnAvatarMy@4", "onSpawnAvatar=7@7"}));
  EXPECT_TRUE(rig.arena->isStarted);
  EXPECT_FALSE(rig.arena->inCounter);
  EXPECT_EQ(rig.timeWait->Value(), 0.0f);  // the lock does not stop the wait; it ran out meanwhile
  // Four avatars, each at its share of the circle and owned by its player.
  const std::vector<engine::GameObject*> avatars = rig.Avatars();
  ASSERT_EQ(avatars.size(), 4u);
  const char* ids[] = {"12", "30", "4", "7"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(avatars[i], nullptr);
    EXPECT_TRUE(avatars[i]->activeSelf());
    EXPECT_EQ(avatars[i]->transform()->parent(), nullptr);
    EXPECT_NEAR(avatars[i]->transform()->eulerAngles().y, 90.0f * i, 1e-3);
    const engine::Vector3 p = avatars[i]->transform()->position();
    const double a = 90.0 * i * M_PI / 180.0;
    EXPECT_NEAR(p.x, std::sin(a), 1e-4);
    EXPECT_NEAR(p.z, std::cos(a), 1e-4);
    EXPECT_EQ(rig.arena->onlineAvatars[i]->Id(), ids[i]);
  }
  EXPECT_EQ(rig.arena->myAvatar->Id(), "4");

  // A remote peer announces the local player as winner; a second announcement changes nothing.
  rig.log.clear();
  transport.Then([](auto& r) { r.OnMessage("7", "winner", "4"); });
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(rig.arena->isFinished);
  EXPECT_TRUE(rig.arena->isWinner);
  EXPECT_FALSE(rig.isAction->Value());
  transport.Then([](auto& r) { r.OnMessage("12", "winner", "12"); });
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(rig.arena->isWinner);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"isAction=false@7", "onRoundEnded@7"}));
  EXPECT_TRUE(transport.sent.empty());

  // Leaving: the event, then the action flag (already off); a reset destroys every avatar.
  std::vector<engine::Ref<engine::GameObject>> before(avatars.begin(), avatars.end());
  rig.arena->LeaveArena();
  rig.arena->ResetRound();
  engine::Engine::Step(0.02f);
  for (const auto& a : before) EXPECT_FALSE(a);
  EXPECT_EQ(rig.arena->onlineAvatars.size(), 4u);
  EXPECT_FALSE(rig.arena->isStarted);
}

}  // namespace
}  // namespace rEri
