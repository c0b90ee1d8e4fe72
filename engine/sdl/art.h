#pragma once
// The pictures the window draws: assets/art/<sprite name>.png at 128 pixels per world unit, pivot
// at the centre. A name without a picture draws as a circle in a colour of its own, at the size
// the art would have.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine::sdl {

inline constexpr float kPixelsPerUnit = 128.0f;

// The world size a picture of this name is drawn at when it is missing.
Vector2 PlaceholderSize(const std::string& name);
// The placeholder's colour: fixed per name, opaque.
Color32 PlaceholderColor(const std::string& name);

// 8-bit RGBA, row 0 at the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  Color32 At(int x, int y) const;
};

// Nothing when the file is missing or not an image.
std::optional<Picture> LoadPicture(const std::string& path);
// False when the file could not be written.
bool SavePicture(const std::string& path, const Picture& picture);

}  // namespace engine::sdl
