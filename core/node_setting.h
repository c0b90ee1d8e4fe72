#pragma once
// Peer-broadcast targets and the settings every observable value shares.
namespace rEri {

// Which peers receive a broadcast value change.
enum class yRpcTarget : int {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllBufferedViaServer = 6,
};

struct NodeSetting {
  // The local player is in an online room; only the room layer writes it.
  inline static bool inRoom = false;

  static void ResetForTests() { inRoom = false; }
};

}  // namespace rEri
