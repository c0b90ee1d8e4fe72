#pragma once
// The rules a level file must keep, each checked by name, and the gift tables a level holds.
#include <string_view>
#include <vector>

#include "game/level/map_data.h"

struct GiftEntry {
  int a = 0;  // the kind when b is -1, else the accessory
  int b = 0;  // the kind, or -1
};

// "@giftBubbleDatabase": tables separated by ":", entries by ",", fields a|b|f by "|"; entries
// whose f is "0" are left out. An entry that is not three fields with whole numbers a and b is
// listed under rule "gift-entry" and left out.
std::vector<std::vector<GiftEntry>> ParseGiftTables(std::string_view text, std::vector<LevelProblem>* problems);

// Every problem of a level text, the reader's own ("json", "attribute", "number",
// "cannon-entries", "random-entries", "duplicate-cell", and the playable ranges of
// level_limits.h: "moves", "bubble-count", "row", "column") and these:
//   "cannon-entries"  each cannon text has exactly six entries
//   "connected"       every bubble linked, through neighbours of any kind, to the top row or a cloud
//   "chain-walk"      every chain on the walk of a lock along that lock's line
//   "chain-colour"    every chain's inner colour is a normal colour of the board
//   "kid-colour"      kids only on bubbles of a normal colour
//   "kid-count"       at least one kid
//   "map-size-even"   the top row is even
//   "gift-table"      every gift kind used has its table with at least one kept entry
//   "gift-result"     every kept entry of those tables opens into a kind that works there
//   "random-list"     every random kind used has a list with at least one colour
// Empty: a valid level.
std::vector<LevelProblem> CheckLevel(std::string_view text);
