// Feeds arbitrary bytes as a deployment settings file. A file is taken whole or not at all: a
// refused one leaves the value set before it, and nothing throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  engine::Settings::ResetForTests();
  engine::Settings::Set("fuzz.before", "kept");
  const bool taken = engine::Settings::LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!taken && engine::Settings::Get("fuzz.before") != "kept") std::abort();
  (void)engine::Settings::GetNumber("http.timeout", 30);
  (void)engine::Settings::Shown("mail.password");
  quiet.Clear();
  return 0;
}
