#pragma once
// What a player sees of a level, copied out of the live game into plain values: the grid with
// each bubble's kind and place, the board's placement, the walls and sizes the flight uses, and
// the loaded and waiting bubbles. Nothing here reaches the random stream or any state the player
// cannot see (queue colours not yet drawn), and the copy holds no engine object.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "game/board/grid.h"

class BubbleBoard;
class GameplayController;

namespace autoplay {

struct ModelBubble {
  int id = 0;
  int sub = 0;
  int data = -1;
  int effect = 0;
  // World centre, as the contact test reads it.
  float x = 0;
  float y = 0;
  // Place in the board's bubble list; among several in reach the contact test takes the last.
  int order = 0;
};

// A bubble kind in the launcher: its ID and element bits.
struct ShotKind {
  int id = 0;
  int effect = 0;
  bool operator==(const ShotKind&) const = default;
};

// A lantern as its button shows it: type 1 red, 2 blue, 3 green, 4 yellow.
struct ModelLantern {
  int bit = 0;         // the element bit it gives the loaded bubble
  float fill = 0;      // Bottle::Fill of its colour
  bool valid = false;  // shown, and Bottle::CheckValid: not yet spent on this shot, no booster in use
  // A tap spends it only when full; on a lantern not full it opens the coin shop.
  bool Spendable() const { return valid && fill >= 0.999f; }
};

// The booster buttons, in BoosterManager::kButtonNames order.
enum BoosterIndex { kRainbow, kSuperAim, kSuperSwap, kDragonEgg, kAntiVillain, kAntiDeath, kAntiDrain, kBoosterCount };

struct BoardModel {
  int mapSizeY = 0;
  bool isStartWithLeft = true;
  // Row-major [array row * 12 + column], array row = mapSizeY - y.
  std::vector<std::optional<ModelBubble>> cells;
  float radius = 0.43f;
  float collideRadius = 0.32f;
  float reduceY = -0.06f;
  float originX = 0;  // the board's world placement (top row at originY)
  float originY = 0;
  // The local placements from the scene root down to the board, subtracted in this order to
  // turn a world point into a board point exactly as the transform chain does.
  std::vector<std::pair<float, float>> originChain;
  float lowestBubblePos = 0;
  float leftWall = -2;
  float rightWall = 2;
  float topWall = 3;
  float botWall = 0;
  float launchX = 0;  // where a shot starts its flight
  float launchY = 0;
  std::optional<ShotKind> loaded;
  std::optional<ShotKind> waiting;
  int nextOrder = 0;
  // By button type - 1.
  std::array<ModelLantern, 4> lanterns{};
  // By BoosterIndex: the count, and whether a tap on the button uses one now.
  std::array<int, kBoosterCount> boosterCount{};
  std::array<bool, kBoosterCount> boosterReady{};

  float Pitch() const { return radius + reduceY; }
  int LengthY() const { return static_cast<int>(cells.size()) / BoardGrid::kColumns; }
  const ModelBubble* At(int x, int y) const;
  ModelBubble* At(int x, int y);
  // Puts a bubble at its cell centre (growing the grid when needed), or empties the cell.
  void Put(int x, int y, std::optional<ModelBubble> b);
  int Count() const;
  // A world point in board-local units.
  std::pair<float, float> ToLocal(float x, float y) const;
};

// The copy of the live board and launcher; empty when no board is running.
std::optional<BoardModel> CaptureModel(const GameplayController& controller);
BoardModel CaptureModel(const BubbleBoard& board);

}  // namespace autoplay
