#pragma once
// A test transport speaking to tests/support/peer_relay.py over TCP on 127.0.0.1 (the relay and
// the peers run as test_support::ChildProcess, tests/support/child_process.h).
#include <string>
#include <string_view>

#include "engine/platform/transport.h"

namespace rEri::testing {

class RelayTransport final : public engine::net::Transport {
 public:
  explicit RelayTransport(int port) : port_(port) {}
  ~RelayTransport() override;

  void Connect(bool value) override;
  void JoinOrCreateRoom(bool value) override;
  void LeaveRoom() override;
  void Send(int target, std::string_view key, std::string_view value) override;
  void Poll(engine::net::TransportReceiver& receiver) override;

  // Waits up to `ms` for bytes from the relay (never longer; returns at once when some are there).
  void Wait(int ms);
  bool failed() const { return failed_; }

 private:
  void Write(const std::string& line);
  int port_;
  int fd_ = -1;
  bool failed_ = false;
  bool pendingDisconnect_ = false;
  std::string inbox_;
};

}  // namespace rEri::testing
