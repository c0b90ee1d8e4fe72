/*
 * Sends room calls as JSON objects, one per line, over a loopback TCP socket, and turns the lines
 * that come back into receiver callbacks. Requests are written at once, while answers and
 * disconnects reach the receiver only from Poll, so the caller has to keep polling. A descriptor
 * of -1 means no connection, and writes are then dropped without an error. A failed connect or
 * send sets a flag that nothing here clears.
 */
#include "relay_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

namespace rEri::testing {

RelayTransport::~RelayTransport() {
  if (fd_ >= 0) ::close(fd_);
}

void RelayTransport::Write(const std::string& line) {
  if (fd_ < 0) return;
  std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the test process.
    const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // The socket is non-blocking, so a full send buffer gives EAGAIN. The loop waits for room and
    // continues from `done`, so a line is not cut or repeated.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    failed_ = true;
    return;
  }
}

void RelayTransport::Connect(bool value) {
  if (!value) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // No receiver is at hand here, so the disconnect is noted and delivered by the next Poll.
    pendingDisconnect_ = true;
    return;
  }
  if (fd_ >= 0) return;
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is still blocking at this point, so success or failure is known on return. It
  // becomes non-blocking afterwards, which lets Poll drain it without hanging.
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    failed_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pendingDisconnect_ = true;
    return;
  }
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  Write(R"({"op":"hello"})");
}

void RelayTransport::JoinOrCreateRoom(bool) { Write(R"({"op":"join"})"); }
void RelayTransport::LeaveRoom() { Write(R"({"op":"leave"})"); }

void RelayTransport::Send(int target, std::string_view key, std::string_view value) {
  nlohmann::json m = {{"op", "rpc"}, {"target", target}, {"key", std::string(key)}, {"value", std::string(value)}};
  Write(m.dump());
}

void RelayTransport::Wait(int ms) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  ::poll(&p, 1, ms);
}

void RelayTransport::Poll(engine::net::TransportReceiver& r) {
  if (pendingDisconnect_) {
    // Cleared before the callback, so a disconnect requested from inside OnDisconnect is kept for
    // the next Poll.
    pendingDisconnect_ = false;
    r.OnDisconnect();
  }
  if (fd_ < 0) return;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      inbox_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {  // the relay went away
      ::close(fd_);
      // Lines received before the close are still delivered below; OnDisconnect follows on the
      // next Poll.
      fd_ = -1;
      pendingDisconnect_ = true;
    }
    break;
  }
  std::size_t start = 0;
  for (std::size_t nl; (nl = inbox_.find('\n', start)) != std::string::npos; start = nl + 1) {
    const auto m = nlohmann::json::parse(inbox_.begin() + static_cast<std::ptrdiff_t>(start),
                                         inbox_.begin() + static_cast<std::ptrdiff_t>(nl), nullptr, false);
    // Parsing runs without exceptions, so a malformed line yields a discarded value, which is not
    // an object and is skipped.
    if (!m.is_object()) continue;
    const std::string ev = m.value("ev", "");
    const std::string id = m.value("id", "");
    if (ev == "connect") r.OnConnect();
    else if (ev == "createSuccess") r.OnRoomCreateSuccess();
    else if (ev == "joined") r.OnRoomJoinSuccess(id);
    else if (ev == "joinFail") r.OnRoomJoinFail();
    else if (ev == "enter") r.OnPlayerEnter(id);
    else if (ev == "exit") r.OnPlayerExit(id);
    else if (ev == "master") r.OnMasterClientSwitched(id);
    else if (ev == "left") r.OnRoomLeft();
    else if (ev == "rpc") r.OnMessage(m.value("from", ""), m.value("key", ""), m.value("value", ""));
  }
  // Only complete lines are removed. With "A\nB" in the buffer, `start` ends at 2 and "B" waits
  // for the rest of its line.
  inbox_.erase(0, start);
}

}  // namespace rEri::testing
