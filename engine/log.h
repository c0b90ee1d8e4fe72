#pragma once
// Engine log: info, warning, error and exception entries with an optional context object,
// a hook that sees every entry, and stderr output for the program.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

// Numbering follows the engine's log-message hook: error 0, assert 1, warning 2, log 3, exception 4.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// An exception record that is logged, never thrown.
struct Exception {
  std::string kind = "Exception";
  std::string message;
  std::string ToString() const { return kind + ": " + message; }
};

struct LogEntry {
  LogType type = LogType::Log;
  std::string text;        // the message; for exceptions "Kind: message"
  std::string stackTrace;  // empty: this layer keeps no stacks
  const Object* context = nullptr;  // may dangle after the entry: compare, never dereference later
  std::string contextName;          // the context's name at the time of the entry
};

class Debug {
 public:
  static void Log(std::string_view text, const Object* context = nullptr);
  static void LogWarning(std::string_view text, const Object* context = nullptr);
  static void LogError(std::string_view text, const Object* context = nullptr);
  static void LogException(const Exception& e, const Object* context = nullptr);

  // Writes to stderr when on (the program); tests turn it off and read a sink.
  static void SetConsoleOutput(bool on);
  static bool ConsoleOutput();
  // With true only warnings, errors, asserts and exceptions reach stderr; plain entries go to the
  // log file alone.
  static void SetConsoleQuiet(bool quiet);

  // Writes every entry, one line each, to `path`. A file left by an earlier run becomes
  // `path`.1 (older ones move up to `path`.`keep`, the oldest is dropped); the file is rotated
  // the same way once the next line would take it past `maxBytes`, so the files never hold more
  // than (keep + 1) x maxBytes. False, with the reason, when the file cannot be opened; logging
  // then goes on without it.
  static bool OpenLogFile(const std::string& path, std::size_t maxBytes, int keep, std::string* why = nullptr);
  static void CloseLogFile();
};

// The log-message hook. Handlers run on the main thread; an entry logged on another thread is
// queued and delivered by the main-thread pump (see threads.h).
using LogHandler = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;
class LogHook {
 public:
  using Id = std::uint64_t;
  static Id Add(LogHandler handler);
  static void Remove(Id id);
  static void Clear();
};

// Records every entry for assertions in tests.
class LogSink {
 public:
  LogSink();
  ~LogSink();
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  std::vector<std::string> Texts(LogType type) const;
  std::size_t Count(LogType type) const;
  // True when an entry of that type has `text` anywhere in its text.
  bool Contains(LogType type, std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Debug;
  friend void DeliverLogEntry(const LogEntry&);
  std::vector<LogEntry> entries_;
  LogSink* previous_ = nullptr;
};

// The message of the exception being handled ("unknown exception" for a non-standard one), or of
// `e`. Call the first form inside a catch block only.
std::string CurrentExceptionText() noexcept;
std::string ExceptionText(const std::exception_ptr& e) noexcept;

// Internal: called by Debug (on the main thread, or by the pump for queued entries).
void DeliverLogEntry(const LogEntry& entry);

}  // namespace engine
