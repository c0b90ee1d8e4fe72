#pragma once
// The six bubble colours as the pictures show them at a bubble's centre (sRGB, 0..255), in the
// game's colour order. A screenshot's bubble is told apart by its nearest entry here.
#include <array>
#include <cstdint>

namespace art_palette {

struct Colour {
  const char* name;  // as in the sprite's name: "bubble_<name>"
  std::uint8_t r, g, b;
};

inline constexpr std::array<Colour, 6> kBubbleColours = {{
    {"Blue", 0x2f, 0x7b, 0xea},
    {"Red", 0xe8, 0x38, 0x3d},
    {"Yellow", 0xf7, 0xc9, 0x28},
    {"Green", 0x3d, 0xbe, 0x4a},
    {"Purple", 0x9b, 0x4f, 0xd6},
    {"Pink", 0xf4, 0x5f, 0xb4},
}};

// The index of the entry nearest to (r, g, b) by squared distance.
constexpr int NearestBubbleColour(int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < static_cast<int>(kBubbleColours.size()); ++i) {
    const long dr = r - kBubbleColours[i].r, dg = g - kBubbleColours[i].g, db = b - kBubbleColours[i].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace art_palette
