#pragma once
// Regular expressions on PCRE2 (8-bit, UTF-8 subjects and patterns), with lookbehind. Every
// match runs under a match limit and a depth limit, so a pattern that backtracks without end
// fails with an error instead of hanging the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Regex {
 public:
  static constexpr std::uint32_t kMatchLimit = 1'000'000;
  static constexpr std::uint32_t kDepthLimit = 10'000;  // kibibytes of backtracking memory

  // An empty Regex that fails every match until a pattern compiles into it.
  Regex() = default;

  // Compiles `pattern`; on failure ok() is false and error() tells why (with the offset).
  explicit Regex(std::string_view pattern);

  bool ok() const { return code_ != nullptr; }
  const std::string& error() const { return error_; }

  struct Match {
    bool ok = true;      // false: the match itself failed (limit reached, bad UTF-8, ...)
    bool found = false;  // a match was found
    std::string text;    // the whole match when found
    std::string error;
  };

  // The first match of the pattern in `subject`.
  Match First(std::string_view subject) const;

 private:
  std::shared_ptr<void> code_;  // pcre2_code_8, freed with its own release
  std::string error_ = "no pattern";
};

}  // namespace engine
