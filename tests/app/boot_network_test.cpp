// The boot scene's network-facing managers: with nothing configured a boot and a few seconds
// of play contact nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "core/core_support.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "game/scene/puzzle_scene.h"
#include "runtime/node_port.h"
#include "runtime/startup.h"
#include "services/social/mn_facebook.h"
#include "services/social/mn_one_signal.h"
#include "services/social/mn_social.h"
#include "services/time/mn_world_time.h"
#include "services/web/mn_showcase.h"

// Boots the real scenes inside the test process and checks which outside contacts that causes. Two
// tests count sockets before the boot scene loads, step the engine by hand in frames of 1/60 s,
// and compare the count afterwards; one of them also compares child processes. The third starts a
// UDP responder as a child process and puts its port into the settings before loading, so the boot
// finds a time server to ask. Managers and the scene list are process-wide, so the fixture resets
// them before and after each test.
extern char** environ;

namespace app::testing {
namespace {

using engine::Engine;
using engine::SceneManager;

// Open sockets of this process (any family).
int OpenSockets() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (dirent* e = readdir(dir)) {
    char target[64] = {};
    const std::string path = std::string("/proc/self/fd/") + e->d_name;
    // `readlink` writes no terminator, so the returned length bounds the string. A target cut off
    // at 63 characters still shows its "socket:" prefix. The descriptor `opendir` holds is listed
    // too, but it links to a directory and is not counted.
    const ssize_t len = readlink(path.c_str(), target, sizeof target - 1);
    if (len > 0 && std::string(target, static_cast<std::size_t>(len)).starts_with("socket:")) ++n;
  }
  closedir(dir);
  return n;
}

// Processes whose parent is this one.
int ChildProcesses() {
  int n = 0;
  const std::string self = std::to_string(getpid());
  DIR* dir = opendir("/proc");
  if (!dir) return -1;
  while (dirent* e = readdir(dir)) {
    // Process folders in /proc are named by their number; the other entries are skipped.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    // A process that ends between the listing and this open leaves the stream failed, so the loop
    // reads no line and nothing is counted.
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("PPid:")) {
        // Dropping the five characters of "PPid:" leaves a tab and the number, and `>>` skips the
        // tab.
        std::istringstream in(line.substr(5));
        std::string ppid;
        in >> ppid;
        if (ppid == self) ++n;
        break;
      }
  }
  closedir(dir);
  return n;
}

// The scripted UDP responder answering every datagram with `hex`; its first line names its port.
class Responder {
 public:
  ~Responder() {
    // Closing its stdin ends it; its last line stays in the pipe until it has gone.
    if (toChild_ >= 0) ::close(toChild_);
    // After a failed spawn `pid_` is -1, which `waitpid` and `kill` would take to mean any child
    // and every process that may be signalled.
    if (pid_ > 0) {
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      // With WNOHANG the call returns 0 while the child still runs and reaps it once it has ended.
      // After 5 s the child is killed and reaped by a blocking wait, so it does not linger as a
      // zombie.
      while (::waitpid(pid_, &status, WNOHANG) == 0)
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
    }
    if (fromChild_ >= 0) ::close(fromChild_);
  }
  // The port, or 0 when it did not start within 10 s.
  int Start(const std::string& hex) {
    int in[2], out[2];
    // Without O_CLOEXEC the child would inherit the writing end of its own stdin and never see it
    // close, which is how the destructor ends it. The copies made by dup2 on 0 and 1 do not carry
    // the flag and stay open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string python = "/usr/bin/python3", script = std::string(TOVRIN_SOURCE_DIR) + "/tests/support/udp_responder.py",
                flag = "--reply", reply = hex;
    char* argv[] = {python.data(), script.data(), flag.data(), reply.data(), nullptr};
    const int rc = ::posix_spawn(&pid_, argv[0], &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // `pid_` is unspecified after a failed spawn, so it is set back to -1. The pipe ends are
    // already stored in the members by now, which leaves their closing to the destructor.
    if (rc != 0) {
      pid_ = -1;
      return 0;
    }
    std::string line;
    pollfd p{fromChild_, POLLIN, 0};
    // The line may arrive in pieces, so reading goes on until a newline. A timeout or error in
    // `poll` ends the loop, as does the end of output when the child exits early.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char chunk[256];
      const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
      if (got <= 0) break;
      line.append(chunk, static_cast<std::size_t>(got));
    }
    const auto colon = line.find(':');
    // The port is the number after the first colon; text without a colon, or with no digits after
    // it, gives 0, which callers treat as not started.
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

// A server reply (mode 4, stratum 2) whose transmit time is `seconds` of the SNTP era.
std::string ReplyHex(std::uint32_t seconds) {
  // An SNTP packet is 48 bytes, hence 96 hex digits. Fields not set below stay zero.
  std::string hex(96, '0');
  // 0x1c is 00 011 100 in bits: no leap warning, version 3, mode 4. The second byte is the
  // stratum.
  hex.replace(0, 4, "1c02");
  static const char* kHex = "0123456789abcdef";
  // The transmit seconds start at byte 40, which is digit 80, highest digit first: the shift runs
  // from 28 down to 0. For 4102444800 seconds this writes "f4865700".
  for (int i = 0; i < 8; ++i) hex[80 + static_cast<std::size_t>(i)] = kHex[(seconds >> (28 - 4 * i)) & 15];
  return hex;
}

class BootNetworkTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Runs after the base set-up, and `TearDown` undoes the two in reverse order.
    Reset();
  }
  void TearDown() override {
    Reset();
    CoreTest::TearDown();
  }
  static void Reset() {
    rEri::MnSingleton::ResetForTests();
    rEri::MnThread::ResetForTests();
    // Empties the registered scene list, which is why each test calls `RegisterScenes` again
    // before loading by index.
    SceneManager::ClearBuild();
    engine::Application::SetPersistentDataPath("");
  }
};

TEST_F(BootNetworkTest, WithNothingConfiguredTheBootContactsNothing) {
  rEri::InstallNodePort();
  RegisterScenes();
  // Both counts are taken before the load, so whatever the test runner already holds open cancels
  // out in the comparison.
  const int sockets = OpenSockets();
  const int children = ChildProcesses();
  // The sink must exist before the scene loads to catch messages from the boot itself.
  engine::LogSink sink;
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  // Past the map's arrival and the showcase's start delay.
  for (int frame = 0; frame < 6 * 60; ++frame) Engine::Step(1.0f / 60);
  ASSERT_EQ(SceneManager::activeSceneIndex(), puzzle_nodes::kMapSceneIndex);

  // The managers are there, kept across the load.
  EXPECT_TRUE(rEri::MnWorldTime::ins);
  EXPECT_TRUE(rEri::MnShowcase::ins);
  EXPECT_TRUE(rEri::MnFacebook::ins);
  EXPECT_TRUE(rEri::MnSocial::ins);
  EXPECT_TRUE(rEri::MnOneSignal::ins);
  EXPECT_TRUE(rEri::MnPhoton::ins);
  EXPECT_TRUE(rEri::MnMulti::ins);
  EXPECT_TRUE(rEri::MnRPC::ins);
  EXPECT_EQ(rEri::MnWorldTime::ins->DateTimeUtc().Year(), 2024) << "no time source moved the clock";

  EXPECT_EQ(engine::Http::Asked(), 0u) << "an HTTP request was asked for";
  EXPECT_EQ(engine::Http::Running(), 0);
  EXPECT_TRUE(engine::UrlOpener::Recorded().empty());
  EXPECT_EQ(OpenSockets(), sockets) << "a socket was opened";
  EXPECT_EQ(ChildProcesses(), children) << "a process was started";
  std::string problems;
  // Warnings and worse are gathered into one string, so a failure prints their texts rather than
  // just a count.
  for (const auto& e : sink.Entries())
    if (e.type != engine::LogType::Log) problems += e.text + "\n";
  EXPECT_EQ(problems, "");
}

// A configured SNTP server is asked once the boot has finished, and its answer sets the clock.
TEST_F(BootNetworkTest, AConfiguredTimeServerSetsTheClockAfterTheBoot) {
  // 2030-01-01 00:00:00 UTC: 47,482 days after 1900-01-01.
  constexpr std::uint32_t k2030 = 47482u * 86400u;
  Responder responder;
  const int port = responder.Start(ReplyHex(k2030));
  // Port 0 means no responder, and going on would only wait out the deadline below.
  ASSERT_GT(port, 0) << "the UDP responder did not start";
  engine::Settings::Set("time.host", "127.0.0.1");
  engine::Settings::Set("time.port", std::to_string(port));
  rEri::InstallNodePort();
  RegisterScenes();
  engine::LogSink sink;
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  // The answer comes from another process in real time, while a step merely advances engine time.
  // A fixed number of frames could finish before the datagram arrives, so the loop is limited by
  // the steady clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(rEri::MnWorldTime::ins && rEri::MnWorldTime::ins->DateTimeUtc().Year() == 2030) &&
         std::chrono::steady_clock::now() < deadline)
    Engine::Step(1.0f / 60);
  // The loop may also end by timeout with no manager there, so this is checked before the pointer
  // is used.
  ASSERT_TRUE(rEri::MnWorldTime::ins);
  const engine::DateTime now = rEri::MnWorldTime::ins->DateTimeUtc();
  EXPECT_EQ(now.Year(), 2030);
  // The reply names midnight exactly, so a clock set even an hour too early would show day 365 of
  // 2029.
  EXPECT_EQ(now.DayOfYear(), 1);
  EXPECT_EQ(engine::Http::Asked(), 0u) << "only the SNTP server is configured";
  std::string problems;
  for (const auto& e : sink.Entries())
    if (e.type != engine::LogType::Log) problems += e.text + "\n";
  EXPECT_EQ(problems, "");

}

TEST_F(BootNetworkTest, ATimePortThatIsNoPortIsReportedAndNothingIsAsked) {
  engine::Settings::Set("time.host", "127.0.0.1");
  // The highest port number is 65535.
  engine::Settings::Set("time.port", "99999");
  rEri::InstallNodePort();
  RegisterScenes();
  const int sockets = OpenSockets();
  engine::LogSink sink;
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  // Sixty frames give the boot one second of engine time in which to wrongly ask.
  for (int frame = 0; frame < 60; ++frame) Engine::Step(1.0f / 60);
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "Boot:time.port:\"99999\":not a port"));
  EXPECT_EQ(OpenSockets(), sockets);
  ASSERT_TRUE(rEri::MnWorldTime::ins);
  EXPECT_EQ(rEri::MnWorldTime::ins->DateTimeUtc().Year(), 2024);
}

}  // namespace
}  // namespace app::testing
