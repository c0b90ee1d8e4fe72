#pragma once
// An IPv4 UDP socket for one request-and-reply exchange, with send and receive time-outs, and
// name resolution restricted to IPv4. Blocking: use it on a worker thread. Every failure comes
// back as text (the caller reports it); nothing throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The first IPv4 address of `host` ("a.b.c.d" in network order as text), or nullopt with `error`.
std::optional<std::string> ResolveIPv4(const std::string& host, std::string* error);

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Creates the socket and sets both time-outs (milliseconds; 0 or less waits without end).
  bool Open(int timeoutMs, std::string* error);
  // Resolves `host` (IPv4 only), takes the first address and connects to it on `port` (1..65535).
  bool Connect(const std::string& host, int port, std::string* error);
  bool Send(const void* data, std::size_t size, std::string* error);
  // Receives one datagram into `buffer`; returns its length (cut to `capacity`), or nullopt.
  std::optional<std::size_t> Receive(void* buffer, std::size_t capacity, std::string* error);
  void Close();

  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
