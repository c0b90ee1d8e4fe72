#include "toolkit/base/string_modification.h"

#include <locale.h>
#include <wctype.h>

#include "engine/platform/text_format.h"

namespace rEri {

namespace {

// The C library's Unicode case tables, independent of the process locale; null when the system
// has no UTF-8 locale, and then only ASCII letters change.
locale_t UnicodeCase() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char16_t MapUnit(char16_t u, bool upper) {
  if (u >= 0xD800 && u <= 0xDFFF) return u;  // surrogates stay, as the runtime maps units alone
  if (const locale_t loc = UnicodeCase()) {
    const wint_t m = upper ? towupper_l(u, loc) : towlower_l(u, loc);
    return m <= 0xFFFF ? static_cast<char16_t>(m) : u;
  }
  if (upper && u >= 'a' && u <= 'z') return static_cast<char16_t>(u - 'a' + 'A');
  if (!upper && u >= 'A' && u <= 'Z') return static_cast<char16_t>(u - 'A' + 'a');
  return u;
}

}  // namespace

std::string yStringModification::ApplyModification(std::string_view value, StringModification modification) {
  if (modification != StringModification::ToUpper && modification != StringModification::ToLower)
    return std::string(value);
  const bool upper = modification == StringModification::ToUpper;
  std::u16string units = engine::text::ToUtf16(value);
  for (char16_t& u : units) u = MapUnit(u, upper);
  return engine::text::FromUtf16(units);
}

}  // namespace rEri
