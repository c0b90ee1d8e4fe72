#pragma once
// Case changes applied to designer and localised texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace rEri {

enum class StringModification : std::int32_t { DontModify = 0, ToUpper = 1, ToLower = 2, ToUpperFirst = 3, ToTitle = 4 };

class yStringModification {
 public:
  // ToUpper and ToLower change every letter the invariant culture does, one UTF-16 unit at a time
  // as the runtime does (so "straße" keeps its ß); every other member returns the text as it is.
  static std::string ApplyModification(std::string_view value, StringModification modification);
};

}  // namespace rEri
