// The URL opener: schemes per caller, the record tests read, and the one argument a real
// opener receives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"
#include "engine/platform/url_open.h"
#include "support/scoped_env.h"

namespace {

using engine::OpenURL;
using engine::UrlOpener;

using EnvVar = testing_support::ScopedEnv;

TEST(UrlOpenTest, SchemesPerCaller) {
  struct Case {
    std::string url;
    bool mail;  // the caller allows mailto only; else http and https
    // Also decides what else is expected: a URL taken is recorded without a warning, and one
    // refused gives one warning and no record.
    bool taken;
  };
  // Schemes match in any letter case, and the caller's list decides: a mailto URL passes for one
  // caller and fails for the other. A web URL needs two slashes and a host, and spaces and line
  // breaks are refused. The long case adds kMaxURLBytes characters to a prefix, so it is over the
  // limit whatever that is.
  const std::vector<Case> cases = {
      {"https://example.invalid/store?id=1", false, true},
      {"HTTP://Example.invalid/", false, true},
      {"mailto:help@example.invalid?subject=Hi", true, true},
      {"mailto:help@example.invalid", false, false},
      {"https://example.invalid/", true, false},
      {"ftp://example.invalid/", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"-https://example.invalid/", false, false},
      {"https:///no-host", false, false},
      {"https:example.invalid", false, false},
      {"https://example.invalid/a b", false, false},
      {"https://example.invalid/\nforged line", false, false},
      {"https://example.invalid/" + std::string(UrlOpener::kMaxURLBytes, 'a'), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    // Emptied for each case, so the record count speaks for this URL alone.
    UrlOpener::ResetForTests();
    engine::LogSink log;
    const bool taken = c.mail ? OpenURL(c.url, {"mailto"}) : OpenURL(c.url, {"http", "https"});
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(UrlOpener::Recorded().size(), c.taken ? 1u : 0u);
    EXPECT_EQ(log.Count(engine::LogType::Warning), c.taken ? 0u : 1u);
    if (!c.taken) {
      const std::string line = log.Texts(engine::LogType::Warning)[0];
      // The warning stays one short line even for the URL holding a line break and the one over
      // the length limit.
      EXPECT_EQ(line.find('\n'), std::string::npos);
      EXPECT_LT(line.size(), 250u);
    }
  }
}

TEST(UrlOpenTest, RecordsInOrderAndWithoutADisplay) {
  OpenURL("https://a.invalid/1", {"http", "https"});
  OpenURL("mailto:b@c.invalid", {"mailto"});
  EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{"https://a.invalid/1", "mailto:b@c.invalid"}));

  // Headless, nothing is spawned even with recording off.
  UrlOpener::recording(false);
  UrlOpener::ResetForTests();
  const EnvVar display("DISPLAY", nullptr);
  const EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  // With this path no opener could be found if one were looked for.
  const EnvVar path("PATH", "/nonexistent");
  // A missing display is not a refusal: the call returns true and the URL appears in the record.
  EXPECT_TRUE(OpenURL("https://a.invalid/2", {"https"}));
  EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{"https://a.invalid/2"}));
}

// A stand-in xdg-open first on the PATH writes the arguments it received, one a line.
TEST(UrlOpenTest, TheURLIsOneArgumentAndNoShellSeesIt) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("tovrin-open-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "args.txt";
  const fs::path marker = dir / "ran-a-shell";
  {
    std::ofstream f(dir / "xdg-open");
    // The script writes the argument count and then the arguments to a temporary name, and renames
    // it when done. The test waits for the final name, so it cannot read a half-written file.
    f << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << out.string()
      << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  }
  ::chmod((dir / "xdg-open").c_str(), 0755);
  // Command substitution, a semicolon, a pipe and quotes all mean something to a shell, so a URL
  // that arrives unchanged was passed as plain data.
  const std::string url = "https://a.invalid/x?q=$(touch%20" + marker.string() + ")&b=`id`;c|d'e\"f";
  UrlOpener::recording(false);
  {
    const EnvVar display("DISPLAY", ":99");
    const EnvVar path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
    ASSERT_TRUE(OpenURL(url, {"https"}));
  }
  // A URL handed to a real opener is not put in the record.
  EXPECT_TRUE(UrlOpener::Recorded().empty());
  // The opener runs as its own process and may finish after OpenURL has returned. If the file
  // never appears, the wait ends after ten seconds and the comparison below fails on empty text.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

}  // namespace
