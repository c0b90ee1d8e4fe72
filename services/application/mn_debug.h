#pragma once
// The on-screen log console: while registered it takes the engine's log messages, keeps those
// its filter lets through in a bounded text and shows the text at most once a frame.
#include <cstddef>
#include <string>

#include "core/lifecycle.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/ui.h"

namespace rEri {

// Which kinds of message the console shows, and whether it adds their stack traces.
struct DebugLevel {
  bool error = false;
  bool assert = false;
  bool warning = false;
  bool log = false;
  bool exception = false;
  bool trace = false;

  bool CanLog(engine::LogType type) const;
};

class MnDebug : public BaseRegister {
 public:
  const char* TypeName() const override { return "MnDebug"; }

  int length = 1000;  // the trim unit, in characters (code points)
  engine::Ref<engine::Text> textDebug;
  DebugLevel debugLevel;
  bool isClean = false;
  std::string stringDebug;

  MnDebug() = default;
  // A copy keeps its settings and text but not the hook of the original.
  MnDebug(const MnDebug& o) : BaseRegister(o), length(o.length), textDebug(o.textDebug), debugLevel(o.debugLevel),
      isClean(o.isClean), stringDebug(o.stringDebug), characters_(o.characters_) {}

  bool Register(bool value) override;
  void ClearLog();
  // One message as the hook delivers it.
  void HandleLog(const std::string& text, const std::string& stackTrace, engine::LogType type);

 protected:
  void LateUpdate() override;

 private:
  void Append(const std::string& piece);

  engine::LogHook::Id hook_ = 0;
  std::size_t characters_ = 0;  // code points in stringDebug
};

}  // namespace rEri
