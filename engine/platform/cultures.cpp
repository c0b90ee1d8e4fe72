/*
 * Serves a culture list compiled in as a constant array, searched front to back.
 */
#include "engine/platform/cultures.h"


namespace engine {

namespace {

constexpr Culture kCultures[] = {
#include "engine/platform/cultures_table.inc"
};

}  // namespace

std::span<const Culture> Cultures() { return kCultures; }

std::string_view CultureNameFor(std::string_view englishLanguageName) {
  std::string_view found = englishLanguageName;
  // The scan runs on after a match, so later duplicates win.
  for (const Culture& c : kCultures)
    if (c.englishName == englishLanguageName) found = c.name;
  return found;
}

}  // namespace engine
