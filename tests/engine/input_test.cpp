// Pointer input: what a frame shows for the events fed before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Button 0 as "down held up" flags of the current frame.
  static std::string Mouse() {
    // The frame of a press reads "DH-", a frame of holding "-H-" and the frame of the release
    // "--U": the button no longer counts as held once its release shows.
    return std::string(Input::GetMouseButtonDown(0) ? "D" : "-") + (Input::GetMouseButton(0) ? "H" : "-") +
           (Input::GetMouseButtonUp(0) ? "U" : "-");
  }
  // The touch list as "finger:phase" entries.
  static std::string Touches() {
    // Phases are printed as numbers: 0 began, 1 moved, 2 stationary, 3 ended. An empty string
    // means that no touch is listed.
    std::string out;
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      if (!out.empty()) out += " ";
      out += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase));
    }
    return out;
  }
};

TEST_F(InputTest, MouseEdgesLastOneFrameAndWaitForTheNextFrame) {
  Input::MouseDown(0, {10, 20});
  // Fed between frames: nothing shows before the next Input phase.
  EXPECT_EQ(Mouse(), "---");
  EXPECT_TRUE(Input::HasPendingEvents());
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "DH-");
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, 20, 0}));
  Input::MouseMove({30, 40});
  // No press or release was fed for this frame, so the down edge is gone while the held flag
  // stays.
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "-H-");
  EXPECT_EQ(Input::mousePosition(), (Vector3{30, 40, 0}));
  Input::MouseUp(0, {35, 45});
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "--U");
  EXPECT_EQ(Input::mousePosition(), (Vector3{35, 45, 0}));
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "---");
  EXPECT_FALSE(Input::HasPendingEvents());
}

TEST_F(InputTest, PressAndReleaseFedTogetherShowInTwoFrames) {
  Input::MouseDown(0, {1, 1});
  Input::MouseUp(0, {2, 2});
  // Button 1 would not clash with the first press, but it is queued behind button 0's release and
  // waits with it. Letting it pass would show events out of the order they were fed.
  Input::MouseDown(1, {3, 3});  // after a waiting event: keeps its place in the order
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "DH-");
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "--U");
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // The second frame takes both the release at 2, 2 and the press at 3, 3, and the later position
  // wins.
  EXPECT_EQ(Input::mousePosition(), (Vector3{3, 3, 0}));
}

TEST_F(InputTest, BadButtonsAndTouchIndicesReadAsNothing) {
  // Valid buttons run from 0 to kMouseButtons - 1. These two lie just outside and are dropped when
  // fed, so they never become pending.
  Input::MouseDown(-1, {1, 1});
  Input::MouseDown(Input::kMouseButtons, {1, 1});
  EXPECT_FALSE(Input::HasPendingEvents());
  Engine::Step(0.02f);
  for (int b : {-1, Input::kMouseButtons}) {
    EXPECT_FALSE(Input::GetMouseButtonDown(b));
    EXPECT_FALSE(Input::GetMouseButton(b));
    EXPECT_FALSE(Input::GetMouseButtonUp(b));
  }
  // Index 0 is out of range as well, because no finger is down; a bad index yields a touch marked
  // Canceled.
  for (int i : {-1, 0, 5}) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled) << i;
}

TEST_F(InputTest, TouchGoesThroughItsPhasesAndLeavesAfterItsEnd) {
  Input::TouchEvent(3, TouchPhase::Began, {100, 100});
  Input::TouchEvent(3, TouchPhase::Moved, {110, 100});  // same frame: still shows as began
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "3:0");
  // The move is not lost by keeping the began phase: the touch already stands at 110, 100.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{110, 100}));
  // Nothing is fed for this frame, so the finger turns stationary by itself.
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "3:2");
  Input::TouchEvent(3, TouchPhase::Moved, {120, 90});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "3:1");
  Input::TouchEvent(3, TouchPhase::Ended, {125, 90});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "3:3");
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{125, 90}));
  // An ended touch stays listed for one frame so that its end can be read, then leaves without a
  // further event.
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "");
  // A finger that is not down is neither moved nor ended.
  Input::TouchEvent(4, TouchPhase::Moved, {1, 1});
  Input::TouchEvent(4, TouchPhase::Ended, {1, 1});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "");
}

TEST_F(InputTest, BeganAndEndedFedTogetherShowInTwoFrames) {
  Input::TouchEvent(0, TouchPhase::Began, {5, 5});
  // The end is held back a frame, as a button's release is; merged into one frame, a quick tap
  // would lose either its begin or its end.
  Input::TouchEvent(0, TouchPhase::Ended, {6, 6});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "0:0");
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "0:3");
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "");
}

TEST_F(InputTest, MoveAfterTheEndDoesNotReviveTheFinger) {
  Input::TouchEvent(0, TouchPhase::Began, {5, 5});
  Engine::Step(0.02f);
  Input::TouchEvent(0, TouchPhase::Ended, {6, 6});
  // Both events come after the end in the same batch and are ignored, position included: the touch
  // stays at 6, 6.
  Input::TouchEvent(0, TouchPhase::Moved, {7, 7});
  Input::TouchEvent(0, TouchPhase::Stationary, {7, 7});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "0:3");
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{6, 6}));
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "");
}

TEST_F(InputTest, FingersTouchingInOneFrameAllShowTheirBegin) {
  Input::TouchEvent(0, TouchPhase::Began, {5, 5});
  // Begins of different fingers do not hold each other back, so one Step shows both.
  Input::TouchEvent(1, TouchPhase::Began, {50, 50});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "0:0 1:0");
  Input::TouchEvent(0, TouchPhase::Ended, {5, 5});
  Input::TouchEvent(1, TouchPhase::Moved, {60, 50});
  Engine::Step(0.02f);
  EXPECT_EQ(Touches(), "0:3 1:1");
}

TEST_F(InputTest, DeltaIsTheWholeMoveOfTheFrame) {
  Input::TouchEvent(0, TouchPhase::Began, {0, 0});
  Engine::Step(0.02f);
  Input::TouchEvent(0, TouchPhase::Moved, {10, 0});
  // The moves are 10, 0 and then 5, 5. The delta spans both, from the 0, 0 of the last frame to
  // 15, 5, and falls to zero in a frame without movement.
  Input::TouchEvent(0, TouchPhase::Moved, {15, 5});
  Engine::Step(0.02f);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{15, 5}));
  Engine::Step(0.02f);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
}

TEST_F(InputTest, ResetForgetsStateAndPendingEvents) {
  Input::MouseDown(0, {1, 1});
  Input::TouchEvent(0, TouchPhase::Began, {1, 1});
  Engine::Step(0.02f);
  // Left waiting on purpose, so that Reset meets a held button, a live touch and a pending event
  // together.
  Input::MouseUp(0, {1, 1});
  Engine::Reset();
  EXPECT_FALSE(Input::HasPendingEvents());
  EXPECT_EQ(Mouse(), "---");
  EXPECT_EQ(Input::touchCount(), 0);
  // A release that had survived Reset would show as "--U" after this step.
  Engine::Step(0.02f);
  EXPECT_EQ(Mouse(), "---");
}

}  // namespace
