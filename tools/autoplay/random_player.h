#pragma once
// The random player: careless hands from a seed of their own, through the real pointer input.
// They aim anywhere (exactly level, straight up, beside and below the launcher), tap the swap
// area, the boosters, the lanterns and whatever panel is open at any moment (during flights,
// swaps, glides and pop-ups), take or decline the extra bubbles, and lose and regain the
// application's focus. What a player needs is checked on every frame: each launch resolves in a
// bounded game time, input is accepted again after every turn and pop-up, the level ends in
// victory or defeat, a booster or lantern is used up only when its effect reaches the game, and
// coins pay only for a booster at its price or a lantern that fills.
#include <cstdint>
#include <string>
#include <vector>

namespace autoplay {

struct RandomPlayOptions {
  // The hands' stream; the game's own stream gets LevelSeed(seed, level), as the program's.
  std::uint32_t seed = 1;
  // Game seconds from a launch until its turn is resolved.
  float launchLimit = 30;
  // Game seconds the game may go on refusing every input (start phases included).
  float inputLimit = 60;
  // Game seconds from the end's announcement to its panel (or the extra-bubble offer).
  float endLimit = 60;
  // Extra-bubble offers taken at most; later ones are declined.
  int maxAccepts = 2;
};

// What the hands did, to show a sample covers what it should.
struct RandomPlayStats {
  int launches = 0;
  int aims = 0;
  int levelAims = 0;     // released exactly at the launcher's height
  int verticalAims = 0;  // released exactly above it
  int belowAims = 0;
  int swapTaps = 0;
  int boosterTaps = 0;
  int lanternTaps = 0;
  int panelTaps = 0;
  int accepts = 0;
  int declines = 0;
  int pauses = 0;
  int tapsInMotion = 0;  // taps fed while a shot flew, a swap ran or the board glided
  int boostersSpent = 0;
  int lanternsSpent = 0;
  int purchases = 0;       // lantern fills paid with coins
  int boostersBought = 0;  // boosters from the shop
};

struct RandomPlayResult {
  bool loaded = false;  // the level exists and its game started
  bool won = false;
  bool lost = false;
  float seconds = 0;  // game time played
  RandomPlayStats stats;
  // What a player would have met, each with the game time and the state around it.
  std::vector<std::string> faults;
};

// Plays `level` as a fresh installation with random hands, until its victory or defeat panel,
// a fault that leaves nothing to do (a soft-lock) or a game-time cap from the level's moves.
RandomPlayResult PlayRandomLevel(int level, const RandomPlayOptions& options = {});

}  // namespace autoplay
