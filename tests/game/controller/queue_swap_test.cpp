// The swap of the loaded and waiting bubbles by a tap on the launcher: its timelines and the
// lantern powers that follow the loaded slot.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/renderer.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/input_driver.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

constexpr float kDt = 0.01f;

bool Near(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude() < 1e-3f; }

engine::SpriteRenderer* Shown(const Bubble& b) { return b.ShowingPart->GetComponent<engine::SpriteRenderer>(); }

struct SwapCase {
  bool threeSlots;
  float move;  // seconds the bubbles take to reach their new slots
};

class SwapTimeline : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapTimeline, SlotsChangeAtOnceTheBubblesMoveAfterAFifthAndTheSwapHoldsUntilTheEnd) {
  const SwapCase k = GetParam();
  PuzzleRig rig({"0 1 2 3", "0 1 2 3"}, {.bubbleQueue = k.threeSlots});
  rig.Step(30, kDt);  // the first load has settled
  GameplayController* c = rig.controller();
  engine::Ref<Bubble> loaded = c->_loadedBubble, waiting = c->_waitingBubble, post = c->_postWaitingBubble;
  ASSERT_TRUE(loaded && waiting);
  ASSERT_EQ(bool(post), k.threeSlots);
  const engine::Vector3 loadedAt = c->LoadedPosition->position();
  const engine::Vector3 waitingAt = c->WaitingPosition->position();
  const engine::Vector3 postAt = c->PosWaitingPosition->position();

  c->bubbleSwapping = true;
  c->StartCoroutine(c->SwappingBubble());
  EXPECT_EQ(c->_loadedBubble, waiting);
  if (k.threeSlots) {
    EXPECT_EQ(c->_waitingBubble, post);
    EXPECT_EQ(c->_postWaitingBubble, loaded);
  } else {
    EXPECT_EQ(c->_waitingBubble, loaded);
  }
  const float t0 = engine::Time::time();
  rig.StepSeconds(0.19f, kDt);
  EXPECT_TRUE(Near(loaded->transform()->position(), loadedAt));
  EXPECT_TRUE(Near(waiting->transform()->position(), waitingAt));

  // Just before the moves' end nobody is in place yet.
  rig.StepSeconds(0.2f + k.move - 0.03f - (engine::Time::time() - t0), kDt);
  EXPECT_FALSE(Near(waiting->transform()->position(), loadedAt));
  rig.StepSeconds(0.2f + k.move + 0.03f - (engine::Time::time() - t0), kDt);
  EXPECT_TRUE(Near(waiting->transform()->position(), loadedAt));
  EXPECT_TRUE(Near(loaded->transform()->position(), k.threeSlots ? postAt : waitingAt));
  if (k.threeSlots) {
    EXPECT_TRUE(Near(post->transform()->position(), waitingAt));
  }
  EXPECT_TRUE(c->bubbleSwapping);

  rig.StepSeconds(0.44f - (engine::Time::time() - t0), kDt);
  EXPECT_TRUE(c->bubbleSwapping);
  rig.StepSeconds(0.03f, kDt);
  EXPECT_FALSE(c->bubbleSwapping);
}

INSTANTIATE_TEST_SUITE_P(Queue, SwapTimeline,
                         ::testing::Values(SwapCase{false, 0.12f}, SwapCase{true, 0.2f}),
                         [](const auto& info) { return info.param.threeSlots ? "ThreeWay" : "TwoWay"; });

TEST(SwapParts, FireAndSunGoToTheNewLoadedBubbleAndAbsentPartsStayAbsent) {
  engine::LogSink log;
  PuzzleRig rig({"0 1 2 3"});
  rig.Step(30, kDt);
  GameplayController* c = rig.controller();
  engine::Ref<Bubble> old = c->_loadedBubble, next = c->_waitingBubble;
  ASSERT_TRUE(old && next);
  old->AttachFire2(5);
  old->AttachFire2(8);
  old->effectID = 1 + 8;
  Shown(*old)->enabled(false);
  engine::Ref<engine::GameObject> fire = old->firePart, sun = old->sunPart;
  ASSERT_TRUE(fire && sun);
  ASSERT_FALSE(old->rainbowPart || old->dragonPart || next->rainbowPart || next->dragonPart);

  c->bubbleSwapping = true;
  c->StartCoroutine(c->SwappingBubble());
  rig.StepSeconds(0.5f, kDt);

  ASSERT_EQ(c->_loadedBubble, next);
  EXPECT_FALSE(c->bubbleSwapping);
  EXPECT_EQ(next->firePart, fire);
  EXPECT_EQ(next->sunPart, sun);
  EXPECT_EQ(fire->transform()->parent(), next->ShowingPart->transform());
  EXPECT_EQ(sun->transform()->parent(), next->ShowingPart->transform());
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_EQ(next->effectID, 9);
  EXPECT_FALSE(Shown(*next)->enabled());
  EXPECT_EQ(next->waterPart, next->ShowingPart);
  EXPECT_EQ(next->vinePart, next->ShowingPart);

  // The bubble that moved back shows its plain colour and keeps no part.
  EXPECT_EQ(old->effectID, 0);
  EXPECT_TRUE(Shown(*old)->enabled());
  EXPECT_EQ(old->firePart, old->ShowingPart);
  EXPECT_EQ(old->sunPart, old->ShowingPart);

  // No rainbow or dragon part on either bubble before, none after.
  EXPECT_FALSE(old->rainbowPart);
  EXPECT_FALSE(old->dragonPart);
  EXPECT_FALSE(next->rainbowPart);
  EXPECT_FALSE(next->dragonPart);
  EXPECT_TRUE(log.Texts(engine::LogType::Exception).empty()) << ::testing::PrintToString(log.Texts(engine::LogType::Exception));
}

// A minus-two or a defeat that empties launcher slots in the middle of a swap ends the swap: no
// hidden bubble is moved or rescaled, a bubble left in a slot reaches its place, and a later tap
// may swap again.
TEST(SwapInterrupted, SlotsEmptiedMidSwapEndTheSwap) {
  struct Case {
    const char* what;
    int moves;
    bool defeat;  // else a minus-two
    bool loadedLeft;  // the loaded slot still holds a bubble afterwards
  };
  for (const Case& k : {Case{"minus-two, one queued", 3, false, true}, Case{"minus-two, none queued", 2, false, false},
                        Case{"defeat", 30, true, false}}) {
    SCOPED_TRACE(k.what);
    PuzzleRig rig({"0 1 2 3", "0 1 2 3"}, {.moves = k.moves});
    rig.Step(30, kDt);
    GameplayController* c = rig.controller();
    const engine::Ref<Bubble> bubbles[] = {c->_loadedBubble, c->_waitingBubble};
    ASSERT_TRUE(bubbles[0] && bubbles[1]);
    engine::LogSink log;
    TutorialController::isWaitingSwap = true;  // a hint asks for this swap
    const engine::Vector3 launcher = c->LoadedPosition->position();
    input_driver::Press(launcher);
    rig.Step(1, kDt);
    input_driver::Release(launcher);
    ASSERT_TRUE(c->bubbleSwapping);

    if (k.defeat) {
      c->gameEnded = true;
      c->StartCoroutine(c->StartDefeatSequence());
    } else {
      c->StartCoroutine(c->ReduceShootTrigger(launcher));
    }
    rig.Step(2, kDt);
    struct Hidden {
      engine::Ref<Bubble> b;
      engine::Vector3 at, scale;
    };
    std::vector<Hidden> hidden;
    for (const auto& b : bubbles) {
      if (!b->gameObject()->activeSelf()) hidden.push_back({b, b->transform()->position(), b->transform()->localScale()});
    }
    ASSERT_FALSE(hidden.empty());
    rig.StepSeconds(1.0f, kDt);

    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_FALSE(c->bubbleSwapping);
    EXPECT_FALSE(TutorialController::isWaitingSwap);
    for (const Hidden& h : hidden) {
      EXPECT_FALSE(h.b->gameObject()->activeSelf());
      EXPECT_EQ(h.b->transform()->position(), h.at);
      EXPECT_EQ(h.b->transform()->localScale(), h.scale);
    }
    ASSERT_EQ(static_cast<bool>(c->_loadedBubble), k.loadedLeft);
    if (k.loadedLeft) {
      EXPECT_TRUE(Near(c->_loadedBubble->transform()->position(), launcher));
    }
  }
}

}  // namespace
