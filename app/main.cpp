// The program: registers the build scenes, opens the first one and runs the frame loop on a real
// clock (or a fixed delta) for a number of frames, until a quit signal or the game asks to quit.
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <signal.h>

#include "app/data_lock.h"
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "engine/threads.h"
#include "runtime/node_port.h"

namespace {

// Besides 0: the start failed, or the command line was refused. A quit on a signal exits with
// 128 + the signal's number, as a shell reports a program ended by it.
constexpr int kExitStartFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::int64_t kMaxFrames = 2147483647;

struct Options {
  std::int64_t frames = 300;
  double dt = 0;
  bool fixedClock = false;
};

// Text from the command line is shown bounded and on one line: control characters become '?'.
std::string Printable(std::string_view s, std::size_t max) {
  std::string out;
  for (char c : s.substr(0, max)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (s.size() > max) out += "...";
  return out;
}

std::string Quote(std::string_view s) { return std::string("'").append(Printable(s, 40)).append("'"); }

CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size() && v >= 0 && v <= kMaxFrames) return {};
        return Quote(s) + " is not a whole number from 0 to " + std::to_string(kMaxFrames);
      },
      "");
}

// Finite seconds from 0 to 1: "-1" and "nan" do not mean "the real clock".
CLI::Validator Seconds() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        const bool whole = ec == std::errc() && end == s.data() + s.size();
        if (whole && std::isfinite(v) && v >= 0 && v <= 1) return {};
        return Quote(s) + " is not a number of seconds from 0 to 1";
      },
      "");
}

// Fills `o`. Gives the exit code when the program should end here: 0 after --help, kExitUsage
// after one line on stderr naming what was refused.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Runs the game headless: opens the first scene of the build list and runs its frames.",
               "tovrin"};
  cli.add_option("--frames", o.frames, "stop after N frames (0 to 2147483647)")
      ->type_name("N")
      ->capture_default_str()
      ->check(WholeNumber());
  cli.add_option("--dt", o.dt, "run on a fixed delta of SECONDS (0 to 1) per frame, as fast as possible")
      ->type_name("SECONDS")
      ->default_str("real clock, 60 frames per second")
      ->check(Seconds());
  cli.footer(
      "The data folder is $TOVRIN_DATA_DIR, else $XDG_DATA_HOME/tovrin, else ~/.local/share/tovrin;\n"
      "one instance at a time holds it.\n"
      "SIGINT, SIGTERM and SIGHUP quit through the shutdown; a second one ends the program at once.\n"
      "Exit codes: 0 done; 1 could not start (data folder in use, first scene missing); 2 bad command\n"
      "line; 128 + the signal after a quit on a signal: 130 SIGINT, 143 SIGTERM, 129 SIGHUP.");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
    std::fprintf(stderr, "tovrin: %s (see --help)\n", Printable(e.what(), 200).c_str());
    return kExitUsage;
  }
  o.fixedClock = cli.count("--dt") > 0;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// A quit signal only sets the flag; the frame loop reads it between frames and quits through the
// shutdown. The handler resets itself, so a second signal of the kind ends a shutdown that hangs.
volatile std::sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int sig) { g_quitSignal = sig; }

void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start stays ignored (nohup, background jobs of a shell).
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (const std::optional<int> code = ParseCommandLine(argc, argv, opt)) return *code;

  // Keep our lines in order with the log's, also when the output is piped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  app::DataFolderLock lock;
  std::string why;
  if (!lock.Acquire(engine::Application::persistentDataPath(), &why)) {
    std::fprintf(stderr, "tovrin: %s\n", why.c_str());
    return kExitStartFailed;
  }
  InstallQuitSignals();
  engine::MainThread::Bind();
  engine::Debug::SetConsoleOutput(true);
  rEri::InstallNodePort();
  app::RegisterScenes();
  if (!engine::SceneManager::LoadScene(0)) {
    std::fprintf(stderr, "tovrin: the first scene of the build list could not be opened\n");
    return kExitStartFailed;
  }
  std::printf("tovrin: opened scene 0 \"%s\"\n", engine::SceneManager::activeSceneName().c_str());

  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  std::int64_t ran = 0;
  for (; ran < opt.frames; ++ran) {
    if (g_quitSignal != 0 && !engine::Engine::quitRequested()) {
      std::printf("tovrin: quit on %s\n", SignalName(g_quitSignal));
      engine::Engine::RequestQuit();
    }
    if (engine::Engine::quitRequested()) break;
    float dt;
    if (opt.fixedClock) {
      dt = static_cast<float>(opt.dt);
    } else {
      // Headless: pace the frames instead of spinning.
      std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
      const auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine::Engine::Step(dt);
  }
  std::printf("tovrin: ran %lld frames; active scene %d \"%s\"\n", static_cast<long long>(ran),
              engine::SceneManager::activeSceneIndex(), engine::SceneManager::activeSceneName().c_str());
  engine::Engine::Shutdown();
  // Destruction entries may still set keys; the store is written only by Save.
  engine::PlayerPrefs::Save();
  std::puts("tovrin: shut down cleanly");
  const int sig = g_quitSignal;
  return sig != 0 ? 128 + sig : 0;
}
