// The booster bar: what each button's press refuses, what it spends and what it does to the
// launcher, the queue and the board, and the long aim's tint of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/renderer.h"
#include "engine/platform/ui.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/bubble/bubble.h"
#include "game/controller/aim_support.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/input_driver.h"
#include "game/support/puzzle_rig.h"

namespace {

using NodeInt = BoosterButton::NodeInt;

const engine::Color kDim = BoosterManager::kDimTint;
const engine::Color kNormal = BoosterManager::kNormalTint;

// Looked up on each call, because the loops below build a new rig for each case and a kept pointer
// would belong to an earlier one.
BoosterManager* Bar() { return BoosterManager::ins.get(); }

// Finds a button by its object's name, the same text UseBooster goes by. Gives null when no button
// has the name.
engine::GameObject* Button(const std::string& name) {
  BoosterManager* bar = Bar();
  for (engine::GameObject* go : {bar->rainBow.get(), bar->superAim.get(), bar->superSwap.get(), bar->dragonBubble.get(),
                                 bar->antiVillain.get(), bar->antiDeath.get(), bar->antiLaternDrain.get()}) {
    if (go->name() == name) return go;
  }
  return nullptr;
}

// The array must stay in the order of BoosterIndex, which picks the entry. The index is used
// unchecked, so pass only names from kNames.
NodeInt* Count(const std::string& name) {
  MnProject* p = MnProject::ins.get();
  NodeInt* nodes[] = {p->itemRainbow.get(),     p->itemSuperAim.get(),  p->itemSuperSwap.get(), p->itemDragonEgg.get(),
                      p->itemAntiVillain.get(), p->itemAntiDeath.get(), p->itemAntiDrain.get()};
  return nodes[BoosterManager::BoosterIndex(name)];
}

// Presses the button as the player does: a tap on its UI button.
void Tap(const std::string& name) {
  // The assert leaves this helper only; the calling test goes on after a failure here.
  engine::GameObject* go = Button(name);
  ASSERT_NE(go, nullptr) << name;
  // The bar hides some buttons depending on the level's hazards. Turning the button on makes every
  // booster pressable in every level, so a refusal comes from the press's own checks.
  go->SetActive(true);
  go->GetComponent<engine::Button>()->Click();
}

// A missing part or renderer gives a default colour instead of a crash, so the caller's comparison
// decides what that means.
engine::Color TintOf(engine::GameObject* part) {
  auto* r = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
  return r ? r->color() : engine::Color{};
}

// In the same order as the counts in Count().
const std::vector<std::string> kNames = {"RainbowBubble", "SuperAim",    "SuperSwap",       "DragonEgg",
                                         "AntiVillain",   "AntiDeath",   "AntiLanternDrain"};

// Each guard is set once and must then hold against all seven buttons in turn. The level has a
// hazard for each counter booster, so those have something to act on if they get through.
TEST(BoosterPress, RefusedPressesSpendNothing) {
  struct Guard {
    const char* what;
    void (*set)(GameplayController*, MnProject*);
  };
  const Guard guards[] = {
      {"menu open", [](GameplayController*, MnProject* p) { p->menuCount->Value(1); }},
      {"shot under way", [](GameplayController* c, MnProject*) { c->isShooting = true; }},
      {"defeat", [](GameplayController* c, MnProject*) { c->State(4); }},
      {"victory", [](GameplayController* c, MnProject*) { c->State(5); }},
  };
  for (const Guard& g : guards) {
    PuzzleRig rig({"13 64 0/14 1"});
    rig.Step();  // the first load
    GameplayController* c = rig.controller();
    g.set(c, rig.project());
    for (const std::string& name : kNames) {
      // A stock of 3 rules out the empty-count path, so an unchanged count can only mean that the
      // press was refused. The shop flag below confirms it was not taken for an empty one.
      Count(name)->Value(3);
      Tap(name);
      EXPECT_EQ(Count(name)->Value(), 3) << g.what << " " << name;
    }
    EXPECT_FALSE(rig.project()->menuShop->Value()) << g.what;
    EXPECT_FALSE(c->IsSuperAim()) << g.what;
    EXPECT_FALSE(Bar()->isBubbleQueue) << g.what;
    EXPECT_EQ(c->_loadedBubble->effectID, 0) << g.what;
    // Column 0 holds the hazard that AntiDeath turns into ID 999, so this catches a board change
    // even if the count was left alone.
    EXPECT_NE(rig.At(0, 10)->ID, 999) << g.what;
  }
}

TEST(BoosterPress, AnEmptyCountAsksForTheShopAndChangesNothingElse) {
  for (const std::string& name : kNames) {
    // A new rig for each name, as a shop request left by one button would otherwise satisfy the
    // check for the next.
    PuzzleRig rig({"13 64 0/14 1"});
    rig.Step();  // the first load
    GameplayController* c = rig.controller();
    Count(name)->Value(0);
    Tap(name);
    EXPECT_TRUE(rig.project()->menuShop->Value()) << name;
    EXPECT_EQ(Count(name)->Value(), 0) << name;
    EXPECT_EQ(c->State(), 0) << name;
    EXPECT_FALSE(c->IsSuperAim()) << name;
    EXPECT_FALSE(Bar()->isBubbleQueue) << name;
    EXPECT_EQ(rig.At(0, 10)->ID, 13) << name;
  }
}

TEST(BoosterPress, UnknownOrNamelessButtonsDoNothing) {
  PuzzleRig rig({"0 1"});
  rig.Step();  // the first load
  // With the count at zero, a name matched loosely, "Rainbow" for "RainbowBubble", would open the
  // shop and show up below.
  Count("RainbowBubble")->Value(0);
  Bar()->UseBooster(engine::GameObject::Create("Rainbow"));
  Bar()->UseBooster(engine::GameObject::Create(""));
  Bar()->UseBooster(nullptr);
  EXPECT_FALSE(rig.project()->menuShop->Value());
}

// State 100 is what loading a rainbow or dragon part sets. In 100 and 101 another loaded part is
// refused, and 102 lets it through. Counter boosters act on the board instead of the shot, so
// AntiDeath works in all three.
TEST(BoosterPress, LoadedPartsWaitForTheLoadedShotToBeFired) {
  struct Case {
    const char* name;
    int state;
    bool used;
  };
  for (const Case& k : {Case{"RainbowBubble", 100, false}, Case{"RainbowBubble", 101, false},
                        Case{"DragonEgg", 100, false}, Case{"DragonEgg", 101, false}, Case{"AntiDeath", 100, true},
                        Case{"AntiDeath", 101, true}, Case{"AntiDeath", 102, true}, Case{"RainbowBubble", 102, true}}) {
    PuzzleRig rig({"13 0 1"});
    rig.Step();  // the first load
    rig.controller()->State(k.state);
    Count(k.name)->Value(1);
    Tap(k.name);
    EXPECT_EQ(Count(k.name)->Value(), k.used ? 0 : 1) << k.name << " " << k.state;
  }
}

// The pointer to member lets one loop check both boosters, each against its own part on the loaded
// bubble.
TEST(BoosterEffect, RainbowAndDragonLoadTheirPartOnTheShot) {
  struct Case {
    const char* name;
    int effectID;
    engine::Ref<engine::GameObject> Bubble::*part;
  };
  for (const Case& k : {Case{"RainbowBubble", 16, &Bubble::rainbowPart}, Case{"DragonEgg", 15, &Bubble::dragonPart}}) {
    PuzzleRig rig({"0 1 2 3"});
    rig.Step();  // the first load
    GameplayController* c = rig.controller();
    Bubble* loaded = c->_loadedBubble.get();
    ASSERT_NE(loaded, nullptr);
    Count(k.name)->Value(2);
    Tap(k.name);
    EXPECT_EQ(loaded->effectID, k.effectID) << k.name;
    EXPECT_EQ(c->State(), 100) << k.name;
    EXPECT_EQ(Count(k.name)->Value(), 1) << k.name;
    engine::GameObject* part = (loaded->*k.part).get();
    ASSERT_NE(part, nullptr) << k.name;
    // The part hangs under ShowingPart at the bubble's own position, while ShowingPart's sprite is
    // switched off, so the part is seen in its place.
    EXPECT_EQ(part->transform()->parent(), loaded->ShowingPart->transform()) << k.name;
    EXPECT_TRUE(part->transform()->position() == loaded->transform()->position()) << k.name;
    EXPECT_FALSE(loaded->ShowingPart->GetComponent<engine::SpriteRenderer>()->enabled()) << k.name;
    // A second loaded part waits for the shot.
    Tap(k.name);
    // The first press left state 100, so the second is refused and one of the two stays in stock.
    EXPECT_EQ(Count(k.name)->Value(), 1) << k.name;
  }
}

// A bubble keeps its normal tint when it has the loaded colour and a neighbour of that colour, so
// the shot would complete three. The lone blue has the colour but no partner, and the red has the
// wrong colour; both are dimmed.
TEST(BoosterEffect, SuperAimUpgradesTheAimOnceAndTintsTheBoard) {
  // Top row: a lone blue, a red; below: two blues side by side.
  PuzzleRig rig({"0 1 . . .", " . 0 0 ."});
  rig.Step();  // the first load
  GameplayController* c = rig.controller();
  aim_support::FillLauncher(c, 0, 2);
  Count("SuperAim")->Value(2);
  Tap("SuperAim");
  EXPECT_TRUE(c->_arrowUpgraded);
  EXPECT_TRUE(c->IsSuperAim());
  EXPECT_EQ(Count("SuperAim")->Value(), 1);
  // The aim is already upgraded, so this press is refused although one is still in stock.
  Tap("SuperAim");
  EXPECT_EQ(Count("SuperAim")->Value(), 1);

  Bubble* lone = rig.At(0, 10);
  Bubble* red = rig.At(1, 10);
  Bubble* pair = rig.At(1, 9);
  ASSERT_TRUE(lone && red && pair);
  ASSERT_EQ(pair->ID, 0);
  EXPECT_TRUE(TintOf(lone->ShowingPart.get()) == kDim);
  EXPECT_TRUE(lone->IsBlured());
  EXPECT_TRUE(TintOf(red->ShowingPart.get()) == kDim);
  EXPECT_TRUE(TintOf(pair->ShowingPart.get()) == kNormal);
  EXPECT_FALSE(pair->IsBlured());

  // A rainbow shot can use every bubble.
  Count("RainbowBubble")->Value(1);
  // The tint must follow the loaded effect at once: no frame is stepped between this press and the
  // checks.
  Tap("RainbowBubble");
  EXPECT_TRUE(TintOf(lone->ShowingPart.get()) == kNormal);
  EXPECT_TRUE(TintOf(red->ShowingPart.get()) == kNormal);
}

TEST(BoosterEffect, TheLongAimTintLeavesTheBoardOnTheFrameAfterALaunch) {
  PuzzleRig rig({"0 1 2 3"});
  rig.Step();  // the first load
  GameplayController* c = rig.controller();
  aim_support::FillLauncher(c, 0, 2);
  Count("SuperAim")->Value(1);
  Tap("SuperAim");
  // Dimmed because its colour, 1, differs from the loaded 0.
  Bubble* red = rig.At(1, 10);
  ASSERT_TRUE(red->IsBlured());
  ASSERT_TRUE(c->ShootBubble(aim_support::Toward(c, 90)));
  // Launching does not clear the tint itself; the next frame's step does, so it is still there
  // straight after the call.
  EXPECT_TRUE(red->IsBlured());
  rig.Step();
  EXPECT_FALSE(red->IsBlured());
  EXPECT_TRUE(TintOf(red->ShowingPart.get()) == kNormal);
}

TEST(BoosterEffect, ALockKeepsItsTintOnlyWhenItHoldsTheLoadedColourAndTouchesIt) {
  struct Case {
    const char* row;
    bool kept;
  };
  // The first lock holds the loaded colour and touches a bubble of it. The second touches one but
  // holds colour 1; the third holds 0 but has an empty cell beside it.
  for (const Case& k : {Case{"19:0 0 . .", true}, Case{"19:1 0 . .", false}, Case{"19:0 . 0 .", false}}) {
    PuzzleRig rig({k.row});
    rig.Step();  // the first load
    GameplayController* c = rig.controller();
    aim_support::FillLauncher(c, 0, 2);
    Bubble* lock = rig.At(0, 10);
    // The tint is read from the part TintedPart picks, so the lock must have been built with child
    // parts for the case to mean anything.
    ASSERT_TRUE(lock && lock->ShowingPart && lock->ShowingPart->transform()->childCount() > 0) << k.row;
    engine::GameObject* last = BoosterManager::TintedPart(*lock);
    // Read before the press, because a kept tint means unchanged from here, not equal to kNormal.
    const engine::Color before = TintOf(last);
    Count("SuperAim")->Value(1);
    Tap("SuperAim");
    // True in all three cases, the kept one included, so this flag cannot tell whether a lock was
    // dimmed; only the colour can.
    EXPECT_TRUE(lock->IsBlured()) << k.row;
    EXPECT_TRUE(TintOf(last) == (k.kept ? before : kDim)) << k.row;
    EXPECT_EQ(lock->Lock, 1) << k.row;
  }
}

TEST(BoosterEffect, SuperSwapFillsTheThirdSlot) {
  PuzzleRig rig({"0 1 2 3"});
  rig.Step();  // the first load
  GameplayController* c = rig.controller();
  const std::size_t queued = c->lstQueueBubble.size();
  Count("SuperSwap")->Value(2);
  Tap("SuperSwap");
  EXPECT_TRUE(Bar()->isBubbleQueue);
  EXPECT_TRUE(Bar()->pointBubble2->activeSelf());
  EXPECT_EQ(Count("SuperSwap")->Value(), 1);
  // The third slot is filled from the queue, which gives up exactly one bubble.
  ASSERT_EQ(c->lstQueueBubble.size(), queued - 1);
  Bubble* post = c->_postWaitingBubble.get();
  ASSERT_NE(post, nullptr);
  EXPECT_TRUE(post->gameObject()->activeSelf());
  EXPECT_TRUE(post->transform()->position() == c->PosWaitingPosition->position());
  // The level has colours 0 to 3 only, so the bubble taken from the queue must be one of them.
  EXPECT_TRUE(post->ID >= 0 && post->ID <= 3);
  EXPECT_TRUE(post->motionDelegate);  // it flies as a launcher bubble once it is shot
  // With the slot already on, a second press is refused: neither the stock nor the queue moves.
  Tap("SuperSwap");
  EXPECT_EQ(Count("SuperSwap")->Value(), 1);
  EXPECT_EQ(c->lstQueueBubble.size(), queued - 1);
}

// The booster buys the slot, not a bubble. With nothing queued the count still drops and the slot
// turns on, but stays empty.
TEST(BoosterEffect, SuperSwapWithAnEmptyQueueStillSpendsAndTurnsTheSlotOn) {
  PuzzleRig rig({"0 1 2 3"});
  rig.Step();  // the first load
  GameplayController* c = rig.controller();
  c->lstQueueBubble.clear();
  Count("SuperSwap")->Value(1);
  Tap("SuperSwap");
  EXPECT_EQ(Count("SuperSwap")->Value(), 0);
  EXPECT_TRUE(Bar()->isBubbleQueue);
  EXPECT_FALSE(c->_postWaitingBubble);
}

TEST(BoosterEffect, CounterBoostersTurnTheirKindIntoBadBubbles) {
  struct Case {
    const char* name;
    int hazardColumn;  // in row "13 64 0/14 1"
  };
  for (const Case& k : {Case{"AntiDeath", 0}, Case{"AntiLanternDrain", 1}, Case{"AntiVillain", 2}}) {
    PuzzleRig rig({"13 64 0/14 1"});
    rig.Step();  // the first load
    Count(k.name)->Value(1);
    Tap(k.name);
    EXPECT_EQ(Count(k.name)->Value(), 0) << k.name;
    // Checks both directions: the booster's own hazard becomes 999 and the other three columns
    // keep their IDs, the other hazards among them.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rig.At(x, 10)->ID == 999, x == k.hazardColumn) << k.name << " " << x;
    EXPECT_FALSE(Button(k.name)->GetComponent<engine::Button>()->interactable) << k.name;
  }
}

TEST(BoosterBar, TheLevelsHazardsTakeTheDragonEggsPlace) {
  struct Case {
    const char* row;
    std::vector<std::string> shown;
  };
  // The dragon egg shows only in the level without hazards. The second row has two kinds at once
  // and must show both counter buttons.
  for (const Case& k : {Case{"0 1", {"DragonEgg"}}, Case{"13 0/14", {"AntiDeath", "AntiVillain"}},
                        Case{"64 0", {"AntiLanternDrain"}}}) {
    PuzzleRig rig({k.row});
    rig.Step();  // the first load
    for (const char* name : {"DragonEgg", "AntiVillain", "AntiDeath", "AntiLanternDrain"}) {
      const bool shown = std::find(k.shown.begin(), k.shown.end(), name) != k.shown.end();
      // Reads the state the bar itself chose. Tap must not be used before this, as it turns the
      // button on.
      EXPECT_EQ(Button(name)->activeSelf(), shown) << k.row << " " << name;
    }
  }
}

TEST(BoosterBar, InteractableReachesEveryButtonAndLabelsShowTheCounts) {
  PuzzleRig rig({"0 1"});
  rig.Step();  // the first load
  BoosterManager::SetInteractable(false);
  for (const std::string& name : kNames) EXPECT_FALSE(Button(name)->GetComponent<engine::Button>()->interactable) << name;
  BoosterManager::SetInteractable(true);
  for (const std::string& name : kNames) EXPECT_TRUE(Button(name)->GetComponent<engine::Button>()->interactable) << name;
  Count("SuperAim")->Value(7);
  // The label takes up the new count during a frame, so one step is needed before reading it.
  rig.Step();
  EXPECT_EQ(Button("SuperAim")->GetComponent<BoosterButton>()->label->text, "7");
}

}  // namespace

namespace {

// A press and release at a world point through the pointer, one frame each.
void PointerTap(PuzzleRig& rig, engine::Vector3 at) {
  // Press and release each get a frame of their own, so the input code sees the button go down
  // before it comes up.
  input_driver::Press(at);
  rig.Step();
  input_driver::Release(at);
  rig.Step();
}

// The swap replaces the loaded slot under a loaded part: a press while it runs spends nothing.
TEST(BoosterPress, APressDuringASwapIsRefusedAndSpendsNothing) {
  for (const char* name : {"RainbowBubble", "DragonEgg"}) {
    PuzzleRig rig({"0 1 2 3"});
    GameplayController* c = rig.controller();
    // Gives the launcher time to fill both slots; a swap needs a loaded and a waiting bubble.
    rig.StepSeconds(0.5f);
    ASSERT_TRUE(c->_loadedBubble && c->_waitingBubble) << name;
    Count(name)->Value(1);
    PointerTap(rig, c->swapBubbleArea->transform()->position());
    // The swap must outlast the two frames of the tap that started it, or the next press would not
    // fall inside it.
    ASSERT_TRUE(c->bubbleSwapping) << name;
    PointerTap(rig, Button(name)->transform()->position());
    rig.StepSeconds(1);
    // The swap has to be over before the checks, since it replaces the loaded slot and would hide
    // a part loaded too early.
    ASSERT_FALSE(c->bubbleSwapping) << name;
    EXPECT_EQ(Count(name)->Value(), 1) << name;
    EXPECT_NE(c->State(), 100) << name;
    ASSERT_TRUE(c->_loadedBubble) << name;
    EXPECT_EQ(c->_loadedBubble->effectID, 0) << name;
    // After the swap the press works.
    PointerTap(rig, Button(name)->transform()->position());
    EXPECT_EQ(Count(name)->Value(), 0) << name;
    EXPECT_NE(c->_loadedBubble->effectID, 0) << name;
  }
}

}  // namespace
