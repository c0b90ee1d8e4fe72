/*
 * Plays a level with random pointer gestures and checks after each frame that the game reacted as
 * a player would expect. PlayRandomLevel builds the scene, then repeats Act, one engine step and
 * Observe until Observe returns false. Act hands over at most one event from a queue of steps, and
 * Plan refills the queue with a new gesture when it is empty. Observe compares counts, coins,
 * lantern fills and flights with those of the frame before. The two sides meet in the tap records
 * that Do writes at a release and CheckSpending reads, so the order within a frame matters. Broken
 * expectations are collected as faults, and a fault raised through Blocked also ends the game.
 */
#include "tools/autoplay/random_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/controller/configurations.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/panel_flag.h"
#include "game/scene/game_reset.h"
#include "game/scene/puzzle_scene.h"
#include "tools/autoplay/board_model.h"
#include "tools/autoplay/fresh_installation.h"
#include "tools/autoplay/level_seed.h"
#include "tools/autoplay/player.h"
#include "tools/autoplay/requests.h"

namespace autoplay {
namespace {

// The same value drives the engine step and the clock in Observe, so the limits and windows here
// are in game time, not wall time.
constexpr float kFrame = 1.0f / 60.0f;
// Everything a lantern spend does to its water begins within this time of the tap.
constexpr float kLanternTapWindow = 2.0f;
// A drained lantern's water falls for this long after the drain.
constexpr float kDrainWindow = 3.0f;
// Slightly below 1, so a fill that rounding leaves just short still counts as full. CheckSpending
// watches for crossings of this value in both directions.
constexpr float kFull = 0.999f;
// A bought lantern fills up within this time.
constexpr float kFillWindow = 5.0f;

using NodeInt = rEri::yNode::NodeObject::NodeInt;
using NodeBool = rEri::yNode::NodeObject::NodeBool;

GameplayController* Controller() { return GameplayController::ins.get(); }

// The position in this table is the booster index. The price table, BoosterObject and the button
// names are read with the same index, so a change of order must be made in all of them.
NodeInt* BoosterCount(int index) {
  MnProject* p = MnProject::ins.get();
  if (!p || index < 0 || index >= kBoosterCount) return nullptr;
  const engine::Ref<NodeInt>* counts[kBoosterCount] = {&p->itemRainbow,     &p->itemSuperAim, &p->itemSuperSwap, &p->itemDragonEgg,
                                                       &p->itemAntiVillain, &p->itemAntiDeath, &p->itemAntiDrain};
  return counts[index]->get();
}

// What the booster shop asks for one of each booster, in the order of BoosterCount.
constexpr std::array<int, kBoosterCount> kBoosterPrice{CoinManager::COST_RAINBOW,       CoinManager::COST_SUPERAIM,
                                                       CoinManager::COST_SUPERSWAP,     CoinManager::COST_DRAGONEGG,
                                                       CoinManager::COST_ANTI_VILLAIN,  CoinManager::COST_ANTI_DEATH,
                                                       CoinManager::COST_ANTI_LATERNDRAIN};

engine::GameObject* BoosterObject(int index) {
  const BoosterManager* bar = BoosterManager::ins.get();
  if (!bar || index < 0 || index >= kBoosterCount) return nullptr;
  const engine::Ref<engine::GameObject>* buttons[kBoosterCount] = {&bar->rainBow,      &bar->superAim,    &bar->superSwap,
                                                                   &bar->dragonBubble, &bar->antiVillain, &bar->antiDeath,
                                                                   &bar->antiLaternDrain};
  return buttons[index]->get();
}

engine::GameObject* LanternObject(int type) {
  const Bottle* bar = Bottle::ins.get();
  return bar ? bar->ButtonObject(type) : nullptr;
}

// Gives null for a missing or hidden button. Callers that compare the result with a hit button
// must first make sure the hit is not null, or two nulls would match.
engine::Button* ButtonOn(engine::GameObject* go) {
  return go && go->activeInHierarchy() ? go->GetComponent<engine::Button>() : nullptr;
}

bool Flag(const engine::Ref<NodeBool>& node) { return node && node->Value(); }

// Something the player can see move: a flight, a swap, a glide of the board or a launcher bubble.
bool InMotion(const GameplayController& c) {
  const BubbleBoard* board = c.bubbleBoard.get();
  const Bubble* loaded = c._loadedBubble.get();
  return !c._flyingBubbles.empty() || c.bubbleSwapping || (board && (board->isMoving || BubbleBoard::needUpdateMoving)) ||
         (loaded && loaded->isMoving);
}

std::string State(const GameplayController& c) {
  const BubbleBoard* board = c.bubbleBoard.get();
  const MnProject* p = MnProject::ins.get();
  // snprintf cuts the text at this size, so a longer state line loses its end instead of
  // overrunning the buffer.
  char text[320];
  std::snprintf(text, sizeof text,
                "state %d, isShooting %d, isThrowing %d, swapping %d, flying %zu, kill %zu, drop %zu, shootDelay %.2f, "
                "board moving %d, needUpdateMoving %d, WAIT_TO_KILL %d, loaded %d, gameEnded %d, menuCount %d",
                c.State(), c.isShooting, c.isThrowing, c.bubbleSwapping, c._flyingBubbles.size(), c.KillList.size(),
                c.DropList.size(), static_cast<double>(c.shootDelay), board && board->isMoving, BubbleBoard::needUpdateMoving,
                GameplayController::WAIT_TO_KILL, c._loadedBubble ? 1 : 0, c.gameEnded,
                p && p->menuCount ? p->menuCount->Value() : -1);
  return text;
}

// One pointer event (or focus change) of a gesture, `delay` frames after the previous one.
struct Step {
  enum class Op { Wait, Down, Move, Up, FocusLost, FocusBack };
  Op op = Op::Wait;
  // Counted down by Act, one per frame: 0 runs the step in the first frame it is at the front, 3
  // lets three frames pass and runs it in the fourth.
  int delay = 0;
  engine::Vector2 at{};
  bool aim = false;  // the release of an aim
};

class RandomGame {
 public:
  // The constant separates the hands' random stream from the game's, which PlayRandomLevel seeds
  // with the plain LevelSeed of the same seed and level. A game can still be repeated from those
  // two numbers.
  RandomGame(const RandomPlayOptions& o, int level, int moves) : o_(o), rng_(LevelSeed(o.seed, level) ^ 0x9e3779b9u) {
    // Two minutes plus 30 s a move, with ten moves added for each offer that may be accepted. With
    // 30 moves and 2 accepts that is 120 + 30 * 50 = 1620 s.
    levelLimit_ = 120.0f + 30.0f * static_cast<float>(moves + 10 * o.maxAccepts);
    logHook_ = engine::LogHook::Add([this](const std::string& text, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Error || type == engine::LogType::Exception || type == engine::LogType::Assert) Logged(text);
    });
  }
  // The hook holds a pointer to this object, so it must go before the object does. That is also
  // why copying is disabled.
  ~RandomGame() { engine::LogHook::Remove(logHook_); }
  RandomGame(const RandomGame&) = delete;
  RandomGame& operator=(const RandomGame&) = delete;

  // Must run after the scene is built and before the first frame, so that CheckSpending takes the
  // counts and coins set here as its starting values and not as gains.
  void Setup() {
    // Passing true includes inactive panels, so those still closed now are known when they open
    // later.
    if (engine::GameObject* root = engine::GameObject::Find("Puzzle")) {
      for (PanelFlag* p : root->GetComponentsInChildren<PanelFlag>(true)) panels_.emplace_back(p);
    }
    // Some installations have boosters to spend, some have none (a press then asks for the shop).
    for (int i = 0; i < kBoosterCount; ++i) {
      if (NodeInt* n = BoosterCount(i)) n->Value(Draw(0, 2));
    }
    // And some have coins, for the lantern-fill purchase.
    if (MnProject* p = MnProject::ins.get(); p && p->playerCoin) p->playerCoin->Value(Chance(0.5f) ? 200 : 0);
  }

  // Before a frame: the hands' next event.
  void Act() {
    // A release vouches for spending in the one frame that follows it. Keeping the value longer
    // would let an old tap excuse a booster that vanished later.
    upBooster_ = -1;
    if (steps_.empty()) Plan();
    // Plan may add nothing, for instance when the drawn button is hidden. The frame then passes
    // without input and the next one draws again.
    if (steps_.empty()) return;
    Step& s = steps_.front();
    if (s.delay > 0) {
      --s.delay;
      return;
    }
    // Copied because s refers to the queue's front element, which pop_front destroys.
    const Step step = s;
    steps_.pop_front();
    Do(step);
  }

  // After a frame: what a player needs, checked on what the game shows. False once the level is
  // over or nothing more can happen.
  bool Observe() {
    // The clock moves first, so checks see the time at the end of the frame; Do adds one frame to
    // its lantern stamps to match.
    time_ += kFrame;
    result.seconds = time_;
    GameplayController* c = Controller();
    MnProject* p = MnProject::ins.get();
    if (!c || !p) return Blocked("the game scene is gone");
    if (c->gameStarted) result.loaded = true;
    // Once an end panel's flag is set the game is over and the checks below are skipped for this
    // frame. If both flags were set, the win would count.
    if (Flag(p->menuWin) || Flag(p->menuLose)) {
      result.won = Flag(p->menuWin);
      result.lost = !result.won;
      return false;
    }
    // A booster clicked in the frame of a launch is on that launch: spending is read first.
    CheckSpending(*c);
    CheckLaunch(*c, *p);
    // CheckLaunch returns nothing, so a launch that never resolved is noticed through this flag.
    if (blocked_) return false;

    const bool offerOpen = Flag(p->menu10ExtraBubble);
    // An ended game without the offer counts as accepting because the end has its own clock below.
    // With the offer open, a reachable button on some panel is needed, so an offer that cannot be
    // tapped runs into the input limit.
    const bool accepting = Player::Ready() || (c->gameEnded && !offerOpen) || OpenPanel() != nullptr;
    if (accepting) lastAccepting_ = time_;
    if (time_ - lastAccepting_ > o_.inputLimit)
      return Blocked("no input accepted for " + Seconds(o_.inputLimit) + " (" + State(*c) + ")");

    if (c->gameEnded && !offerOpen) {
      // Negative means no end is being waited for. The clock starts in the first frame of the end
      // and is cleared when the offer opens or play resumes, so a later end gets the full time
      // again.
      if (endAt_ < 0) endAt_ = time_;
      if (time_ - endAt_ > o_.endLimit) return Blocked("the end was announced but showed no panel for " + Seconds(o_.endLimit));
    } else {
      endAt_ = -1;
    }
    if (time_ > levelLimit_)
      return Blocked("the level did not end within " + Seconds(levelLimit_) + " (" + State(*c) + ", open:" + OpenPanels() + ")");
    return true;
  }

  RandomPlayResult result;

 private:
  // Both ends are included: Draw(0, 2) gives 0, 1 or 2. The low end must not exceed the high one.
  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  bool Chance(float p) { return Real(0, 1) < p; }

  static std::string Seconds(float s) {
    char t[32];
    std::snprintf(t, sizeof t, "%.0f s", static_cast<double>(s));
    return t;
  }

  void Fault(const std::string& what) {
    char head[64];
    std::snprintf(head, sizeof head, "t=%.2f s: ", static_cast<double>(time_));
    // Faults after the twentieth are dropped so that one repeating problem cannot flood the
    // report; the game itself goes on.
    if (result.faults.size() < 20) result.faults.push_back(head + what);
  }
  // The constant false lets Observe report and stop in a single return statement.
  bool Blocked(const std::string& what) {
    Fault(what);
    blocked_ = true;
    return false;
  }
  void Logged(const std::string& text) {
    // Each text once; a long text is cut (it may quote input).
    const std::string shown = text.substr(0, 160);
    // Texts are compared after the cut, so two long messages that share their first 160 characters
    // are reported once.
    if (loggedSeen_.insert(shown).second) Fault("logged as an error: " + shown);
  }

  // The buttons of an open panel that a tap on their centre reaches (a panel opened over it may
  // cover them).
  static std::vector<engine::Button*> Reachable(const PanelFlag& f) {
    std::vector<engine::Button*> out;
    for (engine::Button* b : f.panel->GetComponentsInChildren<engine::Button>()) {
      engine::Vector2 at;
      // ScreenPoint must succeed before the hit test because it fills in the point. The point is
      // rounded just as TapPanel rounds it, so the pixel tested is the pixel tapped.
      if (b->interactable && b->isActiveAndEnabled() && b->ScreenPoint(at) &&
          engine::UiPointer::ButtonAt({std::round(at.x), std::round(at.y)}) == b)
        out.push_back(b);
    }
    return out;
  }

  // The open panel with something to tap, other than the level's end panels.
  PanelFlag* OpenPanel() const {
    const MnProject* p = MnProject::ins.get();
    for (const engine::Ref<PanelFlag>& ref : panels_) {
      PanelFlag* f = ref.get();
      if (!f || !f->panel || !f->panel->activeInHierarchy()) continue;
      // The end panels are recognised by the flag node they share with the project, not by name.
      if (p && (f->flag == p->menuWin || f->flag == p->menuLose)) continue;
      // A panel that is covered or has no usable button is passed over, so the panel lying on top
      // can be found even when it comes later in the list.
      if (!Reachable(*f).empty()) return f;
    }
    return nullptr;
  }

  // The names of the panels on show, for a report.
  std::string OpenPanels() const {
    std::string names;
    for (const engine::Ref<PanelFlag>& ref : panels_)
      if (const PanelFlag* f = ref.get(); f && f->panel && f->panel->activeInHierarchy()) names += " " + f->gameObject()->name();
    return names.empty() ? " none" : names;
  }

  engine::Vector2 ScreenSize() const {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  }

  bool LauncherScreen(engine::Vector2& out) const {
    const GameplayController* c = Controller();
    engine::Camera* cam = engine::Camera::main();
    if (!c || !cam || !c->LoadedPosition) return false;
    const engine::Vector3 s = cam->WorldToScreenPoint(c->LoadedPosition->position());
    out = {s.x, s.y};
    // A projection can yield infinity or NaN; refusing it here keeps such values out of the
    // pointer events built from the launcher's position.
    return std::isfinite(s.x) && std::isfinite(s.y);
  }

  // The angle of a screen point from the launcher as the hand made it (the game may raise it).
  float AngleAt(engine::Vector2 screen) const {
    const GameplayController* c = Controller();
    engine::Camera* cam = engine::Camera::main();
    // NaN is unequal to every number and not below 0, so an unknown angle matches none of the
    // tests in Exact or the aim counters in Do.
    if (!c || !cam || !c->LoadedPosition) return NAN;
    const engine::Vector3 from = c->LoadedPosition->position();
    const engine::Vector3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Degrees from -180 to 180, with 0 to the right, 90 straight up and negative values below the
    // launcher.
    return std::atan2(p.y - from.y, p.x - from.x) * engine::Mathf::Rad2Deg;
  }

  // A point at the launcher's height (or straight above it) at exactly 0, 180 or 90 degrees from
  // it, when one of the nearby rows (columns) gives it.
  engine::Vector2 Exact(engine::Vector2 launcher, bool vertical, float d) const {
    const float base = vertical ? launcher.x : launcher.y;
    // Converting to the screen and back rounds, so the launcher's own coordinate may miss the
    // exact angle by a hair. The whole pixel is tried first, then the plain value, its pixel
    // neighbours and the closest floats on either side.
    for (const float v : {std::round(base), base, std::floor(base), std::ceil(base), std::nextafter(base, 0.0f),
                          std::nextafter(base, 1e9f)}) {
      const engine::Vector2 at = vertical ? engine::Vector2{v, launcher.y + d} : engine::Vector2{launcher.x + d, v};
      const float a = AngleAt(at);
      // The level test accepts -180 as well, because atan2 returns it for a point to the left
      // whose height difference is a negative zero.
      if (vertical ? a == 90.0f : (a == 0.0f || a == 180.0f || a == -180.0f)) return at;
    }
    // With no exact candidate the unrounded coordinate is used, which gives an almost level or
    // almost vertical aim.
    return vertical ? engine::Vector2{base, launcher.y + d} : engine::Vector2{launcher.x + d, base};
  }

  void Plan() {
    GameplayController* c = Controller();
    const MnProject* p = MnProject::ins.get();
    if (!c || !p) return;
    const int gap = Draw(0, 20);
    // In the other 40% of draws the plan goes on as if no panel were open, so the board and
    // buttons behind it are tapped too.
    if (PanelFlag* panel = OpenPanel(); panel && Chance(0.6f)) {
      TapPanel(*panel, gap);
      return;
    }
    if (const GameRequest r = PendingRequest(); r.kind != GameRequest::Kind::None && Chance(0.5f)) {
      Tap({std::round(r.screen.x), std::round(r.screen.y)}, gap);
      return;
    }
    // Out of 100 draws: 45 aims, 12 swap taps, 10 booster taps, 9 lantern taps, 5 taps anywhere, 3
    // focus losses and 16 waits. The bounds are cumulative, so changing one share shifts the next.
    const int pick = Draw(0, 99);
    if (pick < 45) {
      Aim(gap);
    } else if (pick < 57) {
      if (engine::Vector2 at; SwapAreaScreenPoint(at)) {
        ++result.stats.swapTaps;
        Tap({std::round(at.x), std::round(at.y)}, gap);
      }
    } else if (pick < 67) {
      TapButton(BoosterObject(Draw(0, kBoosterCount - 1)), gap, result.stats.boosterTaps);
    } else if (pick < 76) {
      TapButton(LanternObject(Draw(1, 4)), gap, result.stats.lanternTaps);
    } else if (pick < 81) {
      const engine::Vector2 size = ScreenSize();
      Tap({std::round(Real(0, size.x)), std::round(Real(0, size.y))}, gap);
    } else if (pick < 84) {
      ++result.stats.pauses;
      // The loss and the return are queued as a pair, so no other gesture can come between them
      // and leave the game paused.
      steps_.push_back({Step::Op::FocusLost, gap, {}});
      steps_.push_back({Step::Op::FocusBack, Draw(1, 120), {}});
    } else {
      steps_.push_back({Step::Op::Wait, Draw(1, 90), {}});
    }
  }

  void Tap(engine::Vector2 at, int gap) {
    steps_.push_back({Step::Op::Down, gap, at});
    // Even with a delay of 0 the release comes one frame after the press, since Act runs a single
    // step per frame.
    steps_.push_back({Step::Op::Up, Draw(0, 6), at});
  }

  void TapButton(engine::GameObject* go, int gap, int& count) {
    engine::Button* b = ButtonOn(go);
    engine::Vector2 at;
    // Leaves before counting, so the tap statistics cover taps that were really queued.
    if (!b || !b->ScreenPoint(at)) return;
    ++count;
    Tap({std::round(at.x), std::round(at.y)}, gap);
  }

  void TapPanel(PanelFlag& panel, int gap) {
    const std::vector<engine::Button*> buttons = Reachable(panel);
    // An empty list would turn the draw below into the invalid range 0 to -1.
    if (buttons.empty()) return;
    engine::Button* b = buttons[static_cast<std::size_t>(Draw(0, static_cast<int>(buttons.size()) - 1))];
    const MnProject* p = MnProject::ins.get();
    if (p && panel.flag == p->menu10ExtraBubble) {
      // Take the offer up to the cap, then decline.
      const bool accept = result.stats.accepts < o_.maxAccepts && Chance(0.5f);
      // The random pick gives way to the button that carries the chosen answer. Accepts are capped
      // because the time limit set in the constructor allows for just that many.
      for (engine::Button* x : buttons)
        if (x->gameObject()->name() == (accept ? "Accept" : "Decline")) b = x;
      ++(accept ? result.stats.accepts : result.stats.declines);
    }
    engine::Vector2 at;
    if (!b->ScreenPoint(at)) return;
    ++result.stats.panelTaps;
    Tap({std::round(at.x), std::round(at.y)}, gap);
  }

  void Aim(int gap) {
    engine::Vector2 launcher;
    if (!LauncherScreen(launcher)) return;
    const engine::Vector2 size = ScreenSize();
    engine::Vector2 release{};
    // Shares out of 100: 15 level, 10 vertical, 10 below the launcher, 10 close beside it, 45
    // spread over the upper half circle and 10 anywhere on screen. The first two end at 25, the
    // bound the rounding below relies on.
    const int kind = Draw(0, 99);
    if (kind < 15) {
      release = Exact(launcher, false, (Chance(0.5f) ? -1.0f : 1.0f) * Real(20, 600));
    } else if (kind < 25) {
      release = Exact(launcher, true, Real(20, 1200));
    } else if (kind < 35) {
      release = {launcher.x + Real(-500, 500), launcher.y - Real(1, 400)};
    } else if (kind < 45) {
      // So close to the launcher a single pixel swings the angle widely: 1 px across and 10 px up
      // is about 84 degrees, while 80 px across and 1 px up is under 1 degree.
      release = {launcher.x + (Chance(0.5f) ? -1.0f : 1.0f) * Real(1, 80), launcher.y + Real(-10, 10)};
    } else if (kind < 90) {
      const float a = Real(0, 180) * engine::Mathf::Deg2Rad;
      const float d = Real(80, 1000);
      // Nothing clamps this to the screen, so a long distance can put the release outside it.
      release = {launcher.x + d * std::cos(a), launcher.y + d * std::sin(a)};
    } else {
      release = {Real(0, size.x), Real(0, size.y)};
    }
    // Most fingers land on whole pixels; the exact aims keep the point that gives their angle.
    if (kind >= 25 && Chance(0.8f)) release = {std::round(release.x), std::round(release.y)};

    engine::Vector2 press = release;
    // Four aims in ten start elsewhere, above the lowest fifth of the screen, and drag to the
    // release point; the others press where they will release.
    if (Chance(0.4f)) press = {std::round(Real(0, size.x)), std::round(Real(size.y * 0.2f, size.y))};
    steps_.push_back({Step::Op::Down, gap, press});
    const int moves = Draw(0, 3);
    for (int i = 1; i <= moves; ++i) {
      // Spaces the moves evenly between the two ends without touching them: three moves give 0.25,
      // 0.5 and 0.75.
      const float t = static_cast<float>(i) / static_cast<float>(moves + 1);
      steps_.push_back({Step::Op::Move, Draw(0, 5), {press.x + (release.x - press.x) * t, press.y + (release.y - press.y) * t}});
    }
    // A last move to the exact release point comes before the release, so the game has seen the
    // final aim by then.
    steps_.push_back({Step::Op::Move, Draw(0, 5), release});
    steps_.push_back({Step::Op::Up, Draw(0, 20), release, true});
  }

  // The booster whose button a tap at `at` presses, -1 for none.
  static int BoosterAt(engine::Vector2 at) {
    const engine::Button* b = engine::UiPointer::ButtonAt(at);
    // Goes through the same hit test as a real click, so a button hidden behind a panel is not
    // credited with the tap. The check of b keeps a miss from matching a hidden button.
    for (int i = 0; b && i < kBoosterCount; ++i)
      if (b == ButtonOn(BoosterObject(i))) return i;
    return -1;
  }

  void Do(const Step& s) {
    const GameplayController* c = Controller();
    switch (s.op) {
      case Step::Op::Wait:
        return;
      case Step::Op::Down:
        if (c && InMotion(*c)) ++result.stats.tapsInMotion;
        engine::Input::MouseDown(0, s.at);
        return;
      case Step::Op::Move:
        engine::Input::MouseMove(s.at);
        return;
      case Step::Op::Up: {
        if (s.aim) {
          // Measured before the release is sent, while the launcher and camera are still as they
          // were when the hand let go.
          const float a = AngleAt(s.at);
          ++result.stats.aims;
          if (a == 0.0f || a == 180.0f || a == -180.0f) ++result.stats.levelAims;
          if (a == 90.0f) ++result.stats.verticalAims;
          if (a < 0) ++result.stats.belowAims;
        }
        // The button this release clicks (the press began at the same point).
        upBooster_ = BoosterAt(s.at);
        if (const engine::Button* b = engine::UiPointer::ButtonAt(s.at)) {
          for (int type = 1; type <= 4; ++type)
            if (b == ButtonOn(LanternObject(type))) {
              // Observe advances the clock before its checks, so with the extra frame a lantern
              // emptied at once is seen 0 s after its tap.
              lanternTapAt_[static_cast<std::size_t>(type - 1)] = time_ + kFrame;
            }
        }
        engine::Input::MouseUp(0, s.at);
        return;
      }
      case Step::Op::FocusLost:
        engine::Engine::SetFocus(false);
        engine::Engine::SetPause(true);
        return;
      case Step::Op::FocusBack:
        // Undoes the two calls of FocusLost in reverse order.
        engine::Engine::SetPause(false);
        engine::Engine::SetFocus(true);
        return;
    }
  }

  // A launch, and whether the last one resolved in time; what was spent on it reached it.
  void CheckLaunch(GameplayController& c, const MnProject& p) {
    // The throw counter shows launches even when the bubble is already gone by the end of the
    // frame. A rise of more than one within a frame is taken as one launch.
    if (p.countBubbleThrow > throws_) {
      throws_ = p.countBubbleThrow;
      ++result.stats.launches;
      launchAt_ = time_;
      inLaunch_ = true;
      const Bubble* shot = c._flyingBubbles.empty() ? nullptr : c._flyingBubbles.front().get();
      // With nothing in flight the effect is -1, which matches no part that is owed.
      const int effect = shot ? shot->effectID : -1;
      launchAngle_ = shot ? std::atan2(shot->velocity.y, shot->velocity.x) * engine::Mathf::Rad2Deg : NAN;
      if (pendingPart_ != 0 && effect != pendingPart_) {
        Fault(std::string(pendingPart_ == 16 ? "a rainbow" : "a dragon egg") + " was spent but launch " +
              std::to_string(result.stats.launches) + " carried effect " + std::to_string(effect));
      }
      // Cleared whether or not it matched: a booster's part is owed to the very next launch, and a
      // miss is reported once.
      pendingPart_ = 0;
      if (pendingBits_ != 0) {
        // Effects 1 to 15 are read as a set of lantern bits. Effect 16, the rainbow, is no such
        // set and counts as carrying none, while 15 covers all four low bits.
        const int carried = effect > 0 && effect < 16 ? effect & pendingBits_ : 0;
        const int missing = pendingBits_ & ~carried;
        // A part already seen on the loaded bubble has to leave with this launch, so its absence
        // is a fault at once.
        if ((missing & givenBits_) != 0)
          Fault("a spent lantern's part was on the loaded bubble but launch " + std::to_string(result.stats.launches) +
                " carried effect " + std::to_string(effect));
        // A part not yet shown may miss one launch. Owing bits 5 with a launch of effect 4 leaves
        // bit 1 owed; if the next launch has effect 0, the count reaches 2 and the fault is
        // raised.
        if ((missing & ~givenBits_) != 0 && ++pendingLaunches_ >= 2)
          Fault("a spent lantern's part (bits " + std::to_string(missing & ~givenBits_) + ") reached no shot in two launches");
        // After a fault the debt is dropped so the same part is not reported again; otherwise the
        // missing bits carry over to the next launch.
        pendingBits_ = (missing & givenBits_) != 0 || pendingLaunches_ >= 2 ? 0 : missing;
        givenBits_ = 0;
        if (pendingBits_ == 0) pendingLaunches_ = 0;
      }
    }
    if (!inLaunch_) return;
    // A launch counts as resolved when nothing flies and the controller has left its shooting
    // state, or when the game ends first.
    if (c.gameEnded || (c._flyingBubbles.empty() && !c.isShooting)) {
      inLaunch_ = false;
    } else if (time_ - launchAt_ > o_.launchLimit) {
      char what[96];
      const Bubble* shot = c._flyingBubbles.empty() ? nullptr : c._flyingBubbles.front().get();
      const engine::Vector3 at = shot ? shot->transform()->position() : engine::Vector3{};
      std::snprintf(what, sizeof what, "launch %d (angle %.4f) not resolved after %.0f s, first shot at (%.2f, %.2f)",
                    result.stats.launches, static_cast<double>(launchAngle_), static_cast<double>(o_.launchLimit),
                    static_cast<double>(at.x), static_cast<double>(at.y));
      Blocked(std::string(what) + " (" + State(c) + ")");
    }
  }

  // A booster or lantern is used up only by its own tap, once, and only with its effect.
  void CheckSpending(GameplayController& c) {
    std::vector<std::pair<int, int>> gained;  // booster, how many
    for (int i = 0; i < kBoosterCount; ++i) {
      const NodeInt* n = BoosterCount(i);
      const int now = n ? n->Value() : 0;
      const int before = counts_[static_cast<std::size_t>(i)];
      counts_[static_cast<std::size_t>(i)] = now;
      // Gains are only collected here; whether they were paid for is judged with the coins below.
      if (countsKnown_ && now > before) gained.emplace_back(i, now - before);
      // The first call just records the starting counts. Without this, they would be compared with
      // the zeros the array begins with.
      if (!countsKnown_ || now >= before) continue;
      ++result.stats.boostersSpent;
      const std::string name = BoosterManager::kButtonNames[i];
      if (upBooster_ != i) Fault(name + " was used up without a tap on it");
      if (before - now > 1) Fault(name + " was used up " + std::to_string(before - now) + " times by one tap");
      // These are the effect numbers CheckLaunch expects on the next bubble: 16 for the rainbow
      // and 15 for the dragon egg.
      if (i == kRainbow) pendingPart_ = 16;
      if (i == kDragonEgg) pendingPart_ = 15;
      if (i == kSuperAim && !c.IsSuperAim()) Fault("SuperAim was used up but the long aim is off");
      if (i == kSuperSwap && !(BoosterManager::ins && BoosterManager::ins->isBubbleQueue))
        Fault("SuperSwap was used up but the third slot is off");
    }
    countsKnown_ = true;

    bool filled = false;  // a lantern filled up in this frame (a bought fill fills at once)
    if (const Bottle* bar = Bottle::ins.get()) {
      // Stamped before the loop so that a lantern emptied in the same frame already falls within
      // the drain window.
      if (bar->drainCount != drains_) {
        drains_ = bar->drainCount;
        drainAt_ = time_;
      }
      for (int type = 1; type <= 4; ++type) {
        const auto k = static_cast<std::size_t>(type - 1);
        const float now = bar->Fill(Bottle::ButtonColour(type));
        // A spend is a fall from full. A fill going from 1 to 0.95 counts, one going from 0.6 to 0
        // does not.
        const bool emptied = fills_[k] >= kFull && now < kFull;
        if (fills_[k] < kFull && now >= kFull) filled = true;
        fills_[k] = now;
        // Losses shortly after a drain belong to the drain, so they need no tap and owe no part to
        // a shot.
        if (!emptied || time_ - drainAt_ < kDrainWindow) continue;
        ++result.stats.lanternsSpent;
        if (time_ - lanternTapAt_[k] > kLanternTapWindow) {
          Fault("lantern " + std::to_string(type) + " was emptied without a tap on it");
          continue;
        }
        // Bits add up, so several lanterns tapped before one launch are owed together.
        pendingBits_ |= Bottle::ButtonBit(type);
      }
    }
    if (const Bubble* loaded = c._loadedBubble.get(); loaded && loaded->effectID > 0 && loaded->effectID < 16)
      givenBits_ |= loaded->effectID & pendingBits_;

    // Coins pay for one booster at its price (its count goes up by one in the same frame) or for
    // a lantern that then fills up; nothing else. Boosters that come free (the tutorial's gifts,
    // the purchase a hint asks for) cost nothing.
    const MnProject* p = MnProject::ins.get();
    const int coins = p && p->playerCoin ? p->playerCoin->Value() : 0;
    // Positive when coins went down: 200 before and 150 now is 50 paid. The first call yields 0
    // because there is nothing to compare with.
    const int paid = coinsKnown_ ? coins_ - coins : 0;
    if (paid > 0 && !gained.empty()) {
      const auto [i, n] = gained.front();
      const std::string name = BoosterManager::kButtonNames[i];
      const int price = kBoosterPrice[static_cast<std::size_t>(i)];
      ++result.stats.boostersBought;
      // One payment may add one booster of one kind. The price is compared only when that holds.
      if (gained.size() > 1 || n != 1)
        Fault(std::to_string(paid) + " coins added " + std::to_string(n) + " " + name + " and " +
              std::to_string(gained.size() - 1) + " other boosters");
      else if (paid != price)
        Fault(name + " was bought for " + std::to_string(paid) + " coins, its price is " + std::to_string(price));
    } else if (paid > 0) {
      ++result.stats.purchases;
      // Starts the wait for a lantern to fill; a further payment before that restarts it.
      coinsOwedAt_ = time_;
    } else if (paid < 0) {
      Fault(std::to_string(-paid) + " coins appeared from nowhere");
    }
    // Comes after the coin check so that a fill in the very frame of the payment settles it. Any
    // lantern reaching full counts.
    if (filled) coinsOwedAt_ = -1;
    coins_ = coins;
    coinsKnown_ = true;
    if (coinsOwedAt_ >= 0 && time_ - coinsOwedAt_ > kFillWindow) {
      Fault("coins were paid but no lantern filled up within " + Seconds(kFillWindow));
      coinsOwedAt_ = -1;
    }
  }

  RandomPlayOptions o_;
  std::mt19937 rng_;
  engine::LogHook::Id logHook_ = 0;
  // Collected once by Setup; the references are tested before use because a panel may be destroyed
  // during play.
  std::vector<engine::Ref<PanelFlag>> panels_;
  std::deque<Step> steps_;
  float time_ = 0;
  float levelLimit_ = 0;
  float lastAccepting_ = 0;
  float endAt_ = -1;
  bool blocked_ = false;
  std::set<std::string> loggedSeen_;
  // Launches.
  int throws_ = 0;
  bool inLaunch_ = false;
  float launchAt_ = 0;
  float launchAngle_ = 0;
  // Spending: what this frame's release clicked, the counts and fills of the last frame, and the
  // parts still owed to a launch.
  int upBooster_ = -1;
  // Far enough in the past that a lantern emptied in the first seconds is not taken as tapped.
  std::array<float, 4> lanternTapAt_{-100, -100, -100, -100};
  std::array<int, kBoosterCount> counts_{};
  bool countsKnown_ = false;
  std::array<float, 4> fills_{};
  int drains_ = 0;
  float drainAt_ = -100;
  // The effect number a spent booster owes to the next launch, 0 for none.
  int pendingPart_ = 0;
  int pendingBits_ = 0;
  // The subset of the owed lantern bits seen on the loaded bubble since the last launch.
  int givenBits_ = 0;
  int pendingLaunches_ = 0;
  int coins_ = 0;
  bool coinsKnown_ = false;
  // When coins were paid without a booster gained, or negative when no fill is awaited.
  float coinsOwedAt_ = -1;
};

}  // namespace

RandomPlayResult PlayRandomLevel(int level, const RandomPlayOptions& options) {
  // Read once per process and copied, so each game starts from the untouched record whatever an
  // earlier game did to the global map.
  static const std::map<int, MapData> records = [] {
    GlobalData::Reset();
    GlobalData::LoadLevelData();
    return GlobalData::PreloadedMapData;
  }();
  const auto record = records.find(level);
  // The empty result, neither loaded nor faulty, is how a caller recognises a level that does not
  // exist.
  if (record == records.end()) return {};

  // Declared before the scene, so it is destroyed after it and covers the whole game, including
  // the final reset.
  const FreshInstallation installation;
  ResetGameRun();
  GlobalData::PreloadedMapData[level] = record->second;
  GlobalData::DataLoaded = true;
  // Seeded before the scene is built, so random draws made while building repeat as well.
  engine::Random::InitState(LevelSeed(options.seed, level));
  PuzzleScene scene = BuildPuzzleScene();
  if (scene.project && scene.project->selectedLevel) scene.project->selectedLevel->Value(level);

  RandomPlayResult result;
  {
    // The inner scope ends the player before the final reset: its log hook and panel references
    // are gone by then, and messages from tearing down are not counted as faults.
    RandomGame game(options, level, record->second.moves);
    game.Setup();
    bool going = true;
    while (going) {
      game.Act();
      engine::Engine::Step(kFrame);
      going = game.Observe();
    }
    // Copied out because the player and its result end with this scope.
    result = game.result;
  }
  ResetGameRun();
  return result;
}

}  // namespace autoplay
