#pragma once
// Peer-broadcast targets and the settings record that every observable value, event value and
// value group carries: its key, analytics mode, per-player switch, broadcast switch and target,
// and its debug switch and debug object. Every field but inRoom is authored data of the node.
#include <cstdint>
#include <string>

#include "engine/object.h"

namespace rEri {

// Which peers receive a broadcast value change. The framework only stores and passes it; the
// transport gives the members their meaning.
enum class yRpcTarget : int {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllBufferedViaServer = 6,
};

// The member's name ("All", "Others", ...); a number outside the enumeration gives its decimal text.
std::string yRpcTargetName(yRpcTarget target);

struct NodeSetting {
  // Set by the owning node after every initialisation; debug texts are written only while on.
  bool canDebug = false;
  // The object named in the value's texts and its analytics action (analytics 1): the node.
  engine::Ref<engine::Object> objDebug;
  // Identity: peer-message key, save-file name, group member name, analytics action (analytics > 1).
  std::string key;
  // 0: no analytics events; 1: the node's name as action; any other number: the key.
  std::uint8_t analytics = 0;
  // One payload slot and one pair of listener lists per player id (read at each initialisation).
  bool isMulti = false;
  yRpcTarget rpcTarget = yRpcTarget::All;
  // The local player is in an online room; only the room layer writes it.
  inline static bool inRoom = false;
  // The value takes part in peer broadcasting (effective only in a room).
  bool useRpc = false;

  const std::string& Key() const { return key; }
  // Keys are authored data only: the write is ignored.
  void Key(const std::string& value) { (void)value; }
  // The debug object's name (its scene object's name for a component); "" without one.
  std::string Name() const;

  yRpcTarget RpcTarget() const { return rpcTarget; }
  void RpcTarget(yRpcTarget value);
  // True only while useRpc is on and the local player is in a room.
  bool UseRpc() const { return useRpc && inRoom; }
  // Stores useRpc, never inRoom.
  void UseRpc(bool value);

  static void ResetForTests() { inRoom = false; }
};

}  // namespace rEri
