#pragma once
// What a run's game came to, to compare runs: each level's outcome, score and shots, and a
// digest of the board's cells (each cell's bubble kind) once the level ended, or when the run
// stopped inside a level.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/object.h"

class GameplayController;

namespace app {

class GameSummary {
 public:
  GameSummary();
  ~GameSummary();
  GameSummary(const GameSummary&) = delete;
  GameSummary& operator=(const GameSummary&) = delete;

  // The lines: one per level ended, and one for a level still running.
  std::vector<std::string> Lines() const;

 private:
  void Watch();
  int hook_ = 0;
  bool ended_ = false;  // the running level has its line
  engine::Ref<GameplayController> game_;  // the level the line is for
  std::vector<std::string> lines_;
};

// "level 3: won, score 1200, shots 14, board 0123456789abcdef (31 bubbles)".
std::string DescribeLevel(const char* outcome);

}  // namespace app
