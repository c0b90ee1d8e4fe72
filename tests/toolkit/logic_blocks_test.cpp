// The arithmetic, comparison and random blocks, driven as scene data drives them: through their
// setters and operations, with every emission written down in order.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/platform/text_format.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"
#include "toolkit/logic/compare.h"
#include "toolkit/logic/operation.h"
#include "toolkit/logic/random_blocks.h"

namespace rEri {
namespace {

using Strings = std::vector<std::string>;

// Floats are written in the round-trip format, so expected strings stay short ("3.5", "-6") and
// infinity and NaN can be compared as text, which a numeric comparison could not do for NaN.
std::string Show(float v) { return engine::text::FormatNumber(v, "R"); }
std::string Show(std::int32_t v) { return std::to_string(v); }
// Without this overload a bool would be promoted to int and appear as 1 or 0 instead of true or
// false.
std::string Show(bool v) { return v ? "true" : "false"; }

// Every emission as "name=value" (or the bare name for an event without payload), in order.
struct Heard {
  // One list for every event listened to, so a test sees how emissions of different blocks
  // interleave.
  Strings calls;
  template <class T>
  void Listen(engine::Event<T>& event, std::string name) {
    // The lambda keeps a pointer to this Heard, so the object must stay where it is for as long as
    // the event can still be raised.
    event.AddListener(engine::Delegate<void(T)>::Lambda(
        nullptr, this, [this, name](T v) { calls.push_back(name + "=" + Show(v)); }));
  }
  void Listen(ToolEventClass::EventUnity& holder, std::string name) {
    holder.eventUnity.AddListener(
        engine::Delegate<void()>::Lambda(nullptr, this, [this, name] { calls.push_back(name); }));
  }
  // Empties the list while returning it, so each check sees just what was raised since the
  // previous one, and comparing with an empty list proves silence.
  Strings Take() { return std::exchange(calls, {}); }
};

// Blocks are called directly, without a scene file. Apart from the counter test, which needs
// activation, no test steps a frame: what is heard comes straight from the setter or operation
// just called.
class LogicBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // The engine, the register and the random source outlive a single test. Cleaning on both sides
  // keeps a source installed by Script from feeding the next test and gives every test the same
  // seed.
  static void Clean() {
    engine::Engine::Reset();
    BaseRegister::ResetForTests();
    engine::Random::ResetSource();
    engine::Random::InitState(0);
  }
  template <class T>
  T* Make(const char* name = "block") {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
  // The random stream gives these words, in order; each maps onto a range as u = word / (2^32 - 1).
  void Script(std::vector<std::uint32_t> words) {
    // The queue is shared with the installed lambda, which goes on drawing from it after Script
    // has returned. Each call to Script builds a new queue and replaces the source, so words left
    // from an earlier one are dropped.
    auto queue = std::make_shared<std::deque<std::uint32_t>>(words.begin(), words.end());
    engine::Random::SetSource([queue] {
      // A draw beyond the scripted words yields 0, the bottom of the range, rather than failing. A
      // test that scripts too few words therefore sees minimum values.
      if (queue->empty()) return 0u;
      const std::uint32_t w = queue->front();
      queue->pop_front();
      return w;
    });
  }
  // Inverse of the mapping above: 0 gives word 0, 1 gives 0xFFFFFFFF, and 0.5 gives 2147483648,
  // rounded up from 2147483647.5, so the draw lands a hair above the middle and not below it.
  static std::uint32_t WordFor(double u) { return static_cast<std::uint32_t>(std::llround(u * 4294967295.0)); }
};

// ---------------------------------------------------------------------------------------------
// Arithmetic

TEST_F(LogicBlocksTest, CountIntReportsWhereItStandsAndIsNeverClamped) {
  auto* go = engine::GameObject::Create("counter");
  auto* count = go->AddComponent<ToolOperation::CountInt>();
  Heard heard;
  heard.Listen(count->eventMin, "min");
  heard.Listen(count->eventMid, "mid");
  heard.Listen(count->eventMax, "max");
  // The listeners are attached before this step, since the report on becoming active would
  // otherwise be missed.
  engine::Engine::Step(0.02f);  // the first frame activates it
  EXPECT_EQ(heard.Take(), Strings{"min"}) << "becoming active reports";

  // The steps act on one counter in sequence, each starting from the value the previous one left,
  // so they cannot be reordered. The counter starts at 0 with bounds 0 and 1. A call that leaves
  // the value unchanged raises nothing.
  struct Step {
    std::function<void()> call;
    Strings heard;
    std::int32_t current;
  };
  const Step steps[] = {
      {[&] { count->Add(true); }, {"max"}, 1},
      {[&] { count->Add(true); }, {"mid"}, 2},  // beyond the maximum
      {[&] { count->Set(0); }, {"min"}, 0},
      {[&] { count->Set(0); }, {}, 0},
      {[&] { count->Add(0); }, {}, 0},
      {[&] { count->Add(false); }, {"mid"}, -1},  // below the minimum
      {[&] { count->Add(std::int32_t{2}); }, {"max"}, 1},
      {[&] { count->valueMax = 0, count->Set(0); }, {"min"}, 0},  // equal ends: the minimum wins
      {[&] { count->Set(INT_MAX), count->Add(true); }, {"mid", "mid"}, INT_MIN},  // wraps
  };
  for (const Step& s : steps) {
    s.call();
    // The emissions are taken after every step, so an unexpected extra one is blamed on the step
    // that raised it.
    EXPECT_EQ(heard.Take(), s.heard) << "at " << count->valueCurrent;
    EXPECT_EQ(count->valueCurrent, s.current);
  }
  // Becoming active again reports once more although the value did not change. It stands at
  // INT_MIN, below the minimum of 0, and that counts as mid.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(heard.Take(), Strings{"mid"});
}

// Arithmetic wraps in 32 bits: 65536 * 65536 is 2^32, which leaves 0. Division goes through a
// fraction, rounded with halves to the even neighbour, then saturates. The argument of Op_Repeat
// is added to left and is not the divisor: left 0, right 3 and -1 give -1 modulo 3, which is 2.
// The remainder takes the sign of the divisor, so 5 with -3 gives -1.
TEST_F(LogicBlocksTest, OperationIntWrapsDividesHalfToEvenAndRepeats) {
  auto* op = Make<ToolOperation::OperationInt>();
  Heard heard;
  heard.Listen(op->eventInt.eventInt, "int");
  using Op = ToolOperation::OperationInt;
  struct Case {
    std::int32_t left, right;
    std::function<void(Op&)> call;
    std::int32_t out;
  };
  const Case cases[] = {
      {7, 2, [](Op& o) { o.Op_Divide(); }, 4},   // 3.5 to the even 4
      {5, 2, [](Op& o) { o.Op_Divide(); }, 2},   // 2.5 to the even 2
      {7, -2, [](Op& o) { o.Op_Divide(); }, -4},
      {9, 4, [](Op& o) { o.Op_Divide(); }, 2},
      {1, 0, [](Op& o) { o.Op_Divide(); }, INT_MAX},  // by 0 saturates
      {-1, 0, [](Op& o) { o.Op_Divide(); }, INT_MIN},
      {0, 0, [](Op& o) { o.Op_Divide(); }, 0},  // NaN gives 0
      {0, 3, [](Op& o) { o.Op_Repeat(-1); }, 2},
      {7, 3, [](Op& o) { o.Op_Repeat(); }, 1},
      {-3, 3, [](Op& o) { o.Op_Repeat(); }, 0},
      {5, 0, [](Op& o) { o.Op_Repeat(); }, 0},
      {5, -3, [](Op& o) { o.Op_Repeat(); }, -1},  // a negative divisor keeps its sign
      {-6, -3, [](Op& o) { o.Op_Repeat(); }, 0},
      {7, 0, [](Op& o) { o.Op_Greater(9); }, 9},
      {7, -9, [](Op& o) { o.Op_Greater(); }, 7},
      {INT_MAX, 1, [](Op& o) { o.Op_Add(); }, INT_MIN},
      {INT_MIN, 0, [](Op& o) { o.Op_Substract(1); }, INT_MAX},
      {65536, 65536, [](Op& o) { o.Op_Multiply(); }, 0},
      {INT_MIN, 0, [](Op& o) { o.Op_Multiply(-1); }, INT_MIN},
      {INT_MAX, 5, [](Op& o) { o.LeftAdd(1), o.Op_Substract(); }, INT_MAX - 4},
      {1, INT_MIN, [](Op& o) { o.RightAdd(-1), o.Op_Add(); }, INT_MIN},  // INT_MIN - 1 is INT_MAX
  };
  // Both operands are set anew for each case because the calls change them: LeftAdd and RightAdd
  // alter a side, and an operand form can replace right. Exactly one emission is expected, so
  // LeftAdd and RightAdd themselves must stay silent.
  for (const Case& c : cases) {
    op->left = c.left;
    op->right = c.right;
    c.call(*op);
    EXPECT_EQ(heard.Take(), Strings{"int=" + Show(c.out)}) << c.left << " with " << c.right;
  }
  op->Op_Divide(4);
  EXPECT_EQ(op->Right(), 4) << "the operand form stores the operand";
}

// Results are not written back to left, while an operand stays in right for the next call. From
// left 3: adding 0.5 gives 3.5, the plain subtraction reuses 0.5 and gives 2.5, times -2 is -6,
// and over 0 is Infinity. With left at 0 the stored 0 divides again and gives NaN.
TEST_F(LogicBlocksTest, FloatBlocksFollowFloatingPointAndCeilSaturates) {
  auto* op = Make<ToolOperation::OperationFloat>();
  auto* ceil = Make<ToolOperation::CeilToInt>();
  Heard heard;
  heard.Listen(op->eventFloat.eventFloat, "float");
  heard.Listen(ceil->eventInt.eventInt, "int");
  op->left = 3;
  op->Op_Add(0.5f);
  op->Op_Substract();
  op->Op_Multiply(-2);
  op->Op_Divide(0);
  op->left = 0;
  op->Op_Divide();
  // Ceiling moves toward positive infinity, so -1.8 becomes -1. 3e9 does not fit an int and stops
  // at INT_MAX, and NaN becomes 0.
  ceil->FromFloat(1.2f);
  ceil->FromFloat(-1.8f);
  ceil->FromFloat(3e9f);
  ceil->FromFloat(NAN);
  EXPECT_EQ(heard.Take(), (Strings{"float=3.5", "float=2.5", "float=-6", "float=Infinity", "float=NaN", "int=2",
                                   "int=-1", "int=2147483647", "int=0"}));
}

// The value is divided by the step, rounded with halves to even and multiplied back: 0.75 / 0.5 =
// 1.5 goes to 2 and yields 1. The check for a change compares the raw input with the stored,
// rounded value. So 0.4 is raised as 0 each time, since 0.4 differs from the stored 0, but an
// input of 0 is not.
TEST_F(LogicBlocksTest, StepFloatRoundsToTheEvenStepAndStepZeroPassesThrough) {
  struct Case {
    float step;
    std::vector<float> in;
    Strings out;
  };
  const Case cases[] = {
      {0.5f, {0.25f, 0.75f}, {"float=0", "float=1"}},
      {1.0f, {2.5f, 3.5f, 4.0f}, {"float=2", "float=4"}},  // the stored 4 is no change
      {1.0f, {0.4f, 0.4f, 0.0f}, {"float=0", "float=0"}},  // between steps: raised again each time
      {0.0f, {0.3f, 0.3f, -7.25f}, {"float=0.3", "float=-7.25"}},
  };
  for (const Case& c : cases) {
    // Each case needs a new block, because the value stored by the previous one would decide
    // whether the first input counts as a change.
    auto* block = Make<ToolOperation::StepFloat>();
    block->step = c.step;
    Heard heard;
    heard.Listen(block->eventFloat.eventFloat, "float");
    for (float v : c.in) block->Value(v);
    EXPECT_EQ(heard.calls, c.out) << "step " << c.step;
  }
  auto* block = Make<ToolOperation::StepFloat>();
  block->step = 0.5f;
  block->Value(1.0f);
  // 1 + 0.75 = 1.75 is 3.5 steps of 0.5; the half goes to the even 4 and so to 2.0. The sum is
  // rounded, not the added amount.
  block->ValueAdd(0.75f);
  EXPECT_FLOAT_EQ(block->Value(), 2.0f);
}

// An input is first compared with the stored value, then clamped and raised. That is why 12 raises
// 10 again although 10 is already stored, while 10 itself raises nothing.
TEST_F(LogicBlocksTest, ClampsCompareWithTheClampedValue) {
  auto* clampF = Make<ToolClamp::ClampFloat>();
  auto* clampI = Make<ToolClamp::ClampInt>();
  Heard heard;
  heard.Listen(clampF->eventFloat.eventFloat, "float");
  heard.Listen(clampI->eventInt.eventInt, "int");
  clampF->Max(10);
  clampF->Value(10);
  clampF->Value(12);  // beyond: the bound again
  clampF->Value(10);  // the stored value: nothing
  // This puts the minimum (11) above the maximum (10) while 10 stays stored. The next addition
  // gives 10 - 15 = -5, which is below the minimum and becomes 11; the maximum is not applied on
  // top of that.
  clampF->Min(11);    // bounds do not clamp again
  clampF->ValueAdd(-15);
  EXPECT_EQ(heard.Take(), (Strings{"float=10", "float=10", "float=11"}));
  EXPECT_FLOAT_EQ(clampF->Value(), 11);

  // No bounds have been set on this block yet, so INT_MAX passes through unchanged and the
  // addition wraps to INT_MIN. Setting the two bounds afterwards raises nothing.
  clampI->Value(INT_MAX);
  clampI->ValueAdd(1);  // wraps
  clampI->Min(-5);
  clampI->Max(5);
  clampI->Value(-100);  // beyond: the bound, again at every setting
  clampI->Value(-100);
  clampI->Value(-5);
  EXPECT_EQ(heard.Take(), (Strings{"int=2147483647", "int=-2147483648", "int=-5", "int=-5"}));
}

// The input is a ratio between min and max and may leave 0..1: 10 + 1.5 * 10 = 25. Value() returns
// the mapped result, and ValueAdd starts from that: 25 + 0.5 = 25.5 is mapped again to 10 + 25.5 *
// 10 = 265.
TEST_F(LogicBlocksTest, NormalizeMapsUnclampedAndValueAddMapsTheResultAgain) {
  auto* n = Make<ToolNormalize::Normalize>();
  n->min = 10;
  n->max = 20;
  Heard heard;
  heard.Listen(n->eventFloat.eventFloat, "float");
  n->Value(0.5f);
  n->Value(1.5f);
  n->Value(1.5f);  // raised at every setting
  n->ValueAdd(0.5f);  // 25.5 is taken as a ratio
  EXPECT_EQ(heard.Take(), (Strings{"float=15", "float=25", "float=25", "float=265"}));
  EXPECT_FLOAT_EQ(n->Value(), 265);
}

// The toggle starts at false. Setting the value it already has is silent, both at the start and
// after the first Toggle, so only the two real changes are heard.
TEST_F(LogicBlocksTest, BoolBlocksNegateAndToggleOnChange) {
  auto* rev = Make<ToolOperation::ReverseBool>();
  auto* tog = Make<ToolOperation::ToggleBool>();
  Heard heard;
  heard.Listen(rev->eventBool.eventBool, "rev");
  heard.Listen(tog->eventBool.eventBool, "tog");
  rev->Reverse(true);
  tog->Value(false);  // no change
  tog->Toggle();
  tog->Value(true);
  tog->Toggle();
  EXPECT_EQ(heard.Take(), (Strings{"rev=false", "tog=true", "tog=false"}));
}

// ---------------------------------------------------------------------------------------------
// Comparison

TEST_F(LogicBlocksTest, RelationFlagsCombineAndNaNSatisfiesNone) {
  struct Flags {
    bool less, equal, great;
  };
  auto* i = Make<ToolCompare::CompareInt>();
  auto* f = Make<ToolCompare::CompareFloat>();
  auto* b = Make<ToolCompare::CompareByte>();
  Heard heard;
  heard.Listen(i->onCompare.eventBool, "i");
  heard.Listen(f->onCompare.eventBool, "f");
  heard.Listen(b->onCompare.eventBool, "b");
  struct Case {
    Flags flags;
    std::function<void()> inputs;
    Strings out;
  };
  // Cases build on each other: the 5 stored in the first is still used by the next two. The byte
  // case depends on its second input: read as signed, 200 would be -56 and 100 would count as
  // greater.
  const Case cases[] = {
      {{true, true, false}, [&] { i->Value(5), i->Compare(4), i->Compare(5), i->Compare(6); }, {"i=true", "i=true", "i=false"}},
      {{false, false, false}, [&] { i->Compare(5), i->Compare(INT_MIN); }, {"i=false", "i=false"}},
      {{true, false, true}, [&] { i->Compare(5), i->Compare(INT_MIN); }, {"i=false", "i=true"}},
      {{false, true, false}, [&] { f->value = 0.5f, f->Compare(0.5f), f->Compare(0.50001f); }, {"f=true", "f=false"}},
      {{true, true, true}, [&] { f->Compare(-1e30f), f->Compare(NAN), f->Compare(INFINITY); }, {"f=true", "f=false", "f=true"}},
      {{true, true, true}, [&] { f->value = NAN, f->Compare(0.5f), f->Compare(NAN); }, {"f=false", "f=false"}},
      {{false, false, true}, [&] { b->value = 200, b->Compare(255), b->Compare(100); }, {"b=true", "b=false"}},  // unsigned
  };
  for (const Case& c : cases) {
    i->isLess = c.flags.less, i->isEqual = c.flags.equal, i->isGreat = c.flags.great;
    f->isLess = c.flags.less, f->isEqual = c.flags.equal, f->isGreat = c.flags.great;
    b->isLess = c.flags.less, b->isEqual = c.flags.equal, b->isGreat = c.flags.great;
    c.inputs();
    EXPECT_EQ(heard.Take(), c.out);
  }
  i->CanWork(false);
  // With the flags of the last case this would raise i=false if the switch were on, so an empty
  // list really shows the switch at work.
  i->Compare(5);
  EXPECT_TRUE(heard.calls.empty()) << "silent while its work switch is off";
}

// Colours match when they differ by as little as 5e-6 in a channel, but not by 0.01. With onChange
// set, the setters raise a result of their own in addition to the one from Compare.
TEST_F(LogicBlocksTest, CompareColorWithinToleranceOnChangeAndNegatedForm) {
  auto* c = Make<ToolCompare::CompareColor>("swatch");
  auto* same = Make<ToolCompare::CompareBool>();
  Heard heard;
  heard.Listen(c->onCompare.eventBool, "color");
  heard.Listen(same->onEqual, "equal");
  engine::LogSink sink;
  c->isEqual = true;
  c->Left(engine::Color(0.2f, 0.4f, 0.6f, 1));  // no onChange: silent
  c->Compare(engine::Color(0.2f, 0.4f, 0.6f + 5e-6f, 1));
  c->Compare(engine::Color(0.2f, 0.4f, 0.61f, 1));
  c->onChange = true;
  c->Compare(engine::Color(0.2f, 0.4f, 0.6f, 1));  // once for the setter, once for the compare
  EXPECT_EQ(heard.Take(), (Strings{"color=true", "color=false", "color=true", "color=true"}));
  EXPECT_EQ(sink.Count(engine::LogType::Warning), 0u);

  c->isEqual = false;
  // A setter alone is enough to raise here, because onChange is still on. Red differs from the
  // left colour, so the negated form answers true, and it logs one warning carrying the object's
  // name.
  c->Right(engine::Color::red);
  EXPECT_EQ(heard.Take(), Strings{"color=true"});
  EXPECT_EQ(sink.Texts(engine::LogType::Warning), Strings{"swatch:Simplify"});

  // CompareBool speaks on a match only: the unequal input raises nothing at all, rather than a
  // false.
  same->value = true;
  same->Compare(false);
  same->Compare(true);
  EXPECT_EQ(heard.Take(), Strings{"equal"});
}

// The blocks compare which object it is, not what it contains: two freshly created objects a and b
// are different. While the stored object lives, a null input does not match it.
TEST_F(LogicBlocksTest, IdentityAndNullCountADestroyedObjectAsNone) {
  auto* go = Make<ToolCompare::CompareGameObject>();
  auto* tr = Make<ToolCompare::CompareTransform>();
  auto* tex = Make<ToolCompare::CompareTexture>();
  auto* isNull = Make<ToolCompare::CompareNull>("probe");
  Heard heard;
  heard.Listen(go->onCompare.eventBool, "go");
  heard.Listen(tr->onCompare.eventBool, "tr");
  heard.Listen(tex->onCompare.eventBool, "tex");
  heard.Listen(isNull->onCompare.eventBool, "null");
  auto* a = engine::GameObject::Create("a");
  auto* b = engine::GameObject::Create("b");
  auto* picture = engine::New<engine::Texture2D>(2, 2);
  go->value = a;
  tr->value = a->transform();
  tex->value = picture;
  go->Compare(a);
  go->Compare(b);
  go->Compare(nullptr);
  tr->Compare(a->transform());
  tr->Compare(b->transform());
  tex->Compare(picture);
  tex->Compare(nullptr);
  isNull->Compare(nullptr);
  isNull->Compare(a);
  EXPECT_EQ(heard.Take(), (Strings{"go=true", "go=false", "go=false", "tr=true", "tr=false", "tex=true",
                                   "tex=false", "null=true", "null=false"}));

  // The block keeps its reference to a. From here on it has to count as none, so the same null
  // input that gave false above now gives true.
  engine::DestroyImmediate(a);
  go->Compare(nullptr);  // the stored object is gone: it equals none
  go->Compare(b);
  isNull->Compare(b->transform());
  EXPECT_EQ(heard.Take(), (Strings{"go=true", "go=false", "null=false"}));

  engine::LogSink sink;
  // Negated, the block answers true for a live object and false for null, and logs a warning at
  // every comparison, not just the first.
  isNull->isNull = false;
  isNull->Compare(b);
  isNull->Compare(nullptr);
  EXPECT_EQ(heard.Take(), (Strings{"null=true", "null=false"}));
  EXPECT_EQ(sink.Texts(engine::LogType::Warning), (Strings{"probe:Simplify", "probe:Simplify"}));
}

TEST_F(LogicBlocksTest, CompareStringIsOrdinalAndItsNegatedFormAlwaysFalse) {
  auto* s = Make<ToolCompare::CompareString>("words");
  Heard heard;
  heard.Listen(s->onCompare.eventBool, "s");
  struct Case {
    std::optional<std::string> value, in;
    bool out;
  };
  // An absent string and an empty one are different values: none equals none, but neither order of
  // none and "" matches. Case and trailing spaces count as well.
  const Case cases[] = {
      {"Go", "Go", true},    {"Go", "go", false},          {"Go", "Go ", false},
      {std::nullopt, std::nullopt, true}, {std::nullopt, "", false}, {"", std::nullopt, false},
      {"\xC3\xA9", "e\xCC\x81", false},  // no normalisation: é composed against decomposed
  };
  for (const Case& c : cases) {
    s->value = c.value;
    s->Compare(c.in);
    EXPECT_EQ(heard.Take(), Strings{"s=" + Show(c.out)}) << c.value.value_or("<none>") << " / " << c.in.value_or("<none>");
  }
  engine::LogSink sink;
  s->isEqual = false;
  s->value = "Go";
  s->Compare(std::string("Go"));
  s->Compare(std::string("Stop"));
  EXPECT_EQ(heard.Take(), (Strings{"s=false", "s=false"}));
  EXPECT_EQ(sink.Texts(engine::LogType::Warning), (Strings{"words:Simplify", "words:Simplify"}));
}

// ---------------------------------------------------------------------------------------------
// Random

TEST_F(LogicBlocksTest, LuckyIndexWalksTheWeightsAndLuckMaxWidensTowardIndexZero) {
  auto* lucky = Make<ToolRandom::LuckyIndex>();
  lucky->arrayLuck = {1, 3};
  struct Draw {
    double u;  // where the draw falls in the range
    std::int32_t index;
  };
  // Total 4: below 1 gives 0, 1 up to below 4 gives 1, exactly 4 gives 0.
  const Draw first[] = {{0.0, 0}, {0.2499, 0}, {0.25, 1}, {0.9999, 1}, {1.0, 0}};
  for (const Draw& d : first) {
    Script({WordFor(d.u)});
    EXPECT_EQ(lucky->GetRandom(), d.index) << "u " << d.u;
  }
  EXPECT_FLOAT_EQ(lucky->LuckMax(), 4);
  // The new weight would make the total 104, but the draw still ranges over the stored 4: 0.9999
  // lands at 3.9996, inside the share of index 1.
  lucky->arrayLuck = {1, 3, 100};
  Script({WordFor(0.9999)});
  EXPECT_EQ(lucky->GetRandom(), 1) << "the total is kept once computed";
  EXPECT_FLOAT_EQ(lucky->LuckMax(), 4);

  lucky->arrayLuck = {1, 3};
  // The argument comes on top of the total of 4 and makes it 8. The weights still cover only 0 to
  // 4, so index 1 keeps 3 of 8 parts and index 0 gets 1 + 4 = 5 of 8.
  lucky->LuckMax(4);
  EXPECT_FLOAT_EQ(lucky->LuckMax(), 8);
  // Total 8: the extra share from 4 up falls to index 0.
  const Draw widened[] = {{0.1, 0}, {0.4999, 1}, {0.5, 0}, {0.75, 0}, {1.0, 0}};
  for (const Draw& d : widened) {
    Script({WordFor(d.u)});
    EXPECT_EQ(lucky->GetRandom(), d.index) << "u " << d.u;
  }

  // With a total of 0 every draw is 0, which is not below any share, so the fallback index 0 comes
  // out and nothing divides by the total.
  auto* zero = Make<ToolRandom::LuckyIndex>();
  zero->arrayLuck = {0, 0};
  Heard heard;
  heard.Listen(zero->eventInt.eventInt, "index");
  zero->CanWork(false);  // Call does not consult it
  Script({WordFor(0.5)});
  zero->Call();
  EXPECT_EQ(heard.Take(), Strings{"index=0"});
}

// The range is closed at both ends: the highest word reaches 6 itself. A draw is min + u * (max -
// min), so the middle word gives -2 + 0.5 * 8 = 2. Each Call uses one word, which is why three are
// scripted.
TEST_F(LogicBlocksTest, RandomFloatReachesBothBoundsFromTheEngineStream) {
  auto* r = Make<ToolRandom::RandomFloat>();
  r->min = -2;
  r->max = 6;
  Heard heard;
  heard.Listen(r->eventFloat.eventFloat, "float");
  Script({0u, 0xFFFFFFFFu, WordFor(0.5)});
  r->Call();
  r->Call();
  r->Call();
  EXPECT_EQ(heard.Take(), (Strings{"float=-2", "float=6", "float=2"}));
}

}  // namespace
}  // namespace rEri
