#pragma once
// What the game waits for before it lets the player aim: a tutorial hint may hold aiming back
// until the player swaps, spends a lantern the hint filled, or buys something. A player does
// what the hint asks; so does the automatic one (a purchase: a lantern not yet full, then the
// fill popup's Buy).
#include "engine/math.h"

namespace autoplay {

struct GameRequest {
  enum class Kind { None, Swap, Lantern, Purchase };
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

// The fill popup's Buy while the tutorial waits for a purchase and the popup is open (an open
// panel holds the game back, so this is asked before the game is ready); None otherwise.
GameRequest PurchaseRequest();

}  // namespace autoplay
