#include "tools/autoplay/player.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/prefs.h"
#include "engine/platform/storage.h"
#include "engine/platform/ui.h"
#include "engine/platform/random.h"
#include "tools/autoplay/fresh_installation.h"
#include "tools/autoplay/requests.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/lantern/bottle.h"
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
// A lantern's part reaches the loaded bubble about 2.8 s after the tap.
constexpr int kPressTimeoutFrames = 600;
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

engine::Button* ButtonOf(bool lantern, int index) {
  engine::GameObject* go = nullptr;
  if (lantern) {
    if (const Bottle* bar = Bottle::ins.get()) go = bar->ButtonObject(index);
  } else if (const BoosterManager* bar = BoosterManager::ins.get()) {
    const engine::Ref<engine::GameObject>* buttons[kBoosterCount] = {&bar->rainBow,     &bar->superAim,  &bar->superSwap,
                                                                     &bar->dragonBubble, &bar->antiVillain, &bar->antiDeath,
                                                                     &bar->antiLaternDrain};
    if (index >= 0 && index < kBoosterCount) go = buttons[index]->get();
  }
  return go ? go->GetComponent<engine::Button>() : nullptr;
}

// Where a finger taps `button`: the centre of its tap area on a whole pixel, when a tap there
// reaches this button and no other.
bool TapPoint(const engine::Button& button, engine::Vector2& out) {
  engine::Vector2 at{};
  if (!button.ScreenPoint(at)) return false;
  at = {std::round(at.x), std::round(at.y)};
  if (engine::UiPointer::ButtonAt(at) != &button) return false;
  out = at;
  return true;
}

int BoosterCountNow(int index) {
  const MnProject* p = MnProject::ins.get();
  if (!p || index < 0 || index >= kBoosterCount) return 0;
  const engine::Ref<rEri::yNode::NodeObject::NodeInt>* counts[kBoosterCount] = {
      &p->itemRainbow, &p->itemSuperAim, &p->itemSuperSwap, &p->itemDragonEgg, &p->itemAntiVillain, &p->itemAntiDeath,
      &p->itemAntiDrain};
  return *counts[index] ? (*counts[index])->Value() : 0;
}

// The boosters that only help, used as soon as they are free: the long aim and the third slot,
// and a counter-booster while its hazard is on the board.
int HelperBooster(const BoardModel& m) {
  for (const int i : {kSuperAim, kSuperSwap}) {
    if (m.boosterReady[static_cast<std::size_t>(i)]) return i;
  }
  bool minusTwo = false, death = false, drain = false;
  for (const auto& c : m.cells) {
    if (!c) continue;
    minusTwo = minusTwo || c->sub == 14;
    death = death || c->id == 13;
    drain = drain || c->id == 64;
  }
  if (minusTwo && m.boosterReady[kAntiVillain]) return kAntiVillain;
  if (death && m.boosterReady[kAntiDeath]) return kAntiDeath;
  if (drain && m.boosterReady[kAntiDrain]) return kAntiDrain;
  return -1;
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
      const engine::Vector2 screen = Snap(ToScreen(cam, {from.x + d * std::cos(rad), from.y + d * std::sin(rad), 0}));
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
        if (const GameRequest buy = PurchaseRequest(); buy.kind != GameRequest::Kind::None) Tap(buy.screen, Phase::RequestWait);
        return;
      }
      if (const GameRequest request = PendingRequest(); request.kind != GameRequest::Kind::None) {
        Tap(request.screen, Phase::RequestWait);
        return;
      }
      const auto model = CaptureModel(*c);
      if (!model) return;
      if (++waitFrames_ < (HasTimedKinds(*model) ? kSettleFramesTimed : kSettleFrames)) return;
      waitFrames_ = 0;
      Finish();
      BoardModel m = *model;
      if (boosterThisShot_ || noSpendThisShot_) m.boosterReady.fill(false);
      if (noSpendThisShot_) m.lanterns.fill({});
      if (const int helper = HelperBooster(m); helper >= 0) {
        StartPresses({{false, helper, m.boosterCount[static_cast<std::size_t>(helper)]}}, false);
        return;
      }
      const auto start = std::chrono::steady_clock::now();
      // A part already on the loaded bubble stays on the launcher slot: no swap then.
      const bool swapWas = options_.allowSwap;
      if (m.loaded && m.loaded->effect != 0) options_.allowSwap = false;
      // The quick touch test rarely misjudges; then the plan is made again on exact tests.
      const bool planned = PlanOn(m, false) || PlanOn(m, true);
      options_.allowSwap = swapWas;
      if (!planned) return;
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      pending_ = {plan_.angle, plan_.kind, plan_.swap, 0, -1, static_cast<int>(plan_.outcome.popped.size()),
                  static_cast<int>(plan_.outcome.dropped.size()), plan_.outcome.kids, 0, 0, ms};
      if (plan_.lanternBits != 0 || plan_.booster >= 0) {
        std::vector<Press> presses;
        for (int type = 1; type <= 4; ++type) {
          if (plan_.lanternBits & Bottle::ButtonBit(type)) presses.push_back({true, type, 0});
        }
        if (plan_.booster >= 0) presses.push_back({false, plan_.booster, m.boosterCount[static_cast<std::size_t>(plan_.booster)]});
        StartPresses(std::move(presses), true);
        return;
      }
      if (engine::Vector2 swap; plan_.swap && SwapAreaScreenPoint(swap)) {
        Tap({std::round(swap.x), std::round(swap.y)}, Phase::SwapWait);  // a finger lands on whole pixels
      } else {
        StartAim();
      }
      return;
    }
    case Phase::TapUp:
      Up(tapScreen_);
      phase_ = afterTap_;
      waitFrames_ = 0;
      return;
    case Phase::RequestWait:
      // Until the swap or the lantern's part has been given (bounded: a request the tap did not
      // meet is tried again).
      if (++waitFrames_ > kSwapTimeoutFrames * 4 ||
          (waitFrames_ > 2 && (Ready() || PurchaseRequest().kind != GameRequest::Kind::None))) {
        phase_ = Phase::Idle;
        waitFrames_ = 0;
      }
      return;
    case Phase::SwapWait: {
      if (GiveUpAfter(kSwapTimeoutFrames) || !Ready()) return;
      // The swap did not bring the planned kind: plan again on what is there now.
      if (!LoadedIsPlanned()) {
        if (waitFrames_ > kSettleFramesTimed) {
          phase_ = Phase::Idle;
          waitFrames_ = 0;
        }
        return;
      }
      StartAim();
      return;
    }
    case Phase::Press: {
      const Press& p = presses_[pressIndex_];
      engine::Button* button = ButtonOf(p.lantern, p.index);
      engine::Vector2 at{};
      if (!button || !TapPoint(*button, at)) {
        // Out of reach: this shot goes without.
        noSpendThisShot_ = true;
        phase_ = Phase::Idle;
        return;
      }
      if (!p.lantern) {
        boosterThisShot_ = true;
        boosterUsed_ = p.index;
      }
      Tap(at, Phase::PressWait);
      return;
    }
    case Phase::PressWait: {
      if (GiveUpAfter(kPressTimeoutFrames) || !Ready() || !PressTookEffect()) return;
      const Press& p = presses_[pressIndex_];
      if (p.lantern) lanternsSpent_ |= Bottle::ButtonBit(p.index);
      if (++pressIndex_ < presses_.size()) {
        phase_ = Phase::Press;
        return;
      }
      // The parts did not make the planned kind: plan again on what is there now.
      if (!aimAfterPresses_ || !LoadedIsPlanned()) {
        phase_ = Phase::Idle;
        waitFrames_ = 0;
        return;
      }
      StartAim();
      return;
    }
    case Phase::Move:
      Move(screen_);
      phase_ = Phase::Release;
      return;
    case Phase::Release:
      Up(screen_);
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
        pending_.lanternBits = lanternsSpent_;
        pending_.booster = boosterUsed_;
        lanternsSpent_ = 0;
        boosterUsed_ = -1;
        boosterThisShot_ = false;
        noSpendThisShot_ = false;
        phase_ = Phase::Idle;
        waitFrames_ = 0;
      }
      return;
  }
}

void Player::Tap(engine::Vector2 at, Phase then) {
  tapScreen_ = Snap(at);
  Down(tapScreen_);
  afterTap_ = then;
  phase_ = Phase::TapUp;
}

void Player::Down(engine::Vector2 at) {
  if (pointer_.down)
    pointer_.down(at);
  else
    engine::Input::MouseDown(0, at);
}

void Player::Move(engine::Vector2 at) {
  if (pointer_.move)
    pointer_.move(at);
  else
    engine::Input::MouseMove(at);
}

void Player::Up(engine::Vector2 at) {
  if (pointer_.up)
    pointer_.up(at);
  else
    engine::Input::MouseUp(0, at);
}

void Player::StartAim() {
  Down(screen_);
  phase_ = Phase::Move;
}

bool Player::GiveUpAfter(int frames) {
  if (++waitFrames_ <= frames) return false;
  phase_ = Phase::Idle;
  waitFrames_ = 0;
  return true;
}

bool Player::LoadedIsPlanned() const {
  const GameplayController* c = Controller();
  const Bubble* loaded = c ? c->_loadedBubble.get() : nullptr;
  return loaded && loaded->ID == plan_.kind.id && loaded->effectID == plan_.kind.effect;
}

void Player::StartPresses(std::vector<Press> presses, bool thenAim) {
  presses_ = std::move(presses);
  pressIndex_ = 0;
  aimAfterPresses_ = thenAim;
  phase_ = presses_.empty() ? Phase::Idle : Phase::Press;
  waitFrames_ = 0;
}

bool Player::PressTookEffect() const {
  const Press& p = presses_[pressIndex_];
  const GameplayController* c = Controller();
  const Bubble* loaded = c ? c->_loadedBubble.get() : nullptr;
  if (p.lantern) {
    const int bit = Bottle::ButtonBit(p.index);
    return loaded && (loaded->effectID & bit) != 0;
  }
  if (p.index == kRainbow) return loaded && loaded->effectID == 16;
  if (p.index == kDragonEgg) return loaded && loaded->effectID == 15;
  return BoosterCountNow(p.index) < p.countBefore;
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
  // So is the tutorial list: every game starts from the same parsed list.
  static const std::vector<TutorialItem> tutorial = [] {
    GlobalData::lstTutorial.clear();
    GlobalData::LoadTutorial();
    return GlobalData::lstTutorial;
  }();
  const auto record = records.find(level);
  if (record == records.end()) return result;

  // Nothing of an earlier game reaches this one.
  const FreshInstallation installation;
  ResetGameRun();
  GlobalData::lstTutorial = tutorial;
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
