#pragma once
// Runs the built program as a child process with its own data folder and collects its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app::testing {

// A file's whole content, byte for byte (empty when it cannot be read).
inline std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line the program writes once its first scene is open (lock and signal handlers in place),
// and its last.
inline constexpr const char* kOpened = "tovrin: opened scene 0";
inline constexpr const char* kShutDown = "tovrin: shut down cleanly";

inline std::size_t Lines(const std::string& s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// A generous guard so that a program that never ends fails the test instead of hanging it.
inline constexpr std::chrono::seconds kGuard{60};

class Program {
  using Clock = std::chrono::steady_clock;

 public:
  // Starts the program with `args` and TOVRIN_DATA_DIR=dataDir; stdout and stderr are read here.
  // The program sees no display (it plays headless) unless `launcher` (a command run with the
  // program and its arguments after it, as xvfb-run) gives it one; `env` adds variables.
  Program(const std::vector<std::string>& args, const std::string& dataDir,
          const std::vector<std::string>& launcher = {}, const std::vector<std::string>& env = {},
          std::chrono::seconds guard = kGuard)
      : deadline_(Clock::now() + guard), guard_(guard) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);

    std::vector<std::string> argText = launcher;
    argText.push_back(TOVRIN_PROGRAM);
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    // A variable `env` sets replaces the inherited one.
    auto overridden = [&env](const char* e) {
      for (const std::string& v : env) {
        const std::size_t eq = v.find('=');
        if (eq != std::string::npos && std::strncmp(e, v.c_str(), eq + 1) == 0) return true;
      }
      return false;
    };
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TOVRIN_DATA_DIR=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0 &&
          std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 && !overridden(*e))
        envText.emplace_back(*e);
    envText.push_back("TOVRIN_DATA_DIR=" + dataDir);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The quit signals start at their defaults, whatever the test runner ignores or blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t quit, none;
    sigemptyset(&quit);
    sigemptyset(&none);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&quit, sig);
    posix_spawnattr_setsigdefault(&attr, &quit);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const int rc = launcher.empty() ? posix_spawn(&pid_, TOVRIN_PROGRAM, &fa, &attr, argv.data(), envp.data())
                                    : posix_spawnp(&pid_, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
      ADD_FAILURE() << "posix_spawn " << argText.front() << ": " << std::strerror(rc);
      pid_ = -1;
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  // Reads until stdout holds `text`; false when the output ended first.
  bool WaitForOutput(const std::string& text) {
    while (out.find(text) == std::string::npos)
      if (!ReadSome()) return false;
    return true;
  }

  // Reads until stderr (the log) holds `text` `count` times or `wait` has passed; false then.
  bool WaitForLog(const std::string& text, int count, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    auto seen = [&] {
      int n = 0;
      for (std::size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + text.size())) ++n;
      return n;
    };
    while (seen() < count) {
      if (Clock::now() >= until || !ReadSome(until)) return seen() >= count;
    }
    return true;
  }

  void Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  // Reads to the end of both outputs and waits for the exit. The exit code, or 1000 + the signal
  // when a signal ended the program.
  int Finish() {
    while (ReadSome()) {
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  std::string out, err;

 private:
  // One read from whichever output has data; false once both have ended. With `until`, also
  // false when nothing came by then (the program runs on).
  bool ReadSome(std::optional<Clock::time_point> until = std::nullopt) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    const auto end = until ? std::min(*until, deadline_) : deadline_;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    const int n = left.count() > 0 ? ::poll(fds, 2, static_cast<int>(left.count())) : 0;
    if (n == 0 && until && Clock::now() < deadline_) return false;
    if (n == 0) {
      ADD_FAILURE() << "the program did not end within " << guard_.count() << " s; killed";
      if (pid_ > 0) ::kill(pid_, SIGKILL);
      Close(out_);
      Close(err_);
      return false;
    }
    if (n < 0) return errno == EINTR;
    ReadFrom(fds[0], out_, out);
    ReadFrom(fds[1], err_, err);
    return true;
  }
  static void ReadFrom(const pollfd& p, int& fd, std::string& into) {
    if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buf[4096];
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got > 0)
      into.append(buf, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR)
      Close(fd);
  }
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  Clock::time_point deadline_;
  std::chrono::seconds guard_;
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

struct Ran {
  int code;
  std::string out, err;
};

// Runs the program to its end.
inline Ran RunProgram(const std::vector<std::string>& args, const std::string& dataDir) {
  Program p(args, dataDir);
  const int code = p.Finish();
  return {code, p.out, p.err};
}

// A fresh data folder below the test binary's own, named after the running test and `tag`.
inline std::string FreshDataDir(const std::string& tag = "") {
  namespace fs = std::filesystem;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()).append("-").append(info->name());
  if (!tag.empty()) name.append("-").append(tag);
  for (char& c : name)
    if (c == '/') c = '-';
  const fs::path dir = fs::path(std::getenv("TOVRIN_DATA_DIR")) / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  return dir.string();
}

// The sanitizer options for a program run on a display: leak checks would report the display
// libraries' own start-up allocations. The caller's options come first: a later detect_leaks=1
// among them would win.
// A program on a virtual display of its own, run in the background of a shell that tells the test
// its display, process and X authority, so the test can move a real mouse there with xdotool.
inline std::vector<std::string> PersonDisplay() {
  return {"xvfb-run", "-a", "-s", "-screen 0 540x960x24", "sh", "-c",
          "\"$0\" \"$@\" & echo \"person: display $DISPLAY pid $! auth $XAUTHORITY\"; wait $!"};
}

struct PersonSession {
  std::string display, auth;
  long pid = 0;
  // Runs xdotool ACTIONS on the program's display.
  bool Mouse(const std::string& actions) const {
    const std::string command = "DISPLAY=" + display + " XAUTHORITY=" + auth + " xdotool " + actions;
    return std::system(command.c_str()) == 0;
  }
};

// Reads what the shell of PersonDisplay tells; false when it never said it.
inline bool OpenPersonSession(Program& w, PersonSession& s) {
  if (!w.WaitForOutput(" auth ") || !w.WaitForOutput("\n")) return false;
  std::string word;
  std::istringstream(w.out.substr(w.out.find("person: display ") + 16)) >> s.display >> word >> s.pid >> word >> s.auth;
  return s.pid > 0;
}

inline std::string WindowAsanOptions() {
  std::string asan = "ASAN_OPTIONS=";
  if (const char* a = std::getenv("ASAN_OPTIONS")) asan += std::string(a) + ":";
  return asan + "detect_leaks=0";
}

// Whether xvfb-run (a virtual display for the window runs) is on the PATH.
// Whether a command of that name is on the PATH.
inline bool HasCommand(const char* name) {
  namespace fs = std::filesystem;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  return false;
}

inline bool HasXvfbRun() { return HasCommand("xvfb-run"); }

}  // namespace app::testing
