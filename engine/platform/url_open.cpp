/*
 * Opens a URL through xdg-open, or records it when recording is on or no display is set. OpenURL
 * first asks Refusal, where an empty text means accepted, then either appends to the recorded list
 * or starts a process with Spawn. True means recorded or started, not that a page appeared. The
 * recording flag and the list share one mutex in State.
 */
#include "engine/platform/url_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>

#include "engine/log.h"
#include "engine/platform/storage.h"
#include "engine/threads.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kRecordKept = 256;

struct State {
  std::mutex lock;
  bool recording = false;
  std::vector<std::string> recorded;
};
State& S() {
  static State s;
  return s;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The scheme of an absolute URL (letter, then letters, digits, '+', '-', '.'), lower-cased;
// empty when there is none.
std::string SchemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!alpha && (i == 0 || !other)) return {};
  }
  return Lower(url.substr(0, colon));
}

std::string Refusal(std::string_view url, std::initializer_list<std::string_view> allowed) {
  if (url.size() > UrlOpener::kMaxURLBytes) return "longer than " + std::to_string(UrlOpener::kMaxURLBytes) + " bytes";
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "holds a space or a control character";
  const std::string scheme = SchemeOf(url);
  bool ok = false;
  // An empty scheme matches nothing, so a relative URL is refused even if the list holds an empty
  // entry.
  for (std::string_view a : allowed) ok = ok || (!scheme.empty() && scheme == Lower(a));
  if (!ok) return "scheme not allowed here";
  if (scheme == "http" || scheme == "https") {
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "no host";
  }
  return {};
}

bool Spawn(const std::string& url) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  // argv needs writable char pointers, so both strings are copied into locals that outlive the
  // call; the URL travels as a single argument.
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "xdg-open", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns the error number itself. A failure of the opener after it has started is
  // not seen here.
  if (rc != 0) return false;
  // Reaped off the main thread, so no finished opener lingers. Quitting waits little for it: an
  // opener left running is reaped by the system once the program has ended.
  MainThreadQueue::StartThread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }, 1.0);
  return true;
}

}  // namespace

bool OpenURL(std::string_view url, std::initializer_list<std::string_view> allowedSchemes) {
  try {
    if (const std::string why = Refusal(url, allowedSchemes); !why.empty()) {
      Debug::LogWarning("OpenURL:" + ReportText(url) + ":refused: " + why);
      return false;
    }
    // recording() takes and frees the lock itself, so it must be asked before the guard below: one
    // thread cannot lock a std::mutex twice.
    if (UrlOpener::recording() || !HasDisplay()) {
      std::lock_guard<std::mutex> hold(S().lock);
      // At the cap the oldest entry makes room: the 257th URL pushes out the first.
      if (S().recorded.size() >= kRecordKept) S().recorded.erase(S().recorded.begin());
      S().recorded.emplace_back(url);
      return true;
    }
    if (!Spawn(std::string(url))) {
      Debug::LogWarning("OpenURL:" + ReportText(url) + ":xdg-open could not be started");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("OpenURL:") + e.what());
    return false;
  }
}

void UrlOpener::recording(bool on) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().recording = on;
}
bool UrlOpener::recording() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().recording;
}
const std::vector<std::string>& UrlOpener::Recorded() { return S().recorded; }
void UrlOpener::ResetForTests() {
  std::lock_guard<std::mutex> hold(S().lock);
  S().recorded.clear();
}

}  // namespace engine
