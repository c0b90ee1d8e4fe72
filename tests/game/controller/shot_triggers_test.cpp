// The minus-two and plus-two hits on the shot queue, and the chance test that ends a game.
#include <gtest/gtest.h>

#include <vector>

#include "engine/log.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/level/global_data.h"
#include "game/support/puzzle_rig.h"

namespace {

// Drives the two shot-queue coroutines and the end-of-game calls directly on the controller,
// without playing a real shot. Each test sets the queue, the two slots and the pending counters by
// hand, starts a trigger, checks what changed at once, then steps the clock to see whether a
// defeat follows. Those fields live on the one controller of the fixture, so table rows have to
// reset whatever the row before them left behind.
class ShotTriggersTest : public ::testing::Test {
 protected:
  // No moves: the level builds no queue of its own, so the test's queue and slots stay as set.
  ShotTriggersTest() : rig({"0 1"}, {.moves = 0}) { c = rig.controller(); }

  void FillQueue(int n) {
    for (int i = 0; i < n; ++i) c->NewQueueBubble();
  }
  // Goes through Launch to get a real bubble, then stops it and empties the flying list, so that
  // it can stand in a slot without counting as a shot in flight.
  Bubble* Slot() {
    Bubble* b = rig.Launch(0, {0, -4, 0}, {0, 0});
    b->isMoving = false;
    c->_flyingBubbles.clear();
    return b;
  }

  PuzzleRig rig;
  GameplayController* c = nullptr;
};

// The queue pays first, from its end; what it can't cover comes from the waiting bubble, then the
// loaded one. minusAmount records the queue's shortfall: a queue of 1 gives 1 - 2 = -1, whatever
// the slots hold. Defeat needs both slots empty and no other hit pending.
TEST_F(ShotTriggersTest, MinusTwoTakesFromTheQueueThenTheLauncherAndEndsTheGameWithoutAChance) {
  struct Case {
    int queue;
    bool loaded, waiting;
    int pending;  // other minus-two hits of this shot still to begin
    std::size_t queueAfter;
    bool loadedAfter, waitingAfter;
    int minusAmount;
    bool defeat;
  };
  for (const Case& k : {
           Case{3, true, true, 0, 1, true, true, 0, false},
           Case{2, false, false, 0, 0, false, false, 0, true},
           Case{1, true, true, 0, 0, true, false, -1, false},
           Case{1, true, false, 0, 0, false, false, -1, true},
           Case{1, false, true, 0, 0, false, false, -1, true},
           Case{0, true, true, 0, 0, false, false, -2, true},
           Case{0, true, true, 1, 0, false, false, -2, false},
       }) {
    SCOPED_TRACE(::testing::Message() << "queue " << k.queue << " loaded " << k.loaded << " waiting " << k.waiting
                                      << " pending " << k.pending);
    c->StopAllCoroutines();  // the defeat sequence of the case before
    c->lstQueueBubble.clear();
    FillQueue(k.queue);
    const engine::Ref<Bubble> firstQueued = k.queue ? c->lstQueueBubble.front() : engine::Ref<Bubble>();
    c->_loadedBubble = k.loaded ? Slot() : nullptr;
    c->_waitingBubble = k.waiting ? Slot() : nullptr;
    // These references keep the bubbles reachable after the trigger clears the slots, so their
    // active state can still be checked.
    engine::Ref<Bubble> loaded = c->_loadedBubble;
    engine::Ref<Bubble> waiting = c->_waitingBubble;
    c->minusAmount = 0;
    c->gameEnded = false;
    c->defeatAnnounced = 0;
    c->waitToFinishTime = 0;
    c->ReduedShootBubble = 1 + k.pending;

    // The coroutine runs up to its first wait inside this call, so the bubbles are already gone
    // before any time is stepped.
    c->StartCoroutine(c->ReduceShootTrigger({0, 1, 0}));
    EXPECT_EQ(c->ReduedShootBubble, k.pending);
    EXPECT_EQ(c->lstQueueBubble.size(), k.queueAfter);
    if (k.queueAfter) {
      EXPECT_EQ(c->lstQueueBubble.front(), firstQueued);  // taken from the end
    }
    EXPECT_EQ(bool(c->_loadedBubble), k.loadedAfter);
    EXPECT_EQ(bool(c->_waitingBubble), k.waitingAfter);
    if (loaded && !k.loadedAfter) {
      EXPECT_FALSE(loaded->gameObject()->activeSelf());
    }
    if (waiting && !k.waitingAfter) {
      EXPECT_FALSE(waiting->gameObject()->activeSelf());
    }
    EXPECT_EQ(c->minusAmount, k.minusAmount);

    // The steps to 0.9 s and 1.1 s bracket the chance test, which comes about one second after the
    // hit.
    rig.StepSeconds(0.9f);
    EXPECT_FALSE(c->gameEnded);
    rig.StepSeconds(0.2f);
    EXPECT_EQ(c->gameEnded, k.defeat);
    EXPECT_EQ(c->defeatAnnounced, k.defeat ? 1 : 0);
    EXPECT_FLOAT_EQ(c->waitToFinishTime, k.defeat ? 1.0f : 0.0f);
    EXPECT_TRUE(c->needUpdateRemainBubble);
  }
}

// Queue and slots are empty here, so only the flying shot, and then the ended flag, holds the
// defeat back.
TEST_F(ShotTriggersTest, MinusTwoLeavesAnEndedGameAndAShotInFlightAlone) {
  c->_flyingBubbles.emplace_back(Slot());
  c->ReduedShootBubble = 1;
  c->StartCoroutine(c->ReduceShootTrigger({0, 1, 0}));
  rig.StepSeconds(1.2f);
  EXPECT_FALSE(c->gameEnded);

  c->_flyingBubbles.clear();
  c->gameEnded = true;
  c->ReduedShootBubble = 1;
  c->StartCoroutine(c->ReduceShootTrigger({0, 1, 0}));
  rig.StepSeconds(1.2f);
  EXPECT_EQ(c->defeatAnnounced, 0);
  EXPECT_FLOAT_EQ(c->waitToFinishTime, 0);
}

TEST_F(ShotTriggersTest, PlusTwoAddsTwoBlankBubblesUnlessItOnlyRestoresTheBalance) {
  struct Case {
    int minusBefore;
    std::size_t added;
  };
  // Two bubbles are added only if the new balance is above zero: -1 + 2 = 1 adds them, -2 + 2 = 0
  // does not.
  for (const Case& k : {Case{0, 2}, Case{-1, 2}, Case{-2, 0}, Case{-3, 0}}) {
    c->lstQueueBubble.clear();
    c->minusAmount = k.minusBefore;
    c->AddedShootBubble = 1;
    c->StartCoroutine(c->AddShootTrigger({0, 1, 0}));
    EXPECT_EQ(c->AddedShootBubble, 0);
    EXPECT_EQ(c->minusAmount, k.minusBefore + 2);
    ASSERT_EQ(c->lstQueueBubble.size(), k.added) << k.minusBefore;
    for (const auto& b : c->lstQueueBubble) EXPECT_FALSE(b->gameObject()->activeSelf());
    rig.StepSeconds(1.2f);
    EXPECT_TRUE(c->needUpdateRemainBubble);
  }
}

TEST_F(ShotTriggersTest, ChanceLastsWhileAShotFliesOrWaitsOrAPlusTwoIsPending) {
  EXPECT_FALSE(c->HasAnyChance());
  c->lstQueueBubble.clear();
  FillQueue(3);  // the queue alone is no chance: the frame step refills the launcher from it
  EXPECT_FALSE(c->HasAnyChance());
  struct Case {
    bool flying, loaded, waiting;
    int plusTwo;
    bool chance;
  };
  for (const Case& k : {Case{true, false, false, 0, true}, Case{false, true, false, 0, true},
                        Case{false, false, true, 0, true}, Case{false, false, false, 1, true},
                        Case{false, false, false, 0, false}}) {
    c->_flyingBubbles.clear();
    // Slot() empties the flying list, so a row that also filled a slot would lose this shot again.
    if (k.flying) c->_flyingBubbles.emplace_back(Slot());
    c->_loadedBubble = k.loaded ? Slot() : nullptr;
    c->_waitingBubble = k.waiting ? Slot() : nullptr;
    c->AddedShootBubble = k.plusTwo;
    EXPECT_EQ(c->HasAnyChance(), k.chance);
  }
}

// gameEnded is cleared by hand between the calls so that each check shows the effect of its own
// call.
TEST_F(ShotTriggersTest, AnnouncementsEndTheGameAndCountTheirSequence) {
  c->AnnounceDefeated();
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->defeatAnnounced, 1);
  c->gameEnded = false;
  c->AnnounceVictory();
  EXPECT_TRUE(c->gameEnded);
  EXPECT_EQ(c->victoryAnnounced, 1);
  // A victory is only a puzzle game's.
  c->gameEnded = false;
  GlobalData::gameMode = GlobalData::GameMode::ENDLESS_MODE;
  c->AnnounceVictory();
  EXPECT_FALSE(c->gameEnded);
  EXPECT_EQ(c->victoryAnnounced, 1);
  // Defeat counts in the endless mode too, hence 2 after the one at the top.
  c->AnnounceDefeated();
  EXPECT_EQ(c->defeatAnnounced, 2);
}

}  // namespace
