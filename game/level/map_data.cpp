/*
 * Turns a level's JSON text into a filled record and lists what is wrong with it on the way.
 * LoadData maps the level number to a resource, loads it and hands the text to Read, which resets
 * the record, reads the level-wide attributes, has the two Analysic methods turn raw
 * comma-separated texts into number lists, then checks and stores the bubbles one by one. A bad
 * attribute or bubble does not stop the pass, so a single read can list several problems.
 */
#include "game/level/map_data.h"

#include <cstdint>
#include <string>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/platform/random.h"
#include "engine/platform/resources.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "game/level/level_limits.h"
#include "game/level/level_text.h"

// The arguments start with world and level, unlike the members, and the five flags in a row are
// told apart by position alone. Strings and arrows are taken by value and moved in.
TutorialItem::TutorialItem(int world, int level, TutorialAppear tutorialAppear, DismissMethod dismissMethod,
                           float xloc, float yloc, bool disableGameInput, bool fillSnake, bool fillHorz, bool fillBomb,
                           bool fillFirework, std::string text, std::string useArtPrefab,
                           std::vector<TutorialArrowItem> tutorialArrows, std::string sui)
    : tutorialAppear(tutorialAppear),
      dismissMethod(dismissMethod),
      world(world),
      level(level),
      xloc(xloc),
      yloc(yloc),
      disableGameInput(disableGameInput),
      fillSnake(fillSnake),
      fillHorz(fillHorz),
      fillBomb(fillBomb),
      fillFirework(fillFirework),
      text(std::move(text)),
      useArtPrefab(std::move(useArtPrefab)),
      tutorialArrows(std::move(tutorialArrows)),
      sui(std::move(sui)) {}

namespace {

// The first bubble index of each cell. Cells of the grid's usual range use a table kept per
// thread and reset by a generation count, so a level costs no allocation; others use a map.
class CellIndex {
 public:
  // Raising the generation makes every older stamp stale without touching the table. Since the
  // table and counter are shared by the thread, only one CellIndex may be in use on it at a time.
  // Generation 0 is skipped because it marks entries that were never claimed.
  CellIndex() {
    if (++Generation() == 0) {  // wrapped: clear the stamps once
      for (auto& e : Table()) e = {};
      Generation() = 1;
    }
  }
  // Records `index` for the cell; when the cell was taken, returns its first index instead.
  std::optional<std::size_t> Claim(int x, int y, std::size_t index) {
    // The table covers columns 0..15 and rows -64..447; cell (3, 0) lands at 64 * 16 + 3 = 1027.
    if (x >= 0 && x < kWidth && y >= kMinY && y < kMinY + kRows) {
      auto& e = Table()[static_cast<std::size_t>((y - kMinY) * kWidth + x)];
      if (e.generation == Generation()) return e.index;
      e = {Generation(), index};
      return std::nullopt;
    }
    // The row fills the upper 32 bits and the column the lower 32. Going through uint32 keeps a
    // negative column from spreading its sign into the row: column -1 of row 2 gives 0x2FFFFFFFF.
    const std::int64_t cell = (static_cast<std::int64_t>(y) << 32) ^ static_cast<std::uint32_t>(x);
    const auto [first, fresh] = others_.emplace(cell, index);
    if (!fresh) return first->second;
    return std::nullopt;
  }

 private:
  static constexpr int kWidth = 16, kMinY = -64, kRows = 512;
  struct Entry {
    std::uint32_t generation = 0;
    std::size_t index = 0;
  };
  static std::vector<Entry>& Table() {
    thread_local std::vector<Entry> table(static_cast<std::size_t>(kWidth * kRows));
    return table;
  }
  static std::uint32_t& Generation() {
    thread_local std::uint32_t generation = 0;
    return generation;
  }
  std::unordered_map<std::int64_t, std::size_t> others_;
};

}  // namespace

namespace {

// Colour order of the cannon and random lists, with the kind each colour contributes.
constexpr int kBlue = 0, kRed = 1, kYellow = 2, kGreen = 3, kPurple = 69, kPink = 70;

// Authored forced colours outside 0..4, 69 and 70 (a level writes -1 for "any") become a random
// colour.
int ForcedColour(int authored) {
  if (authored < 0 || (authored > 4 && authored != kPurple && authored != kPink)) return engine::Random::Range(0, 4);
  return authored;
}

// Points at a text member of the MapData being analysed, so it must not outlive that record.
struct ColourText {
  const char* attribute;
  const std::string* text;
  int kind;
};

}  // namespace

// Ten levels make a world, and both numbers start at 1: level 10 gives 1_10, level 11 gives (11 +
// 9) / 10 = 2 and 11 - 10 = 1, so 2_1.
std::string MapData::ResourcePath(int level) {
  const int world = (level + 9) / 10;
  const int number = level - 10 * (world - 1);
  return "levels/json/Level_" + std::to_string(world) + "_" + std::to_string(number);
}

// Builds kCannonRecords records, each holding the range, the frequency and then the kinds of the
// colours switched on. With range 3, frequency 5 and only blue and yellow not "0", a record is {3,
// 5, 0, 2}. On failure canon stays empty.
bool MapData::AnalysicCanonData(std::vector<LevelProblem>* problems) {
  canon.clear();
  const std::pair<const char*, const std::string*> texts[] = {
      {"@cannonRange", &cannonRange},
      {"@cannonFreq", &cannonFreq},
  };
  const ColourText colours[] = {
      {"@cannonBlueChance", &cannonBlueChance, kBlue},       {"@cannonRedChance", &cannonRedChance, kRed},
      {"@cannonYellowChance", &cannonYellowChance, kYellow}, {"@cannonGreenChance", &cannonGreenChance, kGreen},
      {"@cannonPurpleChance", &cannonPurpleChance, kPurple}, {"@cannonPinkChance", &cannonPinkChance, kPink},
  };
  bool ok = true;
  auto shortText = [&](const char* attribute, std::size_t entries) {
    if (entries >= kCannonRecords) return false;
    if (problems) problems->push_back({"cannon-entries", attribute, "Entries:" + std::to_string(entries)});
    ok = false;
    return true;
  };
  // The pieces are views into the member texts, which must stay unchanged until the records are
  // built.
  std::vector<std::string_view> numbers[2];
  for (int i = 0; i < 2; ++i) {
    numbers[i] = SplitText(*texts[i].second, ',');
    shortText(texts[i].first, numbers[i].size());
  }
  std::vector<std::string_view> picks[6];
  for (int c = 0; c < 6; ++c) {
    picks[c] = SplitText(*colours[c].text, ',');
    shortText(colours[c].attribute, picks[c].size());
  }
  // Every text has at least kCannonRecords entries past this point, which keeps the [k] lookups
  // below in bounds; surplus entries are ignored.
  if (!ok) return false;
  std::vector<std::vector<int>> built;
  for (int k = 0; k < kCannonRecords; ++k) {
    std::vector<int> record;
    for (int i = 0; i < 2; ++i) {
      const auto v = engine::text::ParseInt(numbers[i][k]);
      if (!v) {
        if (problems) {
          problems->push_back({"number", texts[i].first,
                               "Entry" + std::to_string(k) + ":NotAnInteger:" + engine::ReportText(numbers[i][k])});
        }
        // Going on lets the remaining bad numbers be listed too; the incomplete record is dropped
        // with the rest at the end.
        ok = false;
        continue;
      }
      record.push_back(*v);
    }
    for (const auto& c : colours) {
      // The colour's position is recovered from its address, so the loop must bind c by reference.
      // Any text other than exactly "0" switches the colour on.
      if (picks[&c - colours][k] != "0") record.push_back(c.kind);
    }
    built.push_back(std::move(record));
  }
  if (ok) canon = std::move(built);
  return ok;
}

// Entry k of all six texts together forms list k. With pink "0,5", blue "1,0" and "0,0" elsewhere,
// the result is {0} and {70}. A list with no colour is still added, so positions keep matching the
// texts.
bool MapData::AnalysicRandomData(std::vector<LevelProblem>* problems) {
  randomlist.clear();
  const ColourText colours[] = {
      {"@randomBlueChance", &randomBlueChance, kBlue},       {"@randomRedChance", &randomRedChance, kRed},
      {"@randomYellowChance", &randomYellowChance, kYellow}, {"@randomGreenChance", &randomGreenChance, kGreen},
      {"@randomPurpleChance", &randomPurpleChance, kPurple}, {"@randomPinkChance", &randomPinkChance, kPink},
  };
  std::vector<std::string_view> picks[6];
  for (int c = 0; c < 6; ++c) picks[c] = SplitText(*colours[c].text, ',');
  const std::size_t lists = picks[5].size();  // the pink text sets the number of lists
  bool ok = true;
  for (int c = 0; c < 5; ++c) {
    if (picks[c].size() >= lists) continue;
    if (problems) {
      problems->push_back({"random-entries", colours[c].attribute,
                           "Entries:" + std::to_string(picks[c].size()) + ":Pink:" + std::to_string(lists)});
    }
    ok = false;
  }
  if (!ok) return false;
  for (std::size_t k = 0; k < lists; ++k) {
    std::vector<int> list;
    for (int c = 0; c < 6; ++c) {
      if (picks[c][k] != "0") list.push_back(colours[c].kind);
    }
    randomlist.push_back(std::move(list));
  }
  return true;
}

// Whatever the record held before is gone even when the text does not parse.
bool MapData::Read(std::string_view text, std::vector<LevelProblem>& problems) {
  *this = MapData();
  const auto doc = ParseLevelDocument(text, problems);
  if (!doc) return false;
  isStartWithLeft = true;

  bool ok = true;
  FieldReader f(doc->level, "", problems);
  f.Int("@star1", targets[0]);
  f.Int("@star2", targets[1]);
  f.Int("@star3", targets[2]);
  // An unplayable count is zeroed and fails the read, but reading goes on to find further
  // problems.
  if (f.Int("@remainingBubble", moves) && !level_limits::MovesPlayable(moves)) {
    problems.push_back(
        {"moves", "@remainingBubble", "OutOfRange:" + std::to_string(moves) + ":" + level_limits::MovesRange()});
    moves = 0;
    ok = false;
  }
  const std::pair<const char*, std::string*> texts[] = {
      {"@giftBubbleDatabase", &gift},
      {"@cannonRange", &cannonRange},
      {"@cannonFreq", &cannonFreq},
      {"@cannonPinkChance", &cannonPinkChance},
      {"@cannonPurpleChance", &cannonPurpleChance},
      {"@cannonGreenChance", &cannonGreenChance},
      {"@cannonYellowChance", &cannonYellowChance},
      {"@cannonBlueChance", &cannonBlueChance},
      {"@cannonRedChance", &cannonRedChance},
      {"@randomRedChance", &randomRedChance},
      {"@randomBlueChance", &randomBlueChance},
      {"@randomGreenChance", &randomGreenChance},
      {"@randomYellowChance", &randomYellowChance},
      {"@randomPurpleChance", &randomPurpleChance},
      {"@randomPinkChance", &randomPinkChance},
  };
  // Entries 1..8 feed the cannon records, 9..14 the random lists.
  bool cannonTexts = true, randomTexts = true;
  // The branches below depend on the order of the table above: moving or inserting a row means
  // changing the limits 1 and 9. A missing gift text clears neither flag.
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string_view* t = f.Text(texts[i].first);
    if (t) {
      *texts[i].second = *t;
    } else if (i >= 9) {
      randomTexts = false;
    } else if (i >= 1) {
      cannonTexts = false;
    }
  }
  // A part with a missing text is not analysed, as its empty member would only add a misleading
  // short-text problem. Both results are computed before they are combined, so a cannon fault does
  // not hide the random ones.
  const bool cannonOk = cannonTexts && AnalysicCanonData(&problems);
  const bool randomOk = randomTexts && AnalysicRandomData(&problems);
  ok = ok && cannonOk && randomOk;
  f.Float("@bombFill", bombFill);
  f.Float("@horzFill", horzFill);
  f.Float("@snakeFill", snakeFill);
  f.Float("@fireFill", fireFill);
  // The random draw happens at reading, so two reads of the same text can give different colours;
  // -1 is drawn anew, while 69 stays 69.
  if (f.Int("@forcedFirstBubble", forcedFirstBubble)) forcedFirstBubble = ForcedColour(forcedFirstBubble);
  if (f.Int("@forcedSecondBubble", forcedSecondBubble)) forcedSecondBubble = ForcedColour(forcedSecondBubble);
  ok = ok && f.ok();

  if (!doc->hasBubbleList) {
    problems.push_back({"attribute", "Bubble", "Missing"});
    return false;
  }
  if (doc->bubbles.size() > static_cast<std::size_t>(level_limits::kMaxBubbles)) {
    // Refused whole: reading it would list a problem per surplus record.
    problems.push_back({"bubble-count", "Bubble",
                        "Count:" + std::to_string(doc->bubbles.size()) + ":Max:" +
                            std::to_string(level_limits::kMaxBubbles)});
    return false;
  }
  // Skipped records make bubbleData shorter than the document's list, so its indices may differ
  // from the Bubble[i] in problems.
  bubbleData.reserve(doc->bubbles.size());
  CellIndex firstAt;  // cell -> index of its first bubble
  for (std::size_t i = 0; i < doc->bubbles.size(); ++i) {
    const std::string where = "Bubble[" + std::to_string(i) + "]";
    if (!doc->bubbles[i].isObject) {
      problems.push_back({"attribute", where, "NotAnObject"});
      ok = false;
      continue;
    }
    FieldReader b(doc->Members(doc->bubbles[i]), where, problems);
    std::array<int, 5> entry{};
    b.Int("@typeID", entry[kTypeID]);
    b.Int("@normalBubbleSubType", entry[kSubID]);
    b.Int("@grid_x", entry[kGridX]);
    b.Int("@grid_y", entry[kGridY]);
    b.Int("@dataValue", entry[kDataValue]);
    if (!b.ok()) {
      ok = false;
      continue;
    }
    const int x = entry[kGridX], y = entry[kGridY];
    // The row goes first because the playable columns depend on it.
    if (!level_limits::RowPlayable(y)) {
      problems.push_back({"row", where + ":@grid_y", "Row:" + std::to_string(y) + ":" + level_limits::RowRange()});
      ok = false;
      continue;
    }
    if (!level_limits::ColumnPlayable(x, y)) {
      problems.push_back({"column", where + ":@grid_x",
                          std::string(BoardGrid::IsShifted(y, true) ? "ShiftedRow" : "UnshiftedRow") +
                              ":Column:" + std::to_string(x) + ":" + level_limits::ColumnRange(y)});
      ok = false;
      continue;
    }
    // Claiming comes after the other checks, so a rejected bubble never occupies a cell. If
    // Bubble[2] and Bubble[7] both sit on 3,4, the later one is listed with FirstAt:Bubble[2] and
    // ok stays as it was.
    if (const auto first = firstAt.Claim(entry[kGridX], entry[kGridY], i)) {
      problems.push_back({"duplicate-cell", where,
                          "Cell:" + std::to_string(entry[kGridX]) + "," + std::to_string(entry[kGridY]) +
                              ":FirstAt:Bubble[" + std::to_string(*first) + "]"});
      continue;
    }
    // Only kept bubbles count here, so duplicates cannot raise the target. mapSizeY ends as the
    // highest row number, not a count of rows, and never drops below 0.
    if (entry[kSubID] == kKidSubID) ++target;
    if (entry[kGridY] > mapSizeY) mapSizeY = entry[kGridY];
    bubbleData.push_back(entry);
  }
  return ok;
}

// A level below 1 or a missing file returns before Read, leaving the record's earlier content in
// place.
bool MapData::LoadData(int level) {
  const std::string file = ResourcePath(level);
  auto report = [&](const LevelProblem& p) { ReportProblem("MapData:LoadData", file, p); };
  if (level < 1) {
    report({"level", "", "NoSuchLevel:" + std::to_string(level)});
    return false;
  }
  const auto asset = engine::Resources::LoadText(file);
  if (!asset) {
    report({"file", "", "Missing"});
    return false;
  }
  std::vector<LevelProblem> problems;
  const bool ok = Read(asset->text, problems);
  // Runs on success too, since left-out duplicates are listed while ok is true.
  for (const auto& p : problems) report(p);
  return ok;
}
