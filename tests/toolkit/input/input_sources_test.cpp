// Input sources: the merger's last non-zero hand-over, the sensor and microphone sources, the
// engine's named axes and keys, the smoother, the three on-screen controls and the avatar record.
#include "toolkit/input/input_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/toolkit/input/input_support.h"

namespace rEri {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using rEri::testing::g_relayTrace;
using Strings = std::vector<std::string>;
using namespace yInput;
using namespace yTool::yInput;

// Adds hand-made pointer records to the shared input fixture, so that a control's handlers can be
// called directly without going through the touch system.
class InputSourcesTest : public rEri::testing::InputTest {
 protected:
  // Pointer records as the engine sends them, through the main camera.
  static engine::PointerEventData At(Vector2 screen) {
    engine::PointerEventData e;
    e.position = screen;
    // The controls work in world space, so the record carries the camera that maps its screen
    // position. In these tests screen (50, 50) is world (0, 0).
    e.pressEventCamera = engine::Camera::main();
    return e;
  }
};

TEST_F(InputSourcesTest, FinalAxisTakesTheLastNonZeroHandOverOrFallsBackToItsDefault) {
  NodeFloat* fin = Axis("finalH", "h");
  NodeFloat* a = Axis("srcA", "h");
  NodeFloat* b = Axis("srcB", "h");
  NodeFloat* other = Axis("srcOther", "v");
  InputFinal* merger = Make<InputFinal>("final", [&](InputFinal& f) { f.axis = {fin}; });
  struct Case {
    float a, b;
    float expected;
  };
  // The cases run on one merger, in this order. The second shows that a zero handed over last does
  // not displace 0.4, and the third that nothing lingers from the tick before.
  const Case cases[] = {{0.4f, -0.7f, -0.7f}, {0.4f, 0, 0.4f}, {0, 0, 0}, {0, 0.25f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    a->Value(c.a);
    merger->Cache(a);
    b->Value(c.b);
    merger->Cache(b);
    other->Value(0.9f);
    merger->Cache(other);  // another key: not this axis
    Tick();
    EXPECT_FLOAT_EQ(fin->Value(), c.expected);
  }
}

TEST_F(InputSourcesTest, AccelerationIsCalibratedScaledAndLimitedAndFallsToZeroWhenStopped) {
  NodeFloat* mult = Axis("accMult");
  mult->Value(3);
  NodeFloat* rate = Axis("accLerp");
  // At 0.02 s per tick this is a factor of 2, more than the whole way, so each reading in the
  // table is reached in a single tick.
  rate->Value(100);
  NodeFloat* x = Axis("accX");
  NodeFloat* y = Axis("accY");
  // Set before the source is made, because automatic calibration takes this reading as the rest
  // position.
  engine::Sensors::SetAcceleration({0.1f, -0.2f, 0});
  InputAcceleration* acc = Make<InputAcceleration>("acc", [&](InputAcceleration& s) {
    s.multiplier = mult;
    s.lerp = rate;
    s.calibrateAuto = true;
    s.axisX = x;
    s.axisY = y;
  });
  struct Case {
    Vector3 reading;
    float x, y;
  };
  // Each result is the reading less the rest position, times 3, then limited. In the second case
  // (0.2 - 0.1) * 3 = 0.3 and (-0.3 + 0.2) * 3 = -0.3.
  const Case cases[] = {
      {{0.6f, -0.2f, 0}, 1, 0},           // 0.5 over rest times 3: limited to 1
      {{0.2f, -0.3f, 0}, 0.3f, -0.3f},    // within the limits
      {{-5, 5, 0}, -1, 1},
  };
  for (const Case& c : cases) {
    engine::Sensors::SetAcceleration(c.reading);
    Tick();
    EXPECT_NEAR(x->Value(), c.x, 1e-5f);
    EXPECT_NEAR(y->Value(), c.y, 1e-5f);
  }
  // Smoothing: half the way per tick at lerp 25 and 0.02 s.
  rate->Value(25);
  // Back at the rest reading, so the target is 0. The last case left x at -1, and half the way
  // from there is -0.5.
  engine::Sensors::SetAcceleration({0.1f, -0.2f, 0});
  Tick();
  EXPECT_NEAR(x->Value(), -0.5f, 1e-5f);
  // Both axes are zero at once, with no tick in between.
  acc->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(x->Value(), 0);
  EXPECT_FLOAT_EQ(y->Value(), 0);
}

TEST_F(InputSourcesTest, MicrophoneOutputIsZeroBelowTheThresholdAndLimitedToOne) {
  auto* mic = engine::GameObject::Create("mic")->AddComponent<yMicrophone>();
  EXPECT_EQ(mic->dataSample.size(), 128u);
  mic->Calculate();  // never filled: silence
  EXPECT_FLOAT_EQ(mic->valueOutput, 0);
  NodeFloat* axis = Axis("micAxis");
  InputMicrophone* src = Make<InputMicrophone>("src", [&](InputMicrophone& s) {
    s.microphone = mic;
    s.axis = axis;
    s.lerp = 1000;  // reaches its target in one tick
  });
  // The threshold itself passes: 0.1 goes through while 0.09 gives 0. The closing zero, straight
  // after an output of 1, shows that the axis also comes back down.
  const std::pair<float, float> cases[] = {{0.09f, 0}, {0.1f, 0.1f}, {2, 1}, {0, 0}};
  for (const auto& [loudness, out] : cases) {
    // Written directly in place of a measured loudness, so the test needs no recording device.
    mic->valueOutput = loudness;
    Tick();
    EXPECT_FLOAT_EQ(axis->Value(), out) << loudness;
  }
  (void)src;
}

TEST_F(InputSourcesTest, NamedAxesAndKeysReachTheirRelays) {
  NodeFloat* h = Axis("unityH", "Horizontal");
  // The node's second name, "Horizontal", is the engine axis it is filled from.
  InputUnity* unity = Make<InputUnity>("unity", [&](InputUnity& u) { u.axis = {h}; });
  auto* axisRelay = unity->gameObject()->AddComponent<InputGetAxis>();
  axisRelay->key = "Vertical";
  std::vector<float> vertical;
  axisRelay->eventFloat.eventFloat.AddListener(
      engine::Delegate<void(float)>::Lambda(nullptr, &vertical, [&vertical](float v) { vertical.push_back(v); }));
  auto* down = unity->gameObject()->AddComponent<InputGetKeyDown>();
  down->key = "space";
  rEri::testing::TraceBool(down->eventBool, "down");
  auto* up = unity->gameObject()->AddComponent<InputGetKeyUp>();
  up->key = "space";
  rEri::testing::TraceBool(up->eventBool, "up");
  // A frame with no key down, which must leave no entry in the trace checked below.
  Frame();

  engine::Input::KeyEvent("d", true);
  engine::Input::KeyEvent("space", true);
  engine::Input::KeyEvent("w", true);
  Frame();
  Tick();
  EXPECT_FLOAT_EQ(h->Value(), 1);
  Frame();  // held: no edge
  engine::Input::KeyEvent("space", false);
  // The "d" key is still held and would give 1, so reading -0.5 shows which of the two wins.
  engine::Input::SetAxis("Horizontal", -0.5f);  // a controller's stick wins over the keys
  Frame();
  Tick();
  EXPECT_FLOAT_EQ(h->Value(), -0.5f);
  // The press gives down:true and up:false, the held frame adds nothing, and the release reverses
  // both.
  EXPECT_EQ(g_relayTrace, (Strings{"down:true", "up:false", "down:false", "up:true"}));
  ASSERT_GE(vertical.size(), 3u);
  // The "w" key was never released, so the last value sent is still 1.
  EXPECT_FLOAT_EQ(vertical.back(), 1);
  // A press and release fed together show as two frames.
  g_relayTrace.clear();
  engine::Input::KeyEvent("space", true);
  engine::Input::KeyEvent("space", false);
  // Both events are already queued, yet the first frame shows only the press and the second the
  // release, giving the same trace as a slow key stroke.
  Frame();
  Frame();
  EXPECT_EQ(g_relayTrace, (Strings{"down:true", "up:false", "down:false", "up:true"}));
}

TEST_F(InputSourcesTest, SmootherMovesAtItsRateAndStopsTickingAtTheTarget) {
  NodeFloat* axis = Axis("smooth");
  TouchInputSmooth* s = Make<TouchInputSmooth>("smooth", [&](TouchInputSmooth& t) { t.axis = axis; });
  s->Target(1);
  EXPECT_TRUE(s->IsActive());
  int ticks = 0;
  // Each tick moves the axis by 4 * 0.05 = 0.2, so going from 0 to 1 takes five. The cap of 100
  // ends the loop if the target is never reached.
  while (s->IsActive() && ticks < 100) {
    Tick(0.05f);
    ++ticks;
  }
  EXPECT_EQ(ticks, 5);  // 0.25 s at 4 per second
  EXPECT_FLOAT_EQ(axis->Value(), 1);
  // The axis already stands at 1, so a target equal to it must not start the ticking again,
  // whereas the relative move after it must.
  s->Target(1);
  EXPECT_FALSE(s->IsActive());
  s->TargetAdd(-0.5f);
  EXPECT_TRUE(s->IsActive());
}

TEST_F(InputSourcesTest, JoystickIsCutToItsRange) {
  NodeFloat* x = Axis("joyX");
  NodeFloat* y = Axis("joyY");
  engine::GameObject* knob = engine::GameObject::Create("knob");
  TouchJoystick* j = Make<TouchJoystick>("joy", [&](TouchJoystick& t) {
    t.axisX = x;
    t.axisY = y;
    t.range = 100;
    t.handle = knob->transform();
  });
  // Under the joystick the knob's local position is its offset from the centre, which is what the
  // checks compare with the range.
  knob->transform()->SetParent(j->transform());
  struct Case {
    Vector2 screen;  // world x = screen x - 50
    float x, y;
  };
  // Screen (250, 50) is 200 to the right and is cut to 100, giving 1. Screen (110, 130) is the
  // offset (60, 80), whose length is exactly 100, so it passes uncut as (0.6, 0.8).
  const Case cases[] = {{{250, 50}, 1, 0}, {{100, 50}, 0.5f, 0}, {{50, -150}, 0, -1}, {{110, 130}, 0.6f, 0.8f}};
  for (const Case& c : cases) {
    // Each case is a new press with no release before it; the press alone sets the axes, without a
    // drag.
    j->OnPointerDown(At(c.screen));
    EXPECT_NEAR(x->Value(), c.x, 1e-5f);
    EXPECT_NEAR(y->Value(), c.y, 1e-5f);
    EXPECT_NEAR(knob->transform()->localPosition().x, c.x * 100, 1e-3f);
  }
  j->OnPointerUp(At({250, 50}));
  EXPECT_FLOAT_EQ(x->Value(), 0);
  EXPECT_FLOAT_EQ(y->Value(), 0);
  EXPECT_FLOAT_EQ(knob->transform()->localPosition().x, 0);
}

TEST_F(InputSourcesTest, RectKnobPullsItsBoxAlongByTheOvershoot) {
  NodeFloat* x = Axis("rectX");
  NodeFloat* y = Axis("rectY");
  engine::GameObject* box = engine::GameObject::Create("box");
  engine::GameObject* knob = engine::GameObject::Create("knob");
  TouchRect* r = Make<TouchRect>("rect", [&](TouchRect& t) {
    t.axisX = x;
    t.axisY = y;
    t.visual = box->transform();
    t.handle = knob->transform();
    t.range = {20, 10, 0};
  });
  box->transform()->SetParent(r->transform());
  // The knob hangs under the box and the box under the control, so the knob's offset is counted
  // from wherever the box has been pulled.
  knob->transform()->SetParent(box->transform());
  r->OnPointerDown(At({60, 50}));  // the box snaps under the press: world (10, 0)
  EXPECT_NEAR(box->transform()->localPosition().x, 10, 1e-4f);
  EXPECT_FLOAT_EQ(x->Value(), 0);
  // The pointer is at world (30, 5) and the box at 10, so the offset is (20, 5). Divided by the
  // range that is 20 / 20 = 1 and 5 / 10 = 0.5.
  r->OnDrag(At({80, 55}));  // knob at (20, 5) in the box: the edge, no pull
  EXPECT_NEAR(x->Value(), 1, 1e-5f);
  EXPECT_NEAR(y->Value(), 0.5f, 1e-5f);
  // The pointer is now at world 40, which is 30 from the box and 10 over the limit. The box moves
  // from 10 to 20 and the axis stays at 1.
  r->OnDrag(At({90, 50}));  // 10 past the edge: the box follows by 10
  EXPECT_NEAR(box->transform()->localPosition().x, 20, 1e-4f);
  EXPECT_NEAR(x->Value(), 1, 1e-5f);
  r->OnPointerUp(At({90, 50}));
  EXPECT_FLOAT_EQ(box->transform()->localPosition().x, 0);
  EXPECT_FLOAT_EQ(x->Value(), 0);
}

TEST_F(InputSourcesTest, WheelTurnsClockwiseTowardOneSaturatesAndSpringsBack) {
  NodeFloat* axis = Axis("wheel");
  TouchWheel* w = Make<TouchWheel>("wheel", [&](TouchWheel& t) {
    t.axis = axis;
    t.pivot = t.transform();
  });
  // The pivot at world 0 is screen (50, 50); the pointer turns on a circle of 40 px around it.
  auto around = [](float degrees) {
    const float r = degrees * 3.14159265f / 180;
    return At({50 + 40 * std::cos(r), 50 + 40 * std::sin(r)});
  };
  w->OnPointerDown(around(90));
  // Four drags of 30 degrees each. 120 of the 480 degrees of travel is 0.25.
  for (float a = 90; a > -30; a -= 30) w->OnDrag(around(a - 30));  // 120 degrees clockwise
  EXPECT_NEAR(axis->Value(), 0.25f, 1e-4f);
  // Another 570 degrees, 690 in all, well past the 480 at which the axis is full.
  for (float a = -30; a > -600; a -= 30) w->OnDrag(around(a - 30));
  EXPECT_FLOAT_EQ(axis->Value(), 1);
  // The 210 surplus degrees are not stored. If they were, the wheel would have to be turned back
  // through them first, and the axis would still read 1 here instead of 0.9375.
  w->OnDrag(around(-570));  // back 30 degrees counter-clockwise after saturating
  EXPECT_NEAR(axis->Value(), 1 - 30.0f / 480, 1e-4f);
  w->OnPointerUp(around(0));
  EXPECT_FLOAT_EQ(axis->Value(), 0);
  // A new press continues from where the axis stands.
  axis->Value(0.5f);
  w->OnPointerDown(around(0));
  EXPECT_FLOAT_EQ(axis->Value(), 0.5f);
  // 60 more degrees clockwise add 60 / 480 = 0.125 to the 0.5 it started from. The press before it
  // changed nothing.
  w->OnDrag(around(-60));
  EXPECT_NEAR(axis->Value(), 0.625f, 1e-4f);
}

// Follows a touch the whole way: the pointer call moves the joystick, InputTouch hands its axes to
// the merger, and the merger fills the final node whose key matches.
TEST_F(InputSourcesTest, TouchControlsWorkThroughThePointerCalls) {
  NodeFloat* x = Axis("joyX", "joyX");
  NodeFloat* y = Axis("joyY", "joyY");
  NodeFloat* fin = Axis("finalJoy", "joyX");
  InputFinal* merger = Make<InputFinal>("final", [&](InputFinal& f) { f.axis = {fin}; });
  engine::GameObject* knob = engine::GameObject::Create("knob");
  TouchJoystick* j = Make<TouchJoystick>("joy", [&](TouchJoystick& t) {
    t.axisX = x;
    t.axisY = y;
    t.range = 20;
    t.handle = knob->transform();
  });
  knob->transform()->SetParent(j->transform());
  auto* touch = j->gameObject()->AddComponent<InputTouch>();
  touch->tickTime = tick;
  touch->inputFinal = merger;
  touch->axis = {x, y};
  Frame();
  Touch(1, TouchPhase::Began, {60, 50});
  // World 40 with a range of 20, so the joystick is at its limit and x is 1.
  Touch(1, TouchPhase::Moved, {90, 50});
  Tick();  // the merger ticks first (registered first): the hand-over counts next tick
  Tick();
  EXPECT_FLOAT_EQ(x->Value(), 1);
  EXPECT_FLOAT_EQ(fin->Value(), 1);
  // The release zeroes the joystick. With no non-zero value handed over any more, the final axis
  // returns to 0, again allowing two ticks.
  Touch(1, TouchPhase::Ended, {90, 50});
  Tick();
  Tick();
  EXPECT_FLOAT_EQ(fin->Value(), 0);
}

TEST_F(InputSourcesTest, AvatarSprintStandsInForTheVerticalInput) {
  NodeFloat* h = Axis("avH");
  NodeFloat* v = Axis("avV");
  NodeFloat* jump = Axis("avJ");
  ToolControl::AvatarEngine* body = Make<ToolControl::AvatarEngine>("avatar", [](ToolControl::AvatarEngine&) {});
  ToolControl::AvatarInput* in = Make<ToolControl::AvatarInput>("input", [&](ToolControl::AvatarInput& a) {
    a.avatarEngine = body;
    a.horizontal = h;
    a.vertical = v;
    a.jump = jump;
  });
  v->Value(0.2f);
  h->Value(-1);
  // The vertical node stays at 0.2 throughout. Sprinting puts 1.5 in its place, and switching it
  // off lets 0.2 through again, while the horizontal input passes unchanged in both cases.
  const std::pair<bool, float> cases[] = {{true, 1.5f}, {false, 0.2f}};
  for (const auto& [sprint, vertical] : cases) {
    in->Sprint(sprint);
    Tick();
    EXPECT_FLOAT_EQ(body->Vertical(), vertical) << sprint;
    EXPECT_FLOAT_EQ(body->Horizontal(), -1);
  }
}

}  // namespace
}  // namespace rEri
