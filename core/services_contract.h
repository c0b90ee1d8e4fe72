#pragma once
// The few pieces of the platform services that the framework core calls: the analytics queue
// and facade, the transport's send operation, the dispatcher of received peer messages, the
// room layer's join and leave handlers, and the room's player list.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/interfaces.h"
#include "core/node_setting.h"
#include "engine/delegate.h"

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

  // Items append themselves, each at most once until it has been sent.
  static std::vector<IAnalyticsSend*> arrayAnalytics;
  // Set by the analytics manager; while it is unset or its receiver is gone, events are dropped.
  inline static EventSink logEventSink;

  static void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                       const std::string& value);
  // Sends every queued item, also those appended while the flush runs, then empties the queue.
  static void AnalyticsSend();

  static void ResetForTests();

 private:
  friend class IAnalyticsSend;
  static void Forget(IAnalyticsSend* item) noexcept;
  inline static int flushing_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The transport adapter. No network library is attached: every operation does nothing.
class MnPhoton : public SingletonM<MnPhoton> {
 public:
  const char* TypeName() const override { return "MnPhoton"; }
  // The peer message: the sender's key and its payload text.
  void RPC(yRpcTarget target, std::vector<std::string> parameters);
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
  // "-1", which would write into the local player's own slot.
  void AllRpc(const std::string& senderId, const std::string& key, const std::string& data);
  // Switches the peer broadcast on for every listed node; `value` does not change what it sets.
  void SetUseRpc(bool value);
  void InitDictionary();

  static void ResetForTests() {
    inRpc = false;
  }

 protected:
  void Started() override;
  void OnDestroyed() override;
};

// The room-state manager the transport reports to.
class MnMulti : public SingletonM<MnMulti> {
 public:
  const char* TypeName() const override { return "MnMulti"; }

  // The local player joined a room under `id`.
  void OnRoomJoinSuccess(const std::string& id);
  void OnRoomLeft();
};

namespace yNew {

struct OnlinePlayer {
  std::string id;
  int indexId = 0;  // position in the room's ordered player list
};

class MnRoomPlayer : public SingletonM<MnRoomPlayer> {
 public:
  const char* TypeName() const override { return "MnRoomPlayer"; }
  // The room's players ordered by id; empty outside a room.
  std::vector<OnlinePlayer> listPlayer;
};

}  // namespace yNew

}  // namespace rEri
