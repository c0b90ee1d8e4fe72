/*
 * Turns the state of the level being played into one comparable line of text. A hook in the Render
 * phase looks at the win and lose flags in each frame and stores a line the first time one is set.
 * Lines copies the stored lines and describes a level still in progress on the spot, without
 * storing that line.
 */
#include "app/game_summary.h"

#include <cstdint>

#include "engine/engine.h"
#include "engine/platform/crypto.h"
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"

namespace app {

namespace {

bool Flag(const engine::Ref<MnProject::NodeBool>& node) { return node && node->Value(); }

bool InGame() {
  return engine::SceneManager::activeSceneIndex() == puzzle_nodes::kGameSceneIndex && GameplayController::ins &&
         MnProject::ins;
}

}  // namespace

std::string DescribeLevel(const char* outcome) {
  const MnProject* p = MnProject::ins.get();
  const GameplayController* c = GameplayController::ins.get();
  std::string cells;
  int bubbles = 0;
  if (c && c->bubbleBoard) {
    const auto& rows = c->bubbleBoard->_bubblesArray;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t col = 0; col < rows[r].size(); ++col) {
        const Bubble* b = rows[r][col].get();
        const bool here = b && b->gameObject()->activeInHierarchy();
        bubbles += here;
        // A bubble with ID 3 and special 0 adds "3.0 " and an empty cell "- ", so gaps and row
        // lengths change the digest too.
        cells += here ? std::to_string(b->ID) + "." + std::to_string(b->special) : "-";
        cells += ' ';
      }
      cells += '\n';
    }
  }
  const auto hash = engine::crypto::Sha256(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cells.data()), cells.size()));
  // The first 8 bytes of the hash give 16 hex digits.
  const std::string digest = engine::crypto::ToHexLower(std::span<const std::uint8_t>(hash.data(), 8));
  const int level = p && p->selectedLevel ? p->selectedLevel->Value() : 0;
  const int score = p && p->scoreCurrent ? p->scoreCurrent->Value() : 0;
  const int shots = p ? p->countBubbleThrow : 0;
  return "level " + std::to_string(level) + ": " + outcome + ", score " + std::to_string(score) + ", shots " +
         std::to_string(shots) + ", board " + digest + " (" + std::to_string(bubbles) + " bubbles)";
}

GameSummary::GameSummary() {
  hook_ = engine::Engine::AddHook(engine::FramePhase::Render, "game summary", [this] { Watch(); });
}

GameSummary::~GameSummary() { engine::Engine::RemoveHook(hook_); }

void GameSummary::Watch() {
  if (!InGame()) return;
  // A different controller object means a new level, so ended_ starts over for it.
  if (game_.get() != GameplayController::ins.get()) {
    game_ = engine::Ref<GameplayController>(GameplayController::ins.get());
    ended_ = false;
  }
  if (ended_) return;
  const MnProject* p = MnProject::ins.get();
  const bool won = Flag(p->menuWin), lost = Flag(p->menuLose);
  if (!won && !lost) return;
  // The flag stays set in later frames, and ended_ keeps the level from getting a second line.
  ended_ = true;
  lines_.push_back(DescribeLevel(won ? "won" : "lost"));
}

std::vector<std::string> GameSummary::Lines() const {
  std::vector<std::string> lines = lines_;
  // ended_ may still belong to the previous level when Watch has not yet seen the new controller,
  // so the controllers are compared as well.
  if (InGame() && (!ended_ || game_.get() != GameplayController::ins.get())) lines.push_back(DescribeLevel("unfinished"));
  return lines;
}

}  // namespace app
