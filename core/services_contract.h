#pragma once
// The few pieces of the platform services that the framework core calls: the analytics queue
// and facade, the transport's send operation, the dispatcher of received peer messages, the
// room layer's join and leave handlers, and the room's player list.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/interfaces.h"
#include "core/node_port.h"
#include "core/node_setting.h"
#include "engine/delegate.h"
#include "engine/platform/transport.h"

namespace rEri {

// A value waiting in the analytics queue; it sends its one event when the queue is flushed.
class IAnalyticsSend {
 public:
  virtual void AnalyticsSend() = 0;
  // An item leaves the queue when it goes away, so a flush never reaches a dead one.
  virtual ~IAnalyticsSend();

 protected:
  IAnalyticsSend() = default;
  IAnalyticsSend(const IAnalyticsSend&) = default;
  IAnalyticsSend& operator=(const IAnalyticsSend&) = default;
};

class StAnalytics final {
 public:
  StAnalytics() = delete;

  using EventSink = engine::Delegate<void(const std::string&, const std::string&, const std::string&, const std::string&)>;
  using ScreenSink = engine::Delegate<void(const std::string&)>;

  // Items append themselves, each at most once until it has been sent.
  static std::vector<IAnalyticsSend*> arrayAnalytics;
  // Set by the analytics manager; while it is unset or its receiver is gone, events are dropped.
  inline static EventSink logEventSink;
  inline static ScreenSink logScreenSink;

  static void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                       const std::string& value);
  static void LogScreen(const std::string& valueName);
  // Sends every queued item, also those appended while the flush runs, then empties the queue.
  static void AnalyticsSend();

  static void ResetForTests();

 private:
  friend class IAnalyticsSend;
  static void Forget(IAnalyticsSend* item) noexcept;
  inline static int flushing_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The transport adapter. It forwards to the attached transport (engine/platform/transport.h) and,
// each frame, hands what the transport received to MnMulti and MnRPC. With none attached (the
// shipped state) every operation does nothing, so nothing is sent and no room callback comes.
class MnPhoton : public SingletonM<MnPhoton>, private engine::net::TransportReceiver {
 public:
  const char* TypeName() const override { return "MnPhoton"; }
  // The peer message: the sender's key and its payload text.
  void RPC(yRpcTarget target, std::vector<std::string> parameters);
  // true connects to the online service, false disconnects.
  void Connect(bool value);
  void JoinOrCreateRoom(bool value);
  void LeaveRoom();
  void SetCustomProperties();
  void GetCustomProperties();
  // Set-only settings.
  void GameVersion(const std::string& value);
  void IsMessageQueueRunning(bool value);
  void SendRate(int value);
  void IsOpen(bool value);

  // Delivers what the attached transport received (also run each frame).
  void Pump();

 protected:
  void Update() override;

 private:
  void OnConnect() override;
  void OnDisconnect() override;
  void OnRoomCreateSuccess() override;
  void OnRoomCreateFail() override;
  void OnRoomJoinSuccess(const std::string& localId) override;
  void OnRoomJoinFail() override;
  void OnRoomJoinFailRandom() override;
  void OnRoomLeft() override;
  void OnPlayerEnter(const std::string& id) override;
  void OnPlayerExit(const std::string& id) override;
  void OnMasterClientSwitched(const std::string& id) override;
  void OnMessage(const std::string& senderId, const std::string& key, const std::string& value) override;
};

// Applies received peer messages to the registered nodes under the sender's id.
class MnRPC : public SingletonM<MnRPC> {
 public:
  const char* TypeName() const override { return "MnRPC"; }

  // True only while a received message is being applied.
  inline static bool inRpc = false;

  // Scene data: the nodes (or objects carrying them) that may receive peer messages.
  std::vector<engine::Ref<engine::Object>> arraySerializableObject;

  struct Entry {
    engine::Ref<engine::Object> owner;  // the engine object the node lives in
    ISerializableObject* node = nullptr;
  };
  std::map<std::string, Entry, std::less<>> dictSerializableObject;

  // Sets the node under `key` to `data` with `senderId` current. Refuses senders "", "0" and
  // "-1", which would write into the local player's own slot, keys no listed node has, and texts
  // longer than the cap. A message arriving while one is applied waits and follows it, so
  // deliveries never nest.
  void AllRpc(const std::string& senderId, const std::string& key, const std::string& data);
  // Switches the peer broadcast of every listed node to `value`.
  void SetUseRpc(bool value);
  void InitDictionary();

  // The longest value text accepted: the setting "rpc.maxValueBytes", read at start.
  static constexpr std::size_t kDefaultMaxValueBytes = 64 * 1024;
  std::size_t maxValueBytes = kDefaultMaxValueBytes;
  // Messages that may wait behind the one being applied; more are refused.
  static constexpr std::size_t kMaxWaiting = 1024;

  static void ResetForTests() {
    inRpc = false;
  }

 protected:
  void Started() override;
  void OnDestroyed() override;

 private:
  struct Waiting {
    std::string senderId, key, data;
  };
  std::deque<Waiting> waiting_;
  // The text handed to the node, kept between messages so a short one allocates nothing.
  Token text_ = Token(std::string());
  void Apply(const std::string& senderId, const std::string& key, const std::string& data);
};

// The room-state manager the transport reports to. Its nodes are scene data; it writes them
// through the core's node port.
class MnMulti : public SingletonM<MnMulti> {
 public:
  NodePort::BoolNode isOfflineMode;  // kept for scene wiring; nothing here reads or writes it
  NodePort::BoolNode isBusy;         // a room operation is under way
  NodePort::BoolNode isConnect;
  NodePort::BoolNode inRoom;
  NodePort::EventNode onRoomCreateFail;
  NodePort::EventNode onRoomCreateSuccess;
  NodePort::EventNode onRoomJoinFail;
  NodePort::EventNode onRoomJoinFailRandom;
  NodePort::EventNode onRoomJoinSuccess;
  NodePort::EventNode onRoomLeft;
  NodePort::StringNode onRoomPlayerEnter;  // the id of the player concerned
  NodePort::StringNode onRoomPlayerExit;
  NodePort::BoolNode isMasterClient;

  const char* TypeName() const override { return "MnMulti"; }

  // The busy node clears, then the connected node follows.
  void OnConnect();
  void OnDisconnect();
  // The busy node clears (not on a successful creation), then the event fires.
  void OnRoomCreateFail();
  void OnRoomCreateSuccess();
  void OnRoomJoinFail();
  void OnRoomJoinFailRandom();
  // The local player joined a room under `id`: it becomes MyId, the busy node clears, the room
  // flag and the in-room node go true and the joined event fires, all under `id`; the caller's
  // current id comes back afterwards.
  void OnRoomJoinSuccess(const std::string& id);
  // The busy node clears, the room flag and the in-room node go false, the left event fires.
  // MyId keeps the room id.
  void OnRoomLeft();
  // The entering player's id, written under that id.
  void OnRoomPlayerEnter(const std::string& id);
  // The leaving player's id, written under the current id.
  void OnRoomPlayerExit(const std::string& id);
  // Under `id`: whether that id is the local player's.
  void OnMasterClientSwitched(const std::string& id);
};

namespace yNew {

struct OnlinePlayer {
  std::string id;
  int indexId = 0;  // position in the room's ordered player list
};

// The room's player table. The transport's player callbacks (through scene wiring) report joins
// and leaves; while canUpdatePlayers reads true, each join, leave or clear rebuilds listPlayer.
class MnRoomPlayer : public SingletonM<MnRoomPlayer> {
 public:
  NodePort::BoolNode canUpdatePlayers;
  // The joined players by id.
  std::map<std::string, OnlinePlayer, std::less<>> dictPlayer;
  // The joined players ordered by id text, indexId counting from 0; empty outside a room and
  // before the first join.
  std::vector<OnlinePlayer> listPlayer;

  const char* TypeName() const override { return "MnRoomPlayer"; }

  // An id already in the table is reported and changes nothing.
  void PlayerJoined(const std::string& id);
  void PlayerLeft(const std::string& id);
  // Only while the gate is open: empties the table and the list.
  void ClearPlayers();
  // Only while the gate is open: rebuilds listPlayer from the table.
  void UpdatePlayers();

 private:
  bool CanUpdate() const { return NodePort::Read(canUpdatePlayers, false); }
};

}  // namespace yNew

}  // namespace rEri
