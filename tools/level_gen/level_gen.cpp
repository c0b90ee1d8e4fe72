#include "tools/level_gen/level_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/grid.h"

namespace level_gen {
namespace {

// Kinds the generator places.
constexpr int kBlue = 0, kRed = 1, kYellow = 2, kGreen = 3, kPurple = 69, kPink = 70;
constexpr int kFire = 5, kMetal = 10, kSpike = 11;
constexpr int kIce = 12, kDeath = 13, kQuestion = 26, kCloud = 63, kDrain = 64, kGift = 65, kCannon = 78;
constexpr int kSmokeShown = 72, kSmokeHidden = 73, kSmokeSmallShown = 76, kSmokeSmallHidden = 77;
constexpr int kPlusTwo = 15, kMinusTwo = 14, kKid = 51, kLanternFillSub = 62;
constexpr int kEmpty = -1;

enum Mech : int {
  kPlus, kMinus, kLantern, kLock, kChain, kCloudM, kIceM, kSmoke, kBumper, kGiftM, kQuestionM, kRandomM,
  kCannonM, kDeathM, kDrainM, kElementM, kMetalM, kSpikeM, kLanternFillM, kMechCount
};

const std::vector<Mechanic> kMechanics = {
    {"plus two", 11},
    {"minus two", 21},
    {"lanterns", 31},
    {"locks", 41},
    {"chains", 51},
    {"clouds", 61},
    {"ice", 71},
    {"smoke", 81},
    {"bumpers", 91},
    {"gifts", 101},
    {"question", 111},
    {"random", 121},
    {"cannons", 131},
    {"death", 141},
    {"lantern drain", 151},
    {"element bubbles", 161},
    {"metal", 171},
    {"spike", 181},
    {"lantern fill", 191},
};

// The element bubbles on the board, each kind on its own level; the first one is in kMechanics.
struct ElementStep {
  int firstLevel;
  int kind;  // 5 fire, 6 water, 7 vine, 8 sun
};
constexpr ElementStep kElements[] = {{161, kFire}, {163, kFire + 1}, {165, kFire + 2}, {167, kFire + 3}};

// The later lanterns, each on its own level; the first one is in kMechanics.
struct LanternStep {
  int firstLevel;
  int colour;
};
constexpr LanternStep kLanterns[] = {{31, kRed}, {33, kBlue}, {35, kGreen}, {37, kYellow}};
constexpr int kPurpleLevel = 211, kPinkLevel = 221;
constexpr int kLastFocusLevel = 200;  // after this, levels mix every mechanic met so far

// A portable stream: the standard fixes mt19937's words; the range mapping is our own.
class Stream {
 public:
  Stream(std::uint32_t seed, int level, int variant = 0) {
    if (variant == 0) {
      std::seed_seq seq{seed, static_cast<std::uint32_t>(level), 0x6c657665u};
      g_.seed(seq);
    } else {
      std::seed_seq seq{seed, static_cast<std::uint32_t>(level), 0x6c657665u, static_cast<std::uint32_t>(variant)};
      g_.seed(seq);
    }
  }
  int Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return lo + static_cast<int>(g_() % static_cast<std::uint32_t>(hiExclusive - lo));
  }
  double Real() { return g_() / 4294967296.0; }
  bool Chance(double p) { return Real() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Range(0, static_cast<int>(v.size())))];
  }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(Range(0, static_cast<int>(i)))]);
  }

 private:
  std::mt19937 g_;
};

// ---- the board being designed: array rows from the top, odd rows shifted -------------------

struct Cell {
  int kind = kEmpty;
  int sub = 0;
  int data = -1;
};

struct Pos {
  int r, c;
  bool operator==(const Pos&) const = default;
};

class Board {
 public:
  explicit Board(int rows) : rows_(rows), cells_(static_cast<std::size_t>(rows) * 12) {}
  int Rows() const { return rows_; }
  static int Cols(int r) { return (r & 1) ? 11 : 12; }
  bool Inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < Cols(r); }
  Cell& At(int r, int c) { return cells_[static_cast<std::size_t>(r) * 12 + static_cast<std::size_t>(c)]; }
  const Cell& At(int r, int c) const { return cells_[static_cast<std::size_t>(r) * 12 + static_cast<std::size_t>(c)]; }
  bool Full(int r, int c) const { return Inside(r, c) && At(r, c).kind != kEmpty; }
  static int Mirror(int r, int c) { return (r & 1) ? 10 - c : 11 - c; }
  static double X(int r, int c) { return c + ((r & 1) ? 0.5 : 0.0); }  // 0 .. 11, centre 5.5
  static double Y(int r) { return r * 0.866; }
  // Neighbours by array row: odd array rows are the shifted ones, as odd grid rows are.
  std::vector<Pos> Around(int r, int c) const {
    std::vector<Pos> out;
    const int y = rows_ - 1 - r;  // even top row, so y and r share their parity
    for (const GridCell n : BoardGrid::LinkOrder(c, y, true)) {
      const int nr = rows_ - 1 - n.y;
      if (Inside(nr, n.x)) out.push_back({nr, n.x});
    }
    return out;
  }
  template <class F>
  void ForEach(F f) {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < Cols(r); ++c) f(r, c, At(r, c));
  }
  int Count() const {
    int n = 0;
    for (const Cell& cell : cells_) n += cell.kind != kEmpty;
    return n;
  }
  // Drops what the board would drop: cells linked neither to the top row nor to a cloud.
  void Prune() {
    std::vector<char> held(cells_.size(), 0);
    std::vector<Pos> queue;
    ForEach([&](int r, int c, Cell& cell) {
      if (cell.kind != kEmpty && (r == 0 || cell.kind == kCloud)) {
        held[Index(r, c)] = 1;
        queue.push_back({r, c});
      }
    });
    for (std::size_t i = 0; i < queue.size(); ++i) {
      for (const Pos n : Around(queue[i].r, queue[i].c)) {
        if (!Full(n.r, n.c) || held[Index(n.r, n.c)]) continue;
        held[Index(n.r, n.c)] = 1;
        queue.push_back(n);
      }
    }
    ForEach([&](int r, int c, Cell& cell) {
      if (!held[Index(r, c)]) cell = Cell{};
    });
  }
  static std::size_t Index(int r, int c) { return static_cast<std::size_t>(r) * 12 + static_cast<std::size_t>(c); }

 private:
  int rows_;
  std::vector<Cell> cells_;
};

bool IsNormal(int kind) {
  return kind == kBlue || kind == kRed || kind == kYellow || kind == kGreen || kind == kPurple || kind == kPink;
}

// ---- shapes: which cells a design fills ----------------------------------------------------

using Shape = std::function<bool(int r, int c, int rows)>;

double HalfWidth(int r, int c) { return std::abs(Board::X(r, c) - 5.5); }

// 5 x 7 letters, symmetric so the board reads the same mirrored.
const std::vector<std::pair<char, std::array<const char*, 7>>> kLetters = {
    {'A', {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
};

struct Design {
  const char* name;
  Shape shape;
};

std::vector<Design> Designs(Stream& rng) {
  const int teeth = rng.Range(2, 4);
  const int pipes = rng.Range(3, 5);
  const std::size_t letter = static_cast<std::size_t>(rng.Range(0, static_cast<int>(kLetters.size())));
  std::vector<Design> d;
  d.push_back({"block", [](int, int, int) { return true; }});
  d.push_back({"tent", [](int r, int c, int rows) { return HalfWidth(r, c) <= 1.0 + r * 5.0 / std::max(1, rows - 2); }});
  d.push_back({"funnel", [](int r, int c, int rows) { return HalfWidth(r, c) <= 6.0 - r * 5.0 / std::max(1, rows - 1); }});
  d.push_back({"diamond", [](int r, int c, int rows) {
                 const double mid = (rows - 1) / 2.0;
                 return HalfWidth(r, c) <= 1.0 + (mid - std::abs(r - mid)) * 4.8 / std::max(1.0, mid);
               }});
  d.push_back({"hourglass", [](int r, int c, int rows) {
                 const double mid = (rows - 1) / 2.0;
                 return HalfWidth(r, c) <= 1.2 + std::abs(r - mid) * 4.6 / std::max(1.0, mid);
               }});
  d.push_back({"ring", [](int r, int c, int rows) {
                 if (r == 0) return true;
                 const double cy = Board::Y(rows) * 0.52, rad = std::min(5.6, Board::Y(rows) * 0.48);
                 const double dist = std::hypot(Board::X(r, c) - 5.5, Board::Y(r) - cy);
                 const bool core = dist <= rad * 0.38;
                 const bool stem = HalfWidth(r, c) < 0.6 && Board::Y(r) < cy;
                 return (dist <= rad && dist >= rad - 1.3) || core || stem;
               }});
  d.push_back({"pipes", [pipes](int r, int c, int rows) {
                 if (r == 0) return true;
                 // `pipes` columns, the outer ones longest, like organ pipes.
                 const double w = 12.0 / pipes;
                 const int k = std::min(pipes - 1, static_cast<int>((Board::X(r, c) + 0.5) / w));
                 const double local = Board::X(r, c) + 0.5 - k * w;
                 if (local < 0.4 || local > w - 0.6) return false;
                 const double fromEdge = std::min(k, pipes - 1 - k);
                 return r < rows - fromEdge * std::max(1.0, rows / 4.0);
               }});
  d.push_back({"letter", [letter](int r, int c, int rows) {
                 if (r == 0) return true;
                 const auto& glyph = kLetters[letter].second;
                 const int gy = std::min(6, (r - 1) * 7 / std::max(1, rows - 1));
                 const int gx = static_cast<int>((Board::X(r, c) + 0.5) * 5.0 / 12.0);  // mirrors to 4 - gx
                 return gx >= 0 && gx < 5 && glyph[static_cast<std::size_t>(gy)][gx] == '#';
               }});
  d.push_back({"heart", [](int r, int c, int rows) {
                 const double sx = (Board::X(r, c) - 5.5) / 5.2;
                 const double sy = 1.15 - 2.3 * Board::Y(r) / std::max(1.0, Board::Y(rows - 1));
                 const double a = sx * sx + sy * sy - 1;
                 return a * a * a - sx * sx * sy * sy * sy <= 0 || (r == 0 && HalfWidth(r, c) < 4.5);
               }});
  d.push_back({"gate", [](int r, int c, int rows) {
                 if (r < 2) return true;
                 const double h = HalfWidth(r, c);
                 if (h >= 4.0) return true;                                   // the legs
                 if (r == rows - 1 || r == rows - 2) return h >= 1.2;         // a floor with a gap
                 return h < 2.0 && r < rows * 0.55;                           // a cluster hanging inside
               }});
  d.push_back({"castle", [teeth](int r, int c, int rows) {
                 if (r < rows - 3) return true;
                 const int k = static_cast<int>(Board::X(r, c) / (12.0 / (2 * teeth + 1)));
                 return k % 2 == 1 || HalfWidth(r, c) > 5.0;
               }});
  d.push_back({"chandelier", [](int r, int c, int rows) {
                 if (r == 0) return true;
                 const double h = HalfWidth(r, c);
                 const int arm = rows / 2;
                 if (r < arm) return h < 1.1;
                 if (r <= arm + 1) return h < 5.2;
                 return (h > 3.4 && h < 5.2) || h < 1.1;
               }});
  d.push_back({"waves", [](int r, int c, int rows) {
                 const double x = Board::X(r, c);
                 const double edge = rows * (0.62 + 0.3 * std::cos((x - 5.5) * 0.95));
                 return r < edge;
               }});
  d.push_back({"stairs", [](int r, int c, int rows) {
                 const int step = std::max(1, rows / 5);
                 return r < rows - static_cast<int>(HalfWidth(r, c) / 1.6) * step || HalfWidth(r, c) > 5.2;
               }});
  return d;
}

// ---- colours -------------------------------------------------------------------------------

// Clumps: each cell takes the colour of its nearest seed; seeds sit on the left half and are
// mirrored, so the colouring is symmetric.
void ColourClumps(Board& b, Stream& rng, const std::vector<int>& palette, double clump) {
  struct Seed {
    double x, y;
    int colour;
  };
  const int n = std::max(2, static_cast<int>(b.Count() / (2 * clump)) + 1);
  std::vector<Seed> seeds;
  for (int i = 0; i < n; ++i) {
    seeds.push_back({rng.Real() * 5.9, rng.Real() * Board::Y(b.Rows()), rng.Pick(palette)});
  }
  b.ForEach([&](int r, int c, Cell& cell) {
    if (cell.kind == kEmpty) return;
    const double x = std::min(Board::X(r, c), 11.0 - Board::X(r, c)), y = Board::Y(r);
    double best = 1e9;
    for (const Seed& s : seeds) {
      const double dist = std::hypot(x - s.x, y - s.y);
      if (dist < best) {
        best = dist;
        cell.kind = s.colour;
      }
    }
  });
}

// Bands: rows, rings around the centre or chevrons, `width` rows to a band.
void ColourBands(Board& b, Stream& rng, std::vector<int> palette, int style, int width) {
  rng.Shuffle(palette);
  b.ForEach([&](int r, int c, Cell& cell) {
    if (cell.kind == kEmpty) return;
    double v = r;
    if (style == 1) v = std::hypot(Board::X(r, c) - 5.5, Board::Y(r) - Board::Y(b.Rows()) / 2) / 0.9;
    if (style == 2) v = r + HalfWidth(r, c) * 0.9;
    const int band = static_cast<int>(v / width);
    cell.kind = palette[static_cast<std::size_t>(band) % palette.size()];
  });
}

// ---- what a level holds --------------------------------------------------------------------

struct Plan {
  int level = 1;
  int world = 1;
  int n = 1;          // 1..10 within the world
  double d = 0;       // difficulty 0..1
  int rows = 7;
  std::vector<int> palette;
  int kids = 1;
  std::array<int, kMechCount> count{};  // how many of each mechanic
  std::vector<int> lanterns;             // colours whose lantern charges
};

int FirstLevel(Mech m) { return kMechanics[static_cast<std::size_t>(m)].firstLevel; }

Plan MakePlan(int level, Stream& rng) {
  Plan p;
  p.level = level;
  p.world = (level + 9) / 10;
  p.n = level - 10 * (p.world - 1);
  // Rises across the worlds, and again within each world.
  p.d = std::clamp(0.08 + 0.62 * (level - 1) / 559.0 + 0.28 * (p.n - 1) / 9.0, 0.0, 1.0);
  const int extra = static_cast<int>(p.d * 8.0 + rng.Real() * 1.5);
  p.rows = 7 + 2 * std::min(8, extra);

  p.palette = {kBlue, kRed, kYellow, kGreen};
  if (level <= 4) p.palette = {kBlue, kRed, kYellow};
  if (level >= kPurpleLevel) p.palette.push_back(kPurple);
  if (level >= kPinkLevel && (level < kPinkLevel + 10 || p.d > 0.55 || rng.Chance(0.35))) p.palette.push_back(kPink);
  if (level >= kPinkLevel + 10 && level < 300 && p.palette.size() == 6 && p.n <= 3) p.palette.pop_back();

  p.kids = std::min(6, 1 + (level >= 3) + static_cast<int>(p.d * 3.2 + rng.Real() * 0.8));

  for (const LanternStep& l : kLanterns) {
    if (level >= l.firstLevel && std::find(p.palette.begin(), p.palette.end(), l.colour) != p.palette.end()) {
      p.lanterns.push_back(l.colour);
    }
  }

  // The mechanic a world brings in is the focus of each of its levels; earlier ones come back
  // now and then, more often as levels get harder.
  const auto scale = [&](int lo, int hi) { return lo + static_cast<int>((hi - lo) * p.d + rng.Real()); };
  std::vector<Mech> met;
  for (int m = 0; m < kMechCount; ++m) {
    if (m == kLantern) continue;  // lanterns are on for every level once met
    const int first = FirstLevel(static_cast<Mech>(m));
    if (level >= first && level < first + 10 && level <= kLastFocusLevel) {
      p.count[static_cast<std::size_t>(m)] = 1 + (level - first) / 3;
    } else if (level >= first + 10) {
      met.push_back(static_cast<Mech>(m));
    }
  }
  rng.Shuffle(met);
  const int mixes = level <= kLastFocusLevel ? (rng.Chance(0.4) ? 1 : 0) : 1 + static_cast<int>(p.d * 2.6 + rng.Real());
  for (int i = 0; i < mixes && i < static_cast<int>(met.size()); ++i) {
    p.count[static_cast<std::size_t>(met[static_cast<std::size_t>(i)])] = scale(1, 4);
  }
  if (p.count[kChain] > 0) p.count[kLock] = std::max(p.count[kLock], 1);
  return p;
}

// Cells of a normal colour without an accessory, in board order.
std::vector<Pos> Plain(Board& b, bool leftHalf = false) {
  std::vector<Pos> out;
  b.ForEach([&](int r, int c, Cell& cell) {
    if (!IsNormal(cell.kind) || cell.sub != 0 || cell.data != -1) return;
    if (leftHalf && Board::X(r, c) > 5.5) return;
    out.push_back({r, c});
  });
  return out;
}

// Puts `kind` (and the mirror image) on `want` plain cells chosen by `score` (higher first,
// ties broken by the stream).
enum class Where { kAny, kCentre, kPairs };  // any cell, the centre line only, mirrored pairs only

void PlaceMirrored(Board& b, Stream& rng, int want, const std::function<double(Pos)>& score,
                   const std::function<void(Cell&)>& apply, Where where = Where::kAny) {
  auto plain = Plain(b, true);
  std::erase_if(plain, [&](Pos q) {
    const bool centre = Board::Mirror(q.r, q.c) == q.c;
    return (where == Where::kCentre && !centre) || (where == Where::kPairs && centre);
  });
  rng.Shuffle(plain);
  std::vector<std::pair<double, Pos>> cells;  // scored once: a score may draw from the stream
  for (const Pos q : plain) cells.emplace_back(score(q), q);
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& c) { return a.first > c.first; });
  int placed = 0;
  for (const auto& [value, p] : cells) {
    if (placed >= want) break;
    Cell& cell = b.At(p.r, p.c);
    if (!IsNormal(cell.kind) || cell.sub != 0 || cell.data != -1) continue;
    apply(cell);
    ++placed;
    const int m = Board::Mirror(p.r, p.c);
    if (m != p.c && placed < want) {
      Cell& twin = b.At(p.r, m);
      if (IsNormal(twin.kind) && twin.sub == 0 && twin.data == -1) {
        apply(twin);
        ++placed;
      }
    }
  }
}

// Steps from the open space below the field: 1 for a cell a shot can touch, more for buried ones.
std::vector<int> Burial(const Board& b) {
  std::vector<int> depth(static_cast<std::size_t>(b.Rows()) * 12, 0);
  std::vector<char> open(depth.size(), 0);
  std::vector<Pos> queue;
  // Open space: empty cells reachable from the bottom row (and the row below it).
  for (int c = 0; c < Board::Cols(b.Rows() - 1); ++c) {
    if (!b.Full(b.Rows() - 1, c)) {
      open[Board::Index(b.Rows() - 1, c)] = 1;
      queue.push_back({b.Rows() - 1, c});
    } else {
      depth[Board::Index(b.Rows() - 1, c)] = 1;
    }
  }
  for (std::size_t i = 0; i < queue.size(); ++i) {
    for (const Pos n : b.Around(queue[i].r, queue[i].c)) {
      if (b.Full(n.r, n.c) || open[Board::Index(n.r, n.c)]) continue;
      open[Board::Index(n.r, n.c)] = 1;
      queue.push_back(n);
    }
  }
  std::vector<Pos> front;
  for (int r = 0; r < b.Rows(); ++r) {
    for (int c = 0; c < Board::Cols(r); ++c) {
      if (!b.Full(r, c)) continue;
      bool touches = depth[Board::Index(r, c)] == 1;
      for (const Pos n : b.Around(r, c)) touches = touches || (!b.Full(n.r, n.c) && open[Board::Index(n.r, n.c)]);
      if (touches) {
        depth[Board::Index(r, c)] = 1;
        front.push_back({r, c});
      }
    }
  }
  for (std::size_t i = 0; i < front.size(); ++i) {
    const int here = depth[Board::Index(front[i].r, front[i].c)];
    for (const Pos n : b.Around(front[i].r, front[i].c)) {
      if (!b.Full(n.r, n.c) || depth[Board::Index(n.r, n.c)] != 0) continue;
      depth[Board::Index(n.r, n.c)] = here + 1;
      front.push_back(n);
    }
  }
  return depth;
}

// A row of chains across the field held by two locks in its middle, so the kids above it wait
// until a lock's colour pops.
int PlaceChainBar(Board& b, Stream& rng, const Plan& p) {
  int r = static_cast<int>(b.Rows() * (0.55 + 0.15 * rng.Real()));
  if (r & 1) ++r;  // an unshifted row: twelve cells, two locks in the middle
  r = std::min(r, b.Rows() - 2);
  const bool variant = p.level > 200 && rng.Chance(0.5);
  for (int c = 0; c < 12; ++c) {
    Cell& cell = b.At(r, c);
    if (c == 5 || c == 6) {
      const int inner = rng.Pick(p.palette);
      cell = Cell{variant ? 47 : 19, 0, inner};
    } else {
      // A chain shows, and once freed is, the colour its cell had.
      cell = Cell{variant ? (c < 5 ? 35 : 38) : 16, 0, IsNormal(cell.kind) ? cell.kind : rng.Pick(p.palette)};
    }
  }
  // Inner colours match on both locks, so either side can open the bar.
  b.At(r, 6).data = b.At(r, 5).data;
  return r;
}

// A V of chains below the kids: lock 21 holds up-right, 20 up-left; the arms rise to the sides.
void PlaceChainVee(Board& b, Stream& rng, const Plan& p) {
  int r = std::min(b.Rows() - 1, static_cast<int>(b.Rows() * 0.75));
  if (r & 1) --r;
  const int inner = rng.Pick(p.palette);
  b.At(r, 5) = Cell{20, 0, inner};  // up-left arm
  b.At(r, 6) = Cell{21, 0, inner};  // up-right arm
  int lr = r, lc = 5, rr = r, rc = 6;
  for (int step = 0; step < 4 && lr > 1; ++step) {
    const int y = b.Rows() - 1 - lr;
    const GridCell ul = BoardGrid::LinkOrder(lc, y, true)[1];
    const GridCell ur = BoardGrid::LinkOrder(rc, b.Rows() - 1 - rr, true)[2];
    lr = b.Rows() - 1 - ul.y;
    lc = ul.x;
    rr = b.Rows() - 1 - ur.y;
    rc = ur.x;
    if (!b.Inside(lr, lc) || !b.Inside(rr, rc)) break;
    const auto inside = [&](const Cell& cell) { return IsNormal(cell.kind) ? cell.kind : inner; };
    b.At(lr, lc) = Cell{17, 0, inside(b.At(lr, lc))};
    b.At(rr, rc) = Cell{18, 0, inside(b.At(rr, rc))};
  }
}

// An island hanging from clouds below a gap of two empty rows.
void PlaceCloudIsland(Board& b, Stream& rng) {
  const int gap = std::max(2, static_cast<int>(b.Rows() * (0.3 + 0.15 * rng.Real())));
  for (int r = gap; r < gap + 2 && r < b.Rows(); ++r)
    for (int c = 0; c < Board::Cols(r); ++c) b.At(r, c) = Cell{};
  const int top = gap + 2;
  if (top >= b.Rows()) return;
  const int every = rng.Range(2, 4);
  int clouds = 0;
  for (int c = 0; c < Board::Cols(top); ++c) {
    const int m = std::min(c, Board::Mirror(top, c));
    if (b.Full(top, c) && m % every == 1) {
      b.At(top, c) = Cell{kCloud, 0, -1};
      ++clouds;
    }
  }
  // A narrow island still gets its clouds: the cells nearest the middle.
  for (int c = 0; c < Board::Cols(top) && clouds == 0; ++c) {
    const int m = Board::Mirror(top, c);
    if (b.Full(top, c) && b.Full(top, m) && std::abs(m - c) <= 3) {
      b.At(top, c) = b.At(top, m) = Cell{kCloud, 0, -1};
      ++clouds;
    }
  }
  // Some clouds in the upper part too, as stepping stones.
  if (gap >= 3 && rng.Chance(0.5)) {
    const int r = gap - 1;
    for (int c = 0; c < Board::Cols(r); ++c) {
      if (b.Full(r, c) && std::min(c, Board::Mirror(r, c)) == 2) b.At(r, c) = Cell{kCloud, 0, -1};
    }
  }
}

void PlaceKids(Board& b, Stream& rng, const Plan& p, int belowRow) {
  const auto depth = Burial(b);
  int deepest = 1;
  for (const int v : depth) deepest = std::max(deepest, v);
  // Early kids sit on the surface; later ones deeper, high up, or above a chain bar.
  const double target = 1 + (deepest - 1) * std::min(0.85, p.d * 1.1);
  const auto score = [&](Pos q) {
    double s = -std::abs(depth[Board::Index(q.r, q.c)] - target) * 2.0;
    if (belowRow >= 0) s += q.r < belowRow ? 4.0 : -4.0;
    if (q.r == 0) s -= 3.0;  // a kid in the top row can only pop, never drop
    return s + rng.Real() * 0.5;
  };
  const auto kid = [](Cell& cell) { cell.sub = kKid; };
  // An odd kid sits on the centre line; the others in mirrored pairs.
  if (p.kids % 2 == 1) PlaceMirrored(b, rng, 1, score, kid, Where::kCentre);
  int placed = 0;
  b.ForEach([&](int, int, Cell& cell) { placed += cell.sub == kKid; });
  PlaceMirrored(b, rng, p.kids - placed, score, kid, Where::kPairs);
}

// Mechanics that sit next to a kid: ice below it, death beside it, smoke over it.
void GuardKids(Board& b, Stream& rng, int kind, int want) {
  std::vector<Pos> kids;
  b.ForEach([&](int r, int c, Cell& cell) {
    if (cell.sub == kKid) kids.push_back({r, c});
  });
  int placed = 0;
  for (const Pos k : kids) {
    auto around = b.Around(k.r, k.c);
    rng.Shuffle(around);
    std::stable_sort(around.begin(), around.end(), [](Pos a, Pos c) { return a.r > c.r; });  // below first
    for (const Pos n : around) {
      if (placed >= want) return;
      Cell& cell = b.At(n.r, n.c);
      if (!IsNormal(cell.kind) || cell.sub != 0 || cell.data != -1) continue;
      cell = Cell{kind, 0, -1};
      ++placed;
      break;
    }
  }
}

void Scatter(Board& b, Stream& rng, int want, const Plan& p, const std::function<void(Cell&)>& apply,
             double preferRow = -1) {
  PlaceMirrored(
      b, rng, want,
      [&](Pos q) { return preferRow < 0 ? rng.Real() : -std::abs(q.r - preferRow * b.Rows()) + rng.Real(); },
      apply);
  (void)p;
}

// Adds an entry to a comma-separated list.
void Append(std::string& list, const std::string& entry) {
  if (!list.empty()) list += ',';
  list += entry;
}

std::string Fill(int hundredths) {
  std::string frac = std::to_string(hundredths % 100);
  if (frac.size() < 2) frac = "0" + frac;
  return std::to_string(hundredths / 100) + "." + frac;
}

// The cannon colour texts and random colour texts take one entry per record or list.
void ColourTexts(const Plan& p, const std::vector<std::vector<int>>& lists, std::string MapData::*blue,
                 std::string MapData::*red, std::string MapData::*yellow, std::string MapData::*green,
                 std::string MapData::*purple, std::string MapData::*pink, MapData& m) {
  const std::pair<int, std::string MapData::*> colours[] = {{kBlue, blue},     {kRed, red},       {kYellow, yellow},
                                                           {kGreen, green},   {kPurple, purple}, {kPink, pink}};
  for (const auto& [colour, field] : colours) {
    std::string text;
    for (std::size_t k = 0; k < lists.size(); ++k) {
      const bool on = std::find(lists[k].begin(), lists[k].end(), colour) != lists[k].end();
      Append(text, on ? "1" : "0");
    }
    m.*field = text;
  }
  (void)p;
}

// The field of one level: the design's cells, their colours, then the mechanics of the plan.
Board Build(const Plan& p, const Design& design, Stream& rng) {
  const int level = p.level;
  Board b(p.rows);
  b.ForEach([&](int r, int c, Cell& cell) {
    if (design.shape(r, c, p.rows)) cell.kind = kBlue;
  });
  // A shape must hang from a full enough top row.
  for (int c = 2; c < 10; ++c) b.At(0, c).kind = kBlue;
  b.Prune();

  const int scheme = rng.Range(0, 5);
  const double clump = std::max(2.2, 6.5 - 4.5 * p.d);
  if (scheme < 3) {
    ColourClumps(b, rng, p.palette, clump);
  } else {
    ColourBands(b, rng, p.palette, rng.Range(0, 3), p.d < 0.4 ? 2 : 1);
  }

  const auto& cnt = p.count;
  int barRow = -1;
  if (cnt[kChain] > 0) {
    if (level > 180 && rng.Chance(0.4)) {
      PlaceChainVee(b, rng, p);
    } else {
      barRow = PlaceChainBar(b, rng, p);
    }
  }
  if (cnt[kCloudM] > 0) PlaceCloudIsland(b, rng);
  b.Prune();
  if (cnt[kCannonM] > 0) {
    const int want = std::min(2, 1 + (cnt[kCannonM] > 1));
    // Cannons sit near the sides, halfway down.
    PlaceMirrored(
        b, rng, want * 2,
        [&](Pos q) { return -std::abs(q.r - b.Rows() * 0.5) - 2.0 * std::abs(Board::X(q.r, q.c) - 1.0); },
        [k = 0](Cell& cell) mutable { cell = Cell{kCannon + (k++ % 2), 0, -1}; });
  }
  if (cnt[kBumper] > 0) {
    const bool variants = level > 170;
    const int kinds[] = {22, 23, 29, 30, 33, 34, 41, 42, 43};
    const int kind = variants ? kinds[rng.Range(0, 9)] : 22;
    // Deflectors on the flanks of the lower half, for bank shots into the middle.
    std::vector<int> widest(static_cast<std::size_t>(b.Rows()), 0);
    b.ForEach([&](int r, int c, Cell& cell) {
      if (cell.kind != kEmpty) widest[static_cast<std::size_t>(r)] = std::max(widest[static_cast<std::size_t>(r)], static_cast<int>(HalfWidth(r, c) * 2));
    });
    PlaceMirrored(
        b, rng, 2 * std::min(2, cnt[kBumper]),
        [&](Pos q) {
          const bool flank = static_cast<int>(HalfWidth(q.r, q.c) * 2) >= widest[static_cast<std::size_t>(q.r)] - 1;
          return (flank ? 4.0 : 0.0) - std::abs(q.r - 0.65 * b.Rows()) * 0.5 + rng.Real();
        },
        [kind](Cell& cell) { cell = Cell{kind, 0, -1}; }, Where::kPairs);
  }
  PlaceKids(b, rng, p, barRow);
  if (cnt[kIceM] > 0) GuardKids(b, rng, kIce, 2 + 2 * cnt[kIceM]);
  if (cnt[kDeathM] > 0) GuardKids(b, rng, kDeath, 1 + cnt[kDeathM]);
  if (cnt[kSmoke] > 0) {
    const bool small = level > 170 && rng.Chance(0.5);
    int k = 0;
    Scatter(b, rng, 2 + 2 * cnt[kSmoke], p, [&](Cell& cell) {
      const bool shown = (k++ / 2) % 2 == 0;
      cell = Cell{small ? (shown ? kSmokeSmallShown : kSmokeSmallHidden) : (shown ? kSmokeShown : kSmokeHidden), 0, -1};
    }, 0.6);
  }
  if (cnt[kLock] > 0) {
    const bool variant = level > 200;
    Scatter(b, rng, 2 * cnt[kLock], p, [&](Cell& cell) {
      const int kinds[] = {19, 20, 21};
      const int base = variant ? 44 + 3 * rng.Range(0, 2) : 19;
      cell = Cell{variant ? base + rng.Range(0, 3) : kinds[rng.Range(0, 3)], 0, cell.kind};
    }, 0.7);
  }
  if (cnt[kGiftM] > 0) {
    Scatter(b, rng, 2 * cnt[kGiftM], p, [&](Cell& cell) { cell = Cell{kGift + rng.Range(0, 4), 0, -1}; }, 0.5);
  }
  if (cnt[kQuestionM] > 0) Scatter(b, rng, 2 + 2 * cnt[kQuestionM], p, [](Cell& cell) { cell = Cell{kQuestion, 0, -1}; });
  if (cnt[kRandomM] > 0) {
    Scatter(b, rng, 2 + 2 * cnt[kRandomM], p, [&](Cell& cell) {
      const int k = rng.Range(0, 3);
      if (k == 2 && level > 130) {
        cell = Cell{19 + rng.Range(0, 3), 0, kRandomKindIds[0]};  // a lock whose colour is drawn
      } else {
        cell = Cell{kRandomKindIds[static_cast<std::size_t>(k % 2)], 0, -1};
      }
    });
  }
  if (cnt[kDrainM] > 0) Scatter(b, rng, cnt[kDrainM], p, [](Cell& cell) { cell = Cell{kDrain, 0, -1}; }, 0.4);
  if (cnt[kElementM] > 0) {
    std::vector<int> kinds;
    for (const ElementStep& e : kElements)
      if (level >= e.firstLevel) kinds.push_back(e.kind);
    // The newest kind first, so the level that brings a kind in shows it.
    std::reverse(kinds.begin(), kinds.end());
    int k = 0;
    Scatter(b, rng, 1 + cnt[kElementM], p, [&](Cell& cell) {
      const std::size_t i = k++ == 0 || kinds.size() == 1 ? 0 : static_cast<std::size_t>(rng.Range(0, static_cast<int>(kinds.size())));
      cell = Cell{kinds[i], 0, -1};
    }, 0.6);
  }
  // Metal and spikes pop with nothing and only fall, so they sit low, where a drop takes them.
  if (cnt[kMetalM] > 0) Scatter(b, rng, 2 + 2 * cnt[kMetalM], p, [](Cell& cell) { cell = Cell{kMetal, 0, -1}; }, 0.75);
  if (cnt[kSpikeM] > 0) Scatter(b, rng, 2 + 2 * cnt[kSpikeM], p, [](Cell& cell) { cell = Cell{kSpike, 0, -1}; }, 0.8);
  if (cnt[kLanternFillM] > 0) {
    // Only a colour with a lantern of its own can fill one.
    PlaceMirrored(
        b, rng, 2 + 2 * cnt[kLanternFillM],
        [&](Pos q) {
          const int kind = b.At(q.r, q.c).kind;
          const bool fills = std::find(p.lanterns.begin(), p.lanterns.end(), kind) != p.lanterns.end();
          return (fills ? 0.0 : -100.0) - std::abs(q.r - 0.6 * b.Rows()) + rng.Real();
        },
        [&](Cell& cell) {
          if (std::find(p.lanterns.begin(), p.lanterns.end(), cell.kind) != p.lanterns.end()) cell.sub = kLanternFillSub;
        });
  }
  if (cnt[kPlus] > 0) Scatter(b, rng, 1 + cnt[kPlus], p, [](Cell& cell) { cell.sub = kPlusTwo; }, 0.3);
  if (cnt[kMinus] > 0) Scatter(b, rng, cnt[kMinus], p, [](Cell& cell) { cell.sub = kMinusTwo; }, 0.5);
  b.Prune();

  return b;
}

}  // namespace

const std::vector<Mechanic>& Mechanics() { return kMechanics; }

std::string LevelFile(int level) { return MapData::ResourcePath(level) + ".json"; }

MapData GenerateLevel(int level, std::uint32_t seed, const TuningTable* tuning, const VariantTable* variants) {
  int variant = 0;
  if (variants) {
    if (const auto it = variants->find(level); it != variants->end()) variant = it->second;
  }
  Stream rng(seed, level, variant);
  const Plan p = MakePlan(level, rng);

  // The world's designs are dealt out so its ten levels show different shapes.
  Stream worldRng(seed, 100000 + p.world);
  auto designs = Designs(worldRng);
  std::vector<std::size_t> order(designs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  worldRng.Shuffle(order);
  std::size_t pick = order[static_cast<std::size_t>(p.n - 1) % order.size()];
  if (p.n == 1) pick = level < 20 ? 0 : pick % 3;  // a world opens with a plain shape
  if (level <= 3) pick = static_cast<std::size_t>(level - 1);

  // A shape that leaves too little after its mechanics gives way to the next design.
  const int least = p.rows * 5;
  Board b(p.rows);
  for (std::size_t attempt = 0; attempt < designs.size(); ++attempt) {
    b = Build(p, designs[(pick + attempt) % designs.size()], rng);
    if (b.Count() >= least) break;
  }

  // A lock opens only with a group of its colour, and the launcher deals only colours on the
  // board: a lock or chain whose colour the board lacks takes the board's commonest colour (a
  // freed chain becomes its colour, which must not bring a new one in).
  {
    std::map<int, int> colours;
    b.ForEach([&](int, int, Cell& cell) {
      if (IsNormal(cell.kind)) ++colours[cell.kind];
    });
    int common = p.palette.front(), most = 0;
    for (const auto& [colour, n] : colours)
      if (n > most) common = colour, most = n;
    b.ForEach([&](int, int, Cell& cell) {
      const bool lock = (cell.kind >= 19 && cell.kind <= 21) || (cell.kind >= 44 && cell.kind <= 49);
      const bool chain = (cell.kind >= 16 && cell.kind <= 18) || (cell.kind >= 35 && cell.kind <= 40);
      if (lock && IsNormal(cell.data) && !colours.contains(cell.data)) cell.data = common;
      if (chain && !colours.contains(cell.data)) cell.data = common;
    });
  }

  // ---- the record ----
  const auto& cnt = p.count;
  MapData m;
  m.isStartWithLeft = true;
  int bubbles = 0, kids = 0, obstacles = 0, minus = 0, plus = 0;
  b.ForEach([&](int r, int c, Cell& cell) {
    if (cell.kind == kEmpty) return;
    m.bubbleData.push_back({c, p.rows - 1 - r, cell.kind, cell.sub, cell.data});
    ++bubbles;
    kids += cell.sub == kKid;
    minus += cell.sub == kMinusTwo;
    plus += cell.sub == kPlusTwo;
    obstacles += !IsNormal(cell.kind) && cell.kind != kCloud;
  });
  m.mapSizeY = p.rows - 1;
  m.target = kids;

  // Generous shots: one for every two to three bubbles, a spare handful, and extra for what
  // takes shots without popping colours.
  const double perShot = 2.1 + 0.9 * p.d;
  const int spare = static_cast<int>(std::round(12 - 8 * p.d));
  m.moves = std::clamp(static_cast<int>(std::ceil(bubbles / perShot)) + spare + obstacles / 2 + 2 * minus - plus, 15, 99);
  const auto round50 = [](double v) { return static_cast<int>(std::round(v / 50.0)) * 50; };
  m.targets = {round50(kids * 500 + bubbles * 12), round50(kids * 520 + bubbles * 28),
               round50(kids * 540 + bubbles * 48)};
  if (tuning) {
    if (const auto it = tuning->find(level); it != tuning->end()) {
      m.moves = it->second.moves;
      m.targets = it->second.targets;
    }
  }

  const auto lanternFill = [&](int colour) {
    if (std::find(p.lanterns.begin(), p.lanterns.end(), colour) == p.lanterns.end()) return 0;
    return static_cast<int>(std::round(16 - 8 * p.d));  // hundredths per popped group
  };
  m.bombFill = lanternFill(kRed) / 100.0f;
  m.horzFill = lanternFill(kBlue) / 100.0f;
  m.snakeFill = lanternFill(kGreen) / 100.0f;
  m.fireFill = lanternFill(kYellow) / 100.0f;
  const auto forced = [&] { return rng.Pick(p.palette); };
  m.forcedFirstBubble = forced();
  m.forcedSecondBubble = forced();

  // Gift tables: 65 colours, 66 plus-two bubbles, 67 colours or a lantern-fill bubble, 68 ice or
  // a colour. Only colours of the board, so an opened gift brings no new colour in, and only
  // kinds that need nothing the board sets up at load (a question bubble would never change).
  std::string colours, plusTwo, fill, ice = "12|-1|1";
  for (const int c : p.palette) {
    const bool onBoard = std::any_of(m.bubbleData.begin(), m.bubbleData.end(),
                                     [c](const auto& e) { return e[MapData::kTypeID] == c; });
    if (!onBoard) continue;
    Append(colours, std::to_string(c) + "|-1|1");
    Append(plusTwo, std::to_string(kPlusTwo) + "|" + std::to_string(c) + "|1");
    if (std::find(p.lanterns.begin(), p.lanterns.end(), c) != p.lanterns.end()) {
      Append(fill, std::to_string(kLanternFillSub) + "|" + std::to_string(c) + "|1");
    }
  }
  const std::string fillOrColour = fill.empty() ? colours : fill;
  m.gift = colours + ":" + plusTwo + ":" + colours + "," + fillOrColour + ":" + ice + "," + colours;

  // Cannon records: range, shots between firings, colours; records 0 and 1 serve kinds 78, 79.
  std::vector<std::vector<int>> cannonColours(MapData::kCannonRecords);
  std::string range, freq;
  for (int k = 0; k < MapData::kCannonRecords; ++k) {
    const bool used = cnt[kCannonM] > 0 && k < 2;
    Append(range, used ? "3" : "0");
    Append(freq, std::to_string(used ? std::max(2, 5 - static_cast<int>(p.d * 3)) : 0));
    if (used) {
      for (const int c : p.palette) {
        if ((c + k) % 2 == 0 || p.palette.size() <= 3) cannonColours[static_cast<std::size_t>(k)].push_back(c);
      }
    }
  }
  m.cannonRange = range;
  m.cannonFreq = freq;
  ColourTexts(p, cannonColours, &MapData::cannonBlueChance, &MapData::cannonRedChance, &MapData::cannonYellowChance,
              &MapData::cannonGreenChance, &MapData::cannonPurpleChance, &MapData::cannonPinkChance, m);
  // Random lists: 0 draws any colour of the level, 1 one of its first two.
  std::vector<std::vector<int>> lists = {p.palette, {p.palette[0], p.palette[1]}};
  ColourTexts(p, lists, &MapData::randomBlueChance, &MapData::randomRedChance, &MapData::randomYellowChance,
              &MapData::randomGreenChance, &MapData::randomPurpleChance, &MapData::randomPinkChance, m);
  return m;
}

std::string WriteLevelText(const MapData& m) {
  using Json = nlohmann::ordered_json;
  const auto q = [](const std::string& s) { return Json(s).dump(); };
  const auto num = [](float v) { return Fill(static_cast<int>(std::lround(v * 100))); };
  const std::pair<const char*, std::string> attributes[] = {
      {"@star1", std::to_string(m.targets[0])},
      {"@star2", std::to_string(m.targets[1])},
      {"@star3", std::to_string(m.targets[2])},
      {"@remainingBubble", std::to_string(m.moves)},
      {"@giftBubbleDatabase", m.gift},
      {"@cannonRange", m.cannonRange},
      {"@cannonFreq", m.cannonFreq},
      {"@cannonPinkChance", m.cannonPinkChance},
      {"@cannonPurpleChance", m.cannonPurpleChance},
      {"@cannonGreenChance", m.cannonGreenChance},
      {"@cannonYellowChance", m.cannonYellowChance},
      {"@cannonBlueChance", m.cannonBlueChance},
      {"@cannonRedChance", m.cannonRedChance},
      {"@randomRedChance", m.randomRedChance},
      {"@randomBlueChance", m.randomBlueChance},
      {"@randomGreenChance", m.randomGreenChance},
      {"@randomYellowChance", m.randomYellowChance},
      {"@randomPurpleChance", m.randomPurpleChance},
      {"@randomPinkChance", m.randomPinkChance},
      {"@bombFill", num(m.bombFill)},
      {"@horzFill", num(m.horzFill)},
      {"@snakeFill", num(m.snakeFill)},
      {"@fireFill", num(m.fireFill)},
      {"@forcedFirstBubble", std::to_string(m.forcedFirstBubble)},
      {"@forcedSecondBubble", std::to_string(m.forcedSecondBubble)},
  };
  std::string out = "{\n  \"Level\": {\n";
  for (const auto& [name, value] : attributes) out += "    " + q(name) + ": " + q(value) + ",\n";
  out += "    \"Bubble\": [\n";
  for (std::size_t i = 0; i < m.bubbleData.size(); ++i) {
    const auto& b = m.bubbleData[i];
    out += "      {\"@typeID\": " + q(std::to_string(b[MapData::kTypeID])) +
           ", \"@normalBubbleSubType\": " + q(std::to_string(b[MapData::kSubID])) +
           ", \"@grid_x\": " + q(std::to_string(b[MapData::kGridX])) +
           ", \"@grid_y\": " + q(std::to_string(b[MapData::kGridY])) +
           ", \"@dataValue\": " + q(std::to_string(b[MapData::kDataValue])) + "}" +
           (i + 1 < m.bubbleData.size() ? "," : "") + "\n";
  }
  out += "    ]\n  }\n}\n";
  return out;
}

namespace {

// One hint of the tutorial list. Places are world points of the play view (the camera rests at
// the origin during play): the launcher at (0, -4), the waiting bubble at (-0.9, -4.2), the shot
// counter at (1.6, -4.6), the goal's icon at (-2, 4.5), the lanterns in a row right of the
// launcher (0.85 to 2.5 at -3.75), the boosters left of it (-2.55 to -0.9 at -3.45).
struct TutorialArrowStep {
  int direction;  // 0 up, 1 down, 2 left, 3 right
  const char* x;
  const char* y;  // the arrow stands 0.4 below it
  const char* anchor;
};
struct TutorialStep {
  int level;
  int appear;   // 0 after "Ready Go!", 1 after the first throw, 3 lantern fill, 6 lantern full
  int dismiss;  // 0 after five seconds, 1 a touch, 2 either, 11 a swap, 12 the lantern spent, 13 a purchase
  const char* text;
  const char* picture;  // a picture panel, or "" for a help text
  std::vector<TutorialArrowStep> arrows;
  const char* sui = "";  // the booster given once, pointed at by the first arrow
  // The lantern a fill entry charges, or a lantern hint waits to see spent: 0 blue, 1 red,
  // 2 yellow, 3 green.
  int fillColour = -1;
  const char* x = "0";
  // Help texts stand between the board and the launcher, where they hide neither.
  const char* y = "-1.4";
};

constexpr int kReadyGo = 0, kFirstThrow = 1, kLanternFillMoment = 3, kLanternFull = 6;
// A swap, a lantern spent and a purchase dismiss their hints; aiming waits for them meanwhile.
constexpr int kFiveSeconds = 0, kTouch = 1, kEither = 2, kSwapDone = 11, kLanternUsed = 12, kBought = 13;

const TutorialArrowStep kAtLauncher{1, "0", "-2.9", "Launcher"};
const TutorialArrowStep kAtWaiting{1, "-0.9", "-3.1", "Launcher"};
const TutorialArrowStep kAtCounter{3, "0.95", "-4.2", "Counter"};
const TutorialArrowStep kAtGoal{0, "-2", "4.3", "Goal"};
const TutorialArrowStep kAtBooster{1, "-1.7", "-2.55", "BoosterBar"};
const TutorialArrowStep kAtLanterns{1, "1.65", "-2.85", "Lanterns"};
const TutorialArrowStep kAtLeftWall{2, "-1.5", "0.4", "Walls"};
const TutorialArrowStep kAtRightWall{3, "1.5", "0.4", "Walls"};

// The fill flag of a lantern colour: 0 blue, 1 red, 2 yellow, 3 green.
int FillIndex(int colour) { return colour == kBlue ? 0 : colour == kRed ? 1 : colour == kYellow ? 2 : 3; }

std::vector<TutorialStep> TutorialSteps() {
  const int red = kLanterns[0].firstLevel, blue = kLanterns[1].firstLevel, green = kLanterns[2].firstLevel,
            yellow = kLanterns[3].firstLevel;
  std::vector<TutorialStep> steps = {
      {1, kReadyGo, kTouch,
       "Touch above the launcher to aim, then let go to shoot.",
       "", {kAtLauncher}},
      {1, kFirstThrow, kEither,
       "Match three or more bubbles of one colour to pop them. Free every kid to win!",
       "", {kAtGoal}},
      {2, kReadyGo, kSwapDone,
       "Tap the waiting bubble to swap it with the one in the launcher.",
       "", {kAtWaiting}},
      {3, kReadyGo, kEither,
       "Bounce a shot off a side wall to reach a hidden kid.",
       "", {kAtLeftWall, kAtRightWall}},
      {6, kReadyGo, kEither,
       "Here is a free rainbow bubble! Tap it, and your next shot pops any colour it touches.",
       "Booster", {kAtBooster}, "RainbowBubble"},
      {FirstLevel(kPlus), kReadyGo, kTouch,
       "Pop a bubble with a plus sign to win two more shots.",
       "Plus", {kAtCounter}},
      {16, kReadyGo, kEither,
       "Here is a free long aim! Tap it to see the whole path of your shot.",
       "Booster", {kAtBooster}, "PrecisionReticle"},
      {FirstLevel(kMinus), kReadyGo, kTouch,
       "Careful! Popping a minus sign takes two shots away. Your free shield stops them.",
       "Minus", {kAtBooster, kAtCounter}, "AntiVillain"},
      {26, kReadyGo, kEither,
       "Here is a free bubble queue! Tap it to keep a third bubble ready to swap in.",
       "Booster", {kAtBooster}, "BubbleQueue"},
      {red, kReadyGo, kEither,
       "Pop red groups to charge the red lantern.",
       "", {kAtLanterns}},
      {red, kFirstThrow, kLanternUsed,
       "Your red lantern is full! Tap it, then shoot: a fire bubble burns through its neighbours.",
       "Lantern", {kAtLanterns}, "", FillIndex(kLanterns[0].colour)},
      {red, kLanternFull, kEither,
       "Lantern shots pop bubbles of every colour. Charge them again with matches.",
       "", {}},
      {blue, kReadyGo, kEither,
       "The blue lantern charges from blue groups.",
       "", {kAtLanterns}},
      {blue, kFirstThrow, kLanternUsed,
       "Your blue lantern is full! Tap it for a water bubble that sweeps its row.",
       "Lantern", {kAtLanterns}, "", FillIndex(kLanterns[1].colour)},
      {green, kReadyGo, kEither,
       "The green lantern charges from green groups.",
       "", {kAtLanterns}},
      {green, kFirstThrow, kLanternUsed,
       "Your green lantern is full! Tap it for a vine bubble that grows through the board.",
       "Lantern", {kAtLanterns}, "", FillIndex(kLanterns[2].colour)},
      {yellow, kReadyGo, kEither,
       "The yellow lantern charges from yellow groups.",
       "", {kAtLanterns}},
      {yellow, kFirstThrow, kLanternUsed,
       "Your yellow lantern is full! Tap it for a sun bubble that bursts all around.",
       "Lantern", {kAtLanterns}, "", FillIndex(kLanterns[3].colour)},
      // Once every lantern is known: the fill shop, its first purchase free while the hint waits.
      {yellow + 1, kReadyGo, kBought,
       "A lantern that is not full can be filled in its shop. Tap one: this fill is free!",
       "Lantern", {kAtLanterns}},
      {FirstLevel(kLock), kReadyGo, kTouch,
       "A lock pops with a group of the colour inside it.",
       "Lock", {}},
      {46, kReadyGo, kEither,
       "Here is a free dragon egg! Tap it to hatch a dragon that bursts through the board.",
       "Booster", {kAtBooster}, "DragonBubble"},
      {FirstLevel(kChain), kReadyGo, kTouch,
       "Chains only fall away when the lock on their line pops. Follow the chain to its lock!",
       "Chain", {}},
      {FirstLevel(kCloudM), kReadyGo, kTouch,
       "Clouds hold bubbles up. Clear everything around a cloud to make it drift away.",
       "Cloud", {}},
      {FirstLevel(kIceM), kReadyGo, kTouch,
       "Ice thaws when a bubble next to it pops. Then it pops like any other bubble.",
       "Ice", {}},
      {FirstLevel(kSmoke), kReadyGo, kTouch,
       "Smoke hides what is behind it. Shoot through the gaps when it clears.",
       "Smoke", {}},
      {FirstLevel(kBumper), kReadyGo, kTouch,
       "Bumpers bounce your shots. Use them to reach hidden kids.",
       "Bumper", {}},
      {FirstLevel(kGiftM), kReadyGo, kTouch,
       "Pop a bubble next to a gift to open it and see what is inside.",
       "Gift", {}},
      {FirstLevel(kQuestionM), kReadyGo, kTouch,
       "Question bubbles change colour after every shot. Pick your moment!",
       "Question", {}},
      {FirstLevel(kRandomM), kReadyGo, kTouch,
       "These bubbles pick their colour when the level starts. Every game is different.",
       "Random", {}},
      {FirstLevel(kCannonM), kReadyGo, kTouch,
       "Cannons fire new bubbles every few shots. Pop them early!",
       "Cannon", {}},
      {FirstLevel(kDeathM), kReadyGo, kTouch,
       "Never let a shot land next to a skull without making a match. Your free shield saves you once.",
       "Death", {kAtBooster}, "AntiDeath"},
      {FirstLevel(kDrainM), kReadyGo, kTouch,
       "A drain bubble empties your lanterns when it is hit. Your free guard keeps them full.",
       "Drain", {kAtBooster, kAtLanterns}, "AntiLanternDrain"},
      {kElements[0].firstLevel, kReadyGo, kTouch,
       "A fire bubble! When a shot lands beside it, it burns the bubbles around it.",
       "Fire", {}},
      {kElements[1].firstLevel, kReadyGo, kTouch,
       "A water bubble! When a shot lands beside it, it washes its whole row away.",
       "Water", {}},
      {kElements[2].firstLevel, kReadyGo, kTouch,
       "A vine bubble! When a shot lands beside it, it grows up through the board.",
       "Leaf", {}},
      {kElements[3].firstLevel, kReadyGo, kTouch,
       "A sun bubble! When a shot lands beside it, it bursts everything it touches.",
       "Sun", {}},
      {FirstLevel(kMetalM), kReadyGo, kTouch,
       "Metal bubbles never pop. Clear what holds them up and they fall.",
       "Metal", {}},
      {FirstLevel(kSpikeM), kReadyGo, kTouch,
       "Spikes burst a shot that lands beside them without a colour to match.",
       "Spike", {}},
      {FirstLevel(kLanternFillM), kReadyGo, kTouch,
       "Pop a bubble with a lantern sign and it fills the lantern of its colour.",
       "Lantern", {kAtLanterns}},
      {kPurpleLevel, kReadyGo, kFiveSeconds,
       "A new colour: purple!",
       "", {}},
      {kPinkLevel, kReadyGo, kFiveSeconds,
       "A new colour: pink!",
       "", {}},
  };
  // Each lantern level fills its lantern right after the first throw, for the hint that follows.
  for (const LanternStep& l : kLanterns) {
    steps.push_back({l.firstLevel, kLanternFillMoment, kFiveSeconds, "", "", {}, "", FillIndex(l.colour)});
  }
  return steps;
}

}  // namespace

std::string WriteTutorialList() {
  using Json = nlohmann::ordered_json;
  const auto entry = [](const TutorialStep& s) {
    const int world = (s.level + 9) / 10;
    const auto flag = [](bool b) { return b ? "True" : "False"; };
    Json e = {
        {"@disableGameInput", "False"},
        {"@dismissMethod", std::to_string(s.dismiss)},
        {"@fillBomb", flag(s.fillColour == 1)},
        {"@fillSnake", flag(s.fillColour == 3)},
        {"@fillHorz", flag(s.fillColour == 0)},
        {"@fillFirework", flag(s.fillColour == 2)},
        {"@level", std::to_string(s.level - 10 * (world - 1))},
        {"@text", s.text},
        {"@tutorialAppear", std::to_string(s.appear)},
    };
    if (!s.arrows.empty()) {
      Json arrows = Json::array();
      for (const TutorialArrowStep& a : s.arrows) {
        arrows.push_back(Json{{"@direction", std::to_string(a.direction)}, {"@HUDAnchor", a.anchor},
                              {"@HUDSUIButtonOverride", &a == &s.arrows.front() ? s.sui : ""}, {"@xloc", a.x},
                              {"@yloc", a.y}});
      }
      // A single arrow is written as one object, as the list's authors did.
      e["TutorialArrow"] = arrows.size() == 1 ? arrows[0] : arrows;
    }
    e["@sui"] = s.sui;
    e["@useArtPrefab"] = s.picture;
    e["@world"] = std::to_string(world);
    e["@xloc"] = s.x;
    e["@yloc"] = s.y;
    return e;
  };
  std::vector<TutorialStep> steps = TutorialSteps();
  // By level; the moments within a level keep the table's order.
  std::stable_sort(steps.begin(), steps.end(), [](const TutorialStep& a, const TutorialStep& b) {
    return a.level < b.level;
  });
  Json tutorials = Json::array();
  for (const TutorialStep& s : steps) tutorials.push_back(entry(s));
  return Json{{"TutorialList", {{"Tutorial", tutorials}}}}.dump(2) + "\n";
}

}  // namespace level_gen

namespace level_gen {

namespace {

// Calls fn(line, number) for each line of a table text that holds more than a comment.
template <typename Fn>
void ForEachTableLine(const std::string& text, Fn&& fn) {
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    fn(line, lineNo);
  }
}

}  // namespace

TuningTable ReadTuning(const std::string& text, std::vector<std::string>* problems) {
  TuningTable table;
  ForEachTableLine(text, [&](const std::string& line, int lineNo) {
    int level = 0;
    Tuning t;
    char extra = 0;
    const int got = std::sscanf(line.c_str(), "%d %d %d %d %d %c", &level, &t.moves, &t.targets[0], &t.targets[1],
                                &t.targets[2], &extra);
    const bool ok = got == 5 && level >= 1 && level <= 560 && t.moves >= 1 && t.moves <= 999 && t.targets[0] > 0 &&
                    t.targets[0] <= t.targets[1] && t.targets[1] <= t.targets[2];
    if (!ok) {
      if (problems) problems->push_back("line " + std::to_string(lineNo) + ": not \"level moves star1 star2 star3\"");
      return;
    }
    table[level] = t;
  });
  return table;
}

std::string WriteTuning(const TuningTable& table) {
  std::string out = "# level moves star1 star2 star3 (measured by the automatic player)\n";
  for (const auto& [level, t] : table) {
    out += std::to_string(level) + " " + std::to_string(t.moves) + " " + std::to_string(t.targets[0]) + " " +
           std::to_string(t.targets[1]) + " " + std::to_string(t.targets[2]) + "\n";
  }
  return out;
}

VariantTable ReadVariants(const std::string& text, std::vector<std::string>* problems) {
  VariantTable table;
  ForEachTableLine(text, [&](const std::string& line, int lineNo) {
    int level = 0, variant = 0;
    char extra = 0;
    const int got = std::sscanf(line.c_str(), "%d %d %c", &level, &variant, &extra);
    if (got != 2 || level < 1 || level > 560 || variant < 0) {
      if (problems) problems->push_back("line " + std::to_string(lineNo) + ": not \"level variant\"");
      return;
    }
    table[level] = variant;
  });
  return table;
}

const VariantTable& CommittedVariants() {
  static const VariantTable table = ReadVariants(
#include "tools/level_gen/variants.inc"
  );
  return table;
}

const TuningTable& CommittedTuning() {
  static const TuningTable table = ReadTuning(
#include "tools/level_gen/tuning.inc"
  );
  return table;
}

}  // namespace level_gen
