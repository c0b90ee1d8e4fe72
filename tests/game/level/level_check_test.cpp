#include "game/level/level_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level_support.h"

namespace level_test {
namespace {

std::string Rules(const std::vector<LevelProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.rule + "@" + p.where + "=" + p.detail + ";";
  return out;
}

// GoodLevel with the bubble that holds its lowest one to the top row.
Json HeldLevel() {
  Json doc = GoodLevel();
  doc["Level"]["Bubble"].push_back(Bubble(4, 2, 2));
  return doc;
}

TEST(LevelCheckTest, WellFormedLevelKeepsEveryRule) {
  EXPECT_EQ(Rules(CheckLevel(HeldLevel().dump())), "");
  Json doc = HeldLevel();
  // Every kind of gift result that works where it opens: colours of the board, elements, metal,
  // spike, ice, and a colour with an accessory (a lantern sign only on a lantern's colour).
  doc["Level"]["@giftBubbleDatabase"] = "5|-1|1,1|51|0,10|-1|1,11|-1|1,12|-1|1,2|-1|1:15|0|2,62|3|1,51|1|1";
  doc["Level"]["Bubble"].push_back(Bubble(10, 1, 65));      // shifted row, last column
  doc["Level"]["Bubble"].push_back(Bubble(11, 0, 66));      // unshifted row, last column
  doc["Level"]["Bubble"].push_back(Bubble(0, 0, 27));       // random kind 0: list {70}
  doc["Level"]["Bubble"].push_back(Bubble(3, 0, 19, 0, 28));  // lock whose inner colour is random list 1
  doc["Level"]["Bubble"].push_back(Bubble(5, 2, 69, 51));   // a kid on purple
  doc["Level"]["Bubble"].push_back(Bubble(10, 2, 1));       // holds the gift at 10,1
  doc["Level"]["Bubble"].push_back(Bubble(0, 1, 2));        // holds 0,0 and 3,0 through 1,1..2,0
  doc["Level"]["Bubble"].push_back(Bubble(1, 1, 2));
  doc["Level"]["Bubble"].push_back(Bubble(2, 0, 2));
  doc["Level"]["Bubble"].push_back(Bubble(10, 0, 2));       // held by the gift row below the top
  EXPECT_EQ(Rules(CheckLevel(doc.dump())), "");
}

TEST(LevelCheckTest, GridRulesAcceptWhatTheBoardHolds) {
  struct Case {
    const char* name;
    std::vector<Json> bubbles;  // added to HeldLevel, whose top row is 2
  };
  const Case cases[] = {
      {"a bubble hanging from a cloud", {Bubble(8, 1, 63), Bubble(8, 0, 1)}},
      {"a lone cloud", {Bubble(8, 0, 63)}},
      {"row chains on both sides of a lock",
       {Bubble(7, 2, 19, 0, 1), Bubble(6, 2, 35, 0, 0), Bubble(8, 2, 38, 0, 2), Bubble(9, 2, 16, 0, 3)}},
      // 20 holds along up-left / down-right; 6,1 is shifted, so the next step down-right is 7,0.
      {"a diagonal chain below its lock", {Bubble(6, 2, 20, 0, 1), Bubble(6, 1, 17, 0, 1), Bubble(5, 1, 1)}},
      // 21 on the shifted row 1 holds up-right from 8,2.
      {"a chain up-right from a lock", {Bubble(7, 1, 21, 0, 2), Bubble(8, 2, 40, 0, 2)}},
  };
  for (const auto& c : cases) {
    Json doc = HeldLevel();
    for (const auto& b : c.bubbles) doc["Level"]["Bubble"].push_back(b);
    EXPECT_EQ(Rules(CheckLevel(doc.dump())), "") << c.name;
  }
}

TEST(LevelCheckTest, GridRulesNameWhatTheBoardWouldDrop) {
  struct Case {
    const char* name;
    std::vector<Json> bubbles;  // added to HeldLevel, whose top row is 2
    const char* expected;
  };
  const Case cases[] = {
      {"a bubble held by nothing", {Bubble(8, 0, 1)}, "connected@Cell:8,0=NotHeld;"},
      {"a pair held only by each other", {Bubble(8, 1, 1), Bubble(9, 1, 1)},
       "connected@Cell:8,1=NotHeld;connected@Cell:9,1=NotHeld;"},
      {"a row below the bottom", {Bubble(4, -1, 1)}, "row@Bubble[4]:@grid_y=Row:-1:Rows:0..99;"},
      // A row past the last the game plays is refused and leaves the top row as it was.
      {"the last row number", {Bubble(4, 2147483647, 1)}, "row@Bubble[4]:@grid_y=Row:2147483647:Rows:0..99;"},
      {"a chain with no lock", {Bubble(8, 2, 16, 0, 1)}, "chain-walk@Cell:8,2=Kind:16:NoLockOnItsLine;"},
      {"a chain behind a gap", {Bubble(6, 2, 19, 0, 1), Bubble(8, 2, 16, 0, 1), Bubble(9, 2, 1)},
       "chain-walk@Cell:8,2=Kind:16:NoLockOnItsLine;"},
      // 35 is held only on a lock's left side, 38 only on its right.
      {"a left-side chain on the right", {Bubble(6, 2, 19, 0, 1), Bubble(7, 2, 35, 0, 1)},
       "chain-walk@Cell:7,2=Kind:35:NoLockOnItsLine;"},
      {"a diagonal chain on a row lock", {Bubble(6, 2, 19, 0, 1), Bubble(7, 2, 17, 0, 1)},
       "chain-walk@Cell:7,2=Kind:17:NoLockOnItsLine;"},
      // The downward walks stop above row 0.
      {"a chain on row 0", {Bubble(6, 2, 20, 0, 1), Bubble(6, 1, 17, 0, 1), Bubble(7, 0, 17, 0, 1)},
       "chain-walk@Cell:7,0=Kind:17:NoLockOnItsLine;"},
  };
  for (const auto& c : cases) {
    Json doc = HeldLevel();
    for (const auto& b : c.bubbles) doc["Level"]["Bubble"].push_back(b);
    EXPECT_EQ(Rules(CheckLevel(doc.dump())), c.expected) << c.name;
  }
}

TEST(LevelCheckTest, EachBrokenRuleIsNamed) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;  // on the "Level" object
    const char* expected;               // the whole list of problems
  };
  const Case cases[] = {
      {"missing attribute", [](Json& l) { l.erase("@snakeFill"); }, "attribute@@snakeFill=Missing;"},
      {"seven cannon entries", [](Json& l) { l["@cannonRange"] = "1,1,1,1,1,1,1"; },
       "cannon-entries@@cannonRange=Entries:7;"},
      {"five cannon entries", [](Json& l) { l["@cannonPinkChance"] = "0,0,0,0,0"; },
       "cannon-entries@@cannonPinkChance=Entries:5;"},
      {"random text shorter than pink", [](Json& l) { l["@randomGreenChance"] = "0"; },
       "random-entries@@randomGreenChance=Entries:1:Pink:2;"},
      {"column 12", [](Json& l) { l["Bubble"].push_back(Bubble(12, 2, 0)); },
       "column@Bubble[4]:@grid_x=UnshiftedRow:Column:12:Columns:0..11;"},
      {"column 11 on a shifted row", [](Json& l) { l["Bubble"].push_back(Bubble(11, 1, 0)); },
       "column@Bubble[4]:@grid_x=ShiftedRow:Column:11:Columns:0..10;"},
      {"negative column", [](Json& l) { l["Bubble"].push_back(Bubble(-1, 2, 0)); },
       "column@Bubble[4]:@grid_x=UnshiftedRow:Column:-1:Columns:0..11;"},
      {"no moves", [](Json& l) { l["@remainingBubble"] = "0"; }, "moves@@remainingBubble=OutOfRange:0:Moves:1..999;"},
      {"a thousand moves", [](Json& l) { l["@remainingBubble"] = "1000"; },
       "moves@@remainingBubble=OutOfRange:1000:Moves:1..999;"},
      {"more bubbles than cells",
       [](Json& l) {
         for (int i = 0; i < 1147; ++i) l["Bubble"].push_back(Bubble(0, 2, 1));
       },
       "bubble-count@Bubble=Count:1151:Max:1150;"},
      {"two bubbles on a cell", [](Json& l) { l["Bubble"].push_back(Bubble(0, 2, 3)); },
       "duplicate-cell@Bubble[4]=Cell:0,2:FirstAt:Bubble[0];"},
      {"kid on a lock", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 19, 51, 0)); }, "kid-colour@Cell:6,2=Kind:19;"},
      {"kid on kind 4", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 4, 51)); }, "kid-colour@Cell:6,2=Kind:4;"},
      {"no kid", [](Json& l) { l["Bubble"][1]["@normalBubbleSubType"] = "0"; }, "kid-count@Bubble=Kids:0;"},
      {"odd top row", [](Json& l) { l["Bubble"].push_back(Bubble(0, 3, 1)); },
       // with the top row one higher, 4,2 and 4,1 hang from nothing
       "connected@Cell:4,1=NotHeld;connected@Cell:4,2=NotHeld;map-size-even@Bubble=TopRow:3;"},
      {"gift without a table", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 66)); },
       "gift-table@@giftBubbleDatabase:Table1=Kind:66:Missing;"},
      {"gift table with every entry left out",
       [](Json& l) {
         l["@giftBubbleDatabase"] = "5|-1|0,1|51|0";
         l["Bubble"].push_back(Bubble(6, 2, 65));
       },
       "gift-table@@giftBubbleDatabase:Table0=Kind:65:NoEntry;"},
      {"malformed gift entry",
       [](Json& l) {
         l["@giftBubbleDatabase"] = "5|-1|1,7|1,x|2|1";
         l["Bubble"].push_back(Bubble(6, 2, 65));
       },
       "gift-entry@@giftBubbleDatabase:Table0:Entry1=Fields:\"7|1\";"
       "gift-entry@@giftBubbleDatabase:Table0:Entry2=NotAnInteger:\"x|2|1\";"},
      // A freed chain becomes its inner colour: none, or one the board lacks, is no colour to match.
      {"chain without an inner colour", [](Json& l) { l["Bubble"].push_back(Bubble(7, 2, 19, 0, 1)); l["Bubble"].push_back(Bubble(6, 2, 35)); },
       "chain-colour@Cell:6,2=Kind:35:Colour:-1;"},
      {"chain of a colour the board lacks",
       [](Json& l) { l["Bubble"].push_back(Bubble(7, 2, 19, 0, 1)); l["Bubble"].push_back(Bubble(8, 2, 38, 0, 70)); },
       "chain-colour@Cell:8,2=Kind:38:Colour:70;"},
      {"gifts that open into what cannot work there",
       [](Json& l) {
         // A question bubble, a colour the board lacks, a lantern sign on a colour without a
         // lantern, a cloud, a kind without a template; ice and a kid on red work.
         l["@giftBubbleDatabase"] = "26|-1|1,70|-1|1,12|-1|1:62|69|1,51|1|1,0|63|1,0|24|1";
         l["Bubble"].push_back(Bubble(6, 2, 65));
         l["Bubble"].push_back(Bubble(7, 2, 66));
       },
       "gift-result@@giftBubbleDatabase:Table0=Kind:26;gift-result@@giftBubbleDatabase:Table0=Kind:70;"
       "gift-result@@giftBubbleDatabase:Table1=Kind:69:Sub:62;gift-result@@giftBubbleDatabase:Table1=Kind:63:Sub:0;"
       "gift-result@@giftBubbleDatabase:Table1=Kind:24:Sub:0;"},
      {"random kind with an empty list", [](Json& l) { l["@randomPinkChance"] = "0,0"; l["Bubble"].push_back(Bubble(6, 2, 27)); },
       "random-list@Cell:6,2=Kind:27:List0:Empty;"},
      {"random kind without a list", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 12, 0, 50)); },
       "random-list@Cell:6,2=Kind:50:List2:Missing;"},
  };
  for (const auto& c : cases) {
    Json doc = HeldLevel();
    c.change(doc["Level"]);
    EXPECT_EQ(Rules(CheckLevel(doc.dump())), c.expected) << c.name;
  }
}

TEST(LevelCheckTest, UnreadableTextStopsAtTheDocument) {
  EXPECT_EQ(Rules(CheckLevel("{\"Level\":")).substr(0, 14), "json@=NotJson:");
  EXPECT_EQ(Rules(CheckLevel("{}")), "json@Level=NoLevelObject;");
}

TEST(GiftTablesTest, TablesKeepEntriesWhoseLastFieldIsNotZero) {
  std::vector<LevelProblem> problems;
  const auto tables = ParseGiftTables("5|-1|1,1|51|0,2|10|3::0|0|1", &problems);
  ASSERT_EQ(tables.size(), 3u);
  ASSERT_EQ(tables[0].size(), 2u);
  EXPECT_EQ(tables[0][0].a, 5);
  EXPECT_EQ(tables[0][0].b, -1);
  EXPECT_EQ(tables[0][1].a, 2);
  EXPECT_EQ(tables[0][1].b, 10);
  EXPECT_TRUE(tables[1].empty());
  ASSERT_EQ(tables[2].size(), 1u);
  EXPECT_EQ(Rules(problems), "gift-entry@@giftBubbleDatabase:Table1:Entry0=Fields:\"\";");
}

}  // namespace
}  // namespace level_test
