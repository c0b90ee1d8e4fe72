// Compiles UTF-8 patterns with PCRE2 and returns the first match as text of its own. The width
// macro must come before pcre2.h, because it selects the 8-bit names. First turns a failed
// compile, a lack of memory or a match error into a Match with ok false.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/platform/regex.h"

#include <pcre2.h>

#include <string>

namespace engine {
namespace {

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  // A negative length means PCRE2 has no text for the code or the buffer was too small.
  if (n < 0) return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace

Regex::Regex(std::string_view pattern) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF,
                                       &code, &offset, nullptr);
  if (!compiled) {
    error_ = ErrorText(code) + " at offset " + std::to_string(offset);
    return;
  }
  // The pointer is held as void, so the deleter casts it back; copies of a Regex share one
  // compiled pattern.
  code_ = std::shared_ptr<void>(compiled, [](void* p) { pcre2_code_free(static_cast<pcre2_code*>(p)); });
  error_.clear();
}

Regex::Match Regex::First(std::string_view subject) const {
  Match m;
  if (!code_) {
    m.ok = false;
    m.error = error_;
    return m;
  }
  auto* compiled = static_cast<pcre2_code*>(code_.get());
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled, nullptr);
  if (!context || !data) {
    // PCRE2's free functions accept null, so both calls are right whichever creation failed.
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    m.ok = false;
    m.error = "out of memory";
    return m;
  }
  // Exceeding either limit makes pcre2_match return a negative code, which ends in the error
  // branch below.
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  const int rc = pcre2_match(compiled, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data,
                             context);
  if (rc >= 0) {
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    // \K in a lookbehind can put the start after the end; such a match is empty.
    if (ovector[0] <= ovector[1] && ovector[1] <= subject.size())
      m.text.assign(subject.substr(ovector[0], ovector[1] - ovector[0]));
    // Set for an empty match too, so found, not the text, tells a match from none.
    m.found = true;
  } else if (rc != PCRE2_ERROR_NOMATCH) {
    m.ok = false;
    m.error = ErrorText(rc);
  }
  pcre2_match_data_free(data);
  pcre2_match_context_free(context);
  return m;
}

}  // namespace engine
