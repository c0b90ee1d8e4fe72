#include "game/level/level_check.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "game/level/level_text.h"

namespace {

constexpr std::array<int, 6> kNormalColours = {0, 1, 2, 3, 69, 70};
// The random kinds, in the order of the level's random lists.
constexpr std::array<int, 13> kRandomKinds = {27, 28, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61};
constexpr int kFirstGiftKind = 65, kLastGiftKind = 68;

template <class List>
bool Holds(const List& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Cell(const std::array<int, 5>& b) {
  return "Cell:" + std::to_string(b[MapData::kGridX]) + "," + std::to_string(b[MapData::kGridY]);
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
  for (std::size_t i = 0; i < m.bubbleData.size(); ++i) {
    const auto& b = m.bubbleData[i];
    const std::string where = Cell(b);
    const int x = b[MapData::kGridX];
    const bool shifted = (b[MapData::kGridY] & 1) != 0;  // every level starts with the left side
    if (x < 0 || x > (shifted ? 10 : 11)) {
      problems.push_back({"column", where, std::string(shifted ? "ShiftedRow" : "UnshiftedRow") + ":Column:" +
                                               std::to_string(x)});
    }
    const int kind = b[MapData::kTypeID];
    if (b[MapData::kSubID] == MapData::kKidSubID) {
      ++kids;
      if (!Holds(kNormalColours, kind)) problems.push_back({"kid-colour", where, "Kind:" + std::to_string(kind)});
    }
    if (kind >= kFirstGiftKind && kind <= kLastGiftKind && !Holds(giftKinds, kind)) giftKinds.push_back(kind);
    // The board resolves the kind when it is random, else the data value.
    const int random = Holds(kRandomKinds, kind) ? kind : b[MapData::kDataValue];
    const auto k = std::find(kRandomKinds.begin(), kRandomKinds.end(), random) - kRandomKinds.begin();
    if (k < static_cast<std::ptrdiff_t>(kRandomKinds.size()) &&
        (static_cast<std::size_t>(k) >= m.randomlist.size() || m.randomlist[k].empty())) {
      problems.push_back({"random-list", where, "Kind:" + std::to_string(random) + ":List" + std::to_string(k) +
                                                    (static_cast<std::size_t>(k) >= m.randomlist.size() ? ":Missing"
                                                                                                       : ":Empty")});
    }
  }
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
      }
    }
  }
  return problems;
}
