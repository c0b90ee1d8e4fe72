// An open panel holds the game's input: while it shows, the aim, the lanterns and the boosters do
// nothing, and the hold ends exactly once when the panel closes or goes away.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/lantern/lantern_support.h"
#include "game/map/panel_flag.h"
#include "game/support/input_driver.h"

namespace {

void Tap(PuzzleRig& rig, engine::Vector3 at) {
  input_driver::Press(at);
  rig.Step();
  input_driver::Release(at);
  rig.Step();
}

engine::Transform* Find(PuzzleRig& rig, const std::string& path) {
  return rig.project()->transform()->root()->Find(path);
}

int Menus(PuzzleRig& rig) { return rig.project()->menuCount->Value(); }

TEST(PanelHold, TheLanternFillPopupHoldsAimLanternsAndBoostersUntilItCloses) {
  PuzzleRig rig(FourLanternLevel());
  GameplayController* c = rig.controller();
  MnProject* p = rig.project();
  Bottle* bar = Bottle::ins.get();
  engine::Ref<Bubble> loaded = ReadyLoaded(rig);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(Menus(rig), 0);

  // A tap on an empty lantern offers to fill it.
  Tap(rig, bar->bottleBlue->transform()->position());
  ASSERT_TRUE(p->menuBoosterShop->Value());
  EXPECT_EQ(Menus(rig), 1);

  Tap(rig, aim_support::Toward(c, 80));
  rig.StepSeconds(1);
  EXPECT_EQ(p->countBubbleThrow, 0) << "aimed through the popup";
  EXPECT_FALSE(loaded->isMoving);
  bar->SetFill(1, 1);
  Tap(rig, bar->bottleRed->transform()->position());
  p->itemRainbow->Value(1);
  Tap(rig, BoosterManager::ins->rainBow->transform()->position());
  rig.StepSeconds(3);
  EXPECT_EQ(loaded->effectID, 0) << "a lantern or booster acted through the popup";
  EXPECT_EQ(p->itemRainbow->Value(), 1);

  engine::Transform* close = Find(rig, "Shop/MenuBoosterShop/Panel/Close");
  ASSERT_NE(close, nullptr);
  close->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(p->menuBoosterShop->Value());
  EXPECT_EQ(Menus(rig), 0);
  Tap(rig, aim_support::Toward(c, 80));
  rig.StepSeconds(1);
  EXPECT_EQ(p->countBubbleThrow, 1);
}

// Each panel counts once however often its flag is written, and gives its count back once: when
// it closes, when its flag is written false, when it goes away open; two open panels count two.
TEST(PanelHold, EachOpenPanelCountsOnceAndGivesItBackOnce) {
  PuzzleRig rig({"0 1 2 3"});
  MnProject* p = rig.project();
  p->menuStore->Value(true);
  p->menuStore->Value(true);
  EXPECT_EQ(Menus(rig), 1);
  p->menuBoosterShop->Value(true);
  EXPECT_EQ(Menus(rig), 2);
  p->menuBoosterShop->Value(false);
  p->menuBoosterShop->Value(false);
  EXPECT_EQ(Menus(rig), 1);

  auto* store = Find(rig, "Shop/MenuStore")->gameObject()->GetComponent<PanelFlag>();
  ASSERT_NE(store, nullptr);
  store->Close();
  store->Close();
  EXPECT_FALSE(p->menuStore->Value());
  EXPECT_EQ(Menus(rig), 0);

  p->menuStore->Value(true);
  p->menuWin->Value(true);
  EXPECT_EQ(Menus(rig), 2);
  engine::DestroyImmediate(store->gameObject());
  EXPECT_EQ(Menus(rig), 1);
  engine::DestroyImmediate(Find(rig, "Panels/MenuWin")->gameObject());
  EXPECT_EQ(Menus(rig), 0);
}

// A panel that opts out shows and closes without holding anything.
TEST(PanelHold, APanelThatDoesNotHoldInputLeavesTheCountAlone) {
  PuzzleRig rig({"0 1 2 3"});
  MnProject* p = rig.project();
  auto* store = Find(rig, "Shop/MenuStore")->gameObject()->GetComponent<PanelFlag>();
  store->holdsInput = false;
  p->menuStore->Value(true);
  EXPECT_TRUE(store->panel->activeSelf());
  EXPECT_EQ(Menus(rig), 0);
  store->Close();
  EXPECT_EQ(Menus(rig), 0);
}

}  // namespace
