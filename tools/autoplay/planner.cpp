#include "tools/autoplay/planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "game/bubble/bubble.h"
#include "game/level/map_data.h"

namespace autoplay {
namespace {

// Steps between two cells of the offset grid, through cube coordinates.
int HexDistance(GridCell a, GridCell b, bool isStartWithLeft) {
  auto cube = [isStartWithLeft](GridCell c) {
    // A shifted row sits half a cell right: doubled columns make every step one or two units.
    return std::pair<int, int>{2 * c.x + BoardGrid::Shift(c.y, isStartWithLeft), c.y};
  };
  const auto [ax, ay] = cube(a);
  const auto [bx, by] = cube(b);
  const int dy = std::abs(ay - by);
  const int dx = std::abs(ax - bx);
  return dy + std::max(0, (dx - dy) / 2);
}

// What the player works toward: the kids, and the locks that hold chains (they open the way).
struct Targets {
  std::vector<GridCell> kids;
  std::vector<GridCell> keys;
};

Targets TargetsOf(const BoardModel& m) {
  Targets out;
  for (int row = 0; row < m.LengthY(); ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const int y = BoardGrid::RowOf(m.mapSizeY, row);
      const ModelBubble* b = m.At(x, y);
      if (!b) continue;
      if (b->sub == MapData::kKidSubID) out.kids.push_back({x, y});
      if (Bubble::IsLockID(b->id)) {
        bool holds = false;
        ForEachLockedChain(m, {x, y}, b->id, [&](GridCell) { holds = true; });
        if (holds) out.keys.push_back({x, y});
      }
    }
  }
  return out;
}

// How buried the kids are: their occupied neighbours.
int Burial(const BoardModel& m, const std::vector<GridCell>& kids) {
  int n = 0;
  for (const GridCell k : kids) {
    for (const GridCell c : BoardGrid::LinkOrder(k.x, k.y, m.isStartWithLeft)) n += m.At(c.x, c.y) ? 1 : 0;
  }
  return n;
}

struct Candidate {
  float angle;
  bool swap;
  ShotKind kind;
  double score;
  ShotOutcome outcome;
};

// The candidate angles, by index so the fan never drifts.
std::vector<float> Angles(const PlanOptions& options) {
  if (!options.angles.empty()) return options.angles;
  std::vector<float> out;
  if (!(options.step > 0) || options.maxAngle < options.minAngle) return out;
  const int n = static_cast<int>(std::floor((options.maxAngle - options.minAngle) / options.step + 1e-3f));
  for (int i = 0; i <= n; ++i) out.push_back(options.minAngle + static_cast<float>(i) * options.step);
  return out;
}

// How the board stood before the shot, computed once for every candidate.
struct Before {
  const BoardModel& board;
  int kidBurial;
  int keyBurial;
};

Before BeforeOf(const BoardModel& m) {
  const Targets t = TargetsOf(m);
  return {m, Burial(m, t.kids), Burial(m, t.keys)};
}

double Score(const Before& was, const ShotOutcome& o) {
  const BoardModel& before = was.board;
  if (o.death) return -1e9;
  if (o.fellOut) return -1e7;
  if (o.deflected) return -1e6;
  if (!o.landed) return -1e7;
  double s = 1e4 * o.kids;
  s += 100.0 * static_cast<double>(o.popped.size()) + 120.0 * static_cast<double>(o.dropped.size());
  s += 150.0 * (o.plusTwo - o.minusTwo);
  // Unlocked chains open the way to what they held.
  s += 60.0 * o.unlocked;
  if (o.approximate) s -= 50;
  const Targets now = TargetsOf(o.after);
  s += 25.0 * (was.kidBurial - Burial(o.after, now.kids));
  s += 15.0 * (was.keyBurial - Burial(o.after, now.keys));
  int nearest = std::numeric_limits<int>::max();
  for (const auto* list : {&now.kids, &now.keys}) {
    for (const GridCell k : *list) nearest = std::min(nearest, HexDistance(o.cell, k, before.isStartWithLeft));
  }
  if (nearest != std::numeric_limits<int>::max()) s -= 6.0 * nearest;
  // A shot that stays joins its colour: neighbours of the same colour build the next group.
  if (o.popped.empty()) {
    const ModelBubble* self = o.after.At(o.cell.x, o.cell.y);
    for (const GridCell c : BoardGrid::LinkOrder(o.cell.x, o.cell.y, before.isStartWithLeft)) {
      const ModelBubble* b = o.after.At(c.x, c.y);
      if (self && b && b->id == self->id) s += 15;
    }
  }
  return s;
}

double BestFollowUp(const BoardModel& after, ShotKind next, const std::vector<float>& angles) {
  const Before was = BeforeOf(after);
  double best = 0;
  for (const float a : angles) best = std::max(best, Score(was, SimulateShot(after, next, a)));
  return best;
}

// What a shot clears: kids first, then bubbles popped and dropped; nothing for a shot that does
// not stay on the board.
std::pair<int, int> Clears(const ShotOutcome& o) {
  if (!o.landed || o.death) return {-1, -1};
  return {o.kids, static_cast<int>(o.popped.size() + o.dropped.size())};
}

// A part a tap can put on the loaded bubble.
struct Loadout {
  int lanternBits;
  int booster;
  int effect;
};

std::vector<Loadout> Loadouts(const BoardModel& m) {
  std::vector<Loadout> out;
  if (!m.loaded) return out;
  const int effect = m.loaded->effect;
  std::vector<int> full;
  for (const ModelLantern& l : m.lanterns) {
    if (l.Spendable() && (effect & l.bit) == 0 && effect < 16) full.push_back(l.bit);
  }
  for (unsigned mask = 1; mask < (1u << full.size()); ++mask) {
    int bits = 0;
    for (std::size_t i = 0; i < full.size(); ++i) bits |= (mask >> i) & 1u ? full[i] : 0;
    out.push_back({bits, -1, effect | bits});
  }
  if (effect == 0) {
    if (m.boosterReady[kRainbow]) out.push_back({0, kRainbow, 16});
    // The dragon egg's part runs the whole-width vine of bits 15.
    if (m.boosterReady[kDragonEgg]) out.push_back({0, kDragonEgg, 15});
  }
  return out;
}

}  // namespace

double ScoreShot(const BoardModel& before, const ShotOutcome& outcome) { return Score(BeforeOf(before), outcome); }

Plan ChooseShot(const BoardModel& model, const PlanOptions& options) {
  Plan plan;
  if (!model.loaded) return plan;
  const std::vector<float> angles = Angles(options);
  if (angles.empty()) return plan;
  const Before before = BeforeOf(model);
  std::vector<Candidate> all;
  auto sweep = [&](ShotKind kind, bool swap) {
    for (const float a : angles) {
      ShotOutcome o = SimulateShot(model, kind, a);
      const double s = Score(before, o) - (swap ? 1.0 : 0.0);
      all.push_back({a, swap, kind, s, std::move(o)});
    }
  };
  sweep(*model.loaded, false);
  // A swap brings the waiting colour into the launcher; a lantern's part stays with the launcher.
  const std::optional<ShotKind> swapped =
      model.waiting ? std::optional<ShotKind>(ShotKind{model.waiting->id, model.loaded->effect}) : std::nullopt;
  const ShotKind leftWaiting{model.loaded->id, 0};
  const bool canSwap = options.allowSwap && swapped && !(*swapped == *model.loaded);
  if (canSwap) sweep(*swapped, true);

  // Stable: equal scores keep their sweep order.
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return all[a].score > all[b].score; });

  std::size_t chosen = order.front();
  if (options.lookahead && model.waiting) {
    double bestTotal = -std::numeric_limits<double>::infinity();
    const std::size_t width = std::min(order.size(), static_cast<std::size_t>(std::max(1, options.lookaheadWidth)));
    std::vector<float> followAngles;
    const std::size_t stride = static_cast<std::size_t>(std::max(1, options.lookaheadStride));
    for (std::size_t i = 0; i < angles.size(); i += stride) followAngles.push_back(angles[i]);
    for (std::size_t i = 0; i < width; ++i) {
      const Candidate& c = all[order[i]];
      double total = c.score;
      // After a straight shot the waiting bubble comes next; after a swap, the loaded one.
      if (c.outcome.landed) total += 0.5 * BestFollowUp(c.outcome.after, c.swap ? leftWaiting : *model.waiting, followAngles);
      if (total > bestTotal) {
        bestTotal = total;
        chosen = order[i];
      }
    }
  }
  Candidate& best = all[chosen];
  plan.valid = true;
  plan.angle = best.angle;
  plan.swap = best.swap;
  plan.kind = best.kind;
  plan.score = best.score;
  plan.outcome = std::move(best.outcome);
  if (!options.spend) return plan;

  // A lantern or booster is spent only where it clears strictly more than the plain plan.
  std::pair<int, int> toBeat = Clears(plan.outcome);
  const std::vector<Loadout> loadouts = Loadouts(model);
  if (loadouts.empty()) return plan;
  std::vector<ShotKind> kinds;
  for (const Loadout& l : loadouts) kinds.push_back({model.loaded->id, l.effect});
  // Per loadout, its first angle that clears the most.
  std::vector<std::pair<int, int>> most(loadouts.size(), toBeat);
  std::vector<std::optional<std::pair<float, ShotOutcome>>> chosenFor(loadouts.size());
  for (const float a : angles) {
    std::vector<ShotOutcome> outcomes = SimulateKinds(model, kinds, a);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      const std::pair<int, int> clears = Clears(outcomes[i]);
      if (clears <= most[i]) continue;
      most[i] = clears;
      chosenFor[i].emplace(a, std::move(outcomes[i]));
    }
  }
  // Across loadouts the one clearing the most, the first listed on a tie.
  for (std::size_t i = 0; i < loadouts.size(); ++i) {
    if (!chosenFor[i] || most[i] <= toBeat) continue;
    toBeat = most[i];
    plan.angle = chosenFor[i]->first;
    plan.swap = false;
    plan.kind = kinds[i];
    plan.lanternBits = loadouts[i].lanternBits;
    plan.booster = loadouts[i].booster;
    plan.score = Score(before, chosenFor[i]->second);
    plan.outcome = std::move(chosenFor[i]->second);
  }
  return plan;
}

}  // namespace autoplay
