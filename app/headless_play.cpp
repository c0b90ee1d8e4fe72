/*
 * Drives whole levels as a state machine that advances once per call of Frame. A level passes from
 * the map to the play dialog, into the game scene and back to the map, where PickLevel chooses the
 * next one or ends the run. While a level is on, the automatic player shoots and reports through
 * OnShot; in a replay no player exists and the machine just watches for the outcome. Finish stores
 * the result that the progress bar and the closing table are made from.
 */
#include "app/headless_play.h"

#include <algorithm>
#include <string>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/platform/random.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "tools/autoplay/level_seed.h"
#include "tools/autoplay/player.h"

namespace app {

namespace {

constexpr int kLevels = 560;
// A level that has not ended after this many frames (20 minutes of play) is given up.
constexpr int kLevelFrameCap = 60 * 60 * 20;

const char* ColourName(int id) {
  switch (id) {
    case 0: return "blue";
    case 1: return "red";
    case 2: return "yellow";
    case 3: return "green";
    case 4:
    case 69: return "purple";
    case 70: return "pink";
    case 9: return "rainbow";
    case 26: return "question";
    default: return "special";
  }
}

std::string KindName(const autoplay::ShotKind& k) {
  std::string name = ColourName(k.id);
  // The low four bits each name a part: effect 5 is 1 + 4, so a red bubble becomes "red with
  // fire+vine". Zero and values above 15 add nothing.
  if (k.effect > 0 && k.effect < 16) {
    static const char* const kParts[] = {"fire", "water", "vine", "sun"};
    std::string parts;
    for (int bit = 0; bit < 4; ++bit)
      if (k.effect & (1 << bit)) parts += std::string(parts.empty() ? "" : "+") + kParts[bit];
    name += " with " + parts;
  }
  return name;
}

// The button at `path` below the root object `root`, or null.
engine::Button* ButtonAt(const char* root, const std::string& path) {
  engine::GameObject* r = engine::GameObject::Find(root);
  engine::Transform* t = r ? r->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

// Without a GameManager there are no targets to compare with, and a win counts as one star.
int StarsFor(int score) {
  const GameManager* m = GameManager::ins.get();
  return m ? GameManager::StarsFor(score, m->StarTargets) : 1;
}

bool Flag(const engine::Ref<MnProject::NodeBool>& node) { return node && node->Value(); }

}  // namespace

struct HeadlessPlay::Impl {
  // The steps run in this order, and Leaving goes back to WaitMap. Done is final: Frame does
  // nothing more there.
  enum class Step { WaitMap, WaitDialog, WaitGame, Playing, Leaving, Done };

  PlayOptions o;
  std::FILE* out;
  std::FILE* progress;
  Step step = Step::WaitMap;
  int next = 0;  // the next level of a range
  // Frames seen on the map since the last level; set back to 0 so that each return to the map
  // waits again.
  int settle = 0;
  // Counts calls of Frame; it restarts when play begins, so the cap measures the level without the
  // time spent on menus.
  int frames = 0;
  LevelOutcome current;
  std::vector<LevelOutcome> outcomes;
  std::unique_ptr<autoplay::Player> player;
  // The controller's totals as of the previous shot, and the number of shots reported in this
  // level.
  int lastKilled = 0, lastDropped = 0, shot = 0;

  // Presses the button at `path` below `root`; false when it is not there.
  bool Click(const char* root, const std::string& path) {
    engine::Button* b = ButtonAt(root, path);
    if (!b) return false;
    if (o.press)
      o.press(*b);
    else
      b->Click();
    return true;
  }

  bool OnMap() const {
    return engine::SceneManager::activeSceneIndex() == puzzle_nodes::kMapSceneIndex && MnProject::ins &&
           engine::GameObject::Find("Map");
  }

  // The level to play next, or 0 when there is none.
  int PickLevel() {
    // Taking a level uses it up: for 3 to 5, successive calls give 3, 4, 5 and then 0.
    if (o.first > 0) return next <= o.last ? next++ : 0;
    if (!outcomes.empty()) return 0;  // one level per run
    const MnProject* p = MnProject::ins.get();
    std::vector<int> scores;
    if (p && p->arrayLevelScore)
      if (const auto v = p->arrayLevelScore->Value()) scores = *v;
    // The scores are indexed by level number, so entry 0 is skipped, and a level past the end of
    // the array counts as not won. With {0, 500} level 1 is won and level 2 is returned.
    for (int level = 1; level <= kLevels; ++level)
      if (static_cast<std::size_t>(level) >= scores.size() || scores[static_cast<std::size_t>(level)] <= 0) return level;
    std::fprintf(out, "every level is won\n");
    return 0;
  }

  void ShowProgress() const {
    // The bar redraws itself with a carriage return, which suits a terminal but would clutter a
    // file or pipe.
    if (!o.table || !progress || !isatty(fileno(progress))) return;
    const int total = o.last - o.first + 1;
    const int played = static_cast<int>(outcomes.size());
    const int won = static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [](auto& r) { return r.won; }));
    constexpr int kWidth = 40;
    // Integer division rounds down: 3 of 8 levels give 3 * 40 / 8 = 15 marks and 25 dots.
    const int fill = total > 0 ? played * kWidth / total : kWidth;
    std::fprintf(progress, "\r[%s%s] %d/%d levels, %d won", std::string(static_cast<std::size_t>(fill), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - fill), '.').c_str(), played, total, won);
    if (played == total) std::fputc('\n', progress);
    std::fflush(progress);
  }

  void OnShot(const autoplay::ShotReport& r) {
    const GameplayController* c = GameplayController::ins.get();
    // killListed and dropListed are running totals, so a shot's own counts are differences: 12
    // after 9 means 3 popped. Without a controller the old totals stand in and the differences are
    // 0.
    const int killed = c ? c->killListed : lastKilled;
    const int dropped = c ? c->dropListed : lastDropped;
    ++shot;
    if (!o.table) {
      const std::string booster = r.booster >= 0 ? std::string(" (booster ") + BoosterManager::kButtonNames[r.booster] + ")" : "";
      std::fprintf(out, "  shot %d: angle %.1f, %s%s%s, popped %d, dropped %d, score %d\n", shot, r.angle,
                   KindName(r.kind).c_str(), booster.c_str(), r.swapped ? " (swapped)" : "", killed - lastKilled, dropped - lastDropped,
                   r.scoreAfter);
    }
    lastKilled = killed;
    lastDropped = dropped;
  }

  // Must run before the button that leaves the level is pressed, since it reads the shots and the
  // score from the live game state. The player is flushed before those are read and dropped
  // afterwards; WaitGame makes a new one for the next level.
  void Finish(bool won, const char* how) {
    if (player) player->Flush();
    const MnProject* p = MnProject::ins.get();
    current.won = won;
    current.shots = p ? p->countBubbleThrow : 0;
    current.score = p && p->scoreCurrent ? p->scoreCurrent->Value() : 0;
    current.stars = won ? StarsFor(current.score) : 0;
    if (!o.table) {
      if (won)
        std::fprintf(out, "level %d: won in %d shots, score %d, %d star%s\n", current.level, current.shots, current.score,
                     current.stars, current.stars == 1 ? "" : "s");
      else
        std::fprintf(out, "level %d: %s after %d shots, score %d\n", current.level, how, current.shots, current.score);
    }
    // Stored before ShowProgress, which counts the outcomes to size the bar.
    outcomes.push_back(current);
    player.reset();
    ShowProgress();
    step = Step::Leaving;
    settle = 0;
  }

  void Frame() {
    ++frames;
    switch (step) {
      case Step::WaitMap: {
        // The map shows (and saves the progress) on its enable; give it a frame.
        if (!OnMap() || ++settle < 2) return;
        // Reached on the second frame on the map; frames off the map do not advance settle,
        // because the test stops at OnMap.
        const int level = PickLevel();
        if (level == 0) {
          step = Step::Done;
          return;
        }
        current = LevelOutcome{level};
        if (!o.table) std::fprintf(out, "level %d: selected on the map\n", level);
        // Without the button no dialog would open, so the run ends here instead of waiting for
        // one.
        if (!Click("Levels", std::to_string(level))) {
          std::fprintf(out, "level %d: no such button on the map\n", level);
          step = Step::Done;
          return;
        }
        step = Step::WaitDialog;
        frames = 0;
        return;
      }
      case Step::WaitDialog: {
        const MnProject* p = MnProject::ins.get();
        if (!p || !Flag(p->showPlayDialog)) return;
        // Each level plays the same way whatever was played before it.
        engine::Random::InitState(autoplay::LevelSeed(o.seed, current.level));
        // Pressed after the seeding, so the random numbers drawn from this press on belong to the
        // level's own stream.
        Click("Map", "PlayDialog/Dialog/Play");
        step = Step::WaitGame;
        return;
      }
      case Step::WaitGame: {
        // Both are needed: the scene index shows that the game scene is active, and the controller
        // is what OnShot reads.
        if (engine::SceneManager::activeSceneIndex() != puzzle_nodes::kGameSceneIndex || !GameplayController::ins) return;
        if (!o.replay) {
          player = std::make_unique<autoplay::Player>(autoplay::PlanOptions{}, o.pointer);
          player->onShot = [this](const autoplay::ShotReport& r) { OnShot(r); };
        }
        // The totals start at 0, so the first shot's differences are its full counts.
        lastKilled = lastDropped = shot = 0;
        frames = 0;
        step = Step::Playing;
        return;
      }
      case Step::Playing: {
        const MnProject* p = MnProject::ins.get();
        if (p && Flag(p->menuWin)) {
          Finish(true, "won");
          Click("Puzzle", "Panels/MenuWin/Panel/Continue");
          return;
        }
        if (p && Flag(p->menuLose)) {
          Finish(false, "lost");
          Click("Puzzle", "Panels/MenuLose/Panel/Map");
          return;
        }
        // The automatic player takes no extra bubbles: running out is a loss.
        if (p && Flag(p->menu10ExtraBubble)) Click("Puzzle", "Panels/Menu10ExtraBubble/Panel/Decline");
        // The count began at 0 on entering this step, so the level is given up on frame 72001. No
        // end menu is open then, and the map scene is loaded directly.
        if (frames > kLevelFrameCap) {
          Finish(false, "given up");
          engine::SceneManager::LoadScene(puzzle_nodes::kMapSceneIndex);
          return;
        }
        // Comes last, so the player does not act in a frame that ended the level.
        if (player) player->Frame();
        return;
      }
      case Step::Leaving:
        if (engine::SceneManager::activeSceneIndex() == puzzle_nodes::kMapSceneIndex) {
          step = Step::WaitMap;
          // The map gets its settling frames again before the next level is picked.
          settle = 0;
        }
        return;
      case Step::Done:
        return;
    }
  }
};

HeadlessPlay::HeadlessPlay(PlayOptions options, std::FILE* out, std::FILE* progress)
    : impl_(std::make_unique<Impl>()) {
  impl_->o = options;
  impl_->out = out;
  impl_->progress = progress;
  // The range starts at its first level; with first 0 PickLevel does not use this counter.
  impl_->next = options.first;
}
HeadlessPlay::~HeadlessPlay() = default;

void HeadlessPlay::Frame() { impl_->Frame(); }
bool HeadlessPlay::done() const { return impl_->step == Impl::Step::Done; }
const std::vector<LevelOutcome>& HeadlessPlay::outcomes() const { return impl_->outcomes; }

void HeadlessPlay::PrintTable() const {
  std::FILE* out = impl_->out;
  std::fprintf(out, "level  won  shots  score  stars\n");
  int won = 0;
  for (const LevelOutcome& r : impl_->outcomes) {
    won += r.won;
    std::fprintf(out, "%5d  %-3s  %5d  %5d  %5d\n", r.level, r.won ? "yes" : "no", r.shots, r.score, r.stars);
  }
  std::fprintf(out, "%d of %zu levels won\n", won, impl_->outcomes.size());
}

}  // namespace app
