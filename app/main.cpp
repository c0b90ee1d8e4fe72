// The program: registers the build scenes and opens the first one. Where a display exists it
// shows the game in a window, played with the mouse at 60 frames a second of the real clock.
// Otherwise, with --headless, or for --level and --levels, it plays headless: the level map
// selects a level, the automatic player plays it, the outcome is printed and the progress saved,
// on a fixed delta as fast as possible. Either runs until the levels are played, a frame cap, a
// quit signal, the window closes or the game asks to quit.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <signal.h>

#include "app/data_lock.h"
#include "app/game_summary.h"
#include "app/headless_play.h"
#include "app/input_file.h"
#include "app/input_record.h"
#include "app/scenes.h"
#include "app/window_play.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_system.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "services/configuration/mn_remote.h"
#include "engine/threads.h"
#include "game/level/map_data.h"
#include "game/map/progress_save.h"
#include "runtime/node_port.h"

namespace {

// Besides 0: the start failed, or the command line was refused. A quit on a signal exits with
// 128 + the signal's number, as a shell reports a program ended by it.
constexpr int kExitStartFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotSaved = 3;

constexpr std::int64_t kMaxFrames = 2147483647;

struct Options {
  std::int64_t frames = -1;  // no cap
  double dt = 1.0 / 60.0;
  int level = 0;
  std::string levels;
  std::int64_t seed = 1;
  std::string data;
  app::PlayOptions play;
  bool headless = false;
  bool autoplay = false;
  bool dtGiven = false;
  bool verbose = false;
  std::string screenshotDir;
  std::string record, replay, summary;
  std::string settings;
  std::string settingsRefusal;
  std::vector<std::string> settingsWarnings;
  app::InputRecording replayed;

  // The window is the default unless the run asks for the headless game.
  bool WantsWindow() const { return !headless && (autoplay || !replay.empty() || (level == 0 && levels.empty())); }
  // The automatic player plays (or played the recording being replayed).
  bool Automatic() const { return replay.empty() ? autoplay || !WantsWindow() : replayed.autoplay; }
};

constexpr int kLevelCount = 560;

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

// A whole number within [lo, hi].
CLI::Validator WholeIn(std::int64_t lo, std::int64_t hi, std::string what) {
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi) return {};
        return Quote(s) + " is not " + what;
      },
      "");
}

// "A-B" with 1 <= A <= B <= 560.
bool ParseRange(const std::string& s, int& a, int& b) {
  const auto dash = s.find('-');
  if (dash == std::string::npos) return false;
  const char* p = s.data();
  const auto r1 = std::from_chars(p, p + dash, a);
  const auto r2 = std::from_chars(p + dash + 1, p + s.size(), b);
  return r1.ec == std::errc() && r1.ptr == p + dash && r2.ec == std::errc() && r2.ptr == p + s.size() && a >= 1 &&
         a <= b && b <= kLevelCount;
}

CLI::Validator LevelRange() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int a = 0, b = 0;
        if (ParseRange(s, a, b)) return {};
        return Quote(s) + " is not a range A-B of levels with 1 <= A <= B <= 560";
      },
      "");
}

// Finite seconds above 0, up to 1: "-1" and "nan" do not mean "the real clock", and time must
// pass, or a headless run never ends.
CLI::Validator Seconds() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        const bool whole = ec == std::errc() && end == s.data() + s.size();
        if (whole && std::isfinite(v) && v > 0 && v <= 1) return {};
        return Quote(s) + " is not a number of seconds above 0 and up to 1";
      },
      "");
}

// Reads a recording; false with the reason. Only a regular file is read (a pipe would block).
bool ReadRecording(const std::string& path, app::InputRecording& into, std::string& why) {
  const engine::Result<std::string> text = engine::FileIO::ReadAllText(path);
  if (!text) {
    const std::size_t colon = text.error.rfind(':');
    why = "cannot be read: " + (colon == std::string::npos ? text.error : text.error.substr(colon + 1));
    return false;
  }
  if (text.value->size() > app::kMaxRecordingBytes) {
    why = "larger than " + std::to_string(app::kMaxRecordingBytes) + " bytes";
    return false;
  }
  return app::ParseRecording(*text.value, into, &why);
}

// Whether any level file is below the assets folder (the reader's own names and extensions).
bool AnyLevelFile() {
  const std::string root = engine::Resources::AssetsRoot();
  for (int level = 1; level <= kLevelCount; ++level) {
    const std::string base = root + "/" + MapData::ResourcePath(level);
    for (const char* ext : {".json", ".txt", ""})
      if (engine::FileIO::Exists(base + ext)) return true;
  }
  return false;
}

// Writes `text` to `path`; false (with a line on stderr) when that fails.
bool WriteText(const char* what, const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  if (f) return true;
  std::fprintf(stderr, "tovrin: %s %s: cannot be written\n", what, Quote(path).c_str());
  return false;
}

// Fills `o`. Gives the exit code when the program should end here: 0 after --help, kExitUsage
// after one line on stderr naming what was refused.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Shows the game in a window, played with the mouse, where a display exists. Headless (no display,\n"
               "--headless, --level or --levels) the level map selects a level, the automatic player plays it\n"
               "through the pointer input and prints one line per shot and the outcome; the progress is saved, so\n"
               "the next run goes on from there.",
               "tovrin"};
  auto* level = cli.add_option("--level", o.level, "play level N (1 to 560); default: the first level not yet won")
                    ->type_name("N")
                    ->check(WholeIn(1, kLevelCount, "a level from 1 to 560"));
  cli.add_option("--levels", o.levels, "play the levels A to B, with a progress bar and a closing table")
      ->type_name("A-B")
      ->check(LevelRange())
      ->excludes(level);
  cli.add_option("--seed", o.seed, "seed of the game's random stream (0 to 4294967295)")
      ->type_name("S")
      ->capture_default_str()
      ->check(WholeIn(0, 4294967295LL, "a whole number from 0 to 4294967295"));
  cli.add_option("--data", o.data, "keep the progress and settings in the folder DIR")->type_name("DIR");
  cli.add_option("--frames", o.frames, "stop after N frames (0 to 2147483647)")
      ->type_name("N")
      ->default_str("no limit")
      ->check(WholeNumber());
  cli.add_option("--dt", o.dt, "the fixed delta of every frame in SECONDS (above 0, up to 1)")
      ->type_name("SECONDS")
      ->default_str("1/60")
      ->check(Seconds());
  cli.add_flag("--headless", o.headless, "play headless even where a display exists");
  cli.add_flag("--verbose", o.verbose, "show every log line on the terminal, not only warnings and errors");
  auto* autoplay =
      cli.add_flag("--autoplay", o.autoplay, "in the window, the automatic player plays, clicking through the window");
  cli.add_option("--screenshot-dir", o.screenshotDir,
                 "in the window, save map.png, level-start.png (as the first shot leaves), level.png (after the "
                 "first shot that scores), victory.png, loading.png (the loading screen), toast.png (the first "
                 "toast) and each shop panel when it opens (shop.png, lantern-shop.png, store.png) in DIR")
      ->type_name("DIR");
  autoplay->excludes(cli.get_option("--headless"));
  auto* record = cli.add_option("--record", o.record, "write every pointer event the game takes, with its frame, to FILE")
                     ->type_name("FILE");
  cli.add_option("--replay", o.replay,
                 "play the pointer events of a --record FILE at their frames instead of the player or mouse, with "
                 "the recorded seed, levels and --dt")
      ->type_name("FILE")
      ->excludes(record)
      ->excludes(level)
      ->excludes("--levels")
      ->excludes("--seed")
      ->excludes(autoplay);
  cli.add_option("--settings", o.settings,
                 "read the deployment settings (hosts, ports, CA file, credentials) from the JSON object in FILE; "
                 "TOVRIN_<NAME> variables override its entries")
      ->type_name("FILE");
  cli.add_option("--summary", o.summary, "at the end write each level's outcome, score, shots and board digest to FILE")
      ->type_name("FILE");
  cli.footer(
      "The data folder is --data, else $TOVRIN_DATA_DIR, else $XDG_DATA_HOME/tovrin, else\n"
      "~/.local/share/tovrin; one instance at a time holds it. Every log line goes to tovrin.log there\n"
      "(the run before is tovrin.log.1, then .2; each at most 4 MiB).\n"
      "SIGINT, SIGTERM and SIGHUP quit through the shutdown; a second one ends the program at once.\n"
      "Exit codes: 0 done; 1 could not start (data folder in use, no level files, first scene missing);\n"
      "2 bad command line; 3 something was not saved (the progress, the settings, --record or --summary);\n"
      "128 + the signal after a quit on a signal: 130 SIGINT, 143 SIGTERM, 129 SIGHUP.");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
    std::fprintf(stderr, "tovrin: %s (see --help)\n", Printable(e.what(), 200).c_str());
    return kExitUsage;
  }
  if (o.data.empty() && cli.count("--data") > 0) {
    std::fprintf(stderr, "tovrin: --data: the folder name is empty (see --help)\n");
    return kExitUsage;
  }
  if (cli.count("--screenshot-dir") > 0 && o.screenshotDir.empty()) {
    std::fprintf(stderr, "tovrin: --screenshot-dir: the folder name is empty (see --help)\n");
    return kExitUsage;
  }
  for (const char* name : {"--record", "--replay", "--summary", "--settings"})
    if (cli.count(name) > 0 && cli.get_option(name)->as<std::string>().empty()) {
      std::fprintf(stderr, "tovrin: %s: the file name is empty (see --help)\n", name);
      return kExitUsage;
    }
  o.dtGiven = cli.count("--dt") > 0;
  // A settings file that cannot be taken is a bad argument, as a bad --replay file is. Its reports
  // are held: a refusal is one line, and the skipped members go to the log once it is open.
  if (!o.settings.empty()) {
    const bool console = engine::Debug::ConsoleOutput();
    engine::Debug::SetConsoleOutput(false);
    bool taken = false;
    {
      engine::LogSink held;
      taken = engine::Settings::LoadFile(o.settings);
      for (const engine::LogEntry& e : held.Entries()) {
        if (e.type == engine::LogType::Error && o.settingsRefusal.empty()) o.settingsRefusal = e.text;
        if (e.type == engine::LogType::Warning) o.settingsWarnings.push_back(e.text);
      }
    }
    engine::Debug::SetConsoleOutput(console);
    if (!taken) {
      std::fprintf(stderr, "tovrin: --settings %s: %s\n", Quote(o.settings).c_str(),
                   Printable(o.settingsRefusal, 200).c_str());
      return kExitUsage;
    }
  }
  if (!o.replay.empty()) {
    std::string why;
    if (!ReadRecording(o.replay, o.replayed, why)) {
      std::fprintf(stderr, "tovrin: --replay %s: %s\n", Quote(o.replay).c_str(), Printable(why, 200).c_str());
      return kExitUsage;
    }
    if (o.dtGiven && o.dt != o.replayed.dt) {
      std::fprintf(stderr, "tovrin: --replay %s: it was recorded with --dt %.17g\n", Quote(o.replay).c_str(), o.replayed.dt);
      return kExitUsage;
    }
    o.dt = o.replayed.dt;
    o.seed = o.replayed.seed;
    o.level = o.replayed.first == o.replayed.last ? o.replayed.first : 0;
    if (o.replayed.first != o.replayed.last) o.levels = std::to_string(o.replayed.first) + "-" + std::to_string(o.replayed.last);
  }
  o.play.seed = static_cast<std::uint32_t>(o.seed);
  if (o.level > 0) o.play.first = o.play.last = o.level;
  if (!o.levels.empty()) {
    ParseRange(o.levels, o.play.first, o.play.last);
    o.play.table = true;
  }
  o.play.replay = !o.replay.empty();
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

// Every log line goes to a bounded log file in the data folder, the run before kept beside it.
constexpr std::size_t kLogFileBytes = 4u << 20;
constexpr int kLogFilesKept = 2;

void OpenLog() {
  std::string why;
  const std::string path = engine::Application::persistentDataPath() + "/tovrin.log";
  if (!engine::Debug::OpenLogFile(path, kLogFileBytes, kLogFilesKept, &why))
    std::fprintf(stderr, "tovrin: the log file %s cannot be written (%s); logging to the terminal only\n",
                 Quote(path).c_str(), Printable(why, 100).c_str());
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
  if (!opt.data.empty()) ::setenv("TOVRIN_DATA_DIR", opt.data.c_str(), 1);
  // The build's own assets wherever the program is started from, unless the variable names others.
  if (const char* assets = std::getenv("TOVRIN_ASSETS_DIR"); !assets || !*assets)
    engine::Resources::SetAssetsRoot(TOVRIN_DEFAULT_ASSETS_DIR);
  // Nothing to play: refused before the data folder is touched.
  if (!AnyLevelFile()) {
    std::fprintf(stderr, "tovrin: no level files in the assets folder %s (TOVRIN_ASSETS_DIR)\n",
                 ("'" + Printable(engine::Resources::AssetsRoot(), 200) + "'").c_str());
    return kExitStartFailed;
  }
  app::DataFolderLock lock;
  std::string why;
  if (!lock.Acquire(engine::Application::persistentDataPath(), &why)) {
    std::fprintf(stderr, "tovrin: %s\n", why.c_str());
    return kExitStartFailed;
  }
  InstallQuitSignals();
  engine::MainThread::Bind();
  engine::Debug::SetConsoleOutput(true);
  engine::Debug::SetConsoleQuiet(!opt.verbose);
  OpenLog();
  // The system's facts, reported as the phone build the game is written for; the screen follows
  // the window's drawable when there is one, and headless keeps the default portrait screen.
  {
    engine::DeviceFacts device;
    device.platform = engine::RuntimePlatform::Android;
    device.version = TOVRIN_BUILD_NUMBER;
    engine::SetDeviceDefaults(engine::SystemDeviceFacts(engine::SystemSources::Current(), device));
  }
  for (const std::string& w : opt.settingsWarnings) engine::Debug::LogWarning(w);
  rEri::InstallNodePort();
  // Recorded and automatic runs must play the same whatever a remote document says.
  rEri::RemoteFetch::allowed = !opt.Automatic() && opt.record.empty() && opt.replay.empty() && opt.levels.empty();
  app::RegisterScenes();
  if (!engine::SceneManager::LoadScene(0)) {
    std::fprintf(stderr, "tovrin: the first scene of the build list could not be opened\n");
    return kExitStartFailed;
  }
  // A range shows only its progress bar, its table and warnings; its status lines go to the log.
  const auto status = [&opt](const std::string& line) {
    if (opt.play.table && !opt.verbose)
      engine::Debug::Log(line);
    else
      std::puts(line.c_str());
  };
  status("tovrin: opened scene 0 \"" + engine::SceneManager::activeSceneName() + "\"");

  std::optional<app::InputReplay> replay;
  if (!opt.replay.empty()) replay.emplace(opt.replayed);
  app::InputRecording recorded;
  recorded.seed = opt.play.seed;
  recorded.first = opt.play.first;
  recorded.last = opt.play.last;
  recorded.dt = opt.dt;
  std::optional<app::InputRecorder> recorder;
  if (!opt.record.empty()) recorder.emplace(recorded);
  app::GameSummary summary;

  std::unique_ptr<app::WindowPlay> window;
  if (opt.WantsWindow()) {
    app::WindowPlayOptions w;
    w.autoplay = opt.Automatic();
    w.screenshotDir = opt.screenshotDir;
    // The real clock, unless a fixed delta was asked for (as by the screenshot runs). A run that
    // records or replays steps on the fixed delta, as headless, at the real clock's pace unless
    // --dt was given.
    const bool same = !opt.record.empty() || !opt.replay.empty();
    w.dt = opt.dtGiven || same ? opt.dt : 0;
    w.paced = same && !opt.dtGiven;
    w.asHeadless = same;
    w.fixedMapView = same;
    w.ignorePointer = !opt.replay.empty();
    w.beforeStep = [&replay] {
      if (replay) replay->Feed();
    };
    w.play = opt.play;
    std::string why;
    window = app::WindowPlay::Open(w, stdout, &why);
    if (window)
      std::printf("tovrin: playing in a window\n");
    else
      std::printf("tovrin: playing headless (%s)\n", why.substr(0, 200).c_str());
  }

  // The recording says whether the automatic player drove it; a person's pointer replays alone.
  recorded.autoplay = window ? window->autoplay() != nullptr : true;
  app::HeadlessPlay play(opt.play, stdout, stderr);
  const bool drive = opt.replay.empty() || opt.replayed.autoplay;
  const float dt = static_cast<float>(opt.dt);
  std::int64_t ran = 0;
  for (; opt.frames < 0 || ran < opt.frames; ++ran) {
    if (g_quitSignal != 0 && !engine::Engine::quitRequested()) {
      std::printf("tovrin: quit on %s\n", SignalName(g_quitSignal));
      engine::Engine::RequestQuit();
    }
    if (engine::Engine::quitRequested()) break;
    // A replay runs the frames its recording ran.
    if (replay && replay->done()) break;
    if (window) {
      if (!window->Frame()) break;
      continue;
    }
    if (drive) {
      play.Frame();
      if (play.done()) break;
    }
    if (replay) replay->Feed();
    engine::Engine::Step(dt);
  }
  bool written = true;
  if (recorder) {
    recorder.reset();
    recorded.frames = static_cast<std::int64_t>(engine::Time::frameCount());
    written = WriteText("--record", opt.record, app::FormatRecording(recorded));
  }
  std::string lines;
  for (const std::string& line : summary.Lines()) lines += line + "\n";
  // A range's table already shows every level on the terminal; the log keeps the summary.
  if (opt.play.table)
    engine::Debug::Log("tovrin: summary\n" + lines);
  else
    std::printf("tovrin: summary\n%s", lines.c_str());
  if (!opt.summary.empty()) written = WriteText("--summary", opt.summary, lines) && written;
  if (opt.play.table) (window && window->autoplay() ? *window->autoplay() : play).PrintTable();
  status("tovrin: ran " + std::to_string(ran) + " frames; active scene " +
         std::to_string(engine::SceneManager::activeSceneIndex()) + " \"" + engine::SceneManager::activeSceneName() + "\"");
  // Requests still running (analytics sends) get a bounded time to finish, then are given up.
  engine::Http::Drain();
  // Workers (time and mail exchanges) get their own join time-outs; what they hand back is dropped.
  engine::MainThreadQueue::Shutdown();
  engine::Engine::Shutdown();
  window.reset();
  // Destruction entries may still set keys; the store is written only by Save.
  const engine::FileResult prefs = engine::PlayerPrefs::Save();
  if (!prefs) std::fprintf(stderr, "tovrin: the settings could not be saved: %s\n", Printable(prefs.error, 200).c_str());
  if (ProgressSave::FailedSaves() > 0)
    std::fprintf(stderr, "tovrin: %d save(s) of the progress failed (see above)\n", ProgressSave::FailedSaves());
  status("tovrin: shut down cleanly");
  const int sig = g_quitSignal;
  if (sig != 0) return 128 + sig;
  return written && prefs && ProgressSave::FailedSaves() == 0 ? 0 : kExitNotSaved;
}
