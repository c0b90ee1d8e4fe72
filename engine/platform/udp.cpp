/*
 * Resolves host names to IPv4 and exchanges datagrams over one blocking descriptor. The order is
 * Open, Connect, then Send and Receive: the later steps refuse a negative fd_, and Send and
 * Receive name no address because Connect has fixed the peer. Failures return false or nullopt and
 * write their text through the error pointer, which may be null; success leaves that string
 * untouched.
 */
#include "engine/platform/udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace engine {
namespace {

std::string ErrnoText(const char* what, int code) {
  // With SO_SNDTIMEO or SO_RCVTIMEO set, an expired wait comes back as EAGAIN, so both codes read
  // as a time-out.
  if (code == EAGAIN || code == EWOULDBLOCK) return std::string(what) + ": timed out";
  return std::string(what) + ": " + std::strerror(code);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Resolves to the first IPv4 address; fills `out` in network order.
bool Resolve(const std::string& host, sockaddr_in& out, std::string* error) {
  if (host.empty()) {
    SetError(error, "resolve: empty host name");
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo* list = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (rc != 0 || !list) {
    // EAI_SYSTEM means the real cause is in errno; other codes get their text from gai_strerror.
    SetError(error, std::string("resolve: ") + (rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc)));
    if (list) freeaddrinfo(list);
    return false;
  }
  bool found = false;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
      // getaddrinfo was given no service, so the copied port is 0 and Connect fills it in. The
      // copy must come before the list is freed.
      std::memcpy(&out, a->ai_addr, sizeof(sockaddr_in));
      found = true;
      break;
    }
  }
  freeaddrinfo(list);
  if (!found) SetError(error, "resolve: no IPv4 address");
  return found;
}

}  // namespace

std::optional<std::string> ResolveIPv4(const std::string& host, std::string* error) {
  sockaddr_in addr{};
  if (!Resolve(host, addr, error)) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) {
    SetError(error, ErrnoText("resolve", errno));
    return std::nullopt;
  }
  return std::string(text);
}

bool UdpSocket::Open(int timeoutMs, std::string* error) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd_ < 0) {
    SetError(error, ErrnoText("socket", errno));
    return false;
  }
  // A zero timeval turns the time-out off, as 0 or less asks. 1500 ms becomes 1 s and 500000 us,
  // which keeps tv_usec below a million.
  timeval tv{};
  if (timeoutMs > 0) {
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  }
  if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0 ||
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    SetError(error, ErrnoText("setsockopt", errno));
    Close();
    return false;
  }
  return true;
}

bool UdpSocket::Connect(const std::string& host, int port, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "connect: socket not open");
    return false;
  }
  if (port < 1 || port > 65535) {
    SetError(error, "connect: port " + std::to_string(port) + " out of range");
    return false;
  }
  sockaddr_in addr{};
  if (!Resolve(host, addr, error)) return false;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  // On a datagram socket this sends nothing; it only sets the peer, so success does not show that
  // anyone listens there.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    SetError(error, ErrnoText("connect", errno));
    return false;
  }
  return true;
}

bool UdpSocket::Send(const void* data, std::size_t size, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "send: socket not open");
    return false;
  }
  const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
  if (n < 0) {
    SetError(error, ErrnoText("send", errno));
    return false;
  }
  if (static_cast<std::size_t>(n) != size) {
    SetError(error, "send: short write");
    return false;
  }
  return true;
}

std::optional<std::size_t> UdpSocket::Receive(void* buffer, std::size_t capacity, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "receive: socket not open");
    return std::nullopt;
  }
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, capacity, 0);
    // Zero is a valid result, an empty datagram, not an end of stream.
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal cut the wait short; the retry starts with the full time-out again.
    if (errno == EINTR) continue;
    // A refused port comes back on a connected socket as ECONNREFUSED.
    SetError(error, ErrnoText("receive", errno));
    return std::nullopt;
  }
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  // The reset to -1 makes a second Close, or the destructor after Close, do nothing.
  fd_ = -1;
}

}  // namespace engine
