// The scripts a user runs first: the run script's paths and the set-up's wait for a package lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

void Script(const fs::path& file, const std::string& body) {
  std::ofstream(file) << "#!/usr/bin/env bash\n" << body;
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, fs::perm_options::replace);
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The run script goes to the repository before it starts the program: paths the caller gave
// relative to their own folder must still name the caller's files.
TEST(ScriptsTest, RunResolvesRelativePathsAgainstTheCallersFolder) {
  const fs::path dir = FreshDataDir();
  fs::create_directories(dir);
  const fs::path out = dir / "args";
  const std::string command = "cd '" + dir.string() + "' && bash -c 'source " TOVRIN_SOURCE_DIR "/scripts"
                              "/run.sh && resolve_caller_paths \"$PWD\" --data d --summary=s.txt --record /abs/r "
                              "--replay sub/r.rec --level 3 --screenshot-dir=shots' | tr '\\0' '\\n' > '" +
                              out.string() + "'";
  ASSERT_EQ(Shell(command), 0);
  const std::string d = dir.string();
  EXPECT_EQ(Bytes(out), "--data\n" + d + "/d\n--summary=" + d + "/s.txt\n--record\n/abs/r\n--replay\n" + d +
                            "/sub/r.rec\n--level\n3\n--screenshot-dir=" + d + "/shots\n");
}

// While another installation holds the lock, apt-get fails with "Could not get lock": the
// set-up waits and tries again instead of failing.
TEST(ScriptsTest, SetupWaitsForAPackageLockHeldByAnotherInstallation) {
  const fs::path dir = FreshDataDir();
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  Script(bin / "dpkg-query", "echo 'deinstall ok config-files'\n");
  Script(bin / "sudo", "exec \"$@\"\n");
  // Busy for the first two calls, then fine; every call is counted.
  Script(bin / "apt-get", "n=$(cat \"$COUNT\" 2>/dev/null || echo 0); echo $((n + 1)) > \"$COUNT\"\n"
                          "if [ \"$n\" -lt 2 ]; then echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by "
                          "process 4242 (apt-get)' >&2; exit 100; fi\necho \"apt-get $*\" >> \"$COUNT.log\"\n"
                          "if [ -x \"$TOVRIN_SETUP_POLICY_RC\" ]; then echo \"blocked: $*\" >> \"$COUNT.log\"; fi\n");
  Script(bin / "pgrep", "exit 1\n");
  const std::string count = (dir / "count").string();
  const fs::path policy = dir / "policy-rc.d";
  const std::string command = "PATH='" + bin.string() + "':\"$PATH\" COUNT='" + count +
                              "' TOVRIN_SETUP_POLICY_RC='" + policy.string() +
                              "' TOVRIN_SETUP_LOCK_POLL=0 bash " TOVRIN_SOURCE_DIR "/scripts" "/setup.sh > '" +
                              (dir / "out").string() + "' 2>&1";
  EXPECT_EQ(Shell(command), 0) << Bytes(dir / "out");
  EXPECT_EQ(Bytes(count), "5\n");  // two refused, then update, install, and the time server's install
  const std::string log = Bytes(count + ".log");
  EXPECT_NE(log.find("update"), std::string::npos) << log;
  EXPECT_NE(log.find("install -y -qq"), std::string::npos) << log;
  // The time server installs with service starts blocked, and the block is gone afterwards.
  const std::size_t blocked = log.find("blocked:");
  ASSERT_NE(blocked, std::string::npos) << log;
  const std::string blockedLine = log.substr(blocked, log.find('\n', blocked) - blocked);
  EXPECT_NE(blockedLine.find("--no-install-recommends chrony"), std::string::npos) << log;
  EXPECT_EQ(log.find("blocked:", blocked + 1), std::string::npos) << log;  // only the time server's
  EXPECT_FALSE(fs::exists(policy));
  EXPECT_NE(Bytes(dir / "out").find("waiting"), std::string::npos) << Bytes(dir / "out");
}

}  // namespace
}  // namespace app::testing
