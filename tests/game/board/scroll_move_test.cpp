// The board's glide: where the fit puts it, the wait for the turn's effects, and the out, back
// and fit passes around an element shot that landed above the top wall. Frames are stepped.
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/board/board_support.h"

namespace board_test {
namespace {

constexpr float kFrame = 1.0f / 60;

class ScrollTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Bubble::BUBBLE_RADIUS = 0.43f;  // pitch 0.37 with reduceY -0.06
  }
  // A board whose lowest bubble is on `lowestRow`, at height `height`, after its first frame.
  void MakeScrollBoard(int lowestRow, float height) {
    MakeBoard({"0"});
    Put(3, lowestRow, "1");
    engine::Engine::Step(kFrame);
    SetHeight(height);
    board->UpdateBoardedBubbles();
  }
  // A fit scroll at height 3 after a turn with 1.2 s of effects and 0.28 s of falls.
  void StartFitAfterATurn(int lowestRow) {
    MakeScrollBoard(lowestRow, 3.0f);
    board->movingDelay = 1.2f;
    board->drop_time = 0.28f;
    ctrl->isShooting = true;
    board->StartCoroutine(board->UpdateMoving(0));
  }
  void SetHeight(float y) {
    engine::Vector3 p = board->transform()->position();
    p.y = y;
    board->transform()->position(p);
  }
  float Height() const { return board->transform()->position().y; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kFrame);
  }
};

TEST_F(ScrollTest, FitPutsTheLowestRowTwoRowsAboveTheBottomOrHangsFromTheTop) {
  struct Case {
    int lowestRow;
    float destination;
  };
  // mapSizeY 10: rows shown = 10 - lowest + 1; 3 world units between the limits.
  const Case cases[] = {{1, 11 * 0.37f}, {2, 10 * 0.37f}, {3, 3.0f}, {4, 3.0f}, {10, 3.0f}, {-2, 14 * 0.37f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowestRow);
    SetUp();
    MakeBoard({});
    board->lowestBubbleY = c.lowestRow;
    EXPECT_NEAR(board->FitDestination(), c.destination, 1e-5);
    TearDown();
  }
}

TEST_F(ScrollTest, LowestBubbleIsTheFirstFromTheBottomRow) {
  MakeBoard({"0"});
  Put(3, 4, "1");
  Bubble* lowest = Put(7, 1, "2");
  board->UpdateBoardedBubbles();
  EXPECT_EQ(board->lowestBubbleY, 1);
  EXPECT_FLOAT_EQ(board->lowestBubblePos, lowest->transform()->position().y);
  EXPECT_FLOAT_EQ(ctrl->LowestBubblePosY, 1.0f);
  EXPECT_FLOAT_EQ(ctrl->LowestBubblePos, board->lowestBubblePos);

  // An empty grid leaves the row as it was and reads the board's own height.
  for (const engine::Ref<Bubble>& b : std::vector<engine::Ref<Bubble>>(board->_bubbleList)) board->TakeOffGrid(b.get());
  SetHeight(2.5f);
  board->UpdateBoardedBubbles();
  EXPECT_EQ(board->lowestBubbleY, 1);
  EXPECT_FLOAT_EQ(board->lowestBubblePos, 2.5f);
}

TEST_F(ScrollTest, FitWaitsForTheTurnsEffectsThenGlides) {
  StartFitAfterATurn(1);
  EXPECT_TRUE(board->IsMoving());
  EXPECT_NEAR(board->movingDelay, 1.48f, 1e-6);
  Frames(87);  // 1.45 s
  EXPECT_FLOAT_EQ(Height(), 3.0f);
  Frames(3);
  EXPECT_GT(Height(), 3.0f);
  EXPECT_FLOAT_EQ(board->movingDelay, 0.0f);
  EXPECT_FLOAT_EQ(board->drop_time, 0.0f);
  int frames = 0;
  while (board->IsMoving() && frames < 100) {
    const float before = Height();
    Frames(1);
    ++frames;
    EXPECT_LE(Height() - before, 0.03f + 1e-5);
  }
  // 1.07 up at 0.03 a frame, the last step snapping onto the destination.
  EXPECT_NEAR(frames, 35, 2);
  EXPECT_EQ(Height(), board->FitDestination());
  EXPECT_NEAR(Height(), 4.07f, 1e-5);
  EXPECT_FALSE(ctrl->isShooting);
}

TEST_F(ScrollTest, FitAlreadyInPlaceEndsAtOnceAndKeepsTheDelays) {
  StartFitAfterATurn(4);
  EXPECT_FALSE(board->IsMoving());
  EXPECT_FALSE(ctrl->isShooting);
  EXPECT_FLOAT_EQ(board->movingDelay, 1.2f);
  EXPECT_FLOAT_EQ(board->drop_time, 0.28f);
}

// Out by the overshoot with the pops held, back after the effects' time plus 0.3 s, then a fit;
// each pass starts from the per-frame step on the frame after the last one ended.
TEST_F(ScrollTest, OvershootGoesOutHoldsThePopsComesBackAndFits) {
  MakeScrollBoard(4, 3.0f);  // the fit destination is where the board already is
  ctrl->gameStarted = true;
  board->distance = 0.9f;
  board->movingDelay = 0.5f;
  BubbleBoard::needUpdateMoving = true;

  struct Frame {
    float height;
    bool held;
    bool moving;
  };
  std::vector<Frame> trace;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    trace.push_back({Height(), GameplayController::WAIT_TO_KILL, board->IsMoving()});
  }
  EXPECT_TRUE(ctrl->needUpdateArrowPosition);

  // Out: held from the start until the board arrives 0.9 lower.
  std::size_t i = 0;
  ASSERT_TRUE(trace[0].held);
  while (i < trace.size() && trace[i].held) ++i;
  ASSERT_LT(i, trace.size());
  EXPECT_NEAR(static_cast<float>(i), 31, 2);
  EXPECT_NEAR(trace[i].height, 2.1f, 1e-5);
  // Still at the far point for movingDelay + 0.3 s.
  std::size_t low = i;
  while (low < trace.size() && std::fabs(trace[low].height - trace[i].height) < 1e-6) ++low;
  EXPECT_NEAR(static_cast<float>(low - i), 0.8f / kFrame, 3);
  // Back to where it started, then a fit that finds it in place.
  EXPECT_FLOAT_EQ(trace.back().height, 3.0f);
  EXPECT_FALSE(trace.back().moving);
  for (std::size_t k = i; k < trace.size(); ++k) EXPECT_FALSE(trace[k].held) << k;
  EXPECT_FLOAT_EQ(board->distance, 0.0f);
  EXPECT_FLOAT_EQ(board->movingDelay, 0.0f);
  EXPECT_FALSE(board->needMovingBack);
  EXPECT_FALSE(BubbleBoard::needUpdateMoving);
  // The falls wait for the move back: its glide time at this frame rate plus 0.3 s.
  EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 0.9f / 0.03f * kFrame + 0.3f, 1e-4);
}

}  // namespace
}  // namespace board_test
