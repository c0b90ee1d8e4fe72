#pragma once
// Text encodings of bytes: Base64, the engine's URL escaping, hexadecimal.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::encoding {

// Standard alphabet ("+", "/"), "=" padding, no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Reads what the .NET runtime's Convert.FromBase64String reads: space, tab, CR and LF are
// ignored anywhere; the rest must be whole 4-character groups of the standard alphabet with
// at most two "=" at the very end. Anything else gives nullopt. Like .NET, the unused low
// bits of the last group are not checked.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

// Over the UTF-8 bytes: A-Z a-z 0-9 and ( ) * - . _ ~ stay, a space becomes "+", every other
// byte becomes "%" and two lower-case hex digits.
std::string EscapeURL(std::string_view text);
// The same, appended to `out` (no allocation when `out` has room for three bytes per input byte).
void AppendEscapedURL(std::string& out, std::string_view text);

// "+" becomes a space and "%" with two hex digits (either case) becomes that byte; a "%" not
// followed by two hex digits is kept as it is.
std::string UnEscapeURL(std::string_view text);

std::string ToHexLower(std::span<const std::uint8_t> bytes);
std::string ToHexUpper(std::span<const std::uint8_t> bytes);

}  // namespace engine::encoding
