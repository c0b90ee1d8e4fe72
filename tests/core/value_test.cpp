/*
 * Exercises typed value objects end to end: storage per player, the gate that accepts or refuses a
 * write, listener passes, networked and received writes, the analytics queue, and conversion to
 * and from tokens and text. A typical test sets the authored fields, calls Init(true), registers
 * listeners and then writes. Much of the state is static and shared between values: the current
 * and local player ids, the room and in-RPC flags, the registration order and the analytics queue.
 * The fixture therefore prepares it before a test body runs. Results show up in listener logs that
 * record the payload with the current id, in a counter of accepted writes, in captured log entries
 * and in an event sink.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_support.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;

// Small concrete kinds: the gate tests the typed classes will supply. KeepProperties runs once
// for every accepted write, so `accepted` tells accepted from refused whichever path follows.
class IntValue final : public yValueThreshold<std::int32_t> {
 public:
  int accepted = 0;

 protected:
  bool IsEqual(const std::int32_t& v) const override { return v == Value(); }
  // Needed by the snap rule: it lets a write that equals the default through even when it lies
  // inside the threshold.
  bool IsDefault(const std::int32_t& v) const override { return v == ValueDefault(); }
  // True means too close to count. The comparison is strict: with payload 10 and threshold 5, a
  // write of 14 differs by 4 and is inside, while 15 differs by 5 and is outside.
  bool IsThreshold(const std::int32_t& v) const override { return std::abs(v - Value()) < valueThreshold; }
  void KeepProperties(const std::int32_t&) override { ++accepted; }
};

// Supplies equality alone; the threshold and default checks stay with the base class, which is
// enough for the conversion tests that use this kind.
class ByteValue final : public yValueThreshold<std::uint8_t> {
 protected:
  bool IsEqual(const std::uint8_t& v) const override { return v == Value(); }
};

class BoolValue final : public yValueEqual<bool> {
 protected:
  bool IsEqual(const bool& v) const override { return v == Value(); }
};

class FloatValue final : public yValueThreshold<float> {
 protected:
  bool IsEqual(const float& v) const override { return v == Value(); }
};

class TextValue final : public yValueEqual<std::optional<std::string>> {
 protected:
  // Optional comparison keeps none apart from an empty string, so replacing one with the other is
  // a change.
  bool IsEqual(const std::optional<std::string>& v) const override { return v == Value(); }
};

using IntArray = std::shared_ptr<std::vector<std::int32_t>>;
class ArrayValue final : public yValueEqual<IntArray> {
 protected:
  // Compares the shared pointers, not the elements. Two vectors holding the same numbers count as
  // different payloads.
  bool IsEqual(const IntArray& v) const override { return v == Value(); }
};

// Same link target: a destroyed object equals itself, but not none.
class ObjectValue final : public yValueEqual<Ref<GameObject>> {
 protected:
  bool IsEqual(const Ref<GameObject>& v) const override { return v.SameTarget(Value()); }
};

// Collects notifications in call order. The player id is read when the callback runs, not when it
// is registered, so an entry such as "int:5@0" tells under which id the listener was called.
struct Calls {
  std::vector<std::string> log;
  void OnInt(std::int32_t v) { log.push_back("int:" + std::to_string(v) + "@" + MnPlayer::CurrentId()); }
  void OnCall() { log.push_back("call@" + MnPlayer::CurrentId()); }
};

using IntCallback = ActionSortedBase<std::int32_t>::Callback;
using PlainCallback = ActionSortedBase<>::Callback;

// Builds a fresh callback on each call, yet removal finds the one registered earlier, because both
// are bound to the same object and method.
IntCallback OnInt(Calls& c) { return IntCallback::Bind(&c, &Calls::OnInt); }
PlainCallback OnCall(Calls& c) { return PlainCallback::Bind(&c, &Calls::OnCall); }

// Joins the four event fields with bars, giving texts such as "Value|coins|9|0", so that a whole
// event can be compared at once.
struct AnalyticsEvents {
  std::vector<std::string> sent;
  void OnEvent(const std::string& category, const std::string& action, const std::string& label,
               const std::string& value) {
    sent.push_back(category + "|" + action + "|" + label + "|" + value);
  }
};

class ValueTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    testing::CoreTest::SetUp();
    MnPlayer::CheckIsMy();  // "0" is the local player, as once the context exists
  }
};

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(ValueTest, UseRpcNeedsARoomAndFollowsIt) {
  NodeSetting s;
  s.UseRpc(true);
  EXPECT_TRUE(s.useRpc);
  // The getter combines the stored flag with the static room flag, so a stored true still reads
  // false until a room is entered.
  EXPECT_FALSE(s.UseRpc());
  NodeSetting::inRoom = true;
  EXPECT_TRUE(s.UseRpc());
  // Clearing the flag of one setting must not touch the room flag, which is shared by every
  // setting.
  s.UseRpc(false);
  EXPECT_FALSE(s.UseRpc());
  EXPECT_TRUE(NodeSetting::inRoom);
}

TEST_F(ValueTest, KeyIsAuthoredOnly) {
  NodeSetting s;
  s.key = "coins";
  // The form with an argument leaves the field alone: "coins" is still read back after "other" is
  // passed in.
  s.Key("other");
  EXPECT_EQ(s.Key(), "coins");
}

TEST_F(ValueTest, SettingDebugTextsNameTheStoredFlagAndTarget) {
  GameObject* go = GameObject::Create("Coins");
  NodeSetting s;
  s.objDebug = go;
  engine::LogSink sink;
  s.UseRpc(true);
  EXPECT_EQ(sink.Count(LogType::Log), 0u);  // silent while the debug switch is off
  s.canDebug = true;
  // The getter would still return false here, as no room has been entered, but the debug text
  // prints the flag as stored, hence "True".
  s.UseRpc(true);
  s.RpcTarget(yRpcTarget::OthersBuffered);
  EXPECT_EQ(sink.Texts(LogType::Log), (std::vector<std::string>{"Coins:UseRpc:True", "Coins:RpcTarget:OthersBuffered"}));
  EXPECT_EQ(s.RpcTarget(), yRpcTarget::OthersBuffered);
}

TEST_F(ValueTest, NameOfAMissingOrDestroyedDebugObjectIsEmpty) {
  NodeSetting s;
  EXPECT_EQ(s.Name(), "");
  GameObject* go = GameObject::Create("Gone");
  s.objDebug = go;
  EXPECT_EQ(s.Name(), "Gone");
  // The setting holds a link, not ownership, so the object can go first. The name then becomes
  // empty instead of raising an error, and debug texts can still be built.
  engine::DestroyImmediate(go);
  EXPECT_EQ(s.Name(), "");
}

// ---------------------------------------------------------------------------------------------
// Storage

TEST_F(ValueTest, PerPlayerEntriesStartAtTheDefaultWhenFirstTouched) {
  ValueMulti<std::int32_t> m;
  m.valueDefault = 7;
  MnPlayer::CurrentId("3");
  EXPECT_EQ(m.Value(), 7);  // a read alone makes the entry
  EXPECT_EQ(m.valueMulti.count("3"), 1u);
  MnPlayer::CurrentId("4");
  m.Value(9);  // a write makes it and then overwrites it
  EXPECT_EQ(m.valueMulti.at("4"), 9);
  m.valueDefault = 1;  // later defaults reach only later entries
  EXPECT_EQ(m.valueMulti.at("3"), 7);
  MnPlayer::CurrentId("5");
  EXPECT_EQ(m.Value(), 1);
}

// The local player's entry has the fixed key "0", so receiving a room id does not lose what was
// stored earlier. The 5 goes in under "0"; once both ids are "7" the read still finds 5, and the
// write of 6 replaces it in place instead of adding an entry "7".
TEST_F(ValueTest, TheLocalPlayerUsesEntryZeroBeforeAndAfterItsRoomId) {
  ValueMulti<std::int32_t> m;
  m.Value(5);
  MnPlayer::MyId("7");
  MnPlayer::CurrentId("7");
  EXPECT_EQ(m.Value(), 5);
  m.Value(6);
  EXPECT_EQ(m.valueMulti.size(), 1u);
  EXPECT_EQ(m.valueMulti.at("0"), 6);
}

// ---------------------------------------------------------------------------------------------
// Life of a value

TEST_F(ValueTest, InitResetsOnEveryChangeOfStateOnly) {
  IntValue v;
  v.value = 4;
  Calls c;
  // The field set before this call is the authored payload. Init copies it into the current
  // payload, the default and the cache, so all three read 4.
  v.Init(true);
  EXPECT_EQ(v.Value(), 4);
  EXPECT_EQ(v.ValueDefault(), 4);
  EXPECT_EQ(v.ValueCache(), 4);
  v.Listener(true, OnInt(c), false);
  v.Value(5);
  // Were this to reset again, the payload would fall back to 4 and the listener would be lost; the
  // size of 2 below counts the writes of 5 and 6.
  v.Init(true);  // same state: nothing happens
  EXPECT_EQ(v.Value(), 5);
  v.Value(6);
  EXPECT_EQ(c.log.size(), 2u);
  v.Init(false);  // resets too: authored payload, no listeners
  EXPECT_EQ(v.Value(), 4);
  v.Value(8);
  EXPECT_EQ(c.log.size(), 2u);
}

// Both the payload slot and the listener list are picked by the current id at the moment of the
// call. The listener added under "3" hears just the 30, and the one added under "0" hears just the
// 2, although both sit on the same value.
TEST_F(ValueTest, PerPlayerValueKeepsOneSlotAndOneListenerListPerId) {
  IntValue v;
  v.nodeSetting.isMulti = true;
  v.value = 1;
  v.Init(true);
  Calls local, remote;
  v.Listener(true, OnInt(local), false);
  MnPlayer::CurrentId("3");
  EXPECT_EQ(v.Value(), 1);  // a new id starts at the default
  v.Listener(true, OnInt(remote), false);
  v.Value(30);
  MnPlayer::CurrentId("0");
  EXPECT_EQ(v.Value(), 1);
  v.Value(2);
  EXPECT_EQ(local.log, std::vector<std::string>{"int:2@0"});
  EXPECT_EQ(remote.log, std::vector<std::string>{"int:30@3"});
}

// The last argument asks for an immediate call with the present payload, and it acts on adding
// alone. The two removals also pass true but leave no entry. The final write of 4 reaches nobody,
// which shows that both removals matched their callbacks.
TEST_F(ValueTest, ListenerWithOnRegisterIsCalledAtOnceAndOnlyWhenAdded) {
  IntValue v;
  v.value = 3;
  v.Init(true);
  Calls c;
  v.Listener(true, OnInt(c), true);
  EXPECT_EQ(c.log, std::vector<std::string>{"int:3@0"});
  v.Value(3);  // refused by the gate: no call
  v.Listener(false, OnInt(c), true);
  v.ListenerCall(true, OnCall(c), true);
  v.ListenerCall(false, OnCall(c), true);
  EXPECT_EQ(c.log, (std::vector<std::string>{"int:3@0", "call@0"}));
  v.Value(4);
  EXPECT_EQ(c.log.size(), 2u);
}

TEST_F(ValueTest, TypedListenersRunBeforeArgumentLessOnesInRegistrationOrder) {
  IntValue v;
  v.Init(true);
  Calls c;
  // The order applies to the registrations that follow, until it is set again.
  BaseRegister::Order(5);
  v.ListenerCall(true, OnCall(c), false);
  v.Listener(true, OnInt(c), false);
  BaseRegister::Order(-1);
  // Registered last but with order -1, so it runs ahead of the typed listener with order 5. The
  // argument-less listener was registered first and still comes last, since its list runs after
  // the typed one.
  v.Listener(true, IntCallback::Lambda(nullptr, &c, [&c](std::int32_t x) { c.log.push_back("first:" + std::to_string(x)); }), false);
  v.Value(2);
  EXPECT_EQ(c.log, (std::vector<std::string>{"first:2", "int:2@0", "call@0"}));
}

TEST_F(ValueTest, CacheIsSeparateFromThePayload) {
  IntValue v;
  v.value = 1;
  v.Init(true);
  v.ValueCache(9);
  v.Value(5);
  EXPECT_EQ(v.ValueCache(), 9);
  // Refresh writes the cache into the payload and keeps the cache, so 9 replaces 5 and both then
  // read 9. Consume differs in that it puts the cache back to the default.
  v.Refresh();
  EXPECT_EQ(v.Value(), 9);
  EXPECT_EQ(v.ValueCache(), 9);
}

// Consume sends the cache through the normal gate and afterwards returns the cache to the default,
// 1 here, whatever the gate decided. Cache 6 over payload 6 is refused, so the log stays at one
// entry; cache 8 over 6 is accepted.
TEST_F(ValueTest, ConsumeResetsTheCacheEvenWhenTheGateRefuses) {
  IntValue v;
  v.value = 1;
  v.Init(true);
  Calls c;
  v.Listener(true, OnInt(c), false);
  v.Value(6);
  v.ValueCache(6);
  v.Consume();
  EXPECT_EQ(c.log.size(), 1u);  // equal to the payload: refused
  EXPECT_EQ(v.ValueCache(), 1);
  v.ValueCache(8);
  v.Consume();
  EXPECT_EQ(v.Value(), 8);
  EXPECT_EQ(v.ValueCache(), 1);
}

TEST_F(ValueTest, PassesRestoreTheCurrentIdWhateverListenersLeave) {
  IntValue v;
  v.Init(true);
  // The listener leaves a foreign id behind. Without the restore, the caller's next per-player
  // read or write would go to the entry of "9" instead of "2".
  v.Listener(true, IntCallback::Lambda(nullptr, &v, [](std::int32_t) { MnPlayer::CurrentId("9"); }), false);
  MnPlayer::CurrentId("2");
  v.Value(1);
  EXPECT_EQ(MnPlayer::CurrentId(), "2");
}

TEST_F(ValueTest, NestedWriteFinishesFirstAndOuterListenersKeepTheirPayload) {
  IntValue v;
  v.Init(true);
  Calls c;
  v.Listener(true, IntCallback::Lambda(nullptr, &c, [&](std::int32_t x) {
               c.log.push_back("a:" + std::to_string(x));
               // The nested write runs its own complete pass before the outer one resumes, giving
               // a:1, a:2, int:2 and then int:1. The second listener thus hears the older payload
               // last, at a time when Value() already returns 2; a listener that needs the latest
               // state has to read the value itself.
               if (x == 1) v.Value(2);
             }), false);
  v.Listener(true, OnInt(c), false);
  v.Value(1);
  EXPECT_EQ(c.log, (std::vector<std::string>{"a:1", "a:2", "int:2@0", "int:1@0"}));
  EXPECT_EQ(v.Value(), 2);
}

// A payload kind that counts its copies.
struct Counted {
  // Static, so it counts copies across all objects, including those made inside the value's own
  // storage. Tests zero it just before the step they measure.
  static inline int copies = 0;
  int n = 0;
  Counted() = default;
  explicit Counted(int v) : n(v) {}
  // Declaring the copy members suppresses the implicit move members, so moving a Counted ends up
  // here or in the assignment and is counted as well.
  Counted(const Counted& o) : n(o.n) { ++copies; }
  Counted& operator=(const Counted& o) {
    n = o.n;
    ++copies;
    return *this;
  }
};
}  // namespace

// A specialization has to stand in a namespace that encloses the primary template, which is why
// the unnamed namespace is closed before it and opened again after it.
template <>
struct Payload<Counted> {
  static constexpr std::string_view kType = "Counted";
  static Token ToToken(const Counted& v) { return Token(v.n); }
  // Reading back is refused outright; the copy test writes its payloads directly and does not need
  // it.
  static bool FromToken(const Token&, Counted&, std::string&) { return false; }
  static std::string ToText(const Counted& v) { return std::to_string(v.n); }
};

namespace {

class CountedValue final : public yValueEqual<Counted> {
 protected:
  bool IsEqual(const Counted& v) const override { return v.n == Value().n; }
};

// What a write copies does not grow with its listeners, and every listener of one write sees one
// payload object.
TEST_F(ValueTest, AWriteCopiesNothingPerListener) {
  // Returns the copies made by one write with the given number of listeners. Comparing ten
  // listeners with none leaves open how many copies the write itself makes and pins down that
  // listeners add no more.
  const auto copiesOfAWrite = [](int listeners) {
    CountedValue v;
    v.Init(true);
    std::vector<const Counted*> seen;
    struct Reader {
      std::vector<const Counted*>* seen;
      void On(const Counted& c) { seen->push_back(&c); }
    };
    // Built at full size and not resized afterwards, because each callback holds the address of
    // its element and a reallocation would leave those addresses dangling.
    std::vector<Reader> readers(static_cast<std::size_t>(listeners), Reader{&seen});
    for (Reader& r : readers) v.Listener(true, CountedValue::Callback::Bind(&r, &Reader::On), false);
    v.Value(Counted(1));  // a first write may size what later writes reuse
    seen.clear();
    // Built before the counter is zeroed, so that just the work of the write is measured.
    const Counted payload(2);
    Counted::copies = 0;
    v.Value(payload);
    // With no listeners the loop body does not run, so front() is not called on an empty vector.
    // Equal addresses show that the listeners were handed the same object and not copies of it.
    for (const Counted* s : seen) EXPECT_EQ(s, seen.front());
    EXPECT_EQ(seen.size(), readers.size());
    return Counted::copies;
  };
  EXPECT_EQ(copiesOfAWrite(10), copiesOfAWrite(0));
}

TEST_F(ValueTest, ResetFromInsideAListenerLetsThePassFinish) {
  IntValue v;
  v.Init(true);
  Calls c;
  // The reset drops the value's listeners while a pass over them is under way, so the pass must
  // not depend on the lists the value holds from then on.
  v.Listener(true, IntCallback::Lambda(nullptr, &c, [&](std::int32_t) { v.Init(false); }), false);
  BaseRegister::Order(5);
  v.Listener(true, OnInt(c), false);
  v.ListenerCall(true, OnCall(c), false);
  v.Value(1);
  // The typed list runs to its end, later orders too; the argument-less list read after it is
  // the new, empty one.
  EXPECT_EQ(c.log, std::vector<std::string>{"int:1@0"});
  // The reset has removed the typed listener by now, so the log keeps its single entry.
  v.Value(5);
  EXPECT_EQ(c.log.size(), 1u);
}

TEST_F(ValueTest, AThrowingListenerIsReportedAndTheWriteStands) {
  IntValue v;
  v.Init(true);
  Calls c;
  // The exception is caught around the single listener, not around the pass: the next listener
  // still runs, and the payload stored before the pass remains.
  v.Listener(true, IntCallback::Lambda(nullptr, &c, [](std::int32_t) { throw std::runtime_error("boom"); }), false);
  v.Listener(true, OnInt(c), false);
  engine::LogSink sink;
  EXPECT_NO_THROW(v.Value(1));
  EXPECT_EQ(v.Value(), 1);
  EXPECT_EQ(c.log.size(), 1u);
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
  // The immediate call made on registration is guarded in the same way, even for a thrown int,
  // which is no std::exception.
  EXPECT_NO_THROW(v.Listener(true, IntCallback::Lambda(nullptr, &sink, [](std::int32_t) { throw 1; }), true));
}

TEST_F(ValueTest, ACopyCarriesAuthoredDataAndStartsAfresh) {
  IntValue v;
  v.value = 3;
  v.nodeSetting.key = "k";
  // Set against its usual value, so that finding false in the copy proves the flag was carried
  // over.
  v.isCompare = false;
  v.Init(true);
  Calls c;
  v.Listener(true, OnInt(c), false);
  v.Value(8);
  // The copy takes the authored 3, not the current 8, and neither the initialised state nor the
  // listeners. It must be given its own Init; its write of 4 then leaves the original's log at one
  // entry.
  IntValue copy(v);
  EXPECT_FALSE(copy.isInit);
  EXPECT_FALSE(copy.isCompare);
  EXPECT_EQ(copy.Key(), "k");
  copy.Init(true);
  EXPECT_EQ(copy.Value(), 3);
  copy.Value(4);
  EXPECT_EQ(c.log.size(), 1u);
}

TEST_F(ValueTest, DebugTextsBeginWithTheNodeName) {
  GameObject* go = GameObject::Create("Score");
  IntValue v;
  v.nodeSetting.objDebug = go;
  v.nodeSetting.canDebug = true;
  engine::LogSink sink;
  v.Init(true);
  v.Value(2);
  // An equal write is refused by the gate and is reported as a warning, while the Init and the
  // accepted write appear as plain log entries.
  v.Value(2);
  EXPECT_EQ(sink.Texts(LogType::Log), (std::vector<std::string>{"Score:Init:True", "Score:CallClient:0:2"}));
  EXPECT_EQ(sink.Texts(LogType::Warning), std::vector<std::string>{"Score:!CanChange:0:2"});
}

// ---------------------------------------------------------------------------------------------
// Change gates

TEST_F(ValueTest, EqualityGate) {
  // Each row writes over a payload of 10. With the comparison on, only a different number passes;
  // with it off, even the equal 10 is accepted and announced.
  struct Case {
    bool isCompare;
    std::int32_t write;
    bool accepted;
  };
  const Case cases[] = {
      {true, 10, false},
      {true, 11, true},
      {false, 10, true},
      {false, 11, true},
  };
  for (const Case& k : cases) {
    IntValue v;
    v.value = 10;
    v.isCompare = k.isCompare;
    v.Init(true);
    Calls c;
    v.Listener(true, OnInt(c), false);
    v.Value(k.write);
    EXPECT_EQ(v.accepted, k.accepted ? 1 : 0) << k.isCompare << " " << k.write;
    EXPECT_EQ(c.log.size(), k.accepted ? 1u : 0u) << k.isCompare << " " << k.write;
  }
}

// The rows pin down the order of the gate. With the comparison off, the write passes; otherwise an
// equal write is refused first, then one inside the threshold, unless snapping is on and the write
// equals the default. With default 12 and payload 10, writing 12 differs by 2: refused without
// snap, accepted with it, while 13 stays refused.
TEST_F(ValueTest, ThresholdGateAndSnapToDefault) {
  struct Case {
    bool isCompare;
    bool useThreshold;
    bool snapDefault;
    std::int32_t defaultValue;
    std::int32_t current;
    std::int32_t write;
    bool accepted;
  };
  const Case cases[] = {
      // threshold 5 around 10
      {true, true, false, 0, 10, 14, false},
      {true, true, false, 0, 10, 15, true},  // a difference of exactly the threshold is outside
      {true, true, false, 0, 10, 5, true},
      {true, true, false, 0, 10, 6, false},
      {true, false, false, 0, 10, 14, true},  // rule off
      {false, true, false, 0, 10, 11, true},  // comparison off: threshold off with it
      {false, true, false, 0, 10, 10, true},
      // snapping back to the default (12) inside the threshold
      {true, true, false, 12, 10, 12, false},
      {true, true, true, 12, 10, 12, true},
      {true, true, true, 12, 10, 13, false},
      // equality comes first: the default written over itself is refused even with snap on
      {true, true, true, 10, 10, 10, false},
  };
  for (const Case& k : cases) {
    IntValue v;
    v.value = k.defaultValue;
    v.isCompare = k.isCompare;
    v.useThreshold = k.useThreshold;
    v.snapDefault = k.snapDefault;
    v.valueThreshold = 5;
    v.Init(true);
    // The preparing write must not meet the gate under test. With default 12 and threshold 5,
    // moving to 10 differs by 2 and would be refused, leaving the row to start from the wrong
    // payload.
    v.isCompare = false;
    v.Value(k.current);
    v.isCompare = k.isCompare;
    // The preparing write was accepted and counted, so the counter starts again for the write that
    // matters.
    v.accepted = 0;
    v.Value(k.write);
    EXPECT_EQ(v.accepted, k.accepted ? 1 : 0)
        << "compare " << k.isCompare << " threshold " << k.useThreshold << " snap " << k.snapDefault << " default "
        << k.defaultValue << " write " << k.write;
  }
}

// An equal write received from a peer: compared (refused) or not (accepted).
TEST_F(ValueTest, ReceivedWriteBypassesTheComparison) {
  // A write counts as received when the room flag, useRpc and the in-RPC flag are all set. It then
  // skips the comparison if skipCompareRpc is set or if the current id is not the local one.
  // Taking one condition away, as the last three rows do, brings the comparison back.
  struct Case {
    bool inRoom;
    bool useRpc;
    bool inRpc;
    const char* currentId;
    bool skipCompareRpc;
    bool accepted;
  };
  const Case cases[] = {
      {true, true, true, "3", true, true},
      {true, true, true, "0", true, true},
      {true, true, true, "3", false, true},
      {true, true, true, "0", false, false},  // compared only under the local id
      {false, true, true, "3", true, false},  // outside a room every write is compared
      {true, false, true, "3", true, false},
      {true, true, false, "3", true, false},  // not a received write
  };
  for (const Case& k : cases) {
    // The flags and ids are static and would carry over from the row before. The reset also clears
    // the local player, so it has to be established again.
    testing::ResetFramework();
    MnPlayer::CheckIsMy();
    IntValue v;
    v.value = 10;
    v.skipCompareRpc = k.skipCompareRpc;
    v.nodeSetting.useRpc = k.useRpc;
    v.Init(true);
    NodeSetting::inRoom = k.inRoom;
    MnRPC::inRpc = k.inRpc;
    MnPlayer::CurrentId(k.currentId);
    // Equal to the payload, so it can be accepted only when the comparison was bypassed.
    v.Value(10);
    EXPECT_EQ(v.accepted, k.accepted ? 1 : 0) << "room " << k.inRoom << " useRpc " << k.useRpc << " inRpc " << k.inRpc
                                              << " id " << k.currentId << " skip " << k.skipCompareRpc;
  }
}

TEST_F(ValueTest, DestroyedReferenceOverwrittenWithNoneIsAChange) {
  GameObject* go = GameObject::Create("Target");
  ObjectValue v;
  v.Init(true);
  int calls = 0;
  v.ListenerCall(true, PlainCallback::Lambda(nullptr, &calls, [&calls] { ++calls; }), false);
  v.Value(Ref<GameObject>(go));
  engine::DestroyImmediate(go);
  // Copied after the destruction, so this link points at a dead object but still remembers its
  // target. Both it and an empty link yield a null pointer, so comparing pointers could not tell
  // them apart and the later write of none would be refused.
  const Ref<GameObject> same = v.Value();
  v.Value(same);  // the destroyed object equals itself
  EXPECT_EQ(calls, 1);
  v.Value(Ref<GameObject>());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(v.Value().IsNone());
  v.Value(Ref<GameObject>());
  EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------------------------------------
// Broadcast and received messages

TEST_F(ValueTest, NetworkedWriteOwnedLocallyIsStoredAndSentNotAnnounced) {
  GameObject::Create("Transport")->AddComponent<MnPhoton>();
  IntValue v;
  v.nodeSetting.useRpc = true;
  v.nodeSetting.analytics = 2;
  v.Init(true);
  NodeSetting::inRoom = true;
  Calls c;
  v.Listener(true, OnInt(c), false);
  // Inside a room with useRpc set, a local write stores the payload and sends it. Listeners and
  // analytics are left out at this point; the listeners are called when the message comes back.
  v.Value(5);
  EXPECT_EQ(v.Value(), 5);
  EXPECT_TRUE(c.log.empty());
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
  // Without a transport nothing is sent, and nothing fails.
  engine::Engine::Reset();
  // The value is not a scene object, so it outlives the engine reset and still stores the write.
  v.Value(6);
  v.CallMulti();
  EXPECT_EQ(v.Value(), 6);
  EXPECT_TRUE(c.log.empty());
}

TEST_F(ValueTest, ReceivedWriteForAnotherPlayerLandsInItsEntryUnderItsId) {
  IntValue v;
  v.nodeSetting.isMulti = true;
  v.nodeSetting.useRpc = true;
  v.value = 1;
  v.Init(true);
  NodeSetting::inRoom = true;
  Calls c;
  MnPlayer::CurrentId("3");
  // Registered under "3", because the received messages will run under that id and will look for
  // listeners in that entry.
  v.Listener(true, OnInt(c), false);
  MnPlayer::CurrentId("0");
  // What the dispatcher does for a message from player 3.
  {
    PlayerIdScope sender("3");
    MnRPC::inRpc = true;
    v.SerializedObject("1");  // equal to the entry's default, still applied
    v.SerializedObject("4");
    MnRPC::inRpc = false;
  }
  EXPECT_EQ(c.log, (std::vector<std::string>{"int:1@3", "int:4@3"}));
  EXPECT_EQ(MnPlayer::CurrentId(), "0");
  EXPECT_EQ(v.Value(), 1);
  // Read under the local id, the value still shows 1 in both ways; the 4 becomes visible after
  // switching to "3".
  EXPECT_EQ(v.valueBase->Value(), 1);
  MnPlayer::CurrentId("3");
  EXPECT_EQ(v.Value(), 4);
}

TEST_F(ValueTest, AnOwnMessageComingBackRunsTheListenersInEntryZero) {
  IntValue v;
  v.nodeSetting.isMulti = true;
  v.nodeSetting.useRpc = true;
  v.Init(true);
  NodeSetting::inRoom = true;
  // Only the local id changes; the listener below is registered while the current id is still "0".
  // The message arrives under "7", which is now the local player, so it resolves to entry zero and
  // finds that listener. The log shows "@7", as that is the current id during the pass.
  MnPlayer::MyId("7");
  Calls c;
  v.Listener(true, OnInt(c), false);
  v.Value(4);  // sent, not announced
  EXPECT_TRUE(c.log.empty());
  {
    PlayerIdScope sender("7");
    MnRPC::inRpc = true;
    // The payload is 4 already from the local write. If this message were compared, it would be
    // refused and the listeners would not hear of the write at all.
    v.SerializedObject("4");  // back from the room: local path, never sent on
    MnRPC::inRpc = false;
  }
  EXPECT_EQ(c.log, std::vector<std::string>{"int:4@7"});
  EXPECT_EQ(v.Value(), 4);
  EXPECT_EQ(v.valueBase->Value(), 4);
}

// A scene node in miniature: what the dispatcher finds under a key.
class IntNode final : public engine::Component, public ISerializableObject {
 public:
  // The node owns the value and forwards the interface to it, so a test can inspect the value
  // directly while the dispatcher goes through the interface.
  IntValue v;
  Token SerializedObjectRaw() const override { return v.SerializedObject(); }
  void SerializedObjectRaw(const Token& token) override { v.SerializedObject(token); }
  Token SerializedObjectName() const override { return v.SerializedObject(); }
  std::string Key() const override { return v.Key(); }
  std::string Name() const override { return gameObject() ? gameObject()->name() : std::string(); }
  void Init(bool init) override { v.Init(init); }
};

TEST_F(ValueTest, AReceivedTextThatDoesNotConvertEndsTheReceiptAsAnError) {
  MnRPC* rpc = GameObject::Create("Rpc")->AddComponent<MnRPC>();
  IntNode* node = GameObject::Create("Node")->AddComponent<IntNode>();
  node->v.nodeSetting.key = "score";
  node->v.nodeSetting.useRpc = true;
  node->v.value = 2;
  node->v.Init(true);
  NodeSetting::inRoom = true;
  // Registers the node by hand under the key the messages will carry. The entry holds both a link
  // to the node and its interface pointer.
  rpc->dictSerializableObject["score"] = MnRPC::Entry{Ref<engine::Object>(node), node};
  Calls c;
  node->v.Listener(true, OnInt(c), false);
  MnPlayer::CurrentId("5");
  engine::LogSink sink;

  // The conversion error ends in the dispatcher, which logs it once and still puts back the in-RPC
  // flag and the previous id. If the flag stayed set, later local writes would be treated as
  // received ones.
  rpc->AllRpc("3", "score", "abc");
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "abc"));
  EXPECT_FALSE(MnRPC::inRpc);
  EXPECT_EQ(MnPlayer::CurrentId(), "5");
  EXPECT_EQ(node->v.Value(), 2);
  EXPECT_TRUE(c.log.empty());

  rpc->AllRpc("3", "score", "2");  // equal, still applied: received writes are not compared
  EXPECT_EQ(c.log, std::vector<std::string>{"int:2@3"});
  EXPECT_EQ(MnPlayer::CurrentId(), "5");
}

// ---------------------------------------------------------------------------------------------
// Analytics

class ValueAnalyticsTest : public ValueTest {
 protected:
  // The sink is static and is bound after the base set-up, so that it points at this fixture's own
  // events when the test body starts.
  void SetUp() override {
    ValueTest::SetUp();
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&events, &AnalyticsEvents::OnEvent);
  }
  AnalyticsEvents events;
};

// The queue holds the value, not its payloads, so three writes leave one entry and the number is
// read at the flush. The 3 from the last write is never sent.
TEST_F(ValueAnalyticsTest, ManyWritesBetweenFlushesGiveOneEventWithThePayloadAtFlush) {
  IntValue v;
  v.nodeSetting.key = "coins";
  v.nodeSetting.analytics = 2;
  v.Init(true);
  v.Value(1);
  v.Value(2);
  v.Value(3);
  EXPECT_EQ(StAnalytics::arrayAnalytics.size(), 1u);
  v.isCompare = false;
  // Init(false) takes the payload from this field again, which is why the event carries 9.
  v.value = 9;
  v.Init(false);  // a reset keeps the queue entry
  StAnalytics::AnalyticsSend();
  EXPECT_EQ(events.sent, std::vector<std::string>{"Value|coins|9|0"});
  v.Value(4);  // queued again after the flush
  StAnalytics::AnalyticsSend();
  EXPECT_EQ(events.sent.back(), "Value|coins|4|0");
}

TEST_F(ValueAnalyticsTest, ActionIsTheNameForOneAndTheKeyOtherwise) {
  GameObject* go = GameObject::Create("NodeCoins");
  // Mode 1 takes the object's name as the action; 2 and 200 both take the key, which shows that
  // the choice is between one and any other mode that is on.
  for (const std::uint8_t mode : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{200}}) {
    IntValue v;
    v.nodeSetting.key = "coins";
    v.nodeSetting.objDebug = go;
    v.nodeSetting.analytics = mode;
    v.Init(true);
    v.Value(5);
    // Flushed while the value still exists; at the end of the loop body it is destroyed and would
    // leave the queue without an event.
    StAnalytics::AnalyticsSend();
    EXPECT_EQ(events.sent.back(), mode == 1 ? "Value|NodeCoins|5|0" : "Value|coins|5|0") << int(mode);
  }
  EXPECT_EQ(events.sent.size(), 3u);
}

TEST_F(ValueAnalyticsTest, NothingIsQueuedWhenOffOrForAnotherPlayer) {
  IntValue off;
  off.Init(true);
  off.Value(1);
  IntValue on;
  on.nodeSetting.analytics = 2;
  on.Init(true);
  // The write under "4" is accepted and stored, but just writes of the local player are queued.
  // The second write differs from the first, so the gate cannot be what decides the outcome.
  MnPlayer::CurrentId("4");
  on.Value(1);
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
  MnPlayer::CurrentId("0");
  on.Value(2);
  EXPECT_EQ(StAnalytics::arrayAnalytics.size(), 1u);
}

TEST_F(ValueAnalyticsTest, AListenerLeavingAnotherIdDoesNotDecideTheQueueing) {
  IntValue v;
  v.nodeSetting.analytics = 2;
  v.Init(true);
  // The write starts under the local id and must be queued. A check made on the id this listener
  // leaves, "8", would take it for another player's write and drop it.
  v.Listener(true, IntCallback::Lambda(nullptr, &v, [](std::int32_t) { MnPlayer::CurrentId("8"); }), false);
  v.Value(1);
  EXPECT_EQ(StAnalytics::arrayAnalytics.size(), 1u);
}

// The queue refers to the value itself and reads it at the flush, so the value has to withdraw
// when it is destroyed. An entry left behind would make the later flush read a dead object.
TEST_F(ValueAnalyticsTest, AValueThatGoesAwayLeavesTheQueue) {
  {
    IntValue v;
    v.nodeSetting.analytics = 2;
    v.Init(true);
    v.Value(1);
    EXPECT_EQ(StAnalytics::arrayAnalytics.size(), 1u);
  }
  EXPECT_TRUE(StAnalytics::arrayAnalytics.empty());
  StAnalytics::AnalyticsSend();
  EXPECT_TRUE(events.sent.empty());
}

// ---------------------------------------------------------------------------------------------
// Token and text forms

TEST_F(ValueTest, TextFormOfTokens) {
  struct Case {
    Token token;
    std::string text;
  };
  // A string on its own loses its quotes, but inside an array it keeps them, and arrays are
  // written over several lines with two spaces of indent. None and an empty string both give empty
  // text, so the text cannot tell them apart. The float 12345678 becomes 1.234568E+07, rounded to
  // seven significant digits.
  const Case cases[] = {
      {Token(5), "5"},
      {Token(-3), "-3"},
      {Token(true), "True"},
      {Token(false), "False"},
      {Token(0.5f), "0.5"},
      {Token(1e-5f), "1E-05"},
      {Token(12345678.0f), "1.234568E+07"},
      {Token(0.1), "0.1"},
      {Token(std::nan("")), "NaN"},
      {Token(-INFINITY), "-Infinity"},
      {Token("a \"b\""), "a \"b\""},
      {Token(""), ""},
      {Token(), ""},
      {Token::array(), "[]"},
      {Token::parse("[1, 0.5, true, \"x\"]"), "[\n  1,\n  0.5,\n  true,\n  \"x\"\n]"},
      {Token::parse("[1.0]"), "[\n  1.0\n]"},
  };
  for (const Case& k : cases) EXPECT_EQ(TokenText(k.token), k.text) << k.token.dump();
}

TEST_F(ValueTest, TokenFormOfPayloads) {
  IntValue i;
  i.value = -4;
  i.Init(true);
  EXPECT_EQ(i.SerializedObject(), Token(-4));
  EXPECT_EQ(i.SerializedText(), "-4");

  FloatValue f;
  f.value = 1.23456789f;
  f.Init(true);
  EXPECT_EQ(f.SerializedText(), "1.234568");
  f.SerializedObject(f.SerializedText());  // the text keeps seven digits only
  EXPECT_NE(f.Value(), 1.23456789f);
  EXPECT_EQ(f.Value(), 1.234568f);

  TextValue t;
  t.Init(true);
  EXPECT_EQ(t.SerializedObject(), Token(""));  // none does not travel
  t.Value(std::string("abc"));
  EXPECT_EQ(t.SerializedText(), "abc");

  ArrayValue a;
  a.Init(true);
  EXPECT_EQ(a.SerializedObject(), Token(""));
  a.Value(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(a.SerializedText(), "[\n  1,\n  2\n]");

  GameObject* go = GameObject::Create("Thing");
  ObjectValue o;
  o.Init(true);
  EXPECT_EQ(o.SerializedObject(), Token(""));
  o.Value(Ref<GameObject>(go));
  EXPECT_TRUE(o.SerializedObject().is_object());
  engine::DestroyImmediate(go);
  // The gate keeps a destroyed link apart from none, but the token form does not: both give the
  // empty text.
  EXPECT_EQ(o.SerializedObject(), Token(""));
}

TEST_F(ValueTest, ValueTextsOfTheBaseKinds) {
  EXPECT_EQ(Payload<bool>::ToText(true), "True");
  // Printed as a number, not as the character with that code.
  EXPECT_EQ(Payload<std::uint8_t>::ToText(200), "200");
  EXPECT_EQ(Payload<std::int64_t>::ToText(-9000000000LL), "-9000000000");
  EXPECT_EQ(Payload<float>::ToText(0.1f), "0.1");
  EXPECT_EQ(Payload<engine::Color>::ToText(engine::Color(1, 0.5f, 0, 1)), "RGBA(1.000, 0.500, 0.000, 1.000)");
  EXPECT_EQ(Payload<Ref<GameObject>>::ToText(Ref<GameObject>()), "null");
  EXPECT_EQ(Payload<IntArray>::ToText(nullptr), "null");
  // This text names the element type and no elements, unlike SerializedText, which lists them, so
  // it serves for display and not for reading back.
  EXPECT_EQ(Payload<IntArray>::ToText(std::make_shared<std::vector<std::int32_t>>()), "Int32[]");
}

// Reading back: what converts, what is ignored, what fails (and then leaves the value alone).
TEST_F(ValueTest, ReadBackIntegers) {
  struct Case {
    Token input;
    std::optional<std::int32_t> result;  // nullopt: fails
  };
  // Numbers are rounded, while texts must already be whole: 4.5 as a number gives 4, but as text
  // it fails. 3000000000 exceeds the 32-bit maximum of 2147483647 and fails in both forms instead
  // of wrapping.
  const Case cases[] = {
      {Token("42"), 42},
      {Token(" -7 "), -7},
      {Token(7), 7},
      {Token(4.5), 4},  // halves to the even neighbour
      {Token(5.5), 6},
      {Token(true), 1},
      {Token("abc"), std::nullopt},
      {Token("4.5"), std::nullopt},
      {Token("3000000000"), std::nullopt},
      {Token(3000000000LL), std::nullopt},
      {Token::array({1}), std::nullopt},
      {Token("[1]"), std::nullopt},
  };
  for (const Case& k : cases) {
    IntValue v;
    // None of the expected results is 99, so reading it back proves that the payload was left
    // alone.
    v.value = 99;
    v.Init(true);
    if (k.result) {
      EXPECT_NO_THROW(v.SerializedObject(k.input)) << k.input.dump();
      EXPECT_EQ(v.Value(), *k.result) << k.input.dump();
    } else {
      EXPECT_THROW(v.SerializedObject(k.input), ConvertError) << k.input.dump();
      EXPECT_EQ(v.Value(), 99) << k.input.dump();
      // Zero here means the conversion failed before the write was ever accepted.
      EXPECT_EQ(v.accepted, 0) << k.input.dump();
    }
  }
}

TEST_F(ValueTest, ReadBackIgnoresNoneAndEmptyText) {
  IntValue v;
  v.value = 3;
  v.Init(true);
  // With the comparison off, any write reaching the gate would be accepted and counted, so a count
  // of zero proves that these inputs are dropped earlier.
  v.isCompare = false;
  v.SerializedObject(Token());
  v.SerializedObject(Token(""));
  v.SerializedObject("");
  v.SerializedObject(static_cast<const char*>(nullptr));
  EXPECT_EQ(v.accepted, 0);
  EXPECT_EQ(v.Value(), 3);
}

TEST_F(ValueTest, ReadBackOtherKinds) {
  // Uses a new value for each input, so that no earlier result can stand in for a conversion that
  // did nothing.
  const auto byteOf = [](const Token& t) {
    ByteValue v;
    v.Init(true);
    v.SerializedObject(t);
    return static_cast<int>(v.Value());
  };
  EXPECT_EQ(byteOf(Token("255")), 255);
  EXPECT_EQ(byteOf(Token("-0")), 0);
  // Out of range is an error for a byte, as text or as number; 300 is not cut down to 44.
  EXPECT_THROW(byteOf(Token("300")), ConvertError);
  EXPECT_THROW(byteOf(Token(300)), ConvertError);
  EXPECT_THROW(byteOf(Token(-1)), ConvertError);

  const auto boolOf = [](const Token& t) {
    BoolValue v;
    v.Init(true);
    v.isCompare = false;
    v.SerializedObject(t);
    return v.Value();
  };
  // The words are matched without regard to case, but no others are taken: "yes" fails.
  EXPECT_TRUE(boolOf(Token("true")));
  EXPECT_TRUE(boolOf(Token("TRUE")));
  EXPECT_FALSE(boolOf(Token("False")));
  EXPECT_TRUE(boolOf(Token(1)));
  EXPECT_FALSE(boolOf(Token(0)));
  EXPECT_THROW(boolOf(Token("yes")), ConvertError);

  const auto floatOf = [](const Token& t) {
    FloatValue v;
    v.Init(true);
    v.SerializedObject(t);
    return v.Value();
  };
  EXPECT_EQ(floatOf(Token("1e-5")), 1e-5f);
  EXPECT_EQ(floatOf(Token("0.1")), 0.1f);
  EXPECT_EQ(floatOf(Token(2)), 2.0f);
  // Too large for a float, it becomes infinity, whereas integers out of range fail.
  EXPECT_EQ(floatOf(Token(1e300)), INFINITY);
  EXPECT_THROW(floatOf(Token("abc")), ConvertError);

  const auto textOf = [](const Token& t) {
    TextValue v;
    v.Init(true);
    v.SerializedObject(t);
    return v.Value();
  };
  EXPECT_EQ(textOf(Token(5)), "5");
  EXPECT_EQ(textOf(Token(true)), "True");
  EXPECT_EQ(textOf(Token(0.5)), "0.5");
  // Array text stays plain text for this kind; it is an array token that fails, as it has no
  // single text to take.
  EXPECT_EQ(textOf(Token("[1]")), "[1]");
  EXPECT_THROW(textOf(Token::array({1})), ConvertError);

  ArrayValue a;
  a.Init(true);
  a.SerializedObject(Token::array({1, 2}));
  ASSERT_TRUE(a.Value());
  EXPECT_EQ(*a.Value(), (std::vector<std::int32_t>{1, 2}));
  const IntArray before = a.Value();
  EXPECT_THROW(a.SerializedObject("[3]"), ConvertError);  // array text as plain text
  // The first element converts and the second does not. The new array must be complete before it
  // replaces the payload, so the old pointer is still in place afterwards.
  EXPECT_THROW(a.SerializedObject(Token::array({1, "x"})), ConvertError);
  EXPECT_EQ(a.Value(), before);

  ObjectValue o;
  o.Init(true);
  // Plain text is not taken as a reference to an object, not even as its name.
  EXPECT_THROW(o.SerializedObject("Thing"), ConvertError);
}

// The gate compares pointers, so the second write of the same vector is refused and a new vector
// with equal contents is accepted, two calls in all. By the same rule, changing elements in place
// and writing the same pointer again announces nothing.
TEST_F(ValueTest, ANewArrayWithTheSameElementsIsAChange) {
  ArrayValue a;
  a.Init(true);
  int calls = 0;
  a.ListenerCall(true, PlainCallback::Lambda(nullptr, &calls, [&calls] { ++calls; }), false);
  const auto first = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1});
  a.Value(first);
  a.Value(first);
  a.Value(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1}));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace rEri
