// The launcher: the queue of blank bubbles, the colour of each new waiting bubble, loading, the
// colour check against the board, the moves-left count and the low-queue warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/aim/arrow_controller.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/support/puzzle_rig.h"

namespace {

int Remaining(PuzzleRig& rig) { return rig.project()->remainingBubble->Value(); }

bool OnBoard(int id) { return id == 0 || id == 1; }  // the colours of kTwoColours

// Colours 2 and 3 are missing here, so a forced 2 or 3 can be told from a colour drawn from the
// board.
const std::vector<std::string> kTwoColours = {"0 0 1 1", "1 1 0 0"};
// All four colours are present, so the colour check has no reason to redraw a forced 2 or 3.
const std::vector<std::string> kFourColours = {"0 1 2 3", "3 2 1 0"};

// The main aim line, whose dots follow the loaded bubble.
ArrowController* GiveAnAimLine(GameplayController* c) {
  ArrowController* arrow = engine::GameObject::Create("AimLine")->AddComponent<ArrowController>();
  c->_shootArrow = arrow;
  return arrow;
}

// A shot takes the loaded bubble away.
void TakeTheLoadedBubble(GameplayController* c) {
  // The slot is emptied as well as the object destroyed, because an empty loaded slot is what lets
  // the next update move the waiting bubble up. The flag requests the recount that a real shot
  // would cause.
  engine::Destroy(c->_loadedBubble->gameObject());
  c->_loadedBubble.reset();
  c->needUpdateRemainBubble = true;
}

TEST(QueueCount, TenMovesShowTenUntilTheFirstShot) {
  PuzzleRig rig(kTwoColours, {.moves = 10, .play = false});
  GameplayController* c = rig.controller();
  const ArrowController* arrow = GiveAnAimLine(c);
  // Ten moves are 9 queued bubbles plus the one already drawn into the waiting slot. After the
  // first load they are 8 queued, one waiting and one loaded, so the count still reads 10.
  EXPECT_EQ(c->lstQueueBubble.size(), 9u);
  ASSERT_TRUE(c->_waitingBubble);
  EXPECT_FALSE(c->_loadedBubble);
  EXPECT_EQ(Remaining(rig), 10);
  // Queue bubbles wait out of sight; the drawn one shows at the waiting slot.
  for (const auto& b : c->lstQueueBubble) EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(c->_waitingBubble->gameObject()->activeSelf());
  EXPECT_EQ(c->_waitingBubble->gameObject()->tag(), "flyingbubble");
  EXPECT_EQ(c->_waitingBubble->transform()->parent(), c->BoardAttachPoint.get());

  ASSERT_TRUE(rig.StepUntilPlaying());
  rig.Step();
  EXPECT_TRUE(c->_loadedBubble && c->_waitingBubble);
  EXPECT_EQ(c->lstQueueBubble.size(), 8u);
  EXPECT_EQ(Remaining(rig), 10);

  TakeTheLoadedBubble(c);
  rig.Step();
  EXPECT_EQ(Remaining(rig), 9);
  // The slots are refilled at once, but the bubbles need time to travel, so positions are compared
  // only after half a second.
  rig.StepSeconds(0.5f);
  EXPECT_TRUE(c->_loadedBubble->transform()->position() == c->LoadedPosition->position());
  EXPECT_TRUE(c->_waitingBubble->transform()->position() == c->WaitingPosition->position());
  EXPECT_EQ(arrow->dotColorId, c->_loadedBubble->ID);
}

TEST(QueueCount, NoMovesMakeNoQueueAndNoCount) {
  PuzzleRig rig(kTwoColours, {.moves = 0});
  GameplayController* c = rig.controller();
  EXPECT_FALSE(c->hasQueue);
  EXPECT_FALSE(c->_waitingBubble || c->_loadedBubble);
  // 42 is a marker that no recount would produce: if it survives the raised flag, a level without
  // a queue leaves the count alone.
  rig.project()->remainingBubble->Value(42);
  c->needUpdateRemainBubble = true;
  rig.Step(3);
  EXPECT_EQ(Remaining(rig), 42);
  EXPECT_FALSE(c->_waitingBubble || c->_loadedBubble);
}

TEST(QueueCount, AMissingBubbleTemplateIsReportedOnceAndLeavesAnEmptyQueue) {
  PuzzleRig rig(kTwoColours, {.moves = 10});
  GameplayController* c = rig.controller();
  rig.Step();  // loaded and waiting
  engine::LogSink log;
  c->BubblePrefab = nullptr;
  // The old queue is dropped even though no new bubble can be made, while the loaded and waiting
  // bubbles stay, which gives the count of 2 below.
  c->InitBubbles();
  EXPECT_EQ(log.Texts(engine::LogType::Exception).size(), 1u);
  EXPECT_TRUE(c->lstQueueBubble.empty());
  rig.Step(3);
  EXPECT_EQ(Remaining(rig), 2);  // the launcher keeps what it held
  // Still one exception after three more frames, so the empty queue does not make the update fail
  // again.
  EXPECT_EQ(log.Texts(engine::LogType::Exception).size(), 1u);
}

TEST(QueueColours, TheFirstTwoDrawsTakeTheForcedColoursEvenOffTheBoard) {
  struct Case {
    int first, second;
    int wantFirst, wantSecond;  // -1: a colour of the board
  };
  // A forced value of -1 leaves the draw to the board, and 4 is not accepted as a forced colour,
  // so it ends the same way. 70 and 69 are accepted although the board holds neither.
  for (const Case& k : {Case{2, 3, 2, 3}, Case{70, 69, 70, 69}, Case{-1, 1, -1, 1}, Case{4, -1, -1, -1}}) {
    SCOPED_TRACE(::testing::Message() << k.first << " " << k.second);
    PuzzleRig rig(kTwoColours, {.moves = 10, .play = false, .forcedFirst = k.first, .forcedSecond = k.second});
    GameplayController* c = rig.controller();
    // A fresh queue of ten draws as the level's first bubble does.
    c->InitBubbles();
    ASSERT_TRUE(c->_waitingBubble);
    if (k.wantFirst >= 0) EXPECT_EQ(c->_waitingBubble->ID, k.wantFirst);
    else EXPECT_TRUE(OnBoard(c->_waitingBubble->ID)) << c->_waitingBubble->ID;
    // The waiting slot is emptied by hand so that the next call makes the second draw into it,
    // without a load or a colour check in between.
    c->_waitingBubble.reset();
    c->CreateBubbleBullet(-1);
    ASSERT_TRUE(c->_waitingBubble);
    if (k.wantSecond >= 0) EXPECT_EQ(c->_waitingBubble->ID, k.wantSecond);
    else EXPECT_TRUE(OnBoard(c->_waitingBubble->ID)) << c->_waitingBubble->ID;
    // The third follows the board.
    c->_waitingBubble.reset();
    c->CreateBubbleBullet(-1);
    EXPECT_TRUE(OnBoard(c->_waitingBubble->ID));
  }
}

TEST(QueueColours, LauncherColoursThatLeftTheBoardAreRedrawnFromIt) {
  // Both forced colours are absent from the board, so once play begins the colour check has to
  // replace the loaded and the waiting bubble.
  PuzzleRig rig(kTwoColours, {.moves = 10, .forcedFirst = 2, .forcedSecond = 3});
  GameplayController* c = rig.controller();
  const ArrowController* arrow = GiveAnAimLine(c);
  rig.Step(2);
  ASSERT_TRUE(c->_loadedBubble && c->_waitingBubble);
  EXPECT_TRUE(OnBoard(c->_loadedBubble->ID));
  EXPECT_TRUE(OnBoard(c->_waitingBubble->ID));
  EXPECT_FALSE(c->needUpdateBullet);
  EXPECT_EQ(arrow->dotColorId, c->_loadedBubble->ID);

  // An element bit stays through the redraw; an empty board leaves the check pending.
  c->_loadedBubble->SetBubbleColor(3, 0, false, 0, -1);
  c->_loadedBubble->effectID = 4;
  // The list is copied before it is cleared, so the same bubbles can be put back to let the
  // pending check finish.
  std::vector<engine::Ref<Bubble>> board = *c->bubbleBoard->GetBubbleList();
  c->bubbleBoard->ClearBubbleList();
  c->needUpdateBullet = true;
  rig.Step();
  // With no colour to choose from, the check must keep its flag raised; lowering it here would
  // leave the launcher with colour 3 after the board returns.
  EXPECT_TRUE(c->needUpdateBullet);
  EXPECT_EQ(c->_loadedBubble->ID, 3);
  *c->bubbleBoard->GetBubbleList() = board;
  rig.Step();
  EXPECT_FALSE(c->needUpdateBullet);
  EXPECT_TRUE(OnBoard(c->_loadedBubble->ID));
  EXPECT_EQ(c->_loadedBubble->effectID, 4);
  EXPECT_EQ(arrow->dotEffectId, 4);
}

TEST(QueueThreeSlots, ThePostWaitingBubbleIsDrawnAtRandomAndMovesUpOnEachLoad) {
  PuzzleRig rig(kFourColours, {.moves = 10, .play = false, .forcedFirst = 2, .forcedSecond = 3, .bubbleQueue = true});
  GameplayController* c = rig.controller();
  ASSERT_TRUE(c->_waitingBubble && c->_postWaitingBubble);
  EXPECT_EQ(c->_waitingBubble->ID, 2);
  // Ten moves are split into 8 queued, one waiting and one post-waiting.
  EXPECT_EQ(c->lstQueueBubble.size(), 8u);
  EXPECT_EQ(Remaining(rig), 10);  // the post-waiting bubble is a move too
  EXPECT_TRUE(c->_postWaitingBubble->transform()->position() == c->PosWaitingPosition->position());
  engine::Ref<Bubble> post = c->_postWaitingBubble;

  ASSERT_TRUE(rig.StepUntilPlaying());
  rig.Step();
  EXPECT_EQ(c->_loadedBubble->ID, 2);
  EXPECT_EQ(c->_waitingBubble, post);  // not a forced second colour: the bubble behind moved up
  ASSERT_TRUE(c->_postWaitingBubble);
  EXPECT_NE(c->_postWaitingBubble, post);
  // The load draws one more from the queue: 7 queued plus three filled slots still make 10.
  EXPECT_EQ(c->lstQueueBubble.size(), 7u);
  EXPECT_EQ(Remaining(rig), 10);

  // The queue runs dry; the slots drain one by one.
  while (!c->lstQueueBubble.empty() || c->_loadedBubble || c->_waitingBubble || c->_postWaitingBubble) {
    const int before = Remaining(rig);
    TakeTheLoadedBubble(c);
    rig.StepSeconds(0.5f);
    // Each shot costs exactly one move, whether the gap is filled from the queue or, once that is
    // empty, only by bubbles moving up. Starting from 10, the loop reaches 0 after ten shots.
    ASSERT_EQ(Remaining(rig), before - 1);
    if (before == 1) break;
  }
  EXPECT_EQ(Remaining(rig), 0);
}

TEST(QueueThreeSlots, WithTheSettingOffABoosterPlacedPostWaitingBubbleGivesEveryDrawItsKind) {
  PuzzleRig rig(kFourColours, {.moves = 5});
  GameplayController* c = rig.controller();
  rig.Step();
  // Five moves leave 3 queued after the first load. Moving the last of them into the post-waiting
  // slot by hand leaves 2 queued, and the total of 5 is unchanged.
  c->_postWaitingBubble = c->lstQueueBubble.back();
  c->lstQueueBubble.pop_back();
  c->_postWaitingBubble->gameObject()->SetActive(true);
  c->_postWaitingBubble->SetBubbleColor(70, 0, false, 0, -1);
  engine::Ref<Bubble> post = c->_postWaitingBubble;
  ASSERT_EQ(c->lstQueueBubble.size(), 2u);
  for (int remaining : {4, 3}) {
    TakeTheLoadedBubble(c);
    const int kind = post->ID;  // the colour check may redraw it after the load
    // Loading is called directly instead of through a step, so the new waiting bubble is compared
    // before the colour check can change it.
    c->LoadBubbleBullet();
    EXPECT_EQ(c->_waitingBubble->ID, kind);
    // While the queue still has bubbles, the new waiting bubble comes from there and only copies
    // the kind; the post-waiting bubble keeps its slot.
    EXPECT_NE(c->_waitingBubble, post);
    rig.StepSeconds(0.5f);
    EXPECT_EQ(c->_postWaitingBubble, post);
    EXPECT_EQ(Remaining(rig), remaining);
  }
  // The queue is empty: the post-waiting bubble itself moves up.
  TakeTheLoadedBubble(c);
  rig.StepSeconds(0.5f);
  EXPECT_EQ(c->_waitingBubble, post);
  EXPECT_FALSE(c->_postWaitingBubble);
  EXPECT_TRUE(c->_waitingBubble->transform()->position() == c->WaitingPosition->position());
  EXPECT_EQ(Remaining(rig), 2);
}

TEST(QueueWarning, TheLastMovesWarnOnceAndExtraBubblesCalmTheLauncher) {
  PuzzleRig rig(kTwoColours, {.moves = 11});
  GameplayController* c = rig.controller();
  MnProject* p = rig.project();
  rig.Step();
  // Nine queued plus loaded and waiting make 11 moves, one above the warning. The next shot leaves
  // 8 + 2 = 10, and the message appears.
  EXPECT_EQ(c->lstQueueBubble.size(), 9u);
  EXPECT_EQ(c->BigCatState, 0);
  EXPECT_NE(p->messageBar->Value(), "10 Moves Left");

  TakeTheLoadedBubble(c);
  rig.Step();
  EXPECT_EQ(c->lstQueueBubble.size(), 8u);
  EXPECT_EQ(c->BigCatState, 1);
  EXPECT_EQ(p->messageBar->Value(), "10 Moves Left");
  // Overwriting the message makes a repeated warning visible, since sending the same text again
  // would otherwise look like no change.
  p->messageBar->Value(std::string("other"));
  TakeTheLoadedBubble(c);
  rig.Step();
  EXPECT_EQ(p->messageBar->Value(), "other");  // once

  // Two shots have left 7 in the queue, so adding 2 brings it to 9, back above the limit. That
  // returns BigCatState to 0 and lets the warning come a second time.
  c->AddBubbles(2);
  rig.Step();
  EXPECT_EQ(c->lstQueueBubble.size(), 9u);
  EXPECT_EQ(c->BigCatState, 0);
  // Not while a throw is under way.
  TakeTheLoadedBubble(c);
  // The next shot takes the queue down to 8 again, but the state may change only after the throw
  // has ended.
  c->isThrowing = true;
  rig.Step();
  EXPECT_EQ(c->BigCatState, 0);
  c->isThrowing = false;
  rig.Step();
  EXPECT_EQ(c->lstQueueBubble.size(), 8u);
  EXPECT_EQ(c->BigCatState, 1);
  EXPECT_EQ(p->messageBar->Value(), "10 Moves Left");
}

// Six moves give a loaded bubble, a waiting one and 4 queued; one of those is then placed in the
// post-waiting slot, leaving 3 to be replaced.
TEST(QueueInit, InitBubblesReplacesTheQueueAndTheWaitingBubbleOnly) {
  PuzzleRig rig(kTwoColours, {.moves = 6});
  GameplayController* c = rig.controller();
  rig.Step();
  engine::Ref<Bubble> loaded = c->_loadedBubble, waiting = c->_waitingBubble;
  c->_postWaitingBubble = c->lstQueueBubble.front();
  c->lstQueueBubble.erase(c->lstQueueBubble.begin());
  engine::Ref<Bubble> post = c->_postWaitingBubble;
  // This copy of the old queue lets the test show that no earlier bubble is reused, neither in the
  // new queue nor in the waiting slot.
  const std::vector<engine::Ref<Bubble>> before = c->lstQueueBubble;
  c->shootDelay = 3;

  c->InitBubbles();
  // InitBubbles makes a full set of 6 again and draws one into the waiting slot, which leaves 5.
  EXPECT_EQ(c->lstQueueBubble.size(), 5u);
  for (const auto& b : c->lstQueueBubble) {
    EXPECT_EQ(std::find(before.begin(), before.end(), b), before.end());
  }
  ASSERT_TRUE(c->_waitingBubble);
  EXPECT_NE(c->_waitingBubble, waiting);
  EXPECT_EQ(std::find(before.begin(), before.end(), c->_waitingBubble), before.end());
  EXPECT_EQ(c->_loadedBubble, loaded);
  EXPECT_EQ(c->_postWaitingBubble, post);
  EXPECT_EQ(c->shootDelay, 0);
  rig.Step();
  // The count is 5 queued plus three filled slots. It exceeds the level's 6 moves by 2 because the
  // loaded and post-waiting bubbles were kept on top of the new set.
  EXPECT_EQ(Remaining(rig), 5 + 3);
}

}  // namespace
