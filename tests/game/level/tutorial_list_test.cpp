/*
 * Writes a TutorialList file, has GlobalData::LoadTutorial parse it, and checks the items, their
 * arrows and the reported faults. Tutorial and Arrow build single entries, and List wraps them in
 * the file's outer objects. The result lands in the static lstTutorial and is loaded once, so new
 * content is read only after GlobalData::Reset. The last test calls the arrow parser directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "level_support.h"

namespace level_test {
namespace {

using engine::LogSink;
using engine::LogType;

// The booleans differ in case, so loading them also shows that case is ignored. Only the level
// varies, and there is no TutorialArrow member until a test adds one.
Json Tutorial(int level) {
  return Json{{"@disableGameInput", "True"}, {"@dismissMethod", "11"},  {"@fillBomb", "false"},
              {"@fillSnake", "TRUE"},        {"@fillHorz", "False"},    {"@fillFirework", "true"},
              {"@level", std::to_string(level)}, {"@text", "Aim at the kid"}, {"@tutorialAppear", "6"},
              {"@sui", "sui-1"},             {"@useArtPrefab", "Hand"}, {"@world", "2"},
              {"@xloc", "1.5"},              {"@yloc", "-0.25"}};
}

// Direction numbers run 0 up, 1 down, 2 left, 3 right.
Json Arrow(int direction, const char* anchor) {
  return Json{{"@direction", std::to_string(direction)},
              {"@HUDAnchor", anchor},
              {"@HUDSUIButtonOverride", "Swap"},
              {"@xloc", "0.5"},
              {"@yloc", "2"}};
}

// nlohmann turns a brace list of pairs that start with a string into an object, giving
// {"TutorialList": {"Tutorial": [...]}}.
std::string List(const Json& entries) { return Json{{"TutorialList", {{"Tutorial", entries}}}}.dump(); }

class TutorialListTest : public AssetsFixture {};

// Covers three shapes of TutorialArrow: an array for level 11, a lone object for 12 and no member
// for 13, which is not a fault.
TEST_F(TutorialListTest, EntriesAndArrowsInFileOrder) {
  Json one = Tutorial(11);
  one["TutorialArrow"] = Json::array({Arrow(0, "Bottle"), Arrow(3, "Queue")});
  Json two = Tutorial(12);
  two["TutorialArrow"] = Arrow(2, "Booster");  // a single arrow is an object
  const Json three = Tutorial(13);
  Put("TutorialList", List(Json::array({one, two, three})));

  LogSink sink;
  GlobalData::LoadTutorial();
  EXPECT_TRUE(sink.Entries().empty());
  // Stops the test on a wrong size, as the lines below index the list.
  ASSERT_EQ(GlobalData::lstTutorial.size(), 3u);
  const TutorialItem& t = GlobalData::lstTutorial[0];
  EXPECT_EQ(t.tutorialAppear, TutorialAppear::laternIsFull);
  EXPECT_EQ(t.dismissMethod, DismissMethod::swapClick);
  EXPECT_EQ(t.world, 2);
  EXPECT_EQ(t.level, 11);
  EXPECT_FLOAT_EQ(t.xloc, 1.5f);
  EXPECT_FLOAT_EQ(t.yloc, -0.25f);
  EXPECT_TRUE(t.disableGameInput);
  EXPECT_TRUE(t.fillSnake);
  EXPECT_FALSE(t.fillHorz);
  EXPECT_FALSE(t.fillBomb);
  EXPECT_TRUE(t.fillFirework);
  EXPECT_EQ(t.text, "Aim at the kid");
  EXPECT_EQ(t.useArtPrefab, "Hand");
  EXPECT_EQ(t.sui, "sui-1");
  ASSERT_EQ(t.tutorialArrows.size(), 2u);
  EXPECT_EQ(t.tutorialArrows[0].hudAnchor, "Bottle");
  EXPECT_EQ(t.tutorialArrows[0].hudSUIButtonOverride, "Swap");
  EXPECT_EQ(t.tutorialArrows[0].direction, Direction::up);
  EXPECT_FLOAT_EQ(t.tutorialArrows[0].xloc, 0.5f);
  EXPECT_FLOAT_EQ(t.tutorialArrows[0].yloc, 2.0f);
  EXPECT_EQ(t.tutorialArrows[1].hudAnchor, "Queue");
  EXPECT_EQ(t.tutorialArrows[1].direction, Direction::right);

  ASSERT_EQ(GlobalData::lstTutorial[1].tutorialArrows.size(), 1u);
  EXPECT_EQ(GlobalData::lstTutorial[1].tutorialArrows[0].direction, Direction::left);
  EXPECT_EQ(GlobalData::lstTutorial[1].level, 12);
  EXPECT_TRUE(GlobalData::lstTutorial[2].tutorialArrows.empty());

  // Loaded once: a changed file is not read again.
  Put("TutorialList", List(Json::array({three})));
  // The file now holds one entry, so reading it again would leave a size other than 3.
  GlobalData::LoadTutorial();
  EXPECT_EQ(GlobalData::lstTutorial.size(), 3u);
}

// A fault in the file as a whole loads nothing; a fault in one entry drops that entry and keeps
// the others. A bad arrow costs its whole tutorial: of levels 11 and 12, only 11 stays.
TEST_F(TutorialListTest, FaultyEntriesAreReportedAndLeftOut) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file
    std::size_t loaded;
    const char* report;
  };
  Json noWorld = Tutorial(12);
  noWorld.erase("@world");
  Json badBool = Tutorial(12);
  badBool["@fillBomb"] = "yes";
  Json badArrow = Tutorial(12);
  // The first arrow is good, so the report has to name index 1.
  badArrow["TutorialArrow"] = Json::array({Arrow(1, "A"), Json{{"@direction", "x"}}});
  const Case cases[] = {
      {"missing file", "", 0, "GlobalData:LoadTutorial:TutorialList:Missing"},
      {"not JSON", "{", 0, "GlobalData:LoadTutorial:TutorialList:NotJson:"},
      {"no list", R"({"TutorialList": {}})", 0, "GlobalData:LoadTutorial:TutorialList:TutorialList:Tutorial:NotAnArray"},
      {"missing attribute", List(Json::array({Tutorial(11), noWorld, Tutorial(13)})), 2,
       "GlobalData:LoadTutorial:TutorialList:Tutorial[1]:@world:Missing"},
      {"bad boolean", List(Json::array({badBool, Tutorial(13)})), 1,
       "GlobalData:LoadTutorial:TutorialList:Tutorial[0]:@fillBomb:NotABoolean:\"yes\""},
      {"bad arrow", List(Json::array({Tutorial(11), badArrow})), 1,
       "GlobalData:LoadTutorial:TutorialList:Tutorial[1]:TutorialArrow[1]:@direction:NotAnInteger:\"x\""},
      {"entry not an object", List(Json::array({"x", Tutorial(11)})), 1,
       "GlobalData:LoadTutorial:TutorialList:Tutorial[0]:NotAnObject"},
  };
  for (const auto& c : cases) {
    // LoadTutorial does its work once per reset, so a case without one would see the previous
    // list.
    GlobalData::Reset();
    // Removes the file of the case before, so that a case with empty text really has none.
    engine::FileIO::Delete(root_ + "/TutorialList.json");
    if (!c.text.empty()) Put("TutorialList", c.text);
    LogSink sink;
    GlobalData::LoadTutorial();
    EXPECT_EQ(GlobalData::lstTutorial.size(), c.loaded) << c.name;
    EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << c.name;
  }
}

TEST_F(TutorialListTest, ParseTutorialArrowReportsAndKeepsDefaults) {
  LogSink sink;
  // Called alone, the parser still returns an arrow: what it read stays set, and the three absent
  // attributes, the button override and both coordinates, give one report each.
  const TutorialArrowItem a = GlobalData::ParseTutorialArrow(Json{{"@direction", "1"}, {"@HUDAnchor", "Top"}});
  EXPECT_EQ(a.direction, Direction::down);
  EXPECT_EQ(a.hudAnchor, "Top");
  EXPECT_EQ(a.hudSUIButtonOverride, "");
  EXPECT_EQ(sink.Count(LogType::Exception), 3u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "GlobalData:ParseTutorialArrow:TutorialArrow:@HUDSUIButtonOverride:Missing"));
}

}  // namespace
}  // namespace level_test
