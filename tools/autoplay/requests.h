#pragma once
// What the game waits for before it lets the player aim: a tutorial hint may hold aiming back
// until the player swaps, or until the player spends a lantern the hint filled. A player does
// what the hint asks; so does the automatic one.
#include "engine/math.h"

namespace autoplay {

struct GameRequest {
  enum class Kind { None, Swap, Lantern };
  Kind kind = Kind::None;
  // Where to tap for it, in screen pixels.
  engine::Vector2 screen{};
};

// The centre of the launcher's swap area through the main camera, in screen pixels; false
// without a running game, its swap area or a camera.
bool SwapAreaScreenPoint(engine::Vector2& out);

// The request of the running game now; None when aiming is free or the request cannot be met
// (no lantern that may be spent is full, or no swap area).
GameRequest PendingRequest();

}  // namespace autoplay
