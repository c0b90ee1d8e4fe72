#pragma once
// A puzzle level driven frame by frame through the real engine: the puzzle scene, a level record
// made from rows of text, the board set up from it, and shots launched at an angle or a velocity.
// The level runs its start phases (about 3.6 s of game time for ten rows) and its launcher draws
// from a queue of `moves` bubbles; `.moves = 0` leaves the launcher empty for pure board tests.
//
//   PuzzleRig rig({"0 0 1 1", " 2 2 2"}, {.mapSizeY = 10});   // steps until the game is in play
//   Bubble* shot = rig.Shoot(1, 90);   // a red shot straight up from the launcher
//   rig.StepUntilLanded();
//   rig.Step();                        // the turn pass
#include <concepts>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/level/map_data.h"

class Bubble;
class BubbleBoard;
class GameplayController;
class MnProject;

struct RigOptions {
  int mapSizeY = 10;
  int level = 1;       // the selectedLevel the record is stored under
  int moves = 30;
  int target = -1;     // kids to free; -1 counts the kid bubbles of the rows
  // Random list texts "red;blue;green;yellow;purple;pink" (each comma-separated, one entry per
  // list); empty for two lists of the four first colours.
  std::string randomTexts{};
  std::string gift{};  // gift tables
  // The constructor steps through the start phases until the game is in play; false stops after
  // the first frame (the level built, the start phases not yet run).
  bool play = true;
  int forcedFirst = -1;   // the record's forced first and second launcher colours
  int forcedSecond = -1;
  bool bubbleQueue = false;  // the booster bar's three-slot launcher
  int screenWidth = 0;       // pixels; 0 keeps the device's default
  int screenHeight = 0;
};

class PuzzleRig {
 public:
  // Rows from the top row (mapSizeY) down; tokens separated by blanks, one per cell from column 0:
  // "." empty, a number a kind ID, "ID/sub" kind and accessory, "ID:data" kind and data value
  // ("19:2/51" all three). Rows are laid out as the grid shifts them; a leading blank is ignored.
  explicit PuzzleRig(const std::vector<std::string>& rows, RigOptions options = {});
  // A full record (all its bubbles), stored under options.level. A template, so that a braced
  // list of rows never reads as a record.
  template <std::same_as<MapData> M>
  explicit PuzzleRig(const M& record, RigOptions options = {}) {
    Init(record, options);
  }
  // The record the rows make (every attribute a level needs, cannon and random lists built).
  static MapData MakeRecord(const std::vector<std::string>& rows, const RigOptions& options = {});
  // Every class-wide value of the game back to its start, a fresh engine and level table, and
  // the random stream seeded: nothing a test did reaches the next.
  static void ResetGameState();
  ~PuzzleRig();
  PuzzleRig(const PuzzleRig&) = delete;
  PuzzleRig& operator=(const PuzzleRig&) = delete;

  GameplayController* controller() const;
  MnProject* project() const;
  BubbleBoard* board() const;
  Bubble* At(int x, int y) const;

  // One frame of 1/60 s, or `frames` of `dt`.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Frames until `seconds` of game time have passed.
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

  // A shot of kind `id` (element bits `effectID`) from the launcher at `angle` degrees (90 is
  // straight up), added to the controller's flying list with its flight started.
  Bubble* Shoot(int id, float angle, int effectID = 0);
  // A shot placed at a world position with a velocity per frame.
  Bubble* Launch(int id, engine::Vector3 worldPosition, engine::Vector2 velocity, int effectID = 0);
  // Steps until the start phases have ended and the game is in play (at most `maxFrames`); false
  // when it is still not in play.
  bool StepUntilPlaying(int maxFrames = 1200);
  // Steps until no shot is in flight (at most `maxFrames`); false when one still flies.
  bool StepUntilLanded(int maxFrames = 600);

 private:
  void Init(const MapData& record, const RigOptions& options);
  struct Impl;
  Impl* impl_ = nullptr;
};
