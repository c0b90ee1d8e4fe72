#pragma once
// The random seed a level is played with: one run seed gives every level its own stream, so a
// level plays the same whether it is played alone, in a range or after other levels.
#include <cstdint>

namespace autoplay {

constexpr std::uint32_t LevelSeed(std::uint32_t seed, int level) {
  return seed * 2654435761u + static_cast<std::uint32_t>(level) * 40503u;
}

}  // namespace autoplay
