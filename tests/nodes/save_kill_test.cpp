// A process killed while it saves leaves the old file or the new one. A child process saves a
// large text node over and over and reports each finished save on a pipe; the parent kills it
// after a seeded number of reports plus a seeded share of one save cycle, then checks every file
// left in the folder.
//
// The share of a cycle is counted in polls of the pipe, measured from the child's own reports,
// so kills land anywhere in a save (building the text, writing, syncing, renaming) on any
// machine, and no outcome depends on how fast it is.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "nodes/save.h"
#include "nodes/save_support.h"
#include "engine/log.h"

namespace rEri::nodes_testing {
namespace {

using yNode::NodeObject::NodeString;

constexpr std::size_t kBody = 1 << 18;  // 256 KiB of text per save
constexpr int kRounds = 200;
// Only a safety net for a very slow machine; no outcome depends on it.
constexpr auto kBudget = std::chrono::seconds(150);
constexpr int kFewestRounds = 20;

// The n-th save of a round.
std::int32_t Tag(int round, int n) { return round * 100000 + n; }

// "T<tag>\n", a body that follows from the tag, "\nE<tag>": a cut or a mix of two saves shows.
std::string Payload(std::int32_t tag) {
  const std::string t = std::to_string(tag);
  std::string s = "T" + t + "\n";
  s.append(kBody, static_cast<char>('a' + tag % 26));
  s += "\nE" + t;
  return s;
}

// The tag of a complete payload, else -1.
std::int32_t TagOf(const std::optional<std::string>& text) {
  if (!text || text->size() < 2 || (*text)[0] != 'T') return -1;
  const std::size_t line = text->find('\n');
  if (line == std::string::npos) return -1;
  std::int32_t tag = 0;
  try {
    tag = std::stoi(text->substr(1, line - 1));
  } catch (...) {
    return -1;
  }
  return *text == Payload(tag) ? tag : -1;
}

// Saves forever, one byte on the pipe per finished save; never returns.
[[noreturn]] void Child(NodeString* writer, int round, int out) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int n = 1;; ++n) {
    writer->Value(Payload(Tag(round, n)));
    writer->Save();
    const char done = 1;
    if (::write(out, &done, 1) != 1) ::_exit(3);
  }
}

// Kills and reaps a child that is still running when the test leaves early.
struct Reaper {
  pid_t pid = -1;
  ~Reaper() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
};

// One non-blocking poll of the pipe: the reports read, or -1 once the pipe has ended.
int Poll(int in) {
  char buf[64];
  const ssize_t n = ::read(in, buf, sizeof buf);
  if (n > 0) return static_cast<int>(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return -1;
}

class SaveKillTest : public SaveTest {};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldFileOrTheNewOneNeverATornOne) {
  auto* writer = Asset<NodeString>("Writer", "kill/progress", std::string());
  auto* reader = Asset<NodeString>("Reader", "kill/progress", std::string());
  const fs::path folder = Folder() / "kill";
  const std::string file = "progress.save";
  const std::string temporary = ".progress.save.tmp.";

  std::mt19937 random(20240611u);
  std::uniform_int_distribution<int> reports(1, 3);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  // Polls per save cycle, from the spans between reports seen so far.
  double spanPolls = 0;
  double spans = 0;
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  int cutMidWrite = 0;

  for (int round = 1; round <= kRounds; ++round) {
    if (std::chrono::steady_clock::now() - start > kBudget) break;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK), 0);
    Reaper child;
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      ::close(pipeFds[0]);
      Child(writer, round, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    const int target = reports(random);
    int reported = 0;
    long polls = 0;
    long sinceReport = 0;
    while (reported < target) {
      const int n = Poll(pipeFds[0]);
      ASSERT_GE(n, 0) << "the saving child died on its own in round " << round;
      ++polls;
      ++sinceReport;
      if (n == 0) continue;
      if (reported > 0) {  // the span before the first report holds the child's start-up
        spanPolls += static_cast<double>(sinceReport);
        spans += n;
      }
      reported += n;
      sinceReport = 0;
    }
    const double cycle = spans > 0 ? spanPolls / spans : static_cast<double>(polls);
    for (long wait = static_cast<long>(share(random) * cycle); wait > 0; --wait) {
      const int n = Poll(pipeFds[0]);
      ASSERT_GE(n, 0) << "the saving child died on its own in round " << round;
      reported += n;
    }
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    const pid_t dead = child.pid;
    child.pid = -1;
    for (int n; (n = Poll(pipeFds[0])) > 0;) reported += n;
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

    bool sawFile = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == file) {
        sawFile = true;
        reader->Value(std::string());
        engine::LogSink sink;
        reader->Load();
        EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u) << "round " << round;
        const std::int32_t tag = TagOf(reader->Value());
        // The save reported last, or one that finished before its report could be written.
        EXPECT_GE(tag, Tag(round, reported)) << "round " << round;
        EXPECT_LE(tag, Tag(round, reported + 1)) << "round " << round;
      } else if (name.rfind(temporary, 0) == 0) {
        // The write this child was cut off in; earlier children's went with later saves.
        EXPECT_EQ(name.rfind(temporary + std::to_string(dead) + ".", 0), 0u) << name;
        ++cutMidWrite;
      } else {
        ADD_FAILURE() << "unexpected file " << name;
      }
    }
    EXPECT_TRUE(sawFile) << "round " << round;
    if (::testing::Test::HasFailure()) return;
    ++rounds;
  }
  EXPECT_GE(rounds, kFewestRounds);

  // The next save removes what the last killed writer left behind.
  writer->Value(Payload(Tag(0, 1)));
  writer->Save();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{file});
  reader->Load();
  EXPECT_EQ(TagOf(reader->Value()), Tag(0, 1));
  RecordProperty("rounds", rounds);
  RecordProperty("cut_mid_write", cutMidWrite);
}

// The check itself sees damage: a cut, an edited byte and a mix of two saves all fail it.
TEST(SaveKillCheck, ATornOrMixedPayloadHasNoTag) {
  const std::string whole = Payload(Tag(7, 3));
  EXPECT_EQ(TagOf(whole), Tag(7, 3));
  EXPECT_EQ(TagOf(whole.substr(0, whole.size() - 1)), -1);
  EXPECT_EQ(TagOf(whole.substr(0, kBody / 2)), -1);
  std::string edited = whole;
  edited[kBody / 2] = '#';
  EXPECT_EQ(TagOf(edited), -1);
  const std::string other = Payload(Tag(7, 4));
  EXPECT_EQ(TagOf(whole.substr(0, kBody / 2) + other.substr(kBody / 2)), -1);
  EXPECT_EQ(TagOf(std::string()), -1);
  EXPECT_EQ(TagOf(std::nullopt), -1);
}

}  // namespace
}  // namespace rEri::nodes_testing
