/*
 * Checks the two sources that set MnWorldTime: WorldTimeSocket, which asks an SNTP server over
 * UDP, and WorldTimeWWW, which picks a number out of a web page. Each test puts the clock at a
 * known date, starts a source with Refresh and steps the engine until the clock is set or an
 * exception is logged. The other end is a scripted UDP responder, a local chronyd or a test web
 * server. Good answers are compared with the expected time; for bad ones the clock must stay
 * untouched and the report must name the cause.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/regex.h"
#include "engine/platform/udp.h"
#include "runtime/kit/kit.h"
#include "services/time/mn_world_time.h"
#include "services/time/world_time_sources.h"
#include "tests/services/analytics_support.h"
#include "tests/support/child_process.h"
#include "tests/support/test_server.h"

namespace rEri::ToolWorldTime {
namespace {

using engine::DateTime;
using engine::GameObject;
using engine::LogSink;
using engine::LogType;
using Clock = std::chrono::steady_clock;

std::string AllText(const LogSink& sink) {
  std::string all;
  for (const auto& e : sink.Entries()) all += e.text + "\n";
  return all;
}

// The responder answering every datagram with `reply` (none: silence).
struct Responder {
  test_support::ChildProcess child;
  int port = 0;
  // Starts the Python responder with the reply as hex text, or with --silence, and waits for its
  // first line, a JSON object with the port it listens on. Returns false if the process does not
  // start, says nothing in time or sends something else.
  bool Start(const std::optional<std::vector<std::uint8_t>>& reply) {
    std::vector<std::string> args = {"/usr/bin/python3", std::string(TOVRIN_SOURCE_DIR) + "/tests/support/udp_responder.py"};
    if (reply) {
      static const char* kHex = "0123456789abcdef";
      std::string hex;
      for (std::uint8_t b : *reply) {
        // High half of the byte first: the opening byte of a mode 4 reply, 28, becomes "1c".
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
      }
      args.push_back("--reply");
      args.push_back(hex.empty() ? "" : hex);
    } else {
      args.push_back("--silence");
    }
    std::string line;
    if (!child.Start(args) || !child.ReadLine(line, 10)) return false;
    // Parsing without exceptions turns broken text into a value that is not an object, which the
    // next line refuses.
    const auto hello = nlohmann::json::parse(line, nullptr, false);
    if (!hello.is_object() || !hello.contains("port")) return false;
    port = hello["port"].get<int>();
    return true;
  }
};

// A 48-byte server reply (or `size` bytes of it).
std::vector<std::uint8_t> Reply(int mode, int stratum, std::uint32_t seconds, std::uint32_t fraction,
                                std::size_t size = 48) {
  std::vector<std::uint8_t> r(48, 0);
  // The low three bits hold the mode and the next three the version, here 3; mode 4 is a server's
  // answer, so the byte is 24 + 4 = 28.
  r[0] = static_cast<std::uint8_t>((3 << 3) | mode);
  r[1] = static_cast<std::uint8_t>(stratum);
  for (int i = 0; i < 4; ++i) {
    // Network byte order, highest byte first: 100 seconds become 0, 0, 0, 100. The fraction counts
    // in units of 1/2^32 second, so 1u << 31 is half a second.
    r[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
    r[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
  }
  // Cut only now, so that the writes above stay inside the buffer for a short size as well; 47
  // drops the last byte of the fraction.
  r.resize(size);
  return r;
}

// The optional results are dereferenced unchecked, so the arguments must form a valid date.
// Milliseconds are added as ticks, in 64-bit arithmetic.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return *DateTime::Make(y, mo, d, h, mi, s)->AddTicks(std::int64_t{ms} * engine::TimeSpan::TicksPerMillisecond);
}

// Owns the one clock that the sources set, and tells by its anchor whether that has happened.
// Sources are made per test and aimed at whichever server the test has started.
class WorldTimeSourcesTest : public rEri::testing::AnalyticsRigTest {
 protected:
  void SetUp() override {
    AnalyticsRigTest::SetUp();
    engine::Debug::SetConsoleOutput(false);
    rEri::kit::BuildScope build;
    clock_ = GameObject::Create("WorldTime")->AddComponent<MnWorldTime>();
    host_ = Host();
  }

  // Sets the clock to kUnset (after its first frame, which sets the default date); Applied()
  // then tells whether a source set it since (the anchor moves only when the clock is set).
  void Unset() {
    if (!started_) engine::Engine::Step(0.02f);
    started_ = true;
    clock_->DateTimeUtc(kUnset);
    // Taken after the clock is set, so that setting it here does not count as an answer.
    anchor_ = clock_->dateTimeAnchor;
  }
  bool Applied() const { return clock_->dateTimeAnchor != anchor_; }

  void SetOrigin(WorldTimeBase& s, int year, int month, int day) {
    s.dateTimeOrigin.year = year;
    s.dateTimeOrigin.month = month;
    s.dateTimeOrigin.day = day;
  }

  // The defaults are two seconds of waiting and an origin of 1900, from which SNTP counts its
  // seconds. Every field is set before the caller can use Refresh.
  WorldTimeSocket* MakeSocket(const std::string& host, int port, int timeOut = 2000, int originYear = 1900) {
    rEri::kit::BuildScope build;
    auto* s = GameObject::Create("Sntp")->AddComponent<WorldTimeSocket>();
    s->url = host;
    s->port = port;
    s->timeOut = timeOut;
    SetOrigin(*s, originYear, 1, 1);
    return s;
  }

  WorldTimeWWW* MakeWww(const std::string& url) {
    rEri::kit::BuildScope build;
    auto* s = GameObject::Create("Www")->AddComponent<WorldTimeWWW>();
    s->url = url;
    // The pages give microseconds since 1970, hence an origin other than the socket's.
    SetOrigin(*s, 1970, 1, 1);
    return s;
  }

  // Steps until a source set the clock or an exception was reported.
  bool WaitForAnswer(LogSink& sink) {
    // Any logged exception with a colon ends the wait, which covers both "Sntp:Exception:" and
    // "Www:eRefresh:" reports. Callers must then check which of the two outcomes came.
    return StepUntil([&] {
      return Applied() || sink.Contains(LogType::Exception, ":");
    });
  }

  static std::int64_t MsBetween(DateTime a, DateTime b) {
    // Whole milliseconds, truncated towards zero, so a difference of 0 still allows less than a
    // millisecond either way.
    return (a.Ticks() - b.Ticks()) / engine::TimeSpan::TicksPerMillisecond;
  }

  // None of the fixed times expected below equals this date, so a clock left alone cannot pass for
  // a correct answer.
  const DateTime kUnset = At(2001, 1, 1);
  MnWorldTime* clock_ = nullptr;
  bool started_ = false;
  DateTime anchor_;
  MnCoroutine* host_ = nullptr;
};

TEST_F(WorldTimeSourcesTest, ResponderRepliesAreCheckedOnTheWorkerThread) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> reply;  // none: the responder stays silent
    int timeOut;
    std::optional<DateTime> time;  // the clock after the answer, or
    const char* report;            // the report's text after "Sntp:Exception:"
    int originYear = 1900;
  };
  // 3,786,825,600 seconds are the 43,829 days from 1900 to 2020. Seconds with the top bit set
  // count from 1900; 100 lacks it and counts from 2^32 seconds later, 06:28:16 on 7 February 2036,
  // which gives 06:29:56. Strata 1 to 4 and 15 may pass, 0 and 16 may not. In the last row the
  // origin 9999 plus those 120 years leaves the range of dates.
  const Case cases[] = {
      {"plain", Reply(4, 2, 3'786'825'600u, 1u << 31), 2000, At(2020, 1, 1, 0, 0, 0, 500), ""},
      {"top-bit seconds", Reply(4, 1, 0x80000000u, 0), 2000, At(1968, 1, 20, 3, 14, 8), ""},
      {"last second of era 0", Reply(4, 15, 0xFFFFFFFFu, 0), 2000, At(2036, 2, 7, 6, 28, 15), ""},
      {"2036 era", Reply(4, 3, 100, 0), 2000, At(2036, 2, 7, 6, 29, 56), ""},
      {"short reply", Reply(4, 2, 3'786'825'600u, 0, 47), 2000, std::nullopt, "short reply: 47 bytes"},
      {"zero timestamp", Reply(4, 2, 0, 0), 2000, std::nullopt, "zero transmit timestamp"},
      {"stratum 0", Reply(4, 0, 3'786'825'600u, 0), 2000, std::nullopt, "server not synchronised: stratum 0"},
      {"stratum 16", Reply(4, 16, 3'786'825'600u, 0), 2000, std::nullopt, "server not synchronised: stratum 16"},
      {"wrong mode", Reply(3, 2, 3'786'825'600u, 0), 2000, std::nullopt, "not a server reply: mode 3"},
      {"silence", std::nullopt, 200, std::nullopt, "receive: timed out"},
      {"past year 9999", Reply(4, 2, 3'786'825'600u, 0), 2000, std::nullopt, "time out of range", 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unset();
    Responder responder;
    ASSERT_TRUE(responder.Start(c.reply));
    LogSink sink;
    WorldTimeSocket* source = MakeSocket("127.0.0.1", responder.port, c.timeOut, c.originYear);
    const auto started = Clock::now();
    source->Refresh();
    // The worker took its copies: what changes now does not reach it.
    source->url = "";
    source->port = 1;
    source->timeOut = 1;
    source->dateTimeOrigin.dateTime = At(1980, 1, 1);
    ASSERT_TRUE(WaitForAnswer(sink));
    if (c.time) {
      EXPECT_EQ(MsBetween(clock_->DateTimeUtc(), *c.time), 0) << clock_->DateTimeUtc().ToString("yyyy-MM-dd HH:mm:ss.fff");
      EXPECT_FALSE(sink.Contains(LogType::Exception, "Exception"));
    } else {
      EXPECT_FALSE(Applied());
      EXPECT_TRUE(sink.Contains(LogType::Exception, std::string("Sntp:Exception:") + c.report)) << AllText(sink);
    }
    if (!c.reply) {
      EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));  // the 200 ms time-out
    }
    // Closing its input makes the responder print how many datagrams it received.
    responder.child.CloseInput();
    std::string line;
    ASSERT_TRUE(responder.child.ReadLine(line, 10));
    EXPECT_EQ(line, R"({"received": 1})");  // exactly one 48-byte request per refresh
    // Removed before the next row, which builds its own source and responder.
    engine::DestroyImmediate(source->gameObject());
  }
}

TEST_F(WorldTimeSourcesTest, AWorkerThreadAnswerForAGoneComponentIsDropped) {
  Responder responder;
  // A valid reply, so that if the clock stays as it is, the cause is the missing component and not
  // a refused answer.
  ASSERT_TRUE(responder.Start(Reply(4, 2, 3'786'825'600u, 0)));
  Unset();
  WorldTimeSocket* source = MakeSocket("127.0.0.1", responder.port);
  source->Refresh();
  engine::DestroyImmediate(source->gameObject());
  // The worker ends within its time-out; the queue's shutdown joins it, and its answer was
  // either run against a missing receiver (skipped) or dropped.
  for (int i = 0; i < 20; ++i) engine::Engine::Step(0.02f);
  // Must come before the count of workers, since it waits for them to end. The queue is reopened
  // afterwards because it is shared with later tests, and the extra frames would run an answer
  // that had survived.
  engine::MainThreadQueue::Shutdown();
  EXPECT_EQ(engine::MainThreadQueue::RunningWorkers(), 0u);
  engine::MainThreadQueue::ReopenForTests();
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.02f);
  EXPECT_FALSE(Applied());
}

TEST_F(WorldTimeSourcesTest, NameResolutionFailureIsReported) {
  LogSink sink;
  Unset();
  MakeSocket("", 123)->Refresh();  // no name: nothing leaves the machine
  ASSERT_TRUE(WaitForAnswer(sink));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Sntp:Exception:resolve: empty host name"));
  EXPECT_FALSE(Applied());
}

// A free UDP port on 127.0.0.1 (bound, read and released).
int FreeUdpPort() {
  // The address is zero-filled, so the bind asks for port 0 and the system picks a free one;
  // getsockname then tells which. The socket has to be closed again for chronyd to bind the same
  // port.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// One raw exchange with the server; true when it gave a valid answer.
bool Answers(int port) {
  engine::UdpSocket s;
  std::string error;
  // 0x1B is 27, version 3 with mode 3, a client's request; the other 47 bytes are zero. The same
  // buffer then receives the reply.
  std::uint8_t packet[48] = {0x1B};
  if (!s.Open(200, &error) || !s.Connect("127.0.0.1", port, &error) || !s.Send(packet, sizeof packet, &error))
    return false;
  const auto n = s.Receive(packet, sizeof packet, &error);
  // A time-out leaves n empty and counts as no answer, as does a packet that ReadSntpReply
  // refuses.
  return n && ReadSntpReply(packet, *n, At(1900, 1, 1)).ok;
}

TEST_F(WorldTimeSourcesTest, ChronySetsTheClockToTheSystemTime) {
  if (::access("/usr/sbin/chronyd", X_OK) != 0) GTEST_SKIP() << "/usr/sbin/chronyd is not installed";
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "tovrin-chrony-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string itself, so dir holds the real path from here on.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // The daemon drops to its own user, which writes the pid and drift files.
  if (const passwd* pw = ::getpwnam("_chrony")) {
    ASSERT_EQ(::chown(dir.c_str(), pw->pw_uid, pw->pw_gid), 0);
  } else {
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  }
  const int port = FreeUdpPort();
  const std::string conf = dir + "/chrony.conf";
  // "local stratum 8" lets the daemon serve its own clock without any upstream server, at a
  // stratum the source accepts. Everything it writes goes into the temporary directory.
  std::ofstream(conf) << "port " << port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\ncmdport 0\n"
                      << "pidfile " << dir << "/chronyd.pid\ndriftfile " << dir << "/chrony.drift\n";
  test_support::ChildProcess daemon;
  // -x keeps chronyd from adjusting the system clock, and -d keeps it in the foreground so that it
  // remains this test's child.
  ASSERT_TRUE(daemon.Start({"/usr/sbin/chronyd", "-x", "-d", "-f", conf}, {}, dir + "/chronyd.log"));
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool up = false;
  // The work is done in the condition: it asks until a valid reply comes or the deadline passes,
  // and the body stays empty.
  while (!(up = Answers(port)) && Clock::now() < deadline) {
  }
  auto log = [&] {
    std::ifstream in(dir + "/chronyd.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(up) << "chronyd did not answer within 10 s:\n" << log();
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    Unset();
    LogSink sink;
    WorldTimeSocket* source = MakeSocket(host, port);
    source->Refresh();
    ASSERT_TRUE(WaitForAnswer(sink));
    EXPECT_FALSE(sink.Contains(LogType::Exception, "Exception")) << AllText(sink);
    // Server and test read the same machine's clock, so a second is ample for the exchange and the
    // frames stepped meanwhile.
    EXPECT_LE(std::abs(MsBetween(clock_->DateTimeUtc(), engine::Clock::UtcNow())), 1000);
    engine::DestroyImmediate(source->gameObject());
  }
  // Stopped before the directory with its pid and drift files is deleted.
  daemon.Stop(SIGTERM);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST_F(WorldTimeSourcesTest, HttpTimeValuesSetTheClockOrAreReported) {
  test_support::TestServer server;
  // "/fixed" puts lifetime="3" first, which also ends in time=", and the 3 must not be taken for
  // the time. "/before-year-1" lies one millisecond before the earliest date, "/huge" fits 64 bits
  // but not the range of dates, and "/overflow" does not even fit 64 bits.
  ASSERT_TRUE(server.Start({
      {"/fixed", {{"body", R"(<t lifetime="3" time="1600000000000000" />)"}}},
      {"/missing", {{"body", "<t />"}}},
      {"/abc", {{"body", R"(<t time="abc"/>)"}}},
      {"/negative", {{"body", R"(<t time="-1000000"/>)"}}},
      {"/before-year-1", {{"body", R"(<t time="-62135596800001000"/>)"}}},
      {"/huge", {{"body", R"(<t time="9223372036854775807"/>)"}}},
      {"/overflow", {{"body", R"(<t time="99999999999999999999"/>)"}}},
      {"/live", {{"body_now_us", R"(<t time="{now_us}"/>)"}}},
  })) << server.failure();
  engine::Settings::Set("http.caFile", server.caFile());
  struct Case {
    const char* path;
    std::optional<DateTime> time;
    const char* report;  // after "Www:"
  };
  // 1,600,000,000,000,000 microseconds are 1.6 billion seconds after 1970, that is 2020-09-13
  // 12:26:40. A negative value is legal and counts backwards: -1,000,000 is the last second of
  // 1969. "/absent" is not served, so it reports an error instead of a value.
  const Case cases[] = {
      {"/fixed", At(2020, 9, 13, 12, 26, 40), ""},
      {"/negative", At(1969, 12, 31, 23, 59, 59), ""},
      {"/missing", std::nullopt, "Www:eRefresh:valueString:"},
      {"/abc", std::nullopt, "Www:eRefresh:valueString:abc"},
      {"/before-year-1", std::nullopt, "Www:eRefresh:valueString:-62135596800001000"},
      {"/huge", std::nullopt, "Www:eRefresh:valueString:9223372036854775807"},
      {"/overflow", std::nullopt, "Www:eRefresh:valueString:99999999999999999999"},
      {"/absent", std::nullopt, "Www:eRefresh:error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Unset();
    LogSink sink;
    WorldTimeWWW* source = MakeWww(server.Url(c.path));
    source->Refresh();
    ASSERT_TRUE(WaitForAnswer(sink));
    if (c.time) {
      EXPECT_EQ(MsBetween(clock_->DateTimeUtc(), *c.time), 0);
      EXPECT_FALSE(sink.Contains(LogType::Exception, ":")) << AllText(sink);
    } else {
      EXPECT_FALSE(Applied());
      EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << AllText(sink);
      if (std::string(c.report).ends_with("valueString:")) {
        EXPECT_TRUE(sink.Contains(LogType::Exception, "valueString:")) << AllText(sink);
      }
    }
    engine::DestroyImmediate(source->gameObject());
  }
  // Live: the server's own clock, in microseconds since 1970.
  Unset();
  LogSink sink;
  MakeWww(server.Url("/live"))->Refresh();
  ASSERT_TRUE(WaitForAnswer(sink));
  EXPECT_LE(std::abs(MsBetween(clock_->DateTimeUtc(), engine::Clock::UtcNow())), 1000);
}

TEST_F(WorldTimeSourcesTest, ABadOrRunawayRegexIsReportedAsTheRegexsFault) {
  test_support::TestServer server;
  // Forty times a and then b: (a+)+$ cannot match, but a backtracking matcher would try the
  // countless ways of splitting the a's into groups. The match limit has to end that search.
  ASSERT_TRUE(server.Start({{"/t", {{"body", std::string(40, 'a') + "b"}}}})) << server.failure();
  engine::Settings::Set("http.caFile", server.caFile());
  struct Case {
    const char* regex;
    const char* report;
  };
  const Case cases[] = {
      {"(?<=time=\"", "Www:eRefresh:regex:missing closing parenthesis"},
      {"(a+)+$", "Www:eRefresh:regex:match limit exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regex);
    Unset();
    LogSink sink;
    WorldTimeWWW* source = MakeWww(server.Url("/t"));
    // Replaces the component's own pattern before Refresh uses it. The first one never closes its
    // group and so fails to compile; the second compiles and fails while matching.
    source->regex = c.regex;
    source->Refresh();
    ASSERT_TRUE(WaitForAnswer(sink));
    // The report must say "regex", not "valueString", so that the pattern is blamed and not the
    // page.
    EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << AllText(sink);
    EXPECT_FALSE(Applied());
    engine::DestroyImmediate(source->gameObject());
  }
}

}  // namespace
}  // namespace rEri::ToolWorldTime
