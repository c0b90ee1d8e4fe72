// The pointer handlers driven through the engine's pointer calls: touches and the mouse fed to
// engine::Input, one frame at a time.
#include "toolkit/input/pointer_handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/toolkit/input/input_support.h"

namespace rEri {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using rEri::testing::g_relayTrace;
using Strings = std::vector<std::string>;
using namespace ToolPointer;

// Each test builds handlers through Make, feeds touches or mouse events and compares the shared
// g_relayTrace, so the order of emissions across several handlers is checked along with their
// values. Touch steps a frame after its event; the mouse calls on engine::Input do not, which is
// why explicit Frame() calls follow them.
class PointerHandlersTest : public rEri::testing::InputTest {};

// Two overlapping presses tell the modes apart. Without cumulative each finger raises its own true
// and false. With it, finger 2 going down and finger 1 lifting are silent: true comes with the
// first finger down and false with the last one up.
TEST_F(PointerHandlersTest, PointerDownCountsFingersCumulativeOrNot) {
  struct Case {
    bool cumulative;
    Strings expected;
  };
  const Case cases[] = {
      {false, {"down:true", "down:true", "down:false", "down:false"}},
      {true, {"down:true", "down:false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cumulative);
    // The trace is shared between the cases, so the strings of the first would otherwise be
    // compared again in the second.
    g_relayTrace.clear();
    PointerDown* p = Make<PointerDown>("down", [&](PointerDown& d) {
      d.cumulative = c.cumulative;
      rEri::testing::TraceBool(d.pointerDown, "down");
    });
    Touch(1, TouchPhase::Began, {10, 10});
    Touch(2, TouchPhase::Began, {20, 20});
    Touch(1, TouchPhase::Ended, {10, 10});
    Touch(2, TouchPhase::Ended, {20, 20});
    EXPECT_EQ(g_relayTrace, c.expected);
    EXPECT_EQ(p->pointerCountCurrent, 0);
    // Both cases use a target as large as the screen. The old one has to go, or it would compete
    // with the new one for the same touches.
    engine::DestroyImmediate(p->gameObject());
    Frame();
  }
}

TEST_F(PointerHandlersTest, PointerDownEndsAHeldPressWhenDisabledAndIgnoresTheOrphanUp) {
  PointerDown* p = Make<PointerDown>("down", [](PointerDown& d) {
    d.cumulative = true;
    rEri::testing::TraceBool(d.pointerDown, "down");
  });
  Touch(1, TouchPhase::Began, {10, 10});
  // No frame runs between this call and the check below, so the closing false has to come from the
  // disabling itself, not from a later update.
  p->enabled(false);
  EXPECT_EQ(g_relayTrace, (Strings{"down:true", "down:false"}));
  p->enabled(true);
  // The finger held through the reset lifts: no down matches it, so the count stays at 0 and
  // the next press still raises.
  Touch(1, TouchPhase::Ended, {10, 10});
  EXPECT_EQ(p->pointerCountCurrent, 0);
  Touch(2, TouchPhase::Began, {10, 10});
  Touch(2, TouchPhase::Ended, {10, 10});
  EXPECT_EQ(g_relayTrace, (Strings{"down:true", "down:false", "down:true", "down:false"}));

  // Focus loss ends a held press too.
  g_relayTrace.clear();
  Touch(3, TouchPhase::Began, {10, 10});
  engine::Engine::SetFocus(false);
  Frame();
  EXPECT_EQ(g_relayTrace, (Strings{"down:true", "down:false"}));
  engine::Engine::SetFocus(true);
}

// The reference distance is set by the first drag measured with both fingers held, not by the
// presses. Finger 2 goes down 95 away and moves to 100, which raises 0 and not 5; after that each
// move raises the difference from the previous distance: 110 - 100 = 10, then 105 - 110 = -5.
TEST_F(PointerHandlersTest, PinchRaisesTheChangeOfDistanceAndAnUndraggedFingerCountsWhereItWentDown) {
  std::vector<float> raised;
  PointerPinch* p = Make<PointerPinch>("pinch", [&](PointerPinch& pinch) {
    pinch.pointerPinch.AddListener(engine::Delegate<void(float)>::Lambda(nullptr, &raised, [&raised](float v) { raised.push_back(v); }));
  });
  Touch(1, TouchPhase::Began, {0, 50});  // finger 1 never moves
  Touch(2, TouchPhase::Began, {95, 50});
  Touch(2, TouchPhase::Moved, {100, 50});  // 100 apart
  Touch(2, TouchPhase::Moved, {110, 50});  // 110, past the target: the press keeps it
  Touch(2, TouchPhase::Moved, {105, 50});  // 105
  ASSERT_EQ(raised.size(), 3u);
  EXPECT_FLOAT_EQ(raised[0], 0);
  EXPECT_FLOAT_EQ(raised[1], 10);
  EXPECT_FLOAT_EQ(raised[2], -5);
  EXPECT_FLOAT_EQ(p->currentDistance, 105);
  // One finger held: nothing to measure.
  Touch(1, TouchPhase::Ended, {0, 50});
  Touch(2, TouchPhase::Moved, {60, 50});
  EXPECT_EQ(raised.size(), 3u);
}

// First gesture: 50 pixels right times 0.01 is 0.5. The second starts elsewhere and adds 25 + 25
// pixels, so x ends at 1.0, while y goes down 10 and up 10 and ends at 0. The sum must survive the
// release, and the new press position must become the new origin.
TEST_F(PointerHandlersTest, TouchDragAccumulatesOverGesturesTimesTheMultiplier) {
  auto* x = rEri::testing::InputTest::Axis("dragX");
  auto* y = rEri::testing::InputTest::Axis("dragY");
  // Make runs this lambda while the object is still inactive, so the axes and the multiplier are
  // in place before the component becomes active.
  yInput::TouchDrag* d = Make<yInput::TouchDrag>("drag", [&](yInput::TouchDrag& t) {
    t.axisX = x;
    t.axisY = y;
    t.multiplier = {0.01f, 0.01f};
  });
  Touch(1, TouchPhase::Began, {10, 40});
  Touch(1, TouchPhase::Moved, {60, 40});
  Touch(1, TouchPhase::Ended, {60, 40});
  EXPECT_NEAR(x->Value(), 0.5f, 1e-5f);
  Touch(1, TouchPhase::Began, {20, 40});  // a new press does not jump
  EXPECT_NEAR(x->Value(), 0.5f, 1e-5f);
  Touch(1, TouchPhase::Moved, {45, 30});
  Touch(1, TouchPhase::Moved, {70, 40});
  Touch(1, TouchPhase::Ended, {70, 40});
  EXPECT_NEAR(x->Value(), 1.0f, 1e-5f);
  EXPECT_NEAR(y->Value(), 0.0f, 1e-5f);
  // The handler's own output holds the sum over both gestures, the same as the axis node, not the
  // 0.5 of the last one.
  EXPECT_NEAR(d->vectorOutput.x, 1.0f, 1e-5f);
}

// The handler raises the movement of whichever finger moved, and only while two are held. Finger
// 1's silent move from 10 to 15 is not made up for later: its next move, to (18, 12), raises 3 and
// 2, counted from (15, 10).
TEST_F(PointerHandlersTest, DragIsRaisedOnlyWithExactlyThePointerCount) {
  PointerDrag* p = Make<PointerDrag>("drag", [](PointerDrag& d) {
    d.pointerCount = 2;
    rEri::testing::TraceFloat(d.pointerDragX, "x");
    rEri::testing::TraceFloat(d.pointerDragY, "y");
  });
  Touch(1, TouchPhase::Began, {10, 10});
  Touch(1, TouchPhase::Moved, {15, 10});
  EXPECT_TRUE(g_relayTrace.empty());
  Touch(2, TouchPhase::Began, {50, 50});
  Touch(1, TouchPhase::Moved, {18, 12});
  Touch(2, TouchPhase::Moved, {50, 40});
  EXPECT_EQ(g_relayTrace, (Strings{"x:3", "y:2", "x:0", "y:-10"}));
  Touch(2, TouchPhase::Ended, {50, 40});
  Touch(2, TouchPhase::Ended, {50, 40});  // a second end of a gone finger changes nothing
  EXPECT_EQ(p->pointerCountCurrent, 1);
  engine::Engine::SetFocus(false);  // focus loss forgets the held finger
  Frame();
  EXPECT_EQ(p->pointerCountCurrent, 0);
  engine::Engine::SetFocus(true);
}

// A small target lies over a full-screen one, and the pointer events go to the one on top where
// they overlap. (50, 50) is inside both and (90, 90) is inside the lower one alone, so moving
// between these points enters and leaves the top target.
TEST_F(PointerHandlersTest, MouseHoverClickAndScrollReachTheTopmostTarget) {
  PointerClick* click = Make<PointerClick>("below", [](PointerClick& c) { rEri::testing::TraceUnity(c.pointerClick, "below"); });
  PointerEnter* enter = Make<PointerEnter>("top", [](PointerEnter& e) { rEri::testing::TraceBool(e.pointerEnter, "enter"); });
  enter->gameObject()->GetComponent<engine::PointerTarget>()->size = {20, 20};  // world -10..10: screen 40..60
  auto* scroll = enter->gameObject()->AddComponent<PointerScroll>();
  // Each scroll axis is multiplied separately: a scroll of (1, 2) is raised as 1 * 2 = 2 and 2 *
  // -3 = -6.
  scroll->multiplier = {2, -3};
  rEri::testing::TraceFloat(scroll->pointerScrollX, "sx");
  rEri::testing::TraceFloat(scroll->pointerScrollY, "sy");

  // Hover without a press.
  engine::Input::MouseMove({50, 50});
  Frame();
  engine::Input::MouseScroll({1, 2});
  Frame();
  engine::Input::MouseMove({90, 90});
  Frame();
  EXPECT_EQ(g_relayTrace, (Strings{"enter:true", "sx:2", "sy:-6", "enter:false"}));

  // A click below the top target; a press that leaves the target before its release is no click.
  g_relayTrace.clear();
  // Press and release are fed with no frame between them and must still make one click.
  engine::Input::MouseDown(0, {90, 90});
  engine::Input::MouseUp(0, {90, 90});
  Frame();
  Frame();
  engine::Input::MouseDown(0, {90, 90});
  Frame();
  // The release lands on the top target, so the trace gains enter:true from the hover but no
  // second "below".
  engine::Input::MouseUp(0, {50, 50});
  Frame();
  EXPECT_EQ(g_relayTrace, (Strings{"below", "enter:true"}));
  (void)click;
}

// PointerExit and PointerUp raise the opposite of the state they watch: false when the touch
// begins, true when it ends. On the lift the release is reported before the leaving, so up:true
// comes ahead of enter:false and exit:true.
TEST_F(PointerHandlersTest, WorkSwitchSilencesUpAndExitButNotEnter) {
  struct Case {
    bool canWork;
    Strings expected;
  };
  const Case cases[] = {
      {true, {"enter:true", "exit:false", "up:false", "up:true", "enter:false", "exit:true"}},
      {false, {"enter:true", "enter:false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.canWork);
    g_relayTrace.clear();
    PointerEnter* enter = Make<PointerEnter>("e", [](PointerEnter& e) { rEri::testing::TraceBool(e.pointerEnter, "enter"); });
    engine::GameObject* go = enter->gameObject();
    auto* exit = go->AddComponent<PointerExit>();
    rEri::testing::TraceBool(exit->pointerExit, "exit");
    auto* up = go->AddComponent<PointerUp>();
    rEri::testing::TraceBool(up->pointerUp, "up");
    enter->CanWork(c.canWork);
    exit->CanWork(c.canWork);
    up->CanWork(c.canWork);
    Touch(1, TouchPhase::Began, {30, 30});
    Touch(1, TouchPhase::Ended, {30, 30});
    EXPECT_EQ(g_relayTrace, c.expected);
    engine::DestroyImmediate(go);
    Frame();
  }
}

// Emissions follow writes to the tick node, not engine frames: Touch steps frames as well, yet two
// Tick() calls give exactly two rounds. Both write the same 0.02, which still raises because the
// fixture defines the node with isCompare off.
TEST_F(PointerHandlersTest, HoldAndHoverTickOnlyWhileSet) {
  PointerHold* hold = Make<PointerHold>("hold", [](PointerHold& h) { rEri::testing::TraceUnity(h.pointerHold, "hold"); });
  auto* hover = hold->gameObject()->AddComponent<PointerHover>();
  // Make hands the tick node only to the component it creates itself; one added afterwards needs
  // it set by hand, or it would not follow Tick().
  hover->tickTime = tick;
  rEri::testing::TraceUnity(hover->pointerHover, "hover");
  Frame();
  Tick();
  EXPECT_TRUE(g_relayTrace.empty());
  Touch(1, TouchPhase::Began, {30, 30});  // a touch enters and presses
  Tick();
  Tick();
  Touch(1, TouchPhase::Ended, {30, 30});
  Tick();
  EXPECT_EQ(g_relayTrace, (Strings{"hold", "hover", "hold", "hover"}));
}

// The button exists before any source does, so the later click can succeed only if the source is
// looked up after the button was created. The first click covers the state without one.
TEST_F(PointerHandlersTest, SfxClickPlaysTheSourceOnlyWhenOneExists) {
  SfxClick* sfx = Make<SfxClick>("button", [](SfxClick&) {});
  engine::Input::MouseDown(0, {50, 50});
  engine::Input::MouseUp(0, {50, 50});
  Frame();
  Frame();  // no source: nothing to play, nothing thrown

  engine::GameObject* go = engine::GameObject::Create("clicks");
  auto* audio = go->AddComponent<engine::AudioSource>();
  auto* source = go->AddComponent<SfxClickSource>();
  audio->clip = engine::New<engine::AudioClip>(1.0f);
  source->target = audio;
  Frame();
  // The source becomes reachable through the static ins, which must be set before the second click
  // is fed.
  ASSERT_TRUE(SfxClickSource::ins);
  EXPECT_FALSE(audio->isPlaying());
  engine::Input::MouseDown(0, {50, 50});
  engine::Input::MouseUp(0, {50, 50});
  Frame();
  Frame();
  EXPECT_TRUE(audio->isPlaying());
  (void)sfx;
}

}  // namespace
}  // namespace rEri
