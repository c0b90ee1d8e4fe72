#pragma once
// HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and a set of web colour names,
// and the hexadecimal writers used by colour save texts.
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

// Hex digits are case-insensitive, short forms expand each digit d to dd, missing alpha is opaque.
// Names (case-insensitive): red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia,
// white, silver, grey, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta.
// On failure `out` is left unchanged and false is returned.
bool TryParseHtmlString(std::string_view text, Color& out);

// "RRGGBBAA" in upper-case hex without "#": each channel limited to 0..1, times 255, to the
// nearest integer (halves to even).
std::string ToHtmlStringRGBA(Color c);
// "RRGGBB", likewise; alpha is ignored.
std::string ToHtmlStringRGB(Color c);

}  // namespace engine
