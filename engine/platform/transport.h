#pragma once
// The network transport behind the room layer: connect, join or create a room, leave, send a
// peer message to a target group, and report room events and received messages. None is attached
// in the shipped program, so no room is ever joined and the room layer stays dormant.
//
// Contract for an implementation:
// - Every operation returns at once; outcomes arrive later through Poll.
// - Poll runs on the main thread (the room layer calls it once per frame) and hands each pending
//   event to the receiver, in arrival order, one at a time. It must not call the receiver from
//   any other thread; a transport with its own threads queues their events for Poll.
// - Room ids are decimal integers other than "0" and "-1", distinct per player of a room.
// - A peer message reaches the receivers of its target (the values of the room layer's target
//   enumeration: 0 all, 1 others, 2 master client, 3 all buffered, 4 others buffered, 5 all via
//   server, 6 all buffered via server); each sender's messages arrive in the order sent; buffered
//   ones are also delivered to players who join later.
// - The transport never reads the key or value text; it carries them unchanged.
#include <string>
#include <string_view>

namespace engine::net {

// What the transport reports; the room layer implements it.
class TransportReceiver {
 public:
  virtual void OnConnect() = 0;
  virtual void OnDisconnect() = 0;
  virtual void OnRoomCreateSuccess() = 0;
  virtual void OnRoomCreateFail() = 0;
  virtual void OnRoomJoinSuccess(const std::string& localId) = 0;
  virtual void OnRoomJoinFail() = 0;
  virtual void OnRoomJoinFailRandom() = 0;
  virtual void OnRoomLeft() = 0;
  virtual void OnPlayerEnter(const std::string& id) = 0;
  virtual void OnPlayerExit(const std::string& id) = 0;
  virtual void OnMasterClientSwitched(const std::string& id) = 0;
  virtual void OnMessage(const std::string& senderId, const std::string& key, const std::string& value) = 0;

 protected:
  TransportReceiver() = default;
  TransportReceiver(const TransportReceiver&) = default;
  TransportReceiver& operator=(const TransportReceiver&) = default;
  ~TransportReceiver() = default;
};

class Transport {
 public:
  virtual ~Transport() = default;

  // true connects to the online service, false disconnects.
  virtual void Connect(bool value) = 0;
  // Joins a room or creates one; what `value` selects is the transport's choice.
  virtual void JoinOrCreateRoom(bool value) = 0;
  virtual void LeaveRoom() = 0;
  // `target` is the room layer's target number; an unknown one is the transport's to refuse.
  virtual void Send(int target, std::string_view key, std::string_view value) = 0;
  // Delivers the pending events to `receiver`.
  virtual void Poll(TransportReceiver& receiver) = 0;

  // Optional room settings; the defaults ignore them.
  virtual void SetCustomProperties() {}
  virtual void GetCustomProperties() {}
  virtual void GameVersion(std::string_view) {}
  virtual void IsMessageQueueRunning(bool) {}
  virtual void SendRate(int) {}
  virtual void IsOpen(bool) {}

 protected:
  Transport() = default;
  Transport(const Transport&) = default;
  Transport& operator=(const Transport&) = default;
};

// The attached transport, or null (the shipped state). Not owned; whoever attaches it detaches it
// (null) before it goes away.
Transport* AttachedTransport() noexcept;
void AttachTransport(Transport* transport) noexcept;

}  // namespace engine::net
