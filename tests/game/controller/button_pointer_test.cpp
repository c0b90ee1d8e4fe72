// The lantern and booster buttons on screen: a pointer tap on one reaches it through the input,
// and is never taken for an aim; every button sits inside the view without covering another or
// the launcher's bubbles.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/ui.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/lantern/bottle.h"
#include "game/lantern/lantern_support.h"
#include "game/support/input_driver.h"

namespace {

// Drives the lantern and booster buttons through simulated pointer input, then checks their
// layout. Tap presses and releases at a button's world position, with a frame after each so that
// the game meets both phases. The first test taps a lantern, the same lantern switched off, and a
// booster in a second rig, looking for the effect and for no launch. The second compares the
// buttons' boxes with the camera's view and with one another.
void Tap(PuzzleRig& rig, const engine::GameObject* button) {
  const engine::Vector3 at = button->transform()->position();
  input_driver::Press(at);
  rig.Step();
  input_driver::Release(at);
  rig.Step();
}

TEST(ButtonPointer, TapsSpendALanternAndUseABoosterWithoutShooting) {
  PuzzleRig rig(FourLanternLevel());
  Bottle* bar = Bottle::ins.get();
  engine::Ref<Bubble> loaded = ReadyLoaded(rig);
  ASSERT_TRUE(loaded);
  bar->SetFill(1, 1);
  // Taken before the first tap, so a throw started by either lantern tap shows against the same
  // count.
  const int throws = rig.project()->countBubbleThrow;

  Tap(rig, bar->bottleRed.get());
  EXPECT_EQ(Bottle::ins->EffectID, 1);
  // The wait lets the effect pass from the bar to the loaded bubble, and gives a wrongly started
  // throw time to show.
  rig.StepSeconds(3);
  EXPECT_EQ(loaded->effectID, 1);
  EXPECT_FALSE(loaded->isMoving) << "the tap on the lantern was taken for an aim";
  EXPECT_EQ(rig.project()->countBubbleThrow, throws);

  // A tap on a button that does nothing now is not an aim either.
  engine::Button* red = bar->bottleRed->GetComponent<engine::Button>();
  // The button stays in place and only stops acting, so its presence alone has to block the aim.
  red->interactable = false;
  Tap(rig, bar->bottleRed.get());
  rig.StepSeconds(1);
  EXPECT_EQ(rig.project()->countBubbleThrow, throws);
  EXPECT_FALSE(loaded->isMoving) << "a tap on a button was taken for an aim";

  PuzzleRig again({"0 1 2 3"});
  ASSERT_TRUE(ReadyLoaded(again));
  MnProject* p = again.project();
  p->itemRainbow->Value(1);
  Tap(again, BoosterManager::ins->rainBow.get());
  EXPECT_EQ(p->itemRainbow->Value(), 0);
  EXPECT_EQ(again.controller()->_loadedBubble->effectID, 16);
  EXPECT_FALSE(again.controller()->_loadedBubble->isMoving);
}

TEST(ButtonPointer, ButtonsStayInViewAndApart) {
  PuzzleRig rig(FourLanternLevel());
  ASSERT_TRUE(ReadyLoaded(rig));
  const Bottle* bar = Bottle::ins.get();
  const BoosterManager* boosters = BoosterManager::ins.get();
  std::vector<const engine::GameObject*> objects = {bar->bottleRed.get(), bar->bottleBlue.get(), bar->bottleGreen.get(),
                                                    bar->bottleYellow.get(), boosters->rainBow.get(),
                                                    boosters->superAim.get(), boosters->superSwap.get(),
                                                    boosters->dragonBubble.get()};
  const engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const float halfHeight = cam->orthographicSize();
  // Half the height times the screen's aspect: size 5 on a 720 by 1280 screen gives 5 * 720 / 1280
  // = 2.8125.
  const float halfWidth =
      halfHeight * static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  const engine::Vector3 eye = cam->transform()->position();
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const engine::GameObject* o : objects) {
    ASSERT_NE(o, nullptr);
    const auto* b = o->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << o->name();
    const engine::Vector3 p = o->transform()->position();
    const Box box{p.x - b->size.x / 2, p.y - b->size.y / 2, p.x + b->size.x / 2, p.y + b->size.y / 2};
    EXPECT_GE(box.x0, eye.x - halfWidth) << o->name();
    EXPECT_LE(box.x1, eye.x + halfWidth) << o->name();
    EXPECT_GE(box.y0, eye.y - halfHeight) << o->name();
    boxes.push_back(box);
  }
  // Each pair is compared once. Boxes were pushed in the order of objects, so one index serves
  // both lists.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // Boxes cover each other only if they overlap on both axes. Sharing an edge passes: for x
      // ranges 0 to 1 and 1 to 2, 1 < 1 is false.
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
          << objects[i]->name() << " covers " << objects[j]->name();
    }
  // The launcher's two bubbles stay clear: a tap on them swaps.
  const GameplayController* c = rig.controller();
  for (const engine::Transform* t : {c->LoadedPosition.get(), c->WaitingPosition.get()}) {
    const engine::Vector3 p = t->position();
    // The lookup works in screen points, so the world position is converted first.
    EXPECT_EQ(engine::UiPointer::ButtonAt(input_driver::ScreenPoint(p)), nullptr) << t->name();
  }
}

}  // namespace
