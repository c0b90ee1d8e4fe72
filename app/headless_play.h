#pragma once
// The program's headless game: from the level map it selects a level, plays it with the automatic
// player through the pointer input, reports every shot and the outcome, goes back to the map
// (which saves the progress) and goes on with the next level of the range.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/autoplay/player.h"

namespace engine {
class Button;
}

namespace app {

struct PlayOptions {
  // 0: the first level not yet won; otherwise the levels first..last.
  int first = 0;
  int last = 0;
  std::uint32_t seed = 1;
  // A range prints a progress bar and a closing table instead of one line per shot.
  bool table = false;
  // The shots come from a replayed recording: no automatic player.
  bool replay = false;
  // How a button is pressed; unset: Button::Click. The window presses through its pointer.
  std::function<void(engine::Button&)> press;
  // Where the automatic player's pointer goes; unset: straight into the engine's input.
  autoplay::PointerPort pointer;
};

struct LevelOutcome {
  int level = 0;
  bool won = false;
  int shots = 0;
  int score = 0;
  int stars = 0;
};

class HeadlessPlay {
 public:
  HeadlessPlay(PlayOptions options, std::FILE* out, std::FILE* progress);
  ~HeadlessPlay();
  HeadlessPlay(const HeadlessPlay&) = delete;
  HeadlessPlay& operator=(const HeadlessPlay&) = delete;

  // Called before every engine frame.
  void Frame();
  bool done() const;
  const std::vector<LevelOutcome>& outcomes() const;
  // The closing table of a range.
  void PrintTable() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
