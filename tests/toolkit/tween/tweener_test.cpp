// The tween motor: passes, wraps, ping-pong, completion, plays and jumps, activation, the
// smoothing drivers and the groups that fan a ratio out.
#include "toolkit/tween/tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/tween/node_float.h"
#include "toolkit/tween/tween_group.h"
#include "tween_support.h"

namespace rEri::testing {
namespace {

using ToolTweener::TweenerCurve;
using Ratios = std::vector<float>;

// The size check is fatal because the loop indexes both vectors by want's length. It leaves just
// this helper, though, so the calling test runs on after a mismatch. The 1e-5 tolerance absorbs
// the rounding of ticks added up in floats.
void ExpectRatios(const Ratios& got, const Ratios& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " #" << i;
}

class TweenerTest : public TweenRigTest {};

TEST_F(TweenerTest, PassesWrapTurnAndCompleteAsConfigured) {
  // One motor setup, the ticks fed to it and the state expected after the last tick. In events, F
  // marks the end of a forward pass, B the end of a backward one and C the completion, so three
  // forward passes give "FFFC". Ratios holds one entry per tick.
  struct Case {
    const char* name;
    std::uint8_t iteration;
    bool pingPong;
    bool backward;  // starts with PlayForcedReverse instead of the activation's forward play
    std::vector<float> ticks;
    Ratios ratios;
    std::string events;
    float normalTime, direction;
    bool playing;
  };
  // An iteration is one pass in one direction, so ping-pong with 2 goes there and back once: 0.5,
  // 1, 0.5, 0. Its expected direction is 1 although the last pass ran backward, because the turn
  // at 0 has flipped it again.
  const Case cases[] = {
      {"one pass in quarters", 1, false, false, {0.25f, 0.25f, 0.25f, 0.25f}, {0.25f, 0.5f, 0.75f, 1}, "FC", 1, 1,
       false},
      {"overshoot is dropped", 1, false, false, {0.5f, 1.7f}, {0.5f, 1}, "FC", 1, 1, false},
      {"three passes wrap to 0", 3, false, false, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
       {0.5f, 1, 0.5f, 1, 0.5f, 1}, "FFFC", 1, 1, false},
      {"ping-pong there and back", 2, true, false, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 1, 0.5f, 0}, "FBC", 0, 1,
       false},
      // Backward passes left to play start again at the far end.
      {"backward passes restart at the end", 2, false, true, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0}, "BBC",
       0, -1, false},
      {"a zero tick at 0 ends a pass", 1, false, false, {0}, {0}, "FC", 0, 1, false},
  };
  for (const Case& c : cases) {
    // The events string is shared by the cases and would otherwise still hold the previous motor's
    // letters.
    events.clear();
    engine::GameObject* shown = Recorded(c.name)->gameObject();
    auto* tween = shown->GetComponent<RecordingTween>();
    auto* m = Motor({shown}, [&](TweenerCurve& m) {
      m.iteration = c.iteration;
      m.isPingPong = c.pingPong;
    });
    if (c.backward) m->PlayForcedReverse();
    // Cleared after the start, so that only the values applied by the ticks below are compared.
    tween->ratios.clear();
    for (float dt : c.ticks) Tick(dt);
    ExpectRatios(tween->ratios, c.ratios, c.name);
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_FLOAT_EQ(m->normalTime, c.normalTime) << c.name;
    EXPECT_FLOAT_EQ(m->playDirection, c.direction) << c.name;
    EXPECT_EQ(m->IsRegister(), c.playing) << c.name;
    // Completion puts the pass counter back to 0, also after three passes, which leaves the motor
    // ready for a full new play.
    EXPECT_EQ(m->currentIteration, 0) << c.name;
    // The case's motor is retired, with a step after it, before the next case builds another one
    // that reports into the same string.
    engine::Destroy(m->gameObject());
    engine::Engine::Step(0.01f);
  }
}

TEST_F(TweenerTest, EndlessPingPongAlternatesAndItsCounterWraps) {
  auto* tween = Recorded();
  auto* m = Motor({tween->gameObject()}, [](TweenerCurve& m) {
    // Zero iterations means endless: passes go on ending, but no completion follows.
    m.iteration = 0;
    m.isPingPong = true;
  });
  Tick(1, 600);
  EXPECT_EQ(events.size(), 600u);
  EXPECT_EQ(events.substr(0, 4), "FBFB");
  EXPECT_EQ(events.find('C'), std::string::npos);
  // The pass counter wraps at 256, so 600 passes leave 600 - 2 * 256 = 88. An endless motor must
  // not take the wrapped value for a completed count.
  EXPECT_EQ(m->currentIteration, 600 % 256);
  EXPECT_TRUE(m->IsRegister());
}

TEST_F(TweenerTest, PlaysTogglesJumpsAndRatios) {
  auto* tween = Recorded();
  auto* m = Motor({tween->gameObject()}, [](TweenerCurve& m) {
    m.curveBackward.keys({{0, 0, 2, 2}, {1, 2, 2, 2}});  // twice the straight line: tells the curves apart
  });
  Tick(1);  // rests at the end
  tween->ratios.clear();
  events.clear();
  m->PlayToggle();  // the whole pass back
  EXPECT_FLOAT_EQ(m->playDirection, -1);
  // Going back uses the backward curve: at time 0.5 it gives 2 * 0.5 = 1, and at time 0 it gives
  // 0. The forward curve would have given 0.5 first.
  Tick(0.5f, 2);
  ExpectRatios(tween->ratios, {1, 0}, "toggle back");
  EXPECT_EQ(events, "BC");

  // The argument is a signed rate kept in playDirection. From 0, a tick of 0.5 advances the time
  // by 0.5 * 0.5 = 0.25.
  m->Play(0.5f);  // half rate forward
  tween->ratios.clear();
  Tick(0.5f);
  ExpectRatios(tween->ratios, {0.25f}, "half rate");
  EXPECT_FLOAT_EQ(m->playDirection, 0.5f);

  m->ResetMotor();
  EXPECT_FALSE(m->IsRegister());
  tween->ratios.clear();
  // A jump picks its curve by comparing the new time with the current one. Moving up from 0 reads
  // 0.5 from the forward curve; the equal time then counts as backward, reads 2 * 0.5 = 1 and
  // leaves the direction at -1.
  m->SetNormalTime(0.5f);  // up from 0: forward curve
  m->SetNormalTime(0.5f);  // equal: backward curve
  ExpectRatios(tween->ratios, {0.5f, 1}, "jumps");
  EXPECT_FLOAT_EQ(m->playDirection, -1);
  EXPECT_FALSE(m->IsRegister()) << "a jump does not start ticking";

  tween->ratios.clear();
  // The preceding jump applied 1, so this equal value is dropped and only 0.3 gets recorded.
  m->SetRatio(1.0f);  // the last value applied: nothing
  m->SetRatio(0.3f);
  ExpectRatios(tween->ratios, {0.3f}, "set ratio");

  // A one-pass motor standing at the end completes on the first tick of a forward play.
  m->PlayForced(true);
  // Places the time at the end without ticking; the events are cleared afterwards, so "FC" can
  // come only from the play and its single tick.
  m->SetNormalTime(1.0f);
  events.clear();
  m->PlayForward();
  Tick(0.1f);
  EXPECT_EQ(events, "FC");
}

TEST_F(TweenerTest, DeactivationPlaysAFiniteMotorBackAndStopsAnEndlessOne) {
  auto* tween = Recorded();
  auto* finite = Motor({tween->gameObject()}, [](TweenerCurve&) {});
  // Without targets this motor cannot write to the recording tween, whose ratios therefore belong
  // to the finite motor.
  auto* endless = Motor({}, [](TweenerCurve& m) { m.iteration = 0; });
  Tick(0.5f);
  events.clear();
  finite->gameObject()->SetActive(false);
  endless->gameObject()->SetActive(false);
  // Registration outlives deactivation for the finite motor, since it still needs ticks to travel
  // from 0.5 back to 0. The endless one is taken off at once and its time is set to 0.
  EXPECT_TRUE(finite->IsRegister());
  EXPECT_FALSE(endless->IsRegister());
  EXPECT_FLOAT_EQ(endless->normalTime, 0);
  tween->ratios.clear();
  Tick(0.5f);  // the deactivated motor still ticks back to its start
  ExpectRatios(tween->ratios, {0}, "back");
  EXPECT_EQ(events, "BC");
  EXPECT_FALSE(finite->IsRegister());
}

TEST_F(TweenerTest, ANonPositiveDurationIsReportedOnceAndEveryTickEndsAPass) {
  // The sink exists before the motor, so a warning raised during creation or activation is counted
  // as well.
  engine::LogSink log;
  auto* tween = Recorded();
  auto* m = Motor({tween->gameObject()}, [](TweenerCurve& m) {
    m.duration = 0;
    // Endless, so that the motor stays registered for three ticks instead of completing on the
    // first.
    m.iteration = 0;
  });
  Tick(0.1f, 3);
  ExpectRatios(tween->ratios, {1, 1, 1}, "zero duration");
  EXPECT_EQ(events, "FFF");
  // Guards against dividing by the zero duration, which would leave an infinite or NaN time
  // behind.
  EXPECT_TRUE(std::isfinite(m->currentTime));
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "motor:duration:0"));
}

TEST_F(TweenerTest, CollectsWorkingTweensOfTheTargetsThemselvesInOrder) {
  engine::GameObject* a = engine::GameObject::Create("a");
  auto* first = a->AddComponent<RecordingTween>();
  auto* off = a->AddComponent<RecordingTween>();
  off->CanWork(false);
  auto* second = a->AddComponent<RecordingTween>();
  engine::GameObject* child = engine::GameObject::Create("child");
  child->transform()->SetParent(a->transform());
  auto* below = child->AddComponent<RecordingTween>();
  // The null entry is skipped and the switched-off tween left out, so the order is first, second,
  // first, second. The child's tween is not collected, which its single preparation confirms.
  auto* m = Motor({nullptr, a, a}, [](TweenerCurve&) {});
  ASSERT_EQ(m->tweens.size(), 4u);  // the object listed twice gives its tweens twice
  EXPECT_EQ(m->tweens[0].get(), first);
  EXPECT_EQ(m->tweens[1].get(), second);
  EXPECT_EQ(first->prepared, 3);  // at creation, then once per listing
  EXPECT_EQ(below->prepared, 1);
}

TEST_F(TweenerTest, ANodeMotorReadsItsCurveNodeAtEveryTick) {
  auto* node = yNode::NodeKey<yNode::NodeObject::NodeAnimationCurve>("curve").Define();
  node->Value(engine::Ref<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 0, 1, 2)));
  auto* tween = Recorded();
  auto* m = Motor<ToolTweener::TweenerNode>({tween->gameObject()}, [&](ToolTweener::TweenerNode& m) {
    m.curveForward = node;
    // With 4 seconds a pass, the three ticks land at 0.25, 0.5 and 0.75. The curves give 0.25 * 2
    // = 0.5 and 0.5 * 4 = 2, and without a curve the time 0.75 itself is the ratio. The pass is
    // unfinished, so the motor stays registered.
    m.duration = 4;
  });
  Tick(1);
  node->Value(engine::Ref<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 0, 1, 4)));
  Tick(1);
  node->Value(engine::Ref<engine::AnimationCurve>());  // no curve: the straight line
  Tick(1);
  ExpectRatios(tween->ratios, {0.5f, 2, 0.75f}, "node curves");
  EXPECT_TRUE(m->IsRegister());
}

// ---------------------------------------------------------------------------------------------
TEST_F(TweenerTest, SmoothingDriversEaseOrMoveTowardTheScaledInput) {
  struct Case {
    bool move;
    float lerp, multiplier;
    bool absolute;
    float input, dt;
    Ratios want;  // three ticks
  };
  // Easing covers the share lerp * dt of the remaining way: 0.4, then 0.4 + 0.4 * 0.6 = 0.64. At
  // lerp 100 the first tick already lands on the target, though 100 * 0.001 is a share of 0.1.
  // Moving adds a fixed 0.4 a tick and stops at the target. In the last row 0.5 * -1 is made
  // absolute, giving 0.5.
  const Case cases[] = {
      {false, 4, 1, false, 1, 0.1f, {0.4f, 0.64f, 0.784f}},
      {false, 4, 1, false, 1, 0.5f, {1, 1, 1}},  // the share is limited to the whole way
      {false, 100, 2, false, 1, 0.001f, {2, 2, 2}},
      {true, 4, 1, false, 1, 0.1f, {0.4f, 0.8f, 1}},
      {true, 4, -1, true, 0.5f, 0.1f, {0.4f, 0.5f, 0.5f}},
  };
  auto* input = yNode::NodeKey<yNode::NodeObject::NodeFloat>("input").Define({.isCompare = false});
  for (const Case& c : cases) {
    auto* tween = Recorded();
    engine::GameObject* go = engine::GameObject::Create("driver");
    // Kept inactive while its fields are filled in, so the driver is fully wired when it is
    // activated.
    go->SetActive(false);
    ToolTweener::NodeFloatDriver* d = c.move ? static_cast<ToolTweener::NodeFloatDriver*>(
                                                   go->AddComponent<ToolTweener::NodeFloatMove>())
                                             : go->AddComponent<ToolTweener::NodeFloatLerp>();
    d->tickTime = tick;
    d->assetFloat = input;
    d->target = tween;
    d->lerp = c.lerp;
    d->multiplier = c.multiplier;
    d->isAbsolute = c.absolute;
    Activate(go);
    input->Value(c.input);
    Tick(c.dt, 3);
    ExpectRatios(tween->ratios, c.want, std::string(c.move ? "move " : "lerp ") + std::to_string(c.lerp));
    // Removed at once, because the next case's ticks and input value would reach this driver too.
    engine::DestroyImmediate(go);
  }
}

// ---------------------------------------------------------------------------------------------
TEST_F(TweenerTest, AGroupFansOutToOthersNeverItselfAndSkipsACycleWithOneReport) {
  engine::LogSink log;
  engine::GameObject* a = engine::GameObject::Create("a");
  engine::GameObject* b = engine::GameObject::Create("b");
  auto* groupA = a->AddComponent<ToolTween::TweenGroup>();
  auto* onA = a->AddComponent<RecordingTween>();
  auto* groupB = b->AddComponent<ToolTween::TweenGroup>();
  auto* onB = b->AddComponent<RecordingTween>();
  // The group lists its own object as a target, yet must not collect itself, or setting a ratio
  // would call straight back into it.
  groupA->target = {a, b};
  groupA->Prepare();
  ASSERT_EQ(groupA->tweens.size(), 3u);  // its neighbour, and b's group and tween
  onA->ratios.clear();
  onB->ratios.clear();
  groupA->SetBaseRatio(1.3f);  // no clamp: passed on unchanged
  ExpectRatios(onA->ratios, {1.3f}, "own object");
  ExpectRatios(onB->ratios, {1.3f}, "b's group has no targets yet");
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);

  groupB->target = {a};  // b now reaches a, which reaches b
  groupA->Prepare();
  groupB->Prepare();
  onA->ratios.clear();
  onB->ratios.clear();
  // Each call reaches a's tween twice, directly and through b's group, and b's tween once. When
  // b's group leads back to a's, that second entry is skipped, which ends the recursion.
  groupA->SetBaseRatio(0.5f);
  groupA->SetBaseRatio(0.25f);
  ExpectRatios(onA->ratios, {0.5f, 0.5f, 0.25f, 0.25f}, "cycle: a's tween directly and through b");
  EXPECT_EQ(onB->ratios.size(), 2u);
  // Each group of the cycle reports once, however often it meets itself.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "a:TweenGroup:reaches itself"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "b:TweenGroup:reaches itself"));
}

}  // namespace
}  // namespace rEri::testing
