/*
 * Mirrors engine log messages into a bounded text buffer for display. The hook added by Register
 * feeds HandleLog, which filters by type and appends; LateUpdate copies the buffer to the text
 * object only after a change cleared isClean.
 */
#include "services/application/mn_debug.h"

#include <utility>

namespace rEri {

namespace {
// UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts code points.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if (!Continuation(c)) ++n;
  return n;
}
}  // namespace

bool DebugLevel::CanLog(engine::LogType type) const {
  switch (static_cast<int>(type)) {
    case 0: return error;
    case 1: return assert;
    case 2: return warning;
    case 3: return log;
    case 4: return exception;
    default: return true;
  }
}

bool MnDebug::Register(bool value) {
  // A hook_ of 0 means not registered. Repeating Register(true) adds no second hook, which would
  // append each message twice.
  if (value && hook_ == 0) {
    engine::Ref<MnDebug> self(this);
    hook_ = engine::LogHook::Add([self](const std::string& text, const std::string& stackTrace, engine::LogType type) {
      if (MnDebug* d = self.get()) d->HandleLog(text, stackTrace, type);
    });
  } else if (!value && hook_ != 0) {
    engine::LogHook::Remove(hook_);
    hook_ = 0;
  }
  return value;
}

void MnDebug::HandleLog(const std::string& text, const std::string& stackTrace, engine::LogType type) {
  if (!debugLevel.CanLog(type)) return;
  Append(text);
  // This layer keeps no stacks, so most messages have none to show.
  if (debugLevel.trace && !stackTrace.empty()) Append(stackTrace);
}

void MnDebug::Append(const std::string& piece) {
  stringDebug += '\n';
  stringDebug += piece;
  // The 1 is the newline added above.
  characters_ += 1 + CodePoints(piece);
  const std::size_t unit = length > 0 ? static_cast<std::size_t>(length) : 0;
  // With length 10, trimming waits for more than 20 characters: at 21 the oldest 10 go and 11
  // stay.
  if (characters_ > 2 * unit) {
    // Cut after `unit` whole code points, never inside one.
    std::size_t cut = 0;
    for (std::size_t seen = 0; cut < stringDebug.size(); ++cut) {
      if (!Continuation(stringDebug[cut]) && seen++ == unit) break;
    }
    stringDebug.erase(0, cut);
    characters_ -= unit;
  }
  isClean = false;
}

void MnDebug::ClearLog() {
  stringDebug.clear();
  characters_ = 0;
  isClean = false;
}

void MnDebug::LateUpdate() {
  if (isClean) return;
  isClean = true;
  if (textDebug) textDebug->text = stringDebug;
}

}  // namespace rEri
