#pragma once
// The exact text of JSON documents as save files, peer messages and hashes carry it, and a
// parser that keeps member order. Rendering is deterministic, and parsing a rendered document
// and rendering it again gives the same bytes.
//
// Rendering:
// - two spaces per level of nesting, LF line ends, one member or element per line, commas at
//   line ends, `"name": value`, the closing bracket on its own line at its opening line's
//   indentation; an empty array is [] and an empty object {};
// - strings quoted, with \" \\ \b \f \n \r \t and \u00XX (lower-case hex) for the other
//   characters below U+0020; everything else, non-ASCII included, as UTF-8. An invalid UTF-8
//   sequence is written as U+FFFD, so the output is always valid UTF-8;
// - integers in decimal; true, false and null;
// - every float number is taken as a 32-bit float (the documents hold no doubles): the
//   shortest of 7 or 9 significant digits that reads back to the same float, invariant culture,
//   ".0" appended when the text has neither "." nor an exponent (1.0, 0.5, 1E-05, 1.234568E+07);
//   NaN and the infinities as the strings "NaN", "Infinity" and "-Infinity".
// A binary value (never produced by Parse) is written as an array of its bytes.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

// Deeper documents are refused by Parse, so no later recursive walk can run out of stack.
inline constexpr int kMaxDepth = 512;

std::string Render(const nlohmann::ordered_json& value);

// Never throws. Members keep their order; of a name given twice the last value is kept, at the
// position of the first. Trailing text, comments and more than kMaxDepth levels of nesting are
// refused: nullopt, with the reason in *error when error is given.
std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string* error = nullptr);

}  // namespace engine::json
