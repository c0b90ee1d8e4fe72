#pragma once
// The drawing of every picture the game shows, by sprite name.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace art_gen {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top first
};

// The picture drawn for `name`; none when the tool has no drawing for it.
std::optional<Picture> Draw(const std::string& name);
bool HasDrawing(const std::string& name);
// The names in `names` the tool cannot draw.
std::vector<std::string> Undrawn(const std::set<std::string>& names);

}  // namespace art_gen
