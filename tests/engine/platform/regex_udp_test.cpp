/*
 * Covers the Regex wrapper and the UDP socket wrapper. The regex tests separate three outcomes: a
 * match, no match, and an error in the pattern or while matching. The socket tests talk over
 * loopback to LocalPeer, a plain socket run by the test, so they need no outside host; its
 * blocking receive runs on a second thread while the main thread sends and waits.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/regex.h"
#include "engine/platform/udp.h"

namespace engine {
namespace {

TEST(RegexTest, FirstMatchWithLookbehindAndFailures) {
  struct Case {
    const char* pattern;
    std::string subject;
    bool ok, found;
    const char* text;
  };
  // The lookbehind requires the attribute name and opening quote but leaves them out of the match,
  // so the text is the bare value. [^"]* also accepts nothing, which is why time="" counts as
  // found with empty text.
  const std::string kDefault = R"((?<=\btime=")[^"]*)";
  const Case cases[] = {
      {kDefault.c_str(), R"(<t time="1600000000000000" x="2"/>)", true, true, "1600000000000000"},
      {kDefault.c_str(), R"(<t time="" />)", true, true, ""},
      {kDefault.c_str(), R"(<t lifetime="5" time="7"/>)", true, true, "7"},  // \b: not "lifetime"
      {kDefault.c_str(), "no attribute here", true, false, ""},
      {"é+", "aééb", true, true, "éé"},  // UTF-8 code points, not bytes
      {kDefault.c_str(), std::string("time=\"\xff\xfe\""), false, false, ""},  // not UTF-8: an error
      // Runaway backtracking stops at the match limit instead of hanging.
      {"(a+)+$", std::string(40, 'a') + "b", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + std::string(" on ") + c.subject);
    Regex re(c.pattern);
    // All patterns here compile, so a case with ok false fails because of its subject or the match
    // limit.
    ASSERT_TRUE(re.ok()) << re.error();
    const Regex::Match m = re.First(c.subject);
    EXPECT_EQ(m.ok, c.ok) << m.error;
    EXPECT_EQ(m.found, c.found);
    EXPECT_EQ(m.text, c.text);
    // An error text goes with ok false only; finding nothing is a normal result without one.
    EXPECT_EQ(m.error.empty(), c.ok);
  }
}

TEST(RegexTest, ABadPatternFailsEveryMatchWithItsError) {
  Regex bad("(unclosed");
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("offset"), std::string::npos);
  // The subject equals the pattern's own text, so falling back to a literal search would be
  // noticed.
  const Regex::Match m = bad.First("(unclosed");
  EXPECT_FALSE(m.ok);
  EXPECT_FALSE(m.found);
  // A default-constructed Regex has no pattern and fails in the same way.
  EXPECT_FALSE(Regex().First("x").ok);
}

// A UDP socket of the test's own on 127.0.0.1; answers each datagram with `reply` when set.
struct LocalPeer {
  int fd = -1;
  int port = 0;
  LocalPeer() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The address was zeroed, so bind got port 0 and the system picked a free one; getsockname
    // reads that port back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LocalPeer() { ::close(fd); }
  // Receives one datagram and sends `reply` back to its sender.
  std::string Answer(const std::string& reply) {
    char buf[512];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return {};
    ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    return std::string(buf, static_cast<std::size_t>(n));
  }
};

TEST(UdpSocketTest, ExchangesADatagramByAddressAndByName) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    LocalPeer peer;
    std::string got;
    std::thread server([&] { got = peer.Answer("pong-reply"); });
    UdpSocket s;
    std::string error;
    ASSERT_TRUE(s.Open(2000, &error)) << error;
    ASSERT_TRUE(s.Connect(host, peer.port, &error)) << error;
    ASSERT_TRUE(s.Send("ping", 4, &error)) << error;
    char buf[4] = {};
    // The reply has 10 bytes and the buffer 4, so only "pong" arrives; a datagram's remainder is
    // lost, not kept for the next receive.
    const auto n = s.Receive(buf, sizeof buf, &error);  // cut to the buffer
    // The thread writes got, so it must have finished before got is compared.
    server.join();
    ASSERT_TRUE(n.has_value()) << error;
    EXPECT_EQ(*n, 4u);
    EXPECT_EQ(std::string(buf, 4), "pong");
    EXPECT_EQ(got, "ping");
  }
  std::string error;
  const auto addr = ResolveIPv4("localhost", &error);
  ASSERT_TRUE(addr.has_value()) << error;
  EXPECT_EQ(*addr, "127.0.0.1");
}

TEST(UdpSocketTest, SilenceTimesOutAndBadTargetsAreRefused) {
  // Bound but never answering. With no socket on that port, the system could report a refused
  // connection where this test wants a timeout.
  LocalPeer silent;
  UdpSocket s;
  std::string error;
  ASSERT_TRUE(s.Open(200, &error));
  ASSERT_TRUE(s.Connect("127.0.0.1", silent.port, &error));
  ASSERT_TRUE(s.Send("x", 1, &error));
  char buf[8];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.Receive(buf, sizeof buf, &error).has_value());
  EXPECT_EQ(error, "receive: timed out");
  // A loose bound: it shows that the wait ends, not how exact the timeout is.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  EXPECT_FALSE(s.Connect("", 123, &error));
  EXPECT_EQ(error, "resolve: empty host name");
  // The nearest values outside 1 to 65535. Cut to 16 bits, 65536 would turn into 0.
  for (int port : {0, -1, 65536}) {
    EXPECT_FALSE(s.Connect("127.0.0.1", port, &error));
    EXPECT_NE(error.find("out of range"), std::string::npos);
  }
  UdpSocket closed;
  EXPECT_FALSE(closed.Send("x", 1, &error));
  EXPECT_EQ(error, "send: socket not open");
}

}  // namespace
}  // namespace engine
