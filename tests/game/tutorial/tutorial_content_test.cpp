// The committed tutorial list against the game: every hint names a picture the scene has and a
// booster the bar has, waits only for what the player can do (a touch, time, a swap, spending
// the lantern the level has just filled, or buying a lantern's fill), and every mechanic's first level has its hint; level 1's
// first hint goes at the player's first touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/platform/resources.h"
#include "engine/platform/texture.h"
#include "tools/level_gen/level_gen.h"
#include "tutorial_support.h"

namespace tutorial_test {
namespace {

class TutorialContent : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    GlobalData::Reset();
    engine::Resources::SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
    GlobalData::LoadTutorial();
    list_ = GlobalData::lstTutorial;
    engine::Resources::SetAssetsRoot("");
  }
  bool Has(int level, TutorialAppear appear) const {
    return std::any_of(list_.begin(), list_.end(), [&](const TutorialItem& t) {
      return t.world == TutorialController::WorldOf(level) && t.level == TutorialController::LevelInWorld(level) &&
             t.tutorialAppear == appear;
    });
  }
  std::vector<TutorialItem> list_;
};

TEST_F(TutorialContent, EveryHintFitsTheSceneAndThePlay) {
  ASSERT_GT(list_.size(), 20u);
  Play(list_);
  std::set<std::string> pictures;
  for (const auto& icon : t()->TutorialIcon) pictures.insert(icon->name());
  const std::set<std::string> boosters = {"RainbowBubble", "PrecisionReticle", "BubbleQueue",     "DragonBubble",
                                          "AntiVillain",   "AntiDeath",        "AntiLanternDrain"};
  std::set<std::string> given;
  for (const TutorialItem& h : list_) {
    const std::string where = std::to_string(h.world) + "-" + std::to_string(h.level);
    EXPECT_TRUE(h.useArtPrefab.empty() || pictures.count(h.useArtPrefab)) << where << " " << h.useArtPrefab;
    if (!h.sui.empty()) {
      EXPECT_TRUE(boosters.count(h.sui)) << where << " " << h.sui;
      EXPECT_TRUE(given.insert(h.sui).second) << where << " gives " << h.sui << " again";
      EXPECT_FALSE(h.tutorialArrows.empty()) << where;  // the arrow that points at the button
    }
    // The player can always end it: a touch, the time, a swap, or the lantern the level's fill
    // entry has just filled (the hint's own flag names it).
    const bool fill = h.fillBomb || h.fillHorz || h.fillSnake || h.fillFirework;
    const int level = (h.world - 1) * 10 + h.level;
    switch (h.dismissMethod) {
      case DismissMethod::afterFiveSecond:
      case DismissMethod::afterClick:
      case DismissMethod::eitherFiveSecondOrClick: break;
      case DismissMethod::swapClick: EXPECT_EQ(h.tutorialAppear, TutorialAppear::afterReadyGo) << where; break;
      case DismissMethod::laternToFill: {
        EXPECT_EQ(h.tutorialAppear, TutorialAppear::afterFirstThrow) << where;
        const bool filled = std::any_of(list_.begin(), list_.end(), [&](const TutorialItem& f) {
          return f.world == h.world && f.level == h.level && f.tutorialAppear == TutorialAppear::laternFill &&
                 f.fillBomb == h.fillBomb && f.fillHorz == h.fillHorz && f.fillSnake == h.fillSnake &&
                 f.fillFirework == h.fillFirework;
        });
        EXPECT_TRUE(fill && filled) << where << ": waits for a lantern level " << level << " does not fill";
        break;
      }
      case DismissMethod::buySomething: {
        // A purchase in a lantern's fill popup: the level shows a lantern, and the hint comes
        // before the first shot, which waits for the purchase.
        EXPECT_EQ(h.tutorialAppear, TutorialAppear::afterReadyGo) << where;
        engine::Resources::SetAssetsRoot(std::string(TOVRIN_SOURCE_DIR) + "/assets");
        MapData record;
        const bool loaded = record.LoadData(level);
        engine::Resources::SetAssetsRoot("");
        ASSERT_TRUE(loaded) << where;
        EXPECT_GT(record.bombFill + record.horzFill + record.snakeFill + record.fireFill, 0) << where << ": no lantern to fill";
        break;
      }
      default: ADD_FAILURE() << where << " waits for what play never gives: " << static_cast<int>(h.dismissMethod);
    }
    if (h.tutorialAppear == TutorialAppear::laternFill) {
      EXPECT_TRUE(fill && h.useArtPrefab.empty()) << where;
    } else {
      EXPECT_EQ(fill, h.dismissMethod == DismissMethod::laternToFill) << where;
      EXPECT_FALSE(h.text.empty()) << where;
    }
  }
  for (const level_gen::Mechanic& m : level_gen::Mechanics()) {
    EXPECT_TRUE(Has(m.firstLevel, TutorialAppear::afterReadyGo)) << m.name;
  }
  for (const TutorialItem& h : list_) {
    if (h.tutorialAppear != TutorialAppear::laternFill) continue;
    const int level = (h.world - 1) * 10 + h.level;
    EXPECT_TRUE(Has(level, TutorialAppear::afterFirstThrow)) << level;  // the hint the fill is for
  }
}

TEST_F(TutorialContent, FirstLevelsHintGoesAtTheFirstTouch) {
  Play(list_);
  ASSERT_TRUE(HelpShown());
  EXPECT_EQ(t()->ArrowCount(), 1u);
  StepTo(1);
  Tap();
  EXPECT_FALSE(HelpShown());
  EXPECT_EQ(t()->ArrowCount(), 0u);
  EXPECT_FALSE(c()->isShooting);
}

}  // namespace
}  // namespace tutorial_test
