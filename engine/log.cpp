#include "engine/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/threads.h"

namespace engine {

// Fallback until the object layer is linked in; its strong definition replaces this one.
__attribute__((weak)) std::string DescribeObject(const Object*) { return ""; }

namespace {

struct HookSlot {
  LogHook::Id id = 0;
  LogHandler handler;
  bool active = true;  // guarded by LogState::mutex
};

struct LogState {
  std::mutex mutex;
  LogSink* activeSink = nullptr;                  // top of the sink stack
  std::vector<std::shared_ptr<HookSlot>> hooks;   // in the order added
  LogHook::Id nextId = 1;
  std::atomic<bool> console{true};
  std::atomic<bool> quiet{false};
};

// The log file: its own lock, so a slow disk never holds up the hooks' state.
struct LogFile {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::atomic<bool> open{false};  // read without the lock, so an entry with nowhere to go costs nothing
  std::string path;
  std::size_t maxBytes = 0;
  std::size_t written = 0;
  int keep = 0;

  // path.keep is dropped, each path.i becomes path.(i+1), path becomes path.1.
  void Shift() const {
    if (keep <= 0) {
      std::remove(path.c_str());
      return;
    }
    std::remove((path + "." + std::to_string(keep)).c_str());
    for (int i = keep - 1; i >= 1; --i)
      std::rename((path + "." + std::to_string(i)).c_str(), (path + "." + std::to_string(i + 1)).c_str());
    std::rename(path.c_str(), (path + ".1").c_str());
  }

  bool Open(std::string* why) {
    file = std::fopen(path.c_str(), "w");
    open.store(file != nullptr, std::memory_order_relaxed);
    written = 0;
    if (!file && why) *why = std::strerror(errno);
    return file != nullptr;
  }

  void Write(const std::string& line) {
    if (!file) return;
    if (written > 0 && written + line.size() > maxBytes) {
      std::fclose(file);
      file = nullptr;
      open.store(false, std::memory_order_relaxed);
      Shift();
      if (!Open(nullptr)) return;
    }
    // A line longer than the whole file's bound is cut, so the bound holds.
    if (line.size() <= maxBytes) {
      std::fwrite(line.data(), 1, line.size(), file);
      written += line.size();
    } else {
      std::fwrite(line.data(), 1, maxBytes - 1, file);
      std::fputc('\n', file);
      written += maxBytes;
    }
    std::fflush(file);
  }
};

LogFile& File() {
  static LogFile* f = new LogFile();
  return *f;
}

// Never destroyed: detached workers may log while the program exits.
LogState& State() {
  static LogState* s = new LogState();
  return *s;
}

[[maybe_unused]] const bool g_logInit = (State(), MainThread::IsMain(), true);

// Set while the hooks of an entry run: an entry logged from a handler skips the hooks.
thread_local bool t_inHooks = false;

const char* TypeTag(LogType type) {
  switch (type) {
    case LogType::Error: return "[error] ";
    case LogType::Assert: return "[assert] ";
    case LogType::Warning: return "[warning] ";
    case LogType::Log: return "[log] ";
    case LogType::Exception: return "[exception] ";
  }
  return "[log] ";
}

std::string LineOf(const LogEntry& entry) {
  std::string line = TypeTag(entry.type);
  line += entry.text;
  line += '\n';
  return line;
}

void WriteFile(const std::string& line) {
  LogFile& f = File();
  std::lock_guard lock(f.mutex);
  f.Write(line);
}

void Emit(LogType type, std::string_view text, const Object* context) noexcept {
  try {
    LogEntry entry;
    entry.type = type;
    entry.text = std::string(text);
    entry.context = context;
    if (context) entry.contextName = DescribeObject(context);
    const LogState& s = State();
    const bool console = s.console.load(std::memory_order_relaxed) &&
                         !(entry.type == LogType::Log && s.quiet.load(std::memory_order_relaxed));
    const bool toFile = File().open.load(std::memory_order_relaxed);
    if (console || toFile) {
      const std::string line = LineOf(entry);
      if (toFile) WriteFile(line);
      // One write per line so lines from several threads do not interleave.
      if (console) std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (MainThread::IsMain()) {
      DeliverLogEntry(entry);
    } else {
      MainThreadQueue::Post([entry = std::move(entry)] { DeliverLogEntry(entry); });
    }
  } catch (...) {
    // Logging must never throw into its caller (out of memory is the only way here).
  }
}

}  // namespace

void DeliverLogEntry(const LogEntry& entry) {
  if (!MainThread::IsMain()) {
    MainThreadQueue::Post([entry] { DeliverLogEntry(entry); });
    return;
  }
  LogState& s = State();
  std::vector<std::shared_ptr<HookSlot>> snapshot;
  {
    std::lock_guard lock(s.mutex);
    if (s.activeSink) s.activeSink->entries_.push_back(entry);
    if (!t_inHooks) snapshot = s.hooks;
  }
  if (snapshot.empty()) return;
  t_inHooks = true;
  for (const auto& slot : snapshot) {
    {
      // A handler removed by an earlier handler of this entry is not called.
      std::lock_guard lock(s.mutex);
      if (!slot->active) continue;
    }
    try {
      slot->handler(entry.text, entry.stackTrace, entry.type);
    } catch (const std::exception& e) {
      Debug::LogException({"Exception", std::string("LogHook:handler:") + e.what()});
    } catch (...) {
      Debug::LogException({"Exception", "LogHook:handler:unknown exception"});
    }
  }
  t_inHooks = false;
}

void Debug::Log(std::string_view text, const Object* context) { Emit(LogType::Log, text, context); }
void Debug::LogWarning(std::string_view text, const Object* context) {
  Emit(LogType::Warning, text, context);
}
void Debug::LogError(std::string_view text, const Object* context) { Emit(LogType::Error, text, context); }
void Debug::LogException(const Exception& e, const Object* context) {
  std::string text;
  try {
    text = e.ToString();
  } catch (...) {
    return;
  }
  Emit(LogType::Exception, text, context);
}

void Debug::SetConsoleOutput(bool on) { State().console.store(on, std::memory_order_relaxed); }
bool Debug::ConsoleOutput() { return State().console.load(std::memory_order_relaxed); }
void Debug::SetConsoleQuiet(bool quiet) { State().quiet.store(quiet, std::memory_order_relaxed); }

bool Debug::OpenLogFile(const std::string& path, std::size_t maxBytes, int keep, std::string* why) {
  LogFile& f = File();
  std::lock_guard lock(f.mutex);
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
  f.open.store(false, std::memory_order_relaxed);
  f.path = path;
  f.maxBytes = std::max<std::size_t>(maxBytes, 2);
  f.keep = std::max(keep, 0);
  f.Shift();
  return f.Open(why);
}

void Debug::CloseLogFile() {
  LogFile& f = File();
  std::lock_guard lock(f.mutex);
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
  f.open.store(false, std::memory_order_relaxed);
}

LogHook::Id LogHook::Add(LogHandler handler) {
  if (!handler) return 0;
  LogState& s = State();
  auto slot = std::make_shared<HookSlot>();
  slot->handler = std::move(handler);
  std::lock_guard lock(s.mutex);
  slot->id = s.nextId++;
  s.hooks.push_back(slot);
  return slot->id;
}

void LogHook::Remove(Id id) {
  std::shared_ptr<HookSlot> removed;  // released after the lock: the handler's captures may log
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto it = s.hooks.begin(); it != s.hooks.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->active = false;
      removed = std::move(*it);
      s.hooks.erase(it);
      break;
    }
  }
}

void LogHook::Clear() {
  std::vector<std::shared_ptr<HookSlot>> removed;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& slot : s.hooks) slot->active = false;
  removed.swap(s.hooks);
}

LogSink::LogSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  previous_ = s.activeSink;
  s.activeSink = this;
}

LogSink::~LogSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.activeSink == this) {
    s.activeSink = previous_;
    return;
  }
  // Destroyed out of order: unlink from the middle of the stack.
  for (LogSink* sink = s.activeSink; sink; sink = sink->previous_) {
    if (sink->previous_ == this) {
      sink->previous_ = previous_;
      return;
    }
  }
}

std::vector<std::string> LogSink::Texts(LogType type) const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.type == type) out.push_back(e.text);
  return out;
}

std::size_t LogSink::Count(LogType type) const {
  std::size_t n = 0;
  for (const auto& e : entries_)
    if (e.type == type) ++n;
  return n;
}

bool LogSink::Contains(LogType type, std::string_view text) const {
  for (const auto& e : entries_)
    if (e.type == type && e.text.find(text) != std::string::npos) return true;
  return false;
}

std::string CurrentExceptionText() noexcept { return ExceptionText(std::current_exception()); }

std::string ExceptionText(const std::exception_ptr& e) noexcept {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    try {
      return ex.what();
    } catch (...) {
    }
  } catch (...) {
  }
  try {
    return "unknown exception";
  } catch (...) {
    return {};
  }
}

}  // namespace engine
