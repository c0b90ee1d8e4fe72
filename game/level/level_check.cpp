#include "game/level/level_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "game/board/grid.h"
#include "game/bubble/bubble.h"
#include "game/level/level_text.h"

namespace {

constexpr int kFirstGiftKind = 65, kLastGiftKind = 68;
constexpr int kCloud = 63;

template <class List>
bool Holds(const List& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Cell(const std::array<int, 5>& b) {
  return "Cell:" + std::to_string(b[MapData::kGridX]) + "," + std::to_string(b[MapData::kGridY]);
}

using CellKinds = std::map<std::pair<int, int>, int>;  // (x, y) -> kind of the cells inside the grid

int KindAt(const CellKinds& cells, int x, int y) {
  const auto it = cells.find({x, y});
  return it == cells.end() ? -1 : it->second;
}

// Marks the chains a lock's walk reaches: outward from the lock along its line on both sides, each
// side taking consecutive chains of its two kinds.
void WalkChains(const CellKinds& cells, int x, int y, int lockKind, int mapSizeY,
                std::map<std::pair<int, int>, bool>& held) {
  const auto* walk = Bubble::IsLockID(lockKind) ? BoardGrid::ChainWalk(Bubble::LockLevelOf(lockKind)) : nullptr;
  if (!walk) return;
  for (const BoardGrid::ChainWalkSide& side : *walk) {
    int cx = x, cy = y;
    for (;;) {
      const GridCell next = BoardGrid::LinkOrder(cx, cy, true)[static_cast<std::size_t>(side.step)];
      if (!BoardGrid::ChainWalkInside(side, next, mapSizeY)) break;
      const int kind = KindAt(cells, next.x, next.y);
      if (kind != side.chains[0] && kind != side.chains[1]) break;
      held[{next.x, next.y}] = true;
      cx = next.x;
      cy = next.y;
    }
  }
}

// Every bubble inside the grid is linked, through neighbours of any kind, to the top row or to a
// cloud; the board drops the others at the first shot.
void CheckHeld(const MapData& m, const CellKinds& cells, std::vector<LevelProblem>& problems) {
  std::map<std::pair<int, int>, bool> held;
  std::vector<std::pair<int, int>> queue;
  for (const auto& [cell, kind] : cells) {
    if (cell.second == m.mapSizeY || kind == kCloud) {
      held[cell] = true;
      queue.push_back(cell);
    }
  }
  for (std::size_t i = 0; i < queue.size(); ++i) {
    for (const GridCell n : BoardGrid::LinkOrder(queue[i].first, queue[i].second, m.isStartWithLeft)) {
      if (!cells.count({n.x, n.y}) || held[{n.x, n.y}]) continue;
      held[{n.x, n.y}] = true;
      queue.emplace_back(n.x, n.y);
    }
  }
  for (const auto& b : m.bubbleData) {
    const std::pair<int, int> cell{b[MapData::kGridX], b[MapData::kGridY]};
    if (cells.count(cell) && !held[cell]) problems.push_back({"connected", Cell(b), "NotHeld"});
  }
}

// Every chain lies on the walk of some lock, so popping that lock frees it.
void CheckChains(const MapData& m, const CellKinds& cells, std::vector<LevelProblem>& problems) {
  std::map<std::pair<int, int>, bool> held;
  for (const auto& [cell, kind] : cells) WalkChains(cells, cell.first, cell.second, kind, m.mapSizeY, held);
  for (const auto& b : m.bubbleData) {
    const std::pair<int, int> cell{b[MapData::kGridX], b[MapData::kGridY]};
    if (Bubble::IsChainID(b[MapData::kTypeID]) && cells.count(cell) && !held[cell]) {
      problems.push_back({"chain-walk", Cell(b), "Kind:" + std::to_string(b[MapData::kTypeID]) + ":NoLockOnItsLine"});
    }
  }
}

// A freed chain becomes its inner colour, so that colour must be one the launcher deals.
void CheckChainColours(const MapData& m, const std::vector<int>& colours, std::vector<LevelProblem>& problems) {
  for (const auto& b : m.bubbleData) {
    if (!Bubble::IsChainID(b[MapData::kTypeID]) || Holds(colours, b[MapData::kDataValue])) continue;
    problems.push_back({"chain-colour", Cell(b), "Kind:" + std::to_string(b[MapData::kTypeID]) +
                                                     ":Colour:" + std::to_string(b[MapData::kDataValue])});
  }
}

// What an opened gift may become: kinds whose rules the board applies by their ID alone. A
// question, smoke, cannon, cloud, lock, chain or random bubble works only when the board sets it up
// at load, which an opened gift never gets.
bool GiftResultWorks(const GiftEntry& e, const std::vector<int>& colours) {
  constexpr std::array kSelfContained{5, 6, 7, 8, 10, 11, 12, 13, 64};
  if (e.b == -1) return Holds(colours, e.a) || Holds(kSelfContained, e.a);
  if (!Holds(colours, e.b)) return false;
  // The lantern sign fills the lantern of its colour, and only four colours have one.
  return e.a != MapData::kLanternFillSubID || (e.b >= 0 && e.b <= 3);
}

}  // namespace

std::vector<std::vector<GiftEntry>> ParseGiftTables(std::string_view text, std::vector<LevelProblem>* problems) {
  std::vector<std::vector<GiftEntry>> tables;
  const auto parts = SplitText(text, ':');
  for (std::size_t t = 0; t < parts.size(); ++t) {
    std::vector<GiftEntry> table;
    const auto entries = SplitText(parts[t], ',');
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const auto fields = SplitText(entries[e], '|');
      const std::string where = "@giftBubbleDatabase:Table" + std::to_string(t) + ":Entry" + std::to_string(e);
      if (fields.size() != 3) {
        if (problems) problems->push_back({"gift-entry", where, "Fields:" + engine::ReportText(entries[e])});
        continue;
      }
      if (fields[2] == "0") continue;
      const auto a = engine::text::ParseInt(fields[0]);
      const auto b = engine::text::ParseInt(fields[1]);
      if (!a || !b) {
        if (problems) problems->push_back({"gift-entry", where, "NotAnInteger:" + engine::ReportText(entries[e])});
        continue;
      }
      table.push_back({*a, *b});
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<LevelProblem> CheckLevel(std::string_view text) {
  std::vector<LevelProblem> problems;
  MapData m;
  if (!m.Read(text, problems) && m.bubbleData.empty()) return problems;

  const std::pair<const char*, const std::string*> cannonTexts[] = {
      {"@cannonRange", &m.cannonRange},
      {"@cannonFreq", &m.cannonFreq},
      {"@cannonPinkChance", &m.cannonPinkChance},
      {"@cannonPurpleChance", &m.cannonPurpleChance},
      {"@cannonGreenChance", &m.cannonGreenChance},
      {"@cannonYellowChance", &m.cannonYellowChance},
      {"@cannonBlueChance", &m.cannonBlueChance},
      {"@cannonRedChance", &m.cannonRedChance},
  };
  for (const auto& [name, t] : cannonTexts) {
    const auto n = SplitText(*t, ',').size();
    if (n > static_cast<std::size_t>(MapData::kCannonRecords)) {
      problems.push_back({"cannon-entries", name, "Entries:" + std::to_string(n)});
    }
  }

  int kids = 0;
  std::vector<int> giftKinds;
  std::vector<int> colours;  // the normal colours on the board
  for (const auto& b : m.bubbleData) {
    if (Bubble::IsNormalID(b[MapData::kTypeID]) && !Holds(colours, b[MapData::kTypeID])) colours.push_back(b[MapData::kTypeID]);
  }
  CellKinds cells;
  for (std::size_t i = 0; i < m.bubbleData.size(); ++i) {
    const auto& b = m.bubbleData[i];
    const std::string where = Cell(b);
    // The reader left out every record outside the playable rows and columns.
    const int x = b[MapData::kGridX], y = b[MapData::kGridY];
    cells[{x, y}] = b[MapData::kTypeID];
    const int kind = b[MapData::kTypeID];
    if (b[MapData::kSubID] == MapData::kKidSubID) {
      ++kids;
      if (!Bubble::IsNormalID(kind)) problems.push_back({"kid-colour", where, "Kind:" + std::to_string(kind)});
    }
    if (kind >= kFirstGiftKind && kind <= kLastGiftKind && !Holds(giftKinds, kind)) giftKinds.push_back(kind);
    // The board resolves the kind when it is random, else the data value.
    const int random = Holds(kRandomKindIds, kind) ? kind : b[MapData::kDataValue];
    const auto k = std::find(kRandomKindIds.begin(), kRandomKindIds.end(), random) - kRandomKindIds.begin();
    if (k < static_cast<std::ptrdiff_t>(kRandomKindIds.size()) &&
        (static_cast<std::size_t>(k) >= m.randomlist.size() || m.randomlist[k].empty())) {
      problems.push_back({"random-list", where, "Kind:" + std::to_string(random) + ":List" + std::to_string(k) +
                                                    (static_cast<std::size_t>(k) >= m.randomlist.size() ? ":Missing"
                                                                                                       : ":Empty")});
    }
  }
  CheckHeld(m, cells, problems);
  CheckChains(m, cells, problems);
  CheckChainColours(m, colours, problems);
  if (kids == 0) problems.push_back({"kid-count", "Bubble", "Kids:0"});
  if (m.mapSizeY % 2 != 0) problems.push_back({"map-size-even", "Bubble", "TopRow:" + std::to_string(m.mapSizeY)});

  std::sort(giftKinds.begin(), giftKinds.end());
  if (!giftKinds.empty()) {
    std::vector<LevelProblem> entryProblems;
    const auto tables = ParseGiftTables(m.gift, &entryProblems);
    for (const int kind : giftKinds) {
      const std::size_t t = static_cast<std::size_t>(kind - kFirstGiftKind);
      const std::string where = "@giftBubbleDatabase:Table" + std::to_string(t);
      for (const auto& p : entryProblems) {
        if (p.where.rfind(where + ":", 0) == 0) problems.push_back(p);
      }
      if (t >= tables.size()) {
        problems.push_back({"gift-table", where, "Kind:" + std::to_string(kind) + ":Missing"});
      } else if (tables[t].empty()) {
        problems.push_back({"gift-table", where, "Kind:" + std::to_string(kind) + ":NoEntry"});
      } else {
        for (const GiftEntry& e : tables[t]) {
          if (GiftResultWorks(e, colours)) continue;
          problems.push_back({"gift-result", where, e.b == -1 ? "Kind:" + std::to_string(e.a)
                                                              : "Kind:" + std::to_string(e.b) + ":Sub:" + std::to_string(e.a)});
        }
      }
    }
  }
  return problems;
}
