/*
 * Predicts what a shot does to the board, working on a copy so the caller's model stays as it was.
 * SimulateFlight steps the bubble until it meets something, passes the top line or runs out of
 * frames, and then FindCell picks its cell. For a landed shot, Turn copies the model and Resolve
 * places the bubble, lists everything that pops, removes it, unlocks chains and lets unsupported
 * bubbles fall. Listing is finished before any removal, because the element processes and colour
 * floods read the board while it is still whole.
 */
#include "tools/autoplay/simulate.h"

#include <algorithm>
#include <cmath>

#include "game/board/bubble_board.h"
#include "game/board/element_area.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/map_data.h"

namespace autoplay {
namespace {

// A flight the game gives up on falls out.
constexpr int kMaxFrames = Bubble::kMaxFlightSteps;
constexpr int kMinusTwoSub = 14;
constexpr int kPlusTwoSub = 15;
constexpr int kCloudID = 63;

// Passed by value to FindCell, which can then walk it backwards without disturbing the flight.
struct Flight {
  float x, y;
  float vx, vy;
};

// The bubble whose centre lies inside the contact square around the probe, the last listed one
// when several do; null for none.
const ModelBubble* Meet(const BoardModel& m, float px, float py) {
  const float reach = m.collideRadius;
  if (py < m.lowestBubblePos - (reach + m.reduceY)) return nullptr;
  const float pitch = m.Pitch();
  const int centreRow = BoardGrid::RoundHalfEven((m.originY - py) / pitch);
  // The extra row covers the rounding of the centre row. With a reach of 0.3 and a pitch of 0.5
  // the span is ceil(0.6) + 1 = 2, so up to five rows are scanned.
  const int span = static_cast<int>(std::ceil(reach / std::fabs(pitch))) + 1;
  const ModelBubble* hit = nullptr;
  for (int row = std::max(0, centreRow - span); row <= std::min(m.LengthY() - 1, centreRow + span); ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const auto& c = m.cells[static_cast<std::size_t>(row * BoardGrid::kColumns + x)];
      if (!c || c->order < 0) continue;
      // Each axis is tested on its own, so corners count: with a reach of 0.3, offsets of 0.29 and
      // 0.29 touch although the centres are about 0.41 apart. Bubbles with a negative order were
      // skipped above and cannot be hit.
      if (std::fabs(c->y - py) < reach && std::fabs(c->x - px) < reach && (!hit || c->order > hit->order)) hit = &*c;
    }
  }
  return hit;
}

GridCell Snap(const BoardModel& m, float wx, float wy) {
  const auto [lx, ly] = m.ToLocal(wx, wy);
  const float r = m.radius;
  const int top = m.mapSizeY;
  // Rows count down from mapSizeY at the top. With a top of 10, a point 1.2 pitches below it
  // rounds to -1 and gives row 9. Heights above the top are held to the top row, but there is no
  // lower limit.
  const int y = std::min(top, top + BoardGrid::RoundHalfEven(ly / m.Pitch()));
  const float half = BoardGrid::IsShifted(y, m.isStartWithLeft) ? r / 2 : 0.0f;
  // `r` serves as the column width here. With r = 0.6 in a shifted row, a local x of 1.5 gives
  // (1.5 - 0.3) / 0.6 = column 2. The clamp uses the row's own last column, so the row must be
  // known first.
  const int x = std::clamp(BoardGrid::RoundHalfEven((lx - half) / r), 0, BoardGrid::LastColumn(y, m.isStartWithLeft));
  return {x, y};
}

// A row below the stored ones counts as free, which lets a shot land beneath the lowest row. The
// length is tested before the cell is read.
bool Occupied(const BoardModel& m, GridCell c) {
  const int row = BoardGrid::ArrayRow(m.mapSizeY, c.y);
  return row < m.LengthY() && m.At(c.x, c.y) != nullptr;
}

// The snap and its back-step along the flight; false when no free cell is found.
bool FindCell(const BoardModel& m, Flight f, GridCell& out) {
  const float r = m.radius;
  float sx = f.vx / 10;
  const float sy = f.vy / 10;
  GridCell cell = Snap(m, f.x, f.y);
  const float stepLength = std::hypot(sx, sy);
  const float span = static_cast<float>(m.LengthY() + BoardGrid::kColumns) * r;
  // Bounds the walk back at twice the board's rows plus columns: a span of 18 with steps of 0.5
  // allows 72 steps. A shot without speed gets none, so an occupied first cell fails at once.
  const int maxSteps = stepLength > 0 ? static_cast<int>(std::ceil(2 * span / stepLength)) : 0;
  int steps = 0;
  while (Occupied(m, cell)) {
    if (++steps > maxSteps) return false;
    float x = f.x - sx;
    const float y = f.y - sy;
    // The back-step mirrors at the walls as the flight does, so the search retraces a bounced path
    // and stays between them.
    if (x <= m.leftWall + r / 2) {
      x = m.leftWall + r / 2;
      sx = -sx;
    } else if (x >= m.rightWall - r / 2) {
      x = m.rightWall - r / 2;
      sx = -sx;
    }
    f.x = x;
    f.y = y;
    cell = Snap(m, f.x, f.y);
  }
  out = cell;
  return true;
}

// Keeps the order of first listing, which is also the order in which Resolve removes and reports
// the pops.
bool ListOnce(std::vector<GridCell>& list, GridCell c) {
  if (std::find(list.begin(), list.end(), c) != list.end()) return false;
  list.push_back(c);
  return true;
}

// The colour flood from `from`: same ID without element bits, and a lock of that colour, which
// ends the flood there.
std::vector<GridCell> ColourGroup(const BoardModel& m, GridCell from) {
  std::vector<GridCell> group{from};
  // `group` is both the result and the queue. It grows inside the loop, so it is walked by index;
  // an iterator could be invalidated by push_back.
  for (std::size_t i = 0; i < group.size(); ++i) {
    const ModelBubble* cur = m.At(group[i].x, group[i].y);
    for (const GridCell n : BoardGrid::LinkOrder(group[i].x, group[i].y, m.isStartWithLeft)) {
      const ModelBubble* b = m.At(n.x, n.y);
      if (!b || std::find(group.begin(), group.end(), n) != group.end()) continue;
      const bool lock = Bubble::IsLockID(b->id);
      // A lock joins through the colour in its data: next to a bubble of ID 2, a lock with data 2
      // is taken. Bubbles with any effect other than 0, burnt ones at -1 included, do not join by
      // colour.
      if ((b->id == cur->id && b->effect == 0 && !lock) || (lock && b->data == cur->id)) group.push_back(n);
    }
  }
  return group;
}

// Kids count whether they pop or fall; the other two are counted only when popped.
void Tally(ShotOutcome& o, const ModelBubble& b, bool popped) {
  if (b.sub == MapData::kKidSubID) ++o.kids;
  if (popped && b.sub == kMinusTwoSub) ++o.minusTwo;
  if (popped && b.sub == kPlusTwoSub) ++o.plusTwo;
}

// Whatever no longer hangs from the top row or a cloud falls; clusters of clouds alone pop.
void Drop(BoardModel& m, ShotOutcome& o) {
  const int rows = m.LengthY();
  // Shared by all the floods below and by the removal pass: a marked cell is not dropped.
  std::vector<char> held(m.cells.size(), 0);
  std::vector<GridCell> queue;
  auto flood = [&](GridCell start, std::vector<GridCell>* reached) {
    queue.assign(1, start);
    held[static_cast<std::size_t>(BoardGrid::ArrayRow(m.mapSizeY, start.y) * BoardGrid::kColumns + start.x)] = 1;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      if (reached) reached->push_back(queue[i]);
      for (const GridCell n : BoardGrid::LinkOrder(queue[i].x, queue[i].y, m.isStartWithLeft)) {
        if (!m.At(n.x, n.y)) continue;
        char& h = held[static_cast<std::size_t>(BoardGrid::ArrayRow(m.mapSizeY, n.y) * BoardGrid::kColumns + n.x)];
        if (h) continue;
        h = 1;
        queue.push_back(n);
      }
    }
  };
  // Support from the top must be marked before clouds are looked at, so that a cloud hanging from
  // the top row is left alone.
  for (int x = 0; x < BoardGrid::kColumns; ++x) {
    if (m.At(x, m.mapSizeY)) flood({x, m.mapSizeY}, nullptr);
  }
  std::vector<GridCell> cloudPops;
  for (int row = 0; row < rows; ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const int y = BoardGrid::RowOf(m.mapSizeY, row);
      const ModelBubble* b = m.At(x, y);
      if (!b || b->id != kCloudID || held[static_cast<std::size_t>(row * BoardGrid::kColumns + x)]) continue;
      std::vector<GridCell> group;
      // This flood marks the whole cluster as held. A cloud linked to two coloured bubbles
      // therefore keeps all three in place, while a cluster of clouds alone is put aside to pop.
      flood({x, y}, &group);
      const bool onlyClouds = std::all_of(group.begin(), group.end(), [&](GridCell c) { return m.At(c.x, c.y)->id == kCloudID; });
      if (onlyClouds) cloudPops.insert(cloudPops.end(), group.begin(), group.end());
    }
  }
  for (int row = 0; row < rows; ++row) {
    for (int x = 0; x < BoardGrid::kColumns; ++x) {
      const int y = BoardGrid::RowOf(m.mapSizeY, row);
      const ModelBubble* b = m.At(x, y);
      if (!b || held[static_cast<std::size_t>(row * BoardGrid::kColumns + x)]) continue;
      Tally(o, *b, false);
      o.dropped.push_back({x, y});
      m.Put(x, y, std::nullopt);
    }
  }
  // The clouds set aside were marked held, so the pass above skipped them; they are reported as
  // popped, not dropped.
  for (const GridCell c : cloudPops) {
    o.popped.push_back(c);
    m.Put(c.x, c.y, std::nullopt);
  }
}

// A popped lock unlocks the chains on its lines: each becomes the colour it holds.
void UnlockChains(BoardModel& m, ShotOutcome& o, GridCell lock, int lockId) {
  ForEachLockedChain(m, lock, lockId, [&](GridCell c) {
    ModelBubble* b = m.At(c.x, c.y);
    b->id = b->data;
    ++o.unlocked;
  });
}

// The element processes on the model, in the board's order over the shared areas: each lists
// its root and its victims once, and an element bubble it reaches runs its own processes when
// the board's would (fire, vine and sun always; water not into pure water; the sweeps never).
class Elements {
 public:
  // Built after the shot is placed, so the extent describes the board with the shot in it. The
  // model and the list are held by reference and must outlive this object.
  Elements(BoardModel& m, std::vector<GridCell>& pops)
      : m_(m), pops_(pops), extent_{m.mapSizeY, m.LengthY(), m.isStartWithLeft} {}

  // An effect without a table row does nothing, which ends the recursion at ordinary bubbles.
  // Water's rows are relative to the root: -1 to 1 from row 5 covers rows 4 to 6.
  void Run(GridCell root) {
    const ModelBubble* b = m_.At(root.x, root.y);
    const element_area::ProcRow* row = b ? element_area::RowOf(b->effect) : nullptr;
    if (!row) return;
    for (int i = 0; i < row->stepCount; ++i) {
      const element_area::ProcStep& s = row->steps[static_cast<std::size_t>(i)];
      switch (s.proc) {
        case element_area::Proc::Fire: Fire(root); break;
        case element_area::Proc::Water: Water(root, root.y + s.fromRow, root.y + s.toRow); break;
        case element_area::Proc::Vine: Vine(root, element_area::VineCells(s, root, extent_)); break;
        case element_area::Proc::Sun: Sun(root); break;
        case element_area::Proc::FVS: Sweep(root, true); break;
        case element_area::Proc::WVS: Sweep(root, false); break;
      }
    }
  }

 private:
  // Also the guard against endless recursion: each process lists its root before running others,
  // so two elements within each other's reach do not restart one another.
  bool Listed(GridCell c) const { return std::find(pops_.begin(), pops_.end(), c) != pops_.end(); }
  static bool Removable(const ModelBubble& b) { return BubbleBoard::CanRemovableID(b.id); }

  void Fire(GridCell root) {
    ListOnce(pops_, root);
    std::vector<GridCell> taken;
    for (const GridCell c : element_area::FireCells(root, extent_)) {
      const ModelBubble* b = m_.At(c.x, c.y);
      if (b && Removable(*b)) taken.push_back(c);
    }
    for (const GridCell c : taken) {
      ModelBubble* b = m_.At(c.x, c.y);
      if (Listed(c)) continue;
      // Burnt: out of the colour flood from now on.
      if (b->effect == 0) b->effect = -1;
      // Run comes before the listing, so a process started here lists its root and victims itself;
      // the ListOnce after it catches bubbles whose effect has no process.
      if (!(c == root) && b->effect >= 1) Run(c);
      ListOnce(pops_, c);
    }
  }

  void Water(GridCell root, int fromRow, int toRow) {
    ListOnce(pops_, root);
    std::vector<GridCell> taken;
    for (const GridCell c : element_area::RowCells(fromRow, toRow, extent_)) {
      const ModelBubble* b = m_.At(c.x, c.y);
      // Effects of 9 and above are not washed away by water, and Sun spares them too; Fire has no
      // such limit.
      if (b && Removable(*b) && b->effect < 9) taken.push_back(c);
    }
    for (const GridCell c : taken) {
      if (c == root || Listed(c)) continue;
      const int effect = m_.At(c.x, c.y)->effect;
      if (effect >= 1 && effect != 2) Run(c);
      ListOnce(pops_, c);
    }
  }

  void Vine(GridCell root, const std::vector<GridCell>& cells) {
    std::vector<GridCell> box{root};
    for (const GridCell c : cells) {
      if (m_.At(c.x, c.y) && !(c == root)) box.push_back(c);
    }
    for (const GridCell c : box) {
      const ModelBubble* b = m_.At(c.x, c.y);
      // A bubble that cannot normally be removed is still taken if it carries an effect of 1 or
      // more. The pointer is not null, since the box holds only occupied cells and nothing is
      // removed while processes run.
      if (Listed(c) || (!Removable(*b) && b->effect < 1)) continue;
      if (!(c == root)) Run(c);
      ListOnce(pops_, c);
    }
  }

  void Sun(GridCell root) {
    ListOnce(pops_, root);
    for (const GridCell n : BoardGrid::LinkOrder(root.x, root.y, m_.isStartWithLeft)) {
      const ModelBubble* b = m_.At(n.x, n.y);
      if (!b || Listed(n) || !Removable(*b) || b->effect >= 9) continue;
      // Listed before its own processes run, so they find this neighbour already taken.
      ListOnce(pops_, n);
      Run(n);
    }
  }

  void Sweep(GridCell root, bool leftToRight) {
    ListOnce(pops_, root);
    for (const GridCell c : element_area::SweepCells(root, leftToRight, extent_)) {
      const ModelBubble* b = m_.At(c.x, c.y);
      if (b && !Listed(c) && Removable(*b)) ListOnce(pops_, c);
    }
  }

  BoardModel& m_;
  std::vector<GridCell>& pops_;
  element_area::Extent extent_;
};

// The attach reactions and the turn pass of a shot that joined the grid at `cell`.
void Resolve(ShotOutcome& o, ShotKind kind) {
  // Expects `after` to hold a copy of the model and `cell` a free cell; Turn sees to the first and
  // FindCell to the second.
  BoardModel& m = o.after;
  const GridCell cell = o.cell;
  m.Put(cell.x, cell.y, ModelBubble{kind.id, 0, -1, kind.effect, 0, 0, 0});
  const auto around = BoardGrid::LinkOrder(cell.x, cell.y, m.isStartWithLeft);
  // Needs a full pass of its own, because IDs 11 and 13 react only when no neighbour at all is
  // normal, whatever the order of the neighbours.
  bool hasNormal = false;
  for (const GridCell n : around) {
    const ModelBubble* b = m.At(n.x, n.y);
    hasNormal = hasNormal || (b && Bubble::IsNormalID(b->id));
  }
  std::vector<GridCell> pops;
  Elements elements(m, pops);
  // The shot's own processes run at the attach, before its neighbours react.
  elements.Run(cell);
  for (const GridCell n : around) {
    const ModelBubble* b = m.At(n.x, n.y);
    if (!b) continue;
    if (!hasNormal && b->id == 11) {
      ListOnce(pops, cell);
    } else if (b->id == kCloudID || Bubble::IsSmokeID(b->id) || b->id == 999 || b->id == 64) {
      ListOnce(pops, n);
    } else if (!hasNormal && b->id == 13) {
      // Ends the turn before any removal, so the pops listed so far are discarded and `after`
      // shows the board with only the shot added.
      o.death = true;
      return;
    }
    // An element neighbour runs its processes too, listed or not.
    if (b->effect >= 1) elements.Run(n);
  }
  if (kind.effect == 0 && Bubble::IsNormalID(kind.id)) {
    const std::vector<GridCell> group = ColourGroup(m, cell);
    // The group includes the shot, so two matching bubbles are enough. A neighbour burnt just
    // before no longer counts towards the three.
    if (group.size() >= 3) {
      for (const GridCell c : group) ListOnce(pops, c);
    }
  } else if (kind.effect == 16) {
    // Each neighbour of ID 0 to 4 starts a flood of its own colour and needs only one partner, so
    // a lone one stays. Neighbours already listed are skipped, while the shot itself pops in any
    // case.
    for (const GridCell n : around) {
      const ModelBubble* b = m.At(n.x, n.y);
      if (!b || b->id < 0 || b->id > 4 || std::find(pops.begin(), pops.end(), n) != pops.end()) continue;
      const std::vector<GridCell> group = ColourGroup(m, n);
      if (group.size() >= 2) {
        for (const GridCell c : group) ListOnce(pops, c);
      }
    }
    ListOnce(pops, cell);
  }
  for (const GridCell c : pops) {
    const ModelBubble* b = m.At(c.x, c.y);
    if (!b) continue;
    Tally(o, *b, true);
    o.popped.push_back(c);
    // The ID is saved because the next line empties the cell `b` points into, and the unlocking
    // still needs it.
    const int id = b->id;
    m.Put(c.x, c.y, std::nullopt);
    if (Bubble::IsLockID(id)) UnlockChains(m, o, c, id);
  }
  // Without a pop nothing has lost its support, so a shot that merely sticks skips the drop.
  if (!pops.empty()) Drop(m, o);
}

ShotOutcome SimulateFlight(const BoardModel& model, float angle);

// The turn of a shot of `kind` after `flight`; a sun shot's split copies are flown on their own.
ShotOutcome Turn(const BoardModel& model, const ShotOutcome& flight, ShotKind kind, float angle) {
  // Works on a copy of the flight, so SimulateKinds can reuse the same one for the next kind.
  ShotOutcome o = flight;
  if (o.landed) {
    o.after = model;
    Resolve(o, kind);
  }
  if (!SplitsShot(kind.effect)) return o;
  o.approximate = true;
  // The copies fly over the original model, not the board after the main shot, and carry effect 0,
  // so they do not split again. Only a death is taken over from them; their pops and drops are not
  // added, hence `approximate`.
  for (const float a : {GameplayController::GetArrow1Angle(angle), GameplayController::GetArrow2Angle(angle)}) {
    const ShotOutcome copy = SimulateFlight(model, a);
    if (copy.landed && Turn(model, copy, {kind.id, 0}, a).death) o.death = true;
  }
  return o;
}

}  // namespace

// Takes the lock's ID separately because UnlockChains calls this once the lock's cell is already
// empty. Empty cells are shown to the walk as -1.
void ForEachLockedChain(const BoardModel& m, GridCell lock, int lockId, const std::function<void(GridCell)>& fn) {
  BoardGrid::WalkChains(
      Bubble::LockLevelOf(lockId), lock, m.mapSizeY, m.isStartWithLeft,
      [&m](GridCell c) {
        const ModelBubble* b = m.At(c.x, c.y);
        return b ? b->id : -1;
      },
      fn);
}

// Not a range: 11 is left out.
bool SplitsShot(int effect) { return effect == 8 || effect == 9 || effect == 10 || effect == 12; }

ShotOutcome SimulateShot(const BoardModel& model, ShotKind kind, float angle) {
  return Turn(model, SimulateFlight(model, angle), kind, angle);
}

std::vector<ShotOutcome> SimulateKinds(const BoardModel& model, const std::vector<ShotKind>& kinds, float angle) {
  // The path depends only on the model and the angle, so three kinds share one main flight.
  // Results keep the order of `kinds`.
  const ShotOutcome flight = SimulateFlight(model, angle);
  std::vector<ShotOutcome> out;
  out.reserve(kinds.size());
  for (const ShotKind& k : kinds) out.push_back(Turn(model, flight, k, angle));
  return out;
}

namespace {

ShotOutcome SimulateFlight(const BoardModel& model, float angle) {
  ShotOutcome o;
  const engine::Vector2 v = GameplayController::GetVelocity(angle);
  Flight f{model.launchX, model.launchY, v.x, v.y};
  const float r = model.radius;
  // One flight step with the side-wall rule; false when the shot left below after a bounce.
  auto move = [&] {
    f.x += f.vx * Bubble::kFlightFactor;
    f.y += f.vy * Bubble::kFlightFactor;
    // The bubble is set back on the limit, so the next step leads away from the wall. With a left
    // wall at -3 and r = 0.6 the limit is -2.7: a step to -2.8 is put back to -2.7 with vx
    // reversed.
    if (f.x < model.leftWall + r / 2) {
      f.vx = -f.vx;
      f.x = model.leftWall + r * 0.5f;
    } else if (f.x > model.rightWall - r / 2) {
      f.vx = -f.vx;
      f.x = model.rightWall - r * 0.5f;
    }
  };
  // One step is taken before the first test, so `frame` equals the number of steps flown when
  // contact is found.
  move();
  for (int frame = 1; frame <= kMaxFrames; ++frame) {
    if (f.y >= model.lowestBubblePos - r) {
      // Above the top row's line the shot lands without having to touch a bubble.
      bool land = f.y > model.originY;
      if (!land) {
        // The probe looks ahead by the full velocity, not the scaled step, while FindCell starts
        // from the bubble's present position.
        const ModelBubble* met = Meet(model, f.x + f.vx, f.y + f.vy);
        if (met && Bubble::IsBounceID(met->id)) {
          // A deflected shot neither lands nor falls out, so Turn leaves `after` unfilled for it.
          o.deflected = true;
          o.frames = frame;
          return o;
        }
        land = met != nullptr;
      }
      if (land) {
        o.frames = frame;
        if (!FindCell(model, f, o.cell)) {
          o.fellOut = true;
          return o;
        }
        o.landed = true;
        return o;
      }
    }
    move();
  }
  o.fellOut = true;
  return o;
}

}  // namespace

}  // namespace autoplay
