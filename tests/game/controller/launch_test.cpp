// What a launch, a power-up and a lantern element do to the shooter's bubbles, cannons and lanterns.
#include <gtest/gtest.h>

#include "engine/platform/renderer.h"
#include "game/bubble/bubble.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/support/puzzle_rig.h"

namespace {

// Two shots are followed on a cannon with freq 2: the first raises count to 1 without firing, the
// second brings count back to 0 and adds a firing. Stepping 0.9 s and then 0.2 s puts one check on
// each side of the second that passes between a launch and the cannon's chance.
TEST(LaunchTest, ShotSpendsTheElementAndCannonsTakeTheirChanceASecondLater) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  auto* first = engine::GameObject::Create("CannonA")->AddComponent<CannonBubbleManager>();
  auto* second = engine::GameObject::Create("CannonB")->AddComponent<CannonBubbleManager>();
  first->freq = 2;
  first->randomrange = {1};
  second->freq = 2;
  c->AddToListCannon(first);
  c->AddToListCannon(second);
  Bottle::ins->EffectID = 5;
  aim_support::FillLauncher(c);
  c->ShootBubble({0, 5, 0});
  EXPECT_EQ(Bottle::ins->EffectID, 0);
  rig.StepSeconds(0.9f);
  EXPECT_EQ(first->count, 0);
  engine::DestroyImmediate(second->gameObject());  // a cannon gone meanwhile is skipped
  rig.StepSeconds(0.2f);
  EXPECT_EQ(first->count, 1);
  EXPECT_EQ(first->firings, 0);
  aim_support::FillLauncher(c);
  // Zeroing the delay by hand keeps the second launch independent of any wait left by the first.
  c->shootDelay = 0;
  c->ShootBubble({0, 5, 0});
  rig.StepSeconds(1.1f);
  EXPECT_EQ(first->count, 0);  // the second shot of a cannon with freq 2 makes it due
  EXPECT_EQ(first->firings, 1);
}

TEST(LaunchTest, CannonsAreDueEveryFreqShots) {
  PuzzleRig rig({"0 1 2 3"});
  for (int freq : {0, 1, 3}) {
    auto* cannon = engine::GameObject::Create("Cannon")->AddComponent<CannonBubbleManager>();
    cannon->freq = freq;
    cannon->randomrange = {1};
    // Six shots at freq 3 fire on the third and the sixth, so 2 firings; freq 0 and 1 fire on
    // every shot, so 6.
    for (int shot = 1; shot <= 6; ++shot) cannon->Randomchance();
    EXPECT_EQ(cannon->firings, freq <= 1 ? 6 : 2) << freq;
  }
}

TEST(LaunchTest, PowerUpsTurnTheLoadedElseTheWaitingBubble) {
  struct Case {
    int id;
    bool loaded;
    int dataValue;  // 26 marks a question bubble
    int kind;       // -1: a random colour 0..3
    bool upgraded;
  };
  // Id 1 is tried with the loaded slot filled and then with only the waiting slot filled, which
  // shows the fallback between them. Of the ids tried, only 2 also sets _arrowUpgraded.
  for (const Case& k : {Case{1, true, 26, -1, false}, Case{1, false, 26, -1, false}, Case{0, true, -1, 27, false},
                        Case{2, true, -1, 0, true}, Case{7, true, -1, 0, false}}) {
    PuzzleRig rig({"0 1 2 3"});
    GameplayController* c = rig.controller();
    Bubble* b = rig.Launch(0, {0, -5, 0}, {0, 0});
    // The rig hands the bubble over in flight, so it is taken off the flying list and halted
    // before a launcher slot holds it.
    c->_flyingBubbles.clear();
    b->isMoving = false;
    if (k.loaded)
      c->_loadedBubble = b;
    else
      c->_waitingBubble = b;
    c->PowerUp(k.id);
    EXPECT_EQ(c->_arrowUpgraded, k.upgraded) << k.id;
    EXPECT_EQ(b->dataValue, k.dataValue) << k.id;
    if (k.kind >= 0) {
      EXPECT_EQ(b->ID, k.kind) << k.id;
    } else {
      EXPECT_TRUE(b->ID >= 0 && b->ID <= 3) << k.id;
    }
  }
}

TEST(LaunchTest, LanternElementJoinsTheLoadedBubble) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  Bubble* b = rig.Launch(1, {0, -5, 0}, {0, 0});
  c->_flyingBubbles.clear();
  b->isMoving = false;
  c->_loadedBubble = b;
  // Elements add up as bits in effectID: fire is 1 and vine is 4, so the two calls give 5, and the
  // second call must not wipe the first.
  c->UpdateLoadedBubble(5);
  c->UpdateLoadedBubble(7);
  EXPECT_EQ(b->effectID, 5);  // fire and vine
  ASSERT_TRUE(b->firePart && b->vinePart);
  // A part that equals ShowingPart is only the plain bubble standing in for an absent element, so
  // a real fire or vine part has to be a different object.
  EXPECT_NE(b->firePart.get(), b->ShowingPart.get());
  EXPECT_NE(b->vinePart.get(), b->ShowingPart.get());
  EXPECT_FALSE(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_EQ(b->transform()->localScale().x, 1);
}

}  // namespace
