/*
 * Writes JSON fixtures where the game's loaders look for them. A test takes GoodLevel, changes
 * attributes under "Level" and hands it to PutLevel, which uses the path MapData derives from the
 * level number. SetUp points Resources at the folder and clears GlobalData; TearDown undoes both,
 * so no loaded data passes from one test to the next.
 */
#pragma once
// A temporary assets folder for level and tutorial fixtures, and a well-formed level to vary.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/storage.h"
#include "game/level/global_data.h"
#include "game/level/map_data.h"

namespace level_test {

using Json = nlohmann::ordered_json;

// Numbers are written as text, like the other level attributes. Subtype 51 marks the bubbles that
// count towards MapData's target.
inline Json Bubble(int x, int y, int type, int sub = 0, int data = -1) {
  return Json{{"@typeID", std::to_string(type)},
              {"@normalBubbleSubType", std::to_string(sub)},
              {"@grid_x", std::to_string(x)},
              {"@grid_y", std::to_string(y)},
              {"@dataValue", std::to_string(data)}};
}

// Every attribute present, six cannon entries, two random lists, one kid, an even top row.
inline Json GoodLevel() {
  Json level = {
      {"@star1", "1000"},
      {"@star2", "2000"},
      {"@star3", "3000"},
      {"@remainingBubble", "30"},
      {"@giftBubbleDatabase", "12|-1|1,1|51|0"},
      {"@cannonRange", "3,3,4,4,5,5"},
      {"@cannonFreq", "2,2,3,3,4,4"},
      {"@cannonPinkChance", "0,0,0,0,0,0"},
      {"@cannonPurpleChance", "0,0,0,0,0,0"},
      {"@cannonGreenChance", "0,0,0,0,0,0"},
      {"@cannonYellowChance", "0,0,0,0,0,0"},
      {"@cannonBlueChance", "0,5,0,0,0,0"},
      {"@cannonRedChance", "0,0,0,0,0,0"},
      {"@randomRedChance", "0,3"},
      {"@randomBlueChance", "0,0"},
      {"@randomGreenChance", "0,0"},
      {"@randomYellowChance", "0,0"},
      {"@randomPurpleChance", "0,0"},
      {"@randomPinkChance", "1,0"},
      {"@bombFill", "0.25"},
      {"@horzFill", "0.5"},
      {"@snakeFill", "0.125"},
      {"@fireFill", "1"},
      {"@forcedFirstBubble", "2"},
      {"@forcedSecondBubble", "69"},
  };
  level["Bubble"] = Json::array({Bubble(0, 2, 0), Bubble(1, 2, 1, 51), Bubble(4, 1, 3, 0, 7)});
  return Json{{"Level", level}};
}

// A derived SetUp must call this one first, since Put needs root_ and the folder below it.
class AssetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::Application::persistentDataPath() + "/level-assets";
    // Clears what an aborted run may have left; a stray level file would change the missing-file
    // counts.
    engine::FileIO::DeleteDirectory(root_);
    ASSERT_TRUE(engine::FileIO::CreateDirectory(root_ + "/levels/json"));
    engine::Resources::SetAssetsRoot(root_);
    // GlobalData loads levels and tutorials once and ignores later load calls until it is reset.
    GlobalData::Reset();
  }
  void TearDown() override {
    GlobalData::Reset();
    engine::Resources::SetAssetsRoot("");
    engine::FileIO::DeleteDirectory(root_);
  }
  void Put(const std::string& rel, const std::string& text) {
    // ASSERT_TRUE leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(engine::FileIO::WriteAllText(root_ + "/" + rel + ".json", text));
  }
  void PutLevel(int level, const std::string& text) { Put(MapData::ResourcePath(level), text); }
  void PutLevel(int level, const Json& doc) { PutLevel(level, doc.dump()); }

  std::string root_;
};

}  // namespace level_test
