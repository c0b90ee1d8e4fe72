// The prize wheel turned by a real 2D body frame by frame, and the bulb ring's chase and idle
// blink driven on the deterministic clock.
#include "toolkit/effects/prize_wheel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "toolkit/logic/random_blocks.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Rigidbody2D;
using rEri::yNew::CasinoLights;
using rEri::yNew::FortuneWheel;
using rEri::yNode::NodeObject::NodeBool;
using rEri::yNode::NodeObject::NodeVoid;

// At this step 25 frames make 0.5 s and 55 make 1.1 s, so a spin of 1 s that starts at frame 0 is
// over by frame 55 with a few frames to spare.
constexpr float kDt = 0.02f;  // one fixed step per frame

// Stands in for whoever pays the prize: the node calls On through the object's address, so the
// object has to outlive the listener. As a fixture member it does.
struct Prizes {
  int count = 0;
  void On() { ++count; }
};

class WheelTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Both nodes are handed to each wheel the fixture builds, so wheels in one test share a single
    // busy flag and a single prize signal.
    spinning = rEri::yNode::NodeKey<NodeBool>("inSpin").Define({.value = false, .isCompare = false});
    prize = rEri::yNode::NodeKey<NodeVoid>("onPrize").Define();
    prize->Listener(true, engine::Delegate<void()>::Bind(&prizes, &Prizes::On), false);
  }
  void TearDown() override {
    // Some tests install a constant random source. It is global, so it is put back here to keep
    // later tests from drawing the same word every time.
    engine::Random::ResetSource();
    CoreTest::TearDown();
  }

  // A wheel of 3 turns over 1 s on a kinematic body at `start` degrees, moving linearly.
  FortuneWheel* Wheel(float start, const char* name = "wheel") {
    GameObject* go = GameObject::Create(name);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->bodyType(engine::RigidbodyType2D::Kinematic);
    body->rotation(start);
    // luckyIndex and rotArray stay unset here. Call(value) works without them, while a test that
    // uses Call() has to fill both first.
    auto* w = go->AddComponent<FortuneWheel>();
    w->rigid = body;
    w->loop = 3;
    w->duration = 1;
    w->inSpin = spinning;
    w->onPrize = prize;
    return w;
  }
  static float Angle(FortuneWheel* w) { return w->rigid->rotation(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Step(kDt);
  }

  NodeBool* spinning = nullptr;
  NodeVoid* prize = nullptr;
  Prizes prizes;
};

// The wheel first folds its angle to the remainder of 360, then turns to loop x 360 - value. From
// 370 with value 90 it starts at 10, travels 1080 - 10 - 90 = 980 and stops at 990; from -30 it
// travels 1020 to the same stop.
TEST_F(WheelTest, ASpinStartsFromTheSignedRemainderAndStopsAtMinusTheValue) {
  struct Case {
    const char* name;
    float start;
    bool draw;  // Call() through the lucky index, else Call(value)
    float value;
    float rotStart;
  };
  const Case cases[] = {
      {"past one turn", 370, false, 90, 10},
      {"negative keeps its sign", -30, false, 90, -30},
      {"slot drawn by weight", 0, true, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prizes.count = 0;
    FortuneWheel* w = Wheel(c.start);
    auto* lucky = w->gameObject()->AddComponent<rEri::ToolRandom::LuckyIndex>();
    // Equal weights split the range in half, so a draw at 0.75 lands on slot 1 and rotArray[1]
    // gives the stop angle 90, the same value the other two rows pass in directly.
    lucky->arrayLuck = {1, 1};
    w->luckyIndex = lucky;
    w->rotArray = {45, 90};
    engine::Random::SetSource([] { return 0xC0000000u; });  // 0.75 of the range: slot 1
    if (c.draw) {
      w->Call();
    } else {
      w->Call(c.value);
    }
    // Read before any frame has run: the fold to the signed remainder and the busy flag both
    // belong to the call itself, not to the first step of the routine.
    EXPECT_NEAR(Angle(w), c.rotStart, 1e-3f);
    EXPECT_TRUE(spinning->Value());
    const float total = 3 * 360 - c.rotStart - c.value;
    // Half the time has to cover half the travel: from 10 that is 10 + 980 / 2 = 500, give or take
    // 5% of the travel, which is 49 degrees.
    Frames(25);  // half the duration
    // The body lags the routine by a frame or two: a move lands at the next fixed step.
    EXPECT_NEAR(Angle(w), c.rotStart + total / 2, total * 0.05f) << "the spin follows the curve";
    EXPECT_EQ(prizes.count, 0);
    Frames(30);
    EXPECT_NEAR(Angle(w), 990, 1e-2f) << "loop x 360 - value, whatever the start";
    // 990 is two whole turns and 270 more, and 270 is the same direction as -90: the transform
    // shows minus the value.
    EXPECT_NEAR(w->transform()->eulerAngles().z, 270, 1e-2f);
    EXPECT_FALSE(spinning->Value());
    EXPECT_EQ(prizes.count, 1);
    // The next row builds a wheel with the same name on the same nodes, so this one is destroyed
    // and given a frame to go.
    engine::Destroy(w->gameObject());
    Frames(1);
  }
}

TEST_F(WheelTest, CallsDuringASpinAreIgnoredOnThisWheelAndOnAnyWheelSharingTheNode) {
  FortuneWheel* w = Wheel(0);
  FortuneWheel* other = Wheel(0, "other");
  w->Call(90);
  Frames(10);
  // A spin restarted with value 0 would end at 1080, so the 990 checked below proves this call
  // changed nothing.
  w->Call(0);
  other->Call(0);
  Frames(45);
  EXPECT_NEAR(Angle(w), 990, 1e-2f);
  EXPECT_NEAR(Angle(other), 0, 1e-3f) << "the shared node was true";
  EXPECT_EQ(prizes.count, 1);
  // The refused call was dropped, not queued: this wheel has to be called again. With start and
  // value both 0 it travels the full 3 x 360 = 1080.
  other->Call(0);
  Frames(55);
  EXPECT_NEAR(Angle(other), 1080, 1e-2f) << "free again once the spin has stopped";
  EXPECT_EQ(prizes.count, 2);
}

// Deactivation at 0.4 s has to release the shared node at once, before another frame, or each
// wheel on that node would stay blocked. The 60 frames that follow outlast the 0.6 s left, so a
// late prize would be counted.
TEST_F(WheelTest, DeactivatedMidSpinTheWheelClearsTheNodeAndPaysNothing) {
  FortuneWheel* w = Wheel(0);
  w->Call(90);
  Frames(20);
  w->gameObject()->SetActive(false);
  EXPECT_FALSE(spinning->Value());
  Frames(60);
  EXPECT_EQ(prizes.count, 0);
  w->gameObject()->SetActive(true);
  // The angle is taken before any frame runs, so a body move still pending from the broken spin
  // would show up in the next two frames.
  const float stopped = Angle(w);
  Frames(2);
  EXPECT_NEAR(Angle(w), stopped, 1e-3f) << "no turn left over from the broken spin";
  // This spin starts from wherever the broken one left the body and still ends at 990, because the
  // stop does not depend on the start.
  w->Call(90);
  Frames(55);
  EXPECT_NEAR(Angle(w), 990, 1e-2f) << "a new spin runs after it";
  EXPECT_EQ(prizes.count, 1);
}

// Each row breaks one precondition and names the warning expected for it. Afterwards the node must
// be false and the body unmoved, and the same wheel must still complete a normal spin.
TEST_F(WheelTest, ASpinThatCannotRunIsReportedAndLeavesTheWheelFree) {
  struct Case {
    const char* name;
    const char* report;
    void (*act)(FortuneWheel&);
  };
  const Case cases[] = {
      {"slot without a stop angle", ":Call:no stop angle for the slot drawn",
       [](FortuneWheel& w) {
         // One angle means index 0 is the last valid one, while the fixed draw gives index 1.
         w.rotArray = {45};  // the draw falls on slot 1
         w.Call();
       }},
      {"no lucky index", ":Call:no lucky index",
       [](FortuneWheel& w) {
         w.luckyIndex = {};
         w.Call();
       }},
      {"angle not a number", ":Call:the stop angle is not a number",
       [](FortuneWheel& w) { w.Call(std::numeric_limits<float>::quiet_NaN()); }},
      {"no body", ":eSpin:no rigid body to turn",
       [](FortuneWheel& w) {
         w.rigid = {};
         w.Call(90);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FortuneWheel* w = Wheel(0);
    // The last row clears w->rigid, so the body is kept here both to read its angle and to link it
    // again.
    Rigidbody2D* body = w->rigid.get();
    auto* lucky = w->gameObject()->AddComponent<rEri::ToolRandom::LuckyIndex>();
    lucky->arrayLuck = {1, 1};
    w->luckyIndex = lucky;
    engine::Random::SetSource([] { return 0xC0000000u; });
    // A new sink for each row keeps a warning from an earlier row from satisfying this one.
    engine::LogSink sink;
    c.act(*w);
    EXPECT_TRUE(sink.Contains(engine::LogType::Warning, c.report));
    EXPECT_FALSE(spinning->Value());
    Frames(60);
    EXPECT_EQ(prizes.count, 0);
    EXPECT_NEAR(body->rotation(), 0, 1e-4f);
    // Relinking matters to the row that removed the body. The rows that broke the index or the
    // angles need no repair, since Call(90) uses neither.
    w->rigid = body;
    w->Call(90);
    Frames(55);
    EXPECT_NEAR(body->rotation(), 990, 1e-2f) << "a good spin runs after it";
    // The good spin paid once, so the count goes back to 0 before the next row expects no prize.
    prizes.count = 0;
    engine::Destroy(w->gameObject());
    Frames(1);
  }
}

// ---------------------------------------------------------------------------------------------
class LightsTest : public rEri::testing::CoreTest {
 protected:
  void TearDown() override {
    engine::Random::ResetSource();
    CoreTest::TearDown();
  }

  // Index 0 of the sprite pair is the dark picture and index 1 the lit one. Each call replaces off
  // and on, so Lit can judge just the ring built last.
  CasinoLights* Ring(int bulbs) {
    GameObject* go = GameObject::Create("lights");
    auto* l = go->AddComponent<CasinoLights>();
    off = engine::New<engine::Sprite>();
    on = engine::New<engine::Sprite>();
    l->sprite = {off, on};
    for (int i = 0; i < bulbs; ++i)
      l->array.emplace_back(GameObject::Create("bulb")->AddComponent<engine::Image>());
    return l;
  }
  // A bulb counts as lit when it shows the very sprite object `on`; one with no sprite yet counts
  // as dark.
  std::set<int> Lit(const CasinoLights* l) const {
    std::set<int> lit;
    for (std::size_t i = 0; i < l->array.size(); ++i)
      if (l->array[i]->sprite.get() == on) lit.insert(static_cast<int>(i));
    return lit;
  }
  // Each distinct lit set in turn over `seconds`, in frames of 5 ms.
  std::vector<std::set<int>> Watch(const CasinoLights* l, float seconds) const {
    // The list opens with the state before any frame and grows when the set changes, so it records
    // the order of the patterns but not how long each lasted.
    std::vector<std::set<int>> seen{Lit(l)};
    for (int i = 0; i < static_cast<int>(seconds / 0.005f); ++i) {
      Engine::Step(0.005f);
      if (std::set<int> now = Lit(l); now != seen.back()) seen.push_back(now);
    }
    return seen;
  }

  engine::Sprite* off = nullptr;
  engine::Sprite* on = nullptr;
};

// With 36 bulbs the four chasers start 9 apart, at 0, 9, 18 and 27. Each lights two neighbours,
// goes dark and moves on by two, so the third pair of the second chaser is 9 + 4 = 13 and 14.
TEST_F(LightsTest, FourChasersLightPairsAndEachWrapsToTheStartOnItsOwn) {
  CasinoLights* l = Ring(36);
  l->Animate(true);
  std::vector<std::set<int>> seen = Watch(l, 0.8f);
  const std::vector<std::set<int>> want = {
      {},
      {0, 1, 9, 10, 18, 19, 27, 28},
      {},
      {2, 3, 11, 12, 20, 21, 29, 30},
      {},
      {4, 5, 13, 14, 22, 23, 31, 32},
      {},
      {6, 7, 15, 16, 24, 25, 33, 34},
      {},
      {8, 9, 17, 18, 26, 27},  // the last chaser reached 35: it waits and starts again at 0
      {0, 1, 8, 9, 17, 18, 26, 27},
      {0, 1},
  };
  // The length is asserted first because resize would otherwise pad a short recording with empty
  // sets, which are valid patterns here.
  ASSERT_GE(seen.size(), want.size());
  seen.resize(want.size());
  EXPECT_EQ(seen, want);

  // Bulbs are read straight after the call and again 0.1 s later: neither the stopped chase nor
  // the new blink may light one in that time.
  l->Animate(false);
  EXPECT_TRUE(Lit(l).empty()) << "a new pattern stops the chase and turns every bulb off";
  Engine::Step(0.1f);
  EXPECT_TRUE(Lit(l).empty());
}

// Two constant words pin the draw to the ends of its range, 10 and 29. The blink's own counter
// then shows when the sweep came, because it returns to 0 after it.
TEST_F(LightsTest, TheIdleBlinkAlternatesUntilTheDrawThenSweepsAndStartsAgain) {
  struct Case {
    std::uint32_t word;
    int steps;  // idle steps before the sweep: the draw from 10 to 29
  };
  for (const Case c : {Case{0x08000000u, 10}, Case{0xFFFFFFFFu, 29}}) {
    SCOPED_TRACE(c.steps);
    CasinoLights* l = Ring(6);
    engine::Random::SetSource([w = c.word] { return w; });
    l->Animate(false);
    std::vector<std::set<int>> sets{Lit(l)};
    std::vector<int> counts{l->count};
    bool darkAtReset = false;
    // The watch allows 0.21 s for each idle step and 0.6 s for the sweep and restart: 2.7 s for 10
    // steps, about 6.7 s for 29.
    for (int i = 0; i < static_cast<int>((0.21f * c.steps + 0.6f) / 0.005f); ++i) {
      Engine::Step(0.005f);
      if (std::set<int> now = Lit(l); now != sets.back()) sets.push_back(now);
      if (l->count != counts.back()) {
        // The bulbs are sampled in the very frame the counter returns to 0, before the restarted
        // blink can light any.
        if (l->count == 0) darkAtReset = Lit(l).empty();
        counts.push_back(l->count);
      }
    }
    ASSERT_GE(sets.size(), 3u);
    // The sprite pair repeats along the ring, so even bulbs take the dark picture and odd ones the
    // lit one. The next step reverses the pair.
    EXPECT_EQ(sets[1], (std::set<int>{1, 3, 5})) << "first step: (off, on)";
    EXPECT_EQ(sets[2], (std::set<int>{0, 2, 4})) << "then the halves swap";
    // For 10 steps this is 0 to 10, then 0 and 1: thirteen entries. A sweep that came early would
    // put the 0 in too soon.
    std::vector<int> want;
    for (int k = 0; k <= c.steps; ++k) want.push_back(k);
    want.push_back(0);  // the sweep has run round the ring
    want.push_back(1);  // and the blink starts again
    ASSERT_GE(counts.size(), want.size());
    counts.resize(want.size());
    EXPECT_EQ(counts, want) << "no sweep before the draw, always one at it";
    EXPECT_TRUE(darkAtReset) << "the sweep leaves every bulb off";
    engine::Destroy(l->gameObject());
    Engine::Step(0.005f);
  }
}

}  // namespace
