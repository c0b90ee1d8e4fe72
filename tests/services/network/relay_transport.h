#pragma once
// Test pieces for the transport: a transport speaking to tests/support/peer_relay.py over TCP on
// 127.0.0.1, and a child process with its standard output on a pipe (the relay, or this test
// binary re-run as one peer).
#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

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

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `argv` with `env` added; its stdin and stdout are pipes, stderr is kept.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
  // The next line of its output, waiting at most `seconds` of real time; false at the deadline or
  // at its end.
  bool ReadLine(std::string& line, double seconds);
  // Closes its stdin and waits up to `seconds` for it to end (killed after); its exit status, or -1.
  int Finish(double seconds);
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_, output_;
};

}  // namespace rEri::testing
