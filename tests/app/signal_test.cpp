// Quit signals end the program through its shutdown.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

TEST(SignalTest, QuitSignalsRunTheShutdownAndExitWith128PlusTheSignal) {
  struct Case {
    int sig;
    int code;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
    SCOPED_TRACE(strsignal(c.sig));
    const std::string dir = FreshDataDir(std::to_string(c.sig));
    Program p({"--levels", "1-560", "--verbose"}, dir);  // minutes of play: it is still running when signalled
    ASSERT_TRUE(p.WaitForOutput(kOpened)) << p.err;
    p.Signal(c.sig);
    EXPECT_EQ(p.Finish(), c.code) << p.err;
    EXPECT_NE(p.out.find(kShutDown), std::string::npos) << p.out;
    // The key-value store is written on the way out.
    EXPECT_TRUE(fs::exists(fs::path(dir) / "prefs.json"));
  }
}

}  // namespace
}  // namespace app::testing
