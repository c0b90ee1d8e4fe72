#pragma once
// The driver: between engine frames it watches the running level and, whenever the game takes a
// shot, plans one on a model of what a player sees and plays it through the pointer input like a
// player: a press inside the play area on the chosen line, a move, the release; or first a tap
// on the swap area, waiting for the swap to end. A full lantern or a free booster is tapped on its
// button first, and the aim waits until the game shows the part on the loaded bubble.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "tools/autoplay/planner.h"

namespace autoplay {

struct ShotReport {
  float angle = 0;
  ShotKind kind{};
  bool swapped = false;
  int lanternBits = 0;  // the lanterns spent on the shot
  int booster = -1;     // the booster (BoosterIndex) used before it, -1 for none
  int popped = 0;   // as the plan predicted
  int dropped = 0;
  int kids = 0;
  int scoreAfter = 0;  // the game's own score and kids freed, read when the next shot is due
  int goalAfter = 0;
  double thinkMs = 0;
};

// Where the player's pointer goes. Unset: straight into the engine's input, at the exact point.
// A window sends it through its own event queue as a mouse would, and `snap` gives the point such
// an event lands on (whole window points), so the planned aim is the one the game computes.
struct PointerPort {
  std::function<void(engine::Vector2)> down, move, up;
  std::function<engine::Vector2(engine::Vector2)> snap;
};

class Player {
 public:
  explicit Player(PlanOptions options = {}, PointerPort pointer = {})
      : options_(std::move(options)), pointer_(std::move(pointer)) {}
  // Called between engine frames.
  void Frame();
  // Called once per shot, when the game is ready for the next one (or the level ended).
  std::function<void(const ShotReport&)> onShot;
  int shots() const { return shots_; }
  // Reports a shot still waiting for the next one (at the end of a level).
  void Flush();
  // Whether the game takes a shot now.
  static bool Ready();

 private:
  // RequestWait: doing what a tutorial hint waits for (a swap, a lantern) before aiming.
  enum class Phase { Idle, TapUp, RequestWait, SwapWait, Press, PressWait, Move, Release, Flying };
  // A button to tap before the shot: a lantern (type 1..4) or a booster (BoosterIndex).
  struct Press {
    bool lantern;
    int index;
    // The booster count before the tap (a booster is used once the count drops).
    int countBefore;
  };
  struct Aim {
    float angle;
    engine::Vector2 screen;
  };
  // The angles a touch can make: a screen pixel inside the play area on each line of the fan,
  // and the angle the game computes from it.
  std::vector<Aim> AimPoints(bool exact) const;
  // Plans on `model` over the touches the test finds; false when no touch or plan was found, or
  // the quick test chose a touch the play area does not get.
  bool PlanOn(const BoardModel& model, bool exact);
  void Finish();
  // Starts the taps of `presses`; `thenAim` aims the plan once they took effect, else plans again.
  void StartPresses(std::vector<Press> presses, bool thenAim);
  // A tap: down at `at` now, up on the next frame, then `then`.
  void Tap(engine::Vector2 at, Phase then);
  // The press on the planned line that starts the aim.
  void StartAim();
  // Counts a waiting frame; past `frames` the player gives up and plans again (true).
  bool GiveUpAfter(int frames);
  bool LoadedIsPlanned() const;
  // Whether the game shows the effect of the current tap.
  bool PressTookEffect() const;

  void Down(engine::Vector2 at);
  void Move(engine::Vector2 at);
  void Up(engine::Vector2 at);
  engine::Vector2 Snap(engine::Vector2 at) const { return pointer_.snap ? pointer_.snap(at) : at; }

  PlanOptions options_;
  PointerPort pointer_;
  std::vector<Aim> aimCache_;
  std::array<float, 9> aimKey_{};
  bool aimCacheValid_ = false;
  Phase phase_ = Phase::Idle;
  Plan plan_;
  engine::Vector2 screen_{};
  engine::Vector2 tapScreen_{};
  Phase afterTap_ = Phase::Idle;
  bool launched_ = false;
  ShotReport pending_{};
  bool havePending_ = false;
  int shots_ = 0;
  int waitFrames_ = 0;
  std::vector<Press> presses_;
  std::size_t pressIndex_ = 0;
  bool aimAfterPresses_ = false;
  // One booster per shot, and nothing more once a button was out of reach; reset when a shot
  // leaves.
  bool boosterThisShot_ = false;
  bool noSpendThisShot_ = false;
  int boosterUsed_ = -1;
  int lanternsSpent_ = 0;
};

struct PlayOptions {
  int moves = 0;            // > 0 overrides the level's moves (calibration)
  int frameCap = 60 * 60 * 30;
  std::uint32_t seed = 1;
  PlanOptions plan{};
};

struct PlayResult {
  bool loaded = false;  // the level exists and its game started
  bool won = false;
  bool lost = false;
  int shots = 0;
  int score = 0;
  int stars = 0;
  int frames = 0;
  double maxThinkMs = 0;
  std::vector<ShotReport> log;
};

// Loads the level records (once), builds the puzzle scene for `level`, seeds the random stream
// with the level's own seed (LevelSeed, as the program does) and plays frames of 1/60 s with a
// Player until the level is won or lost or the frame cap.
PlayResult PlayLevel(int level, const PlayOptions& options = {});

}  // namespace autoplay
