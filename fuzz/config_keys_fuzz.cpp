// Feeds arbitrary bytes as a configuration-key document. A document is taken whole or, when it
// is not a JSON object, not at all; only string members reach the table, each under its own name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/platform/json_text.h"
#include "services/configuration/mn_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogSink quiet = [] {
    engine::Debug::SetConsoleOutput(false);
    return engine::LogSink();
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rEri::MnKey::dictionary = {{"Kept", "k"}};
  rEri::MnKey::AddDocument("fuzz", text);
  const auto doc = engine::json::Parse(text);
  const bool object = doc && doc->is_object();
  std::size_t strings = 0;
  if (object)
    for (const auto& [name, value] : doc->items())
      if (value.is_string()) {
        ++strings;
        if (rEri::MnKey::GetValue(name) != value.get<std::string>() && !name.empty()) std::abort();
      }
  const std::size_t kept = object && doc->contains("Kept") && (*doc)["Kept"].is_string() ? 0 : 1;
  if (rEri::MnKey::dictionary.size() != strings + kept) std::abort();
  quiet.Clear();
  return 0;
}
