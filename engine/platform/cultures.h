#pragma once
// The cultures the platform knows, each a name ("en", "pt-BR") and an English name ("English",
// "Portuguese (Brazil)"), in the order the .NET runtime lists them (tools/dotnet_cultures made the
// table). Read-only; any thread.
#include <span>
#include <string_view>

namespace engine {

struct Culture {
  std::string_view name;
  std::string_view englishName;
};

std::span<const Culture> Cultures();

// The name of the last culture whose English name is exactly `englishLanguageName` ("English"
// gives "en"); the input itself when none is.
std::string_view CultureNameFor(std::string_view englishLanguageName);

}  // namespace engine
