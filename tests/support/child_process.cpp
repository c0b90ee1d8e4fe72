/*
 * Runs a child process with its stdin and stdout on pipes and hands over its output line by line.
 * Start spawns it and keeps one end of each pipe. ReadSome moves what arrives into buffered_, from
 * which ReadLine cuts lines; Stop calls it too, so that the child does not block on a full pipe
 * while it is waited for. A descriptor of -1 means closed and a pid_ of -1 means no child, so Stop
 * can run again after it has finished.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace test_support {
namespace {
using Clock = std::chrono::steady_clock;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::string& errFile) {
  Stop();
  output_.clear();
  if (argv.empty()) return false;
  int in[2], out[2];
  // Close-on-exec keeps this process's pipe ends out of the child. With a copy of the write end of
  // its own stdin, it would not see the end of input after CloseInput. The dup2 actions below give
  // it 0 and 1 without that flag.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (!errFile.empty()) posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  // This process's environment, with the names in `env` replaced by its values.
  std::vector<std::string> envText;
  // A name found in `env` is skipped here and appended below, so it occurs once: with A set to 2,
  // an inherited "A=1" is left out and "A=2" added.
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq != std::string_view::npos && env.count(std::string(entry.substr(0, eq)))) continue;
    envText.emplace_back(entry);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argp[0], &fa, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    // With no pid to wait for, Stop only closes the two pipe ends kept above.
    pid_ = -1;
    Stop();
    return false;
  }
  return true;
}

bool ChildProcess::WriteLine(std::string_view line) {
  if (toChild_ < 0) return false;
  std::string text(line);
  text += '\n';
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(toChild_, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool ChildProcess::ReadSome(int ms) {
  if (fromChild_ < 0) return false;
  // When the child closes its output, poll wakes up even though only POLLIN is asked for; the read
  // then returns 0, which marks the end.
  pollfd p{fromChild_, POLLIN, 0};
  const int n = ::poll(&p, 1, ms);
  if (n < 0 && errno != EINTR) return false;
  if (n <= 0) return true;  // nothing yet (or interrupted): the caller looks at its deadline
  char chunk[65536];
  const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {  // the end of its output
    ::close(fromChild_);
    fromChild_ = -1;
    return false;
  }
  buffered_.append(chunk, static_cast<std::size_t>(got));
  if (keepOutput_) output_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

bool ChildProcess::ReadLine(std::string& line, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // The buffer is searched before the clock is checked, so a line already read is returned even
    // when `seconds` is 0. One read may bring several lines: "a" and "b" arriving together serve
    // two calls.
    const std::size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || fromChild_ < 0) return false;
    if (!ReadSome(static_cast<int>(left))) return false;
  }
}

void ChildProcess::CloseInput() {
  if (toChild_ >= 0) ::close(toChild_);
  toChild_ = -1;
}

int ChildProcess::Stop(int signal, double seconds) {
  CloseInput();
  int result = -1;
  if (pid_ > 0) {
    if (signal != 0) ::kill(pid_, signal);
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        if (WIFEXITED(status)) result = WEXITSTATUS(status);
        break;
      }
      if (r < 0 && errno != EINTR) break;
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      // Read its output meanwhile (or just wait a little once it has ended).
      if (fromChild_ < 0 || !ReadSome(5)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  pid_ = -1;
  if (fromChild_ >= 0) ::close(fromChild_);
  fromChild_ = -1;
  // Lines not yet taken are dropped here, but output_ stays readable until the next Start.
  buffered_.clear();
  return result;
}

}  // namespace test_support
