#pragma once
// One shot played on a model, frame by frame as the game steps it, then its turn.
//
// Exact: the flight (1.2 x velocity a frame, the side walls, the top of the board, the contact
// probe one velocity ahead against the bubbles' centres, last listed first), the snap (halves to
// even, row clamp) and its back-step, the attach reactions of spikes (11), clouds (63), smoke,
// bad bubbles (999) and lantern drains (64), the colour group of a normal shot (3 or more; a lock
// of the colour joins and ends the flood), the rainbow shot's groups of 2 or more, and the drop
// (whatever no longer hangs from the top row or a cloud; clusters of clouds alone pop), the
// chains a popped lock unlocks, and the element processes of the shot (bits 1..15) and of the
// element bubbles it lands beside, chained through every element bubble they reach, over the
// board's own areas (game/board/element_area.h).
// Approximations, all on the safe side:
// - touching a bumper ends the simulation with `deflected` set (the game bounces the shot by rules
//   that read the physics scene); the planner takes such shots only when nothing else is left;
// - landing beside a death bubble (13) without a normal neighbour is a loss;
// - a sun shot that splits (bits 8, 9, 10, 12: two copies fly 30 degrees either side) is
//   `approximate`: the outcome is the main shot's alone, and a copy that would land beside a death
//   bubble makes it a loss;
// - a popped lock turns the chains on its lines into their colour at once (the game does it one
//   by one, a tenth of a second apart, before the next shot); ice does not thaw, question bubbles keep their colour, gifts give
//   nothing and cannons do not fire, so the outcome never counts a pop the game might not make.
#include <functional>
#include <vector>

#include "tools/autoplay/board_model.h"

namespace autoplay {

struct ShotOutcome {
  bool landed = false;     // attached to the grid (else it fell out, or was deflected)
  bool fellOut = false;
  bool deflected = false;  // met a bumper
  bool death = false;
  bool approximate = false;
  GridCell cell{};
  std::vector<GridCell> popped;
  std::vector<GridCell> dropped;
  int kids = 0;        // kids carried by popped or dropped bubbles
  int minusTwo = 0;    // minus-two accessories popped
  int plusTwo = 0;
  int unlocked = 0;    // chains a popped lock turned into their colour
  int frames = 0;      // flight frames until the landing
  // The board after the turn (only when `landed`).
  BoardModel after;
};

// Each chain a lock at `lock` holds, walked as the game walks it when the lock pops.
void ForEachLockedChain(const BoardModel& m, GridCell lock, int lockId, const std::function<void(GridCell)>& fn);

// Whether a launch of element bits `effect` splits into three flights.
bool SplitsShot(int effect);

// The flight start and velocity as the game computes them for `angle` degrees (90 straight up).
ShotOutcome SimulateShot(const BoardModel& model, ShotKind kind, float angle);
// The same shot with each of `kinds`: one flight (it does not depend on the kind), each kind's turn.
std::vector<ShotOutcome> SimulateKinds(const BoardModel& model, const std::vector<ShotKind>& kinds, float angle);

}  // namespace autoplay
