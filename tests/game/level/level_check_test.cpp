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

TEST(LevelCheckTest, WellFormedLevelKeepsEveryRule) {
  EXPECT_EQ(Rules(CheckLevel(GoodLevel().dump())), "");
  Json doc = GoodLevel();
  doc["Level"]["@giftBubbleDatabase"] = "5|-1|1,1|51|0:0|15|2";
  doc["Level"]["Bubble"].push_back(Bubble(10, 1, 65));      // shifted row, last column
  doc["Level"]["Bubble"].push_back(Bubble(11, 0, 66));      // unshifted row, last column
  doc["Level"]["Bubble"].push_back(Bubble(0, 0, 27));       // random kind 0: list {70}
  doc["Level"]["Bubble"].push_back(Bubble(3, 0, 19, 0, 28));  // lock whose inner colour is random list 1
  doc["Level"]["Bubble"].push_back(Bubble(5, 2, 69, 51));   // a kid on purple
  EXPECT_EQ(Rules(CheckLevel(doc.dump())), "");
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
       "column@Cell:12,2=UnshiftedRow:Column:12;"},
      {"column 11 on a shifted row", [](Json& l) { l["Bubble"].push_back(Bubble(11, 1, 0)); },
       "column@Cell:11,1=ShiftedRow:Column:11;"},
      {"negative column", [](Json& l) { l["Bubble"].push_back(Bubble(-1, 2, 0)); },
       "column@Cell:-1,2=UnshiftedRow:Column:-1;"},
      {"two bubbles on a cell", [](Json& l) { l["Bubble"].push_back(Bubble(0, 2, 3)); },
       "duplicate-cell@Bubble[3]=Cell:0,2:FirstAt:Bubble[0];"},
      {"kid on a lock", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 19, 51, 0)); }, "kid-colour@Cell:6,2=Kind:19;"},
      {"kid on kind 4", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 4, 51)); }, "kid-colour@Cell:6,2=Kind:4;"},
      {"no kid", [](Json& l) { l["Bubble"][1]["@normalBubbleSubType"] = "0"; }, "kid-count@Bubble=Kids:0;"},
      {"odd top row", [](Json& l) { l["Bubble"].push_back(Bubble(0, 3, 1)); }, "map-size-even@Bubble=TopRow:3;"},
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
      {"random kind with an empty list", [](Json& l) { l["@randomPinkChance"] = "0,0"; l["Bubble"].push_back(Bubble(6, 2, 27)); },
       "random-list@Cell:6,2=Kind:27:List0:Empty;"},
      {"random kind without a list", [](Json& l) { l["Bubble"].push_back(Bubble(6, 2, 12, 0, 50)); },
       "random-list@Cell:6,2=Kind:50:List2:Missing;"},
  };
  for (const auto& c : cases) {
    Json doc = GoodLevel();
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
