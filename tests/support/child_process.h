#pragma once
// A helper process driven over pipes: its stdin and stdout are pipes to this process, its stderr
// is inherited (or sent to a file). Stopping closes its stdin, optionally signals it, then waits
// for it with a deadline and kills it after. Used by the test servers' drivers and by the tests
// that run a responder, a daemon or this test binary as a child. Part of test_server_support.
//
//   test_support::ChildProcess child;
//   ASSERT_TRUE(child.Start({"/usr/bin/python3", script}, {{"NAME", "value"}}));
//   std::string line;
//   ASSERT_TRUE(child.ReadLine(line, 10));
//   child.WriteLine("{}");
//   const int code = child.Stop();
#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path, not searched) with `argv`, this process's environment with `env` set
  // over it, and stderr inherited, or written to `errFile` (created or emptied) when one is given.
  // A running child is stopped first. False when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
             const std::string& errFile = {});
  // Writes `line` and a newline to its stdin; false when that fails (it closed its stdin or ended).
  bool WriteLine(std::string_view line);
  // The next line of its output without the newline, waiting at most `seconds` of real time;
  // false at the deadline or at the end of its output.
  bool ReadLine(std::string& line, double seconds);
  // Closes its stdin; what it prints then is still read with ReadLine.
  void CloseInput();
  // Closes its stdin, sends it `signal` when not 0, and waits up to `seconds` for it to end,
  // reading its output meanwhile so a full pipe never holds it up; killed with SIGKILL after
  // the deadline. Its exit status, or -1 when it was not running, was killed or ended by a signal.
  int Stop(int signal = 0, double seconds = 10);

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  // Everything read from its output since Start, when kept (KeepOutput before Start).
  void KeepOutput(bool keep) { keepOutput_ = keep; }
  const std::string& output() const { return output_; }

 private:
  // Reads what comes within `ms`; false at the end of its output, on a failed poll or with no pipe.
  bool ReadSome(int ms);

  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffered_, output_;
  bool keepOutput_ = false;
};

}  // namespace test_support
