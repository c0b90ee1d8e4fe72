#include "tools/autoplay/player.h"

#include <chrono>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/ui.h"
#include "engine/platform/random.h"
#include "tools/autoplay/requests.h"
#include "game/board/bubble_board.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/moving_queue.h"
#include "game/controller/mn_project.h"
#include "game/level/global_data.h"
#include "game/scene/game_reset.h"
#include "game/scene/puzzle_scene.h"
#include "tools/autoplay/level_seed.h"

namespace autoplay {
namespace {

constexpr int kSettleFrames = 3;
// The question re-roll runs 0.8 s after a turn and a cannon fires 1 s after a shot: a board with
// either waits them out before it is read.
constexpr int kSettleFramesTimed = 75;
constexpr int kLaunchTimeoutFrames = 120;
constexpr int kSwapTimeoutFrames = 300;
// Near the launcher first: fewer bubbles there, and pixels still give a fine angle.
constexpr float kAimDistances[] = {1.5f, 2.0f, 1.0f, 2.5f, 3.0f};

GameplayController* Controller() { return GameplayController::ins.get(); }

bool NearlyAt(engine::Vector3 a, engine::Vector3 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

bool HasTimedKinds(const BoardModel& m) {
  for (const auto& c : m.cells) {
    if (c && (c->data == 26 || Bubble::IsCannonID(c->id))) return true;
  }
  return false;
}

engine::Vector2 ToScreen(engine::Camera* cam, engine::Vector3 world) {
  const engine::Vector3 s = cam->WorldToScreenPoint(world);
  // A finger lands on whole pixels.
  return {std::round(s.x), std::round(s.y)};
}

int ScoreNow() {
  MnProject* p = MnProject::ins.get();
  return p && p->scoreCurrent ? p->scoreCurrent->Value() : 0;
}
int GoalNow() {
  MnProject* p = MnProject::ins.get();
  return p && p->goalCurrent ? p->goalCurrent->Value() : 0;
}

}  // namespace

bool Player::Ready() {
  GameplayController* c = Controller();
  if (!c || !c->gameStarted || c->gameEnded || c->gamePaused) return false;
  if (c->isShooting || c->isThrowing || c->bubbleSwapping || c->shootDelay > 0) return false;
  if (!c->_flyingBubbles.empty() || !c->KillList.empty() || !c->DropList.empty()) return false;
  Bubble* loaded = c->_loadedBubble.get();
  if (!loaded || loaded->isMoving) return false;
  if (loaded->movingQueue && loaded->movingQueue->isMoving) return false;
  if (c->LoadedPosition && !NearlyAt(loaded->transform()->position(), c->LoadedPosition->position())) return false;
  const BubbleBoard* board = c->bubbleBoard.get();
  if (!board || board->isMoving || board->needUpdateBoard || BubbleBoard::needUpdateMoving) return false;
  if (MnProject* p = MnProject::ins.get(); p && p->menuCount && p->menuCount->Value() > 0) return false;
  return true;
}

std::vector<Player::Aim> Player::AimPoints(bool exact) const {
  std::vector<Aim> out;
  GameplayController* c = Controller();
  engine::Camera* cam = engine::Camera::main();
  if (!c || !cam || !c->LoadedPosition || !c->touchableArea) return out;
  const engine::Vector3 from = c->LoadedPosition->position();
  const engine::Collider2D* area = c->touchableArea.get();
  std::vector<float> fan;
  if (!options_.angles.empty()) {
    fan = options_.angles;
  } else {
    const int n = static_cast<int>(std::floor((options_.maxAngle - options_.minAngle) / options_.step + 1e-3f));
    for (int i = 0; i <= n; ++i) fan.push_back(options_.minAngle + static_cast<float>(i) * options_.step);
  }
  // The touch counts only where the play area is the collider the game finds there. The exact
  // test asks the physics scene; the quick one asks the play area alone (the scene's query is
  // far dearer), and the chosen touch is then checked exactly.
  auto inPlayArea = [&](engine::Vector3 touch) {
    if (exact) return engine::Physics2D::OverlapPoint({touch.x, touch.y}) == area;
    return area->OverlapPoint({touch.x, touch.y});
  };
  for (const float want : fan) {
    const float rad = want * engine::Mathf::Deg2Rad;
    for (const float d : kAimDistances) {
      const engine::Vector2 screen = ToScreen(cam, {from.x + d * std::cos(rad), from.y + d * std::sin(rad), 0});
      const engine::Vector3 touch = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
      // A touch on a button (a lantern, a booster) would press it, not aim.
      if (!inPlayArea(touch) || engine::UiPointer::ButtonAt(screen)) continue;
      const float angle = c->AimAngle(touch);
      if (out.empty() || out.back().angle != angle) out.push_back({angle, screen});
      break;
    }
  }
  return out;
}

bool Player::PlanOn(const BoardModel& model, bool exact) {
  std::vector<Aim> aims;
  if (exact) {
    aims = AimPoints(true);
  } else {
    // The quick touches depend only on the camera, the launcher and the play area: they are kept
    // while those stay where they were.
    GameplayController* c = Controller();
    engine::Camera* cam = engine::Camera::main();
    if (!c || !cam || !c->LoadedPosition || !c->touchableArea) return false;
    const engine::Vector3 from = c->LoadedPosition->position();
    const engine::Vector3 a = cam->WorldToScreenPoint(from);
    const engine::Vector3 b = cam->WorldToScreenPoint(from + engine::Vector3(1, 1, 0));
    const engine::Vector3 area = c->touchableArea->transform()->position();
    const std::array<float, 9> key{a.x, a.y, b.x, b.y, area.x, area.y, from.x, from.y, from.z};
    if (!aimCacheValid_ || key != aimKey_) {
      aimCache_ = AimPoints(false);
      aimKey_ = key;
      aimCacheValid_ = true;
    }
    aims = aimCache_;
  }
  PlanOptions options = options_;
  options.angles.clear();
  for (const Aim& a : aims) options.angles.push_back(a.angle);
  if (options.angles.empty()) return false;
  plan_ = ChooseShot(model, options);
  if (!plan_.valid) return false;
  for (const Aim& a : aims) {
    if (a.angle == plan_.angle) screen_ = a.screen;
  }
  if (exact) return true;
  GameplayController* c = Controller();
  engine::Camera* cam = engine::Camera::main();
  const engine::Vector3 touch = cam->ScreenToWorldPoint({screen_.x, screen_.y, 0});
  return engine::Physics2D::OverlapPoint({touch.x, touch.y}) == c->touchableArea.get();
}

void Player::Finish() {
  if (!havePending_) return;
  pending_.scoreAfter = ScoreNow();
  pending_.goalAfter = GoalNow();
  havePending_ = false;
  if (onShot) onShot(pending_);
}

void Player::Flush() { Finish(); }

void Player::Frame() {
  GameplayController* c = Controller();
  if (!c) return;
  switch (phase_) {
    case Phase::Idle: {
      if (!Ready()) {
        waitFrames_ = 0;
        return;
      }
      if (const GameRequest request = PendingRequest(); request.kind != GameRequest::Kind::None) {
        requestScreen_ = request.screen;
        engine::Input::MouseDown(0, requestScreen_);
        phase_ = Phase::RequestTap;
        return;
      }
      const auto model = CaptureModel(*c);
      if (!model) return;
      if (++waitFrames_ < (HasTimedKinds(*model) ? kSettleFramesTimed : kSettleFrames)) return;
      waitFrames_ = 0;
      Finish();
      const auto start = std::chrono::steady_clock::now();
      // The quick touch test rarely misjudges; then the plan is made again on exact tests.
      if (!PlanOn(*model, false) && !PlanOn(*model, true)) return;
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      pending_ = {plan_.angle, plan_.kind, plan_.swap, static_cast<int>(plan_.outcome.popped.size()),
                  static_cast<int>(plan_.outcome.dropped.size()), plan_.outcome.kids, 0, 0, ms};
      if (plan_.swap && c->swapBubbleArea && engine::Camera::main()) {
        const engine::Collider2D* area = c->swapBubbleArea.get();
        const engine::Vector2 off = area->offset();
        engine::Vector3 centre = const_cast<engine::Collider2D*>(area)->transform()->position();
        centre.x += off.x;
        centre.y += off.y;
        swapScreen_ = ToScreen(engine::Camera::main(), centre);
        engine::Input::MouseDown(0, swapScreen_);
        phase_ = Phase::SwapTap;
      } else {
        engine::Input::MouseDown(0, screen_);
        phase_ = Phase::Move;
      }
      return;
    }
    case Phase::RequestTap:
      engine::Input::MouseUp(0, requestScreen_);
      phase_ = Phase::RequestWait;
      waitFrames_ = 0;
      return;
    case Phase::RequestWait:
      // Until the swap or the lantern's part has been given (bounded: a request the tap did not
      // meet is tried again).
      if (++waitFrames_ > kSwapTimeoutFrames * 4 || (waitFrames_ > 2 && Ready())) {
        phase_ = Phase::Idle;
        waitFrames_ = 0;
      }
      return;
    case Phase::SwapTap:
      engine::Input::MouseUp(0, swapScreen_);
      phase_ = Phase::SwapWait;
      waitFrames_ = 0;
      return;
    case Phase::SwapWait: {
      if (++waitFrames_ > kSwapTimeoutFrames) {
        phase_ = Phase::Idle;
        waitFrames_ = 0;
        return;
      }
      if (!Ready()) return;
      const Bubble* loaded = c->_loadedBubble.get();
      // The swap did not bring the planned kind: plan again on what is there now.
      if (!loaded || loaded->ID != plan_.kind.id || loaded->effectID != plan_.kind.effect) {
        if (waitFrames_ > kSettleFramesTimed) {
          phase_ = Phase::Idle;
          waitFrames_ = 0;
        }
        return;
      }
      engine::Input::MouseDown(0, screen_);
      phase_ = Phase::Move;
      return;
    }
    case Phase::Move:
      engine::Input::MouseMove(screen_);
      phase_ = Phase::Release;
      return;
    case Phase::Release:
      engine::Input::MouseUp(0, screen_);
      phase_ = Phase::Flying;
      waitFrames_ = 0;
      launched_ = false;
      return;
    case Phase::Flying:
      ++waitFrames_;
      if (c->isShooting || !c->_flyingBubbles.empty() || !c->_loadedBubble) launched_ = true;
      if (!launched_ && waitFrames_ > kLaunchTimeoutFrames) {
        // The release threw nothing; plan again.
        phase_ = Phase::Idle;
        waitFrames_ = 0;
        return;
      }
      if (launched_ && !c->isShooting && c->_flyingBubbles.empty()) {
        if (!havePending_) ++shots_;
        havePending_ = true;
        phase_ = Phase::Idle;
        waitFrames_ = 0;
      }
      return;
  }
}

namespace {

bool MenuSet(engine::Ref<rEri::yNode::NodeObject::NodeBool> MnProject::*node) {
  MnProject* p = MnProject::ins.get();
  return p && (p->*node) && (p->*node)->Value();
}

}  // namespace

PlayResult PlayLevel(int level, const PlayOptions& options) {
  PlayResult result;
  // The records are read once per run; each game gets a fresh table with its own record.
  static const std::map<int, MapData> records = [] {
    GlobalData::Reset();
    GlobalData::LoadLevelData();
    return GlobalData::PreloadedMapData;
  }();
  const auto record = records.find(level);
  if (record == records.end()) return result;

  // Nothing of an earlier game reaches this one.
  ResetGameRun();
  GlobalData::PreloadedMapData[level] = record->second;
  if (options.moves > 0) GlobalData::PreloadedMapData[level].moves = options.moves;
  GlobalData::DataLoaded = true;
  engine::Random::InitState(LevelSeed(options.seed, level));
  PuzzleScene scene = BuildPuzzleScene();
  if (scene.project && scene.project->selectedLevel) scene.project->selectedLevel->Value(level);

  Player player(options.plan);
  player.onShot = [&result](const ShotReport& r) {
    result.log.push_back(r);
    result.maxThinkMs = std::max(result.maxThinkMs, r.thinkMs);
  };
  constexpr float kFrame = 1.0f / 60.0f;
  // After the announcement the end sequence runs until its panel shows (bounded).
  constexpr int kEndFrames = 60 * 20;
  int endFrames = -1;
  for (int frame = 0; frame < options.frameCap; ++frame) {
    player.Frame();
    engine::Engine::Step(kFrame);
    result.frames = frame + 1;
    GameplayController* c = Controller();
    if (c && c->gameStarted) result.loaded = true;
    const bool won = MenuSet(&MnProject::menuWin) || (c && (c->victoryAnnounced > 0 || c->State() == 5));
    const bool lost = MenuSet(&MnProject::menuLose) || (c && (c->defeatAnnounced > 0 || c->State() == 4));
    if ((won || lost) && endFrames < 0) {
      endFrames = 0;
      result.won = won;
      result.lost = !won;
      player.Flush();
    }
    if (endFrames >= 0 && (++endFrames >= kEndFrames || MenuSet(won ? &MnProject::menuWin : &MnProject::menuLose))) break;
  }
  player.Flush();
  result.shots = player.shots();
  result.score = ScoreNow();
  if (GameManager* gm = GameManager::ins.get()) {
    for (const int t : gm->StarTargets) result.stars += t > 0 && result.score >= t ? 1 : 0;
  }
  ResetGameRun();
  return result;
}

}  // namespace autoplay
