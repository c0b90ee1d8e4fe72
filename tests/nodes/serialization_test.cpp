/*
 * Checks the serialization library from three sides: the compact pack codec, the typed readers
 * over named fields, and the tagged object encoding behind SerializerByteArray and DeepClone.
 * Small records defined here write their fields in GetObjectData and rebuild themselves in a
 * constructor taking a SerializationInfo. The object serializer accepts a record only once its
 * type is registered, so the fixture registers the test records before a test body runs and leaves
 * one type out on purpose. Failures come back as empty results or untouched targets plus a log
 * line, which the tests read from the fixture's sink, often comparing the exact text. Byte arrays
 * spelled out here pin the formats, so a changed layout fails a test.
 */
#include "nodes/serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/texture.h"

namespace {

using namespace rEri::Serialization;
using namespace rEri::Serialization::Light;
using rEri::Serialization::Generic::SerializerByteArray;
using rEri::Serialization::Generic::TryGetValue;
using Bytes = std::vector<std::uint8_t>;
using engine::LogType;

// Records shaped like the ones other subsystems register.
struct Profile : ISerializable {
  std::int32_t id = 0;
  std::string name;
  // The three-argument constructor leaves this empty, so records built that way still write a
  // "flag" field holding an empty text.
  std::string flag;
  float score = 0;
  float health = 100;  // not written

  Profile() = default;
  Profile(std::int32_t i, std::string n, float s) : id(i), name(std::move(n)), score(s) {}
  // Uses the silent readers: a missing or mistyped field keeps its default and logs nothing. The
  // names must match those in GetObjectData, since a mismatch would lose the value without any
  // message.
  explicit Profile(const SerializationInfo& info) {
    GetValue::MyGetInt(info, id, "id");
    GetValue::MyGetString(info, name, "name");
    GetValue::MyGetString(info, flag, "flag");
    GetValue::MyGetFloat(info, score, "score");
  }
  // Writes four of the five fields. A rebuilt record therefore starts with health at 100 whatever
  // the source held, which RecordsRoundTrip checks by setting it to 5 first.
  void GetObjectData(SerializationInfo& info) const override {
    info.AddValue("id", id);
    info.AddValue("name", name);
    info.AddValue("flag", flag);
    info.AddValue("score", score);
  }
};

// Unlike Profile, reads through the reporting TryGet readers, so a missing field leaves a log line
// while the record is still built.
struct Match : ISerializable {
  std::uint8_t curTurn = 0;
  // Starts as a present but empty list, so a target that was kept can be told from one that was
  // made absent.
  std::optional<std::vector<Profile>> onlineProfile = std::vector<Profile>{};

  Match() = default;
  explicit Match(const SerializationInfo& info) {
    TryGetValue::TryGetByte(info, "curTurn", curTurn);
    TryGetValue::TryGetObject(info, "onlineProfile", onlineProfile);
  }
  void GetObjectData(SerializationInfo& info) const override {
    info.AddValue("curTurn", curTurn);
    info.AddValue("onlineProfile", onlineProfile);
  }
};

// Holds another record by pointer, to build cycles.
struct Link : ISerializable {
  // Owning pointer: two links that point at each other keep themselves alive, so a test that
  // builds a cycle has to reset one side.
  std::shared_ptr<Link> next;
  Link() = default;
  explicit Link(const SerializationInfo& info) { GetValue::MyGetObject(info, next, "next"); }
  void GetObjectData(SerializationInfo& info) const override { info.AddValue("next", next); }
};

// Writes the field "a" twice. SerializationInfo notes the clash as an error, and the serializer
// must turn that into a failure instead of writing half a record.
struct Twice : ISerializable {
  Twice() = default;
  explicit Twice(const SerializationInfo&) {}
  void GetObjectData(SerializationInfo& info) const override {
    info.AddValue("a", 1);
    info.AddValue("a", 2);
  }
};

// Must stay out of the registry for the whole run. SerializeFailures and DeepClone need its type
// to be unknown, and RegistryRefusesClashes only offers it with ids or names that have to be
// refused.
struct Unregistered : ISerializable {
  Unregistered() = default;
  explicit Unregistered(const SerializationInfo&) {}
  void GetObjectData(SerializationInfo&) const override {}
};

// The underlying byte type sets the range for enum reads: a stored int 300 is refused with a
// message that names byte, not Turn.
enum class Turn : std::uint8_t { None = 0, Mine = 1, Other = 2 };

// The static local makes the registration run once per process; a second Register of the same type
// is refused and logged, which would upset the log counts. Byte tests below spell these ids in
// little-endian order, 1000 as E8 03 and 1001 as E9 03, so renumbering means editing those arrays
// too.
void RegisterTestRecords() {
  static const bool done = [] {
    Registry::Register<Profile>(1000, "Test.Profile");
    Registry::Register<Match>(1001, "Test.Match");
    Registry::Register<Link>(1002, "Test.Link");
    Registry::Register<Twice>(1003, "Test.Twice");
    return true;
  }();
  (void)done;
}

class SerializationTest : public ::testing::Test {
 protected:
  // The engine is reset around each test, but the records are registered only on the first call,
  // so registrations have to survive Engine::Reset.
  void SetUp() override {
    engine::Engine::Reset();
    RegisterTestRecords();
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Built anew with the fixture for each test. Tests that check several failures in a row call
  // Clear between them, so that an earlier message cannot satisfy a later check.
  engine::LogSink sink;
};

// ---- Light pack codec ----

TEST_F(SerializationTest, PackWireFormat) {
  // A pack is a four-byte header, type then packID, subID and senderOrder, followed by the payload
  // with no length field. Here type 3 and the ids 7, 8, 9 precede one byte per bool.
  BoolPack b;
  b.packID = 7;
  b.subID = 8;
  b.senderOrder = 9;
  b.data = {true, false, true, true, false};
  EXPECT_EQ(PackSerializer::Serialize(b), (Bytes{3, 7, 8, 9, 1, 0, 1, 1, 0}));

  // Integers take four bytes, lowest first, in two's complement: -2 is 0xFFFFFFFE and is written
  // as FE FF FF FF.
  IntPack i;
  i.data = {1, -2};
  EXPECT_EQ(PackSerializer::Serialize(i), (Bytes{4, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

  // Floats are written as their IEEE 754 bits, lowest byte first: 1.0f is 0x3F800000 and -2.5f is
  // 0xC0200000.
  FloatPack f;
  f.data = {1.0f, -2.5f};
  EXPECT_EQ(PackSerializer::Serialize(f), (Bytes{5, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC0}));

  SBytePack s;
  s.data = {-1, 5};
  EXPECT_EQ(PackSerializer::Serialize(s), (Bytes{2, 0, 0, 0, 0xFF, 5}));

  BytePack y;
  y.data = {0, 255};
  EXPECT_EQ(PackSerializer::Serialize(y), (Bytes{1, 0, 0, 0, 0, 255}));

  // Text goes out as its raw bytes without length or terminator, so an empty text is just the
  // header, and the two-byte UTF-8 letter adds C3 A9.
  StringPack t;
  EXPECT_EQ(PackSerializer::Serialize(t), (Bytes{6, 0, 0, 0}));
  t.data = "h\xc3\xa9";
  EXPECT_EQ(PackSerializer::Serialize(t), (Bytes{6, 0, 0, 0, 'h', 0xC3, 0xA9}));

  // A FunctionPack and a plain BasePack share type byte 0 and carry no payload, so their encodings
  // cannot be told apart; decoding type 0 yields a FunctionPack, as the round-trip test shows.
  FunctionPack fn;
  fn.packID = 1;
  EXPECT_EQ(PackSerializer::Serialize(fn), (Bytes{0, 1, 0, 0}));
  EXPECT_EQ(PackSerializer::Serialize(BasePack{}), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

TEST_F(SerializationTest, PackRoundTrips) {
  BoolPack b;
  b.packID = 1;
  b.data = {true, false, true, true, false};
  auto back = PackSerializer::Deserialize(PackSerializer::Serialize(b));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->typeID(), TypeID::BoolPack);
  EXPECT_EQ(back->packID, 1);
  // The element count is not stored; it follows from the input size. Nine bytes less the four of
  // the header give five bools.
  EXPECT_EQ(std::dynamic_pointer_cast<BoolPack>(back)->data, b.data);

  FloatPack f;
  // These values would reveal a detour through text or rounding: 0.1f must come back bit for bit,
  // and the sign of negative zero needs signbit because -0.0f compares equal to 0.0f.
  f.data = {0.1f, -0.0f, INFINITY};
  auto fb = std::dynamic_pointer_cast<FloatPack>(PackSerializer::Deserialize(PackSerializer::Serialize(f)));
  ASSERT_NE(fb, nullptr);
  ASSERT_EQ(fb->data.size(), 3u);
  EXPECT_EQ(fb->data[0], 0.1f);
  EXPECT_TRUE(std::signbit(fb->data[1]));
  EXPECT_TRUE(std::isinf(fb->data[2]));

  StringPack t;
  auto tb = std::dynamic_pointer_cast<StringPack>(PackSerializer::Deserialize(PackSerializer::Serialize(t)));
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->data, "");

  auto fn = PackSerializer::Deserialize(Bytes{0, 4, 5, 6});
  ASSERT_NE(std::dynamic_pointer_cast<FunctionPack>(fn), nullptr);
  EXPECT_EQ(fn->senderOrder, 6);
}

TEST_F(SerializationTest, PackDecodingRules) {
  // Any non-zero byte is true.
  auto b = std::dynamic_pointer_cast<BoolPack>(PackSerializer::Deserialize(Bytes{3, 0, 0, 0, 2, 0, 255}));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->data, (std::vector<bool>{true, false, true}));
  // An unknown type byte gives a plain BasePack with the header and no payload.
  auto u = PackSerializer::Deserialize(Bytes{9, 1, 2, 3, 42, 43});
  ASSERT_NE(u, nullptr);
  // typeid on a reference to a polymorphic object gives its dynamic type, so this check fails if a
  // derived pack was built.
  const BasePack& plain = *u;
  EXPECT_EQ(typeid(plain), typeid(BasePack));
  EXPECT_EQ(u->typeID(), TypeID::Function);
  EXPECT_EQ(u->packID, 1);
  EXPECT_EQ(u->subID, 2);
  EXPECT_EQ(u->senderOrder, 3);
  // Decoding an unknown type loses information: the type byte 9 and the payload 42, 43 are gone,
  // and writing the pack again gives type 0 with the same three ids.
  EXPECT_EQ(PackSerializer::Serialize(*u), (Bytes{0, 1, 2, 3}));
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

TEST_F(SerializationTest, PackRefusals) {
  // The first two inputs are shorter than the four-byte header. The others have a whole header but
  // payloads of five bytes and one byte, which cannot be split into four-byte ints or floats.
  const Bytes bad[] = {{}, {1, 2, 3}, {4, 0, 0, 0, 1, 2, 3, 4, 5}, {5, 0, 0, 0, 1}};
  for (const Bytes& data : bad) {
    sink.Clear();
    EXPECT_EQ(PackSerializer::Deserialize(data), nullptr) << data.size();
    EXPECT_TRUE(sink.Contains(LogType::Exception, "PackSerializer:Deserialize:")) << data.size();
  }
  sink.Clear();
  EXPECT_FALSE(StSerializerLight::ToInts(Bytes{1, 2}).has_value());
  EXPECT_TRUE(sink.Contains(LogType::Exception, "StSerializerLight:ToInts:the length 2 is no multiple of 4"));
  EXPECT_FALSE(StSerializerLight::ToFloats(Bytes{1, 2, 3, 4, 5}).has_value());
  // Zero is a multiple of four, so empty input is a success with no elements. Comparing the
  // optional with a vector also fails if it holds no value, which keeps this distinct from a
  // refusal.
  EXPECT_EQ(StSerializerLight::ToInts(Bytes{}), std::vector<std::int32_t>{});
  EXPECT_EQ(StSerializerLight::ToInts(Bytes{0xFF, 0xFF, 0xFF, 0x7F}), std::vector<std::int32_t>{INT32_MAX});
}

// ---- Typed readers ----

TEST_F(SerializationTest, ReadersConvertWhereTheValueFits) {
  // Stores values in types that often differ from the ones read below, because the readers convert
  // by range and not by exact type.
  SerializationInfo info;
  info.AddValue("i", std::int32_t{5});
  info.AddValue("big", std::int32_t{300});
  info.AddValue("neg", std::int8_t{-1});
  info.AddValue("b", std::uint8_t{200});
  info.AddValue("l", std::int64_t{1} << 40);
  info.AddValue("t", std::string("text"));
  info.AddValue("f", 2.5f);
  info.AddValue("yes", true);
  info.AddValue("when", DateTime{637000000000000000});
  info.AddValue("turn", std::uint8_t{2});
  info.AddValue("none", Value());
  ASSERT_EQ(info.Error(), "");

  // Starts at 9 so that a reader which did nothing would be noticed; the stored int 5 fits a byte
  // and is narrowed.
  std::uint8_t byte = 9;
  TryGetValue::TryGetByte(info, "i", byte);
  EXPECT_EQ(byte, 5);
  std::int32_t i = 0;
  TryGetValue::TryGetInt(info, "b", i);
  EXPECT_EQ(i, 200);
  std::int64_t l = 0;
  // Widening keeps the sign: the stored signed byte -1 must read as -1, not 255.
  TryGetValue::TryGetLong(info, "neg", l);
  EXPECT_EQ(l, -1);
  float f = 0;
  TryGetValue::TryGetFloat(info, "i", f);  // integers read as floats
  EXPECT_EQ(f, 5.0f);
  TryGetValue::TryGetFloat(info, "f", f);
  EXPECT_EQ(f, 2.5f);
  bool yes = false;
  TryGetValue::TryGetBool(info, "yes", yes);
  EXPECT_TRUE(yes);
  std::string t;
  TryGetValue::TryGetString(info, "t", t);
  EXPECT_EQ(t, "text");
  // A stored null overwrites the target, unlike a missing name, which leaves it alone. The old
  // text makes the two outcomes distinguishable.
  t = "old";
  TryGetValue::TryGetString(info, "none", t);  // a null text reads as the empty one
  EXPECT_EQ(t, "");
  DateTime when;
  TryGetValue::TryGetDateTime(info, "when", when);
  EXPECT_EQ(when.ticks, 637000000000000000);
  Turn turn = Turn::None;
  TryGetValue::TryGetEnum(info, "turn", turn);
  EXPECT_EQ(turn, Turn::Other);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

TEST_F(SerializationTest, ReaderFailuresKeepTheTarget) {
  SerializationInfo info;
  info.AddValue("big", std::int32_t{300});
  info.AddValue("t", std::string("text"));
  info.AddValue("f", 1.5f);
  info.AddValue("l", std::int64_t{1} << 40);

  // Targets start with values that no stored field holds, so both a partial write and a reset to
  // zero would show.
  std::int32_t i = 7;
  TryGetValue::TryGetInt(info, "missing", i);
  EXPECT_EQ(i, 7);
  std::uint8_t b = 7;
  TryGetValue::TryGetByte(info, "big", b);
  EXPECT_EQ(b, 7);
  // Three refused reads share one target, checked once afterwards; the message list below confirms
  // that each was refused for its own reason. The last value, 2 to the power 40, is an integer but
  // exceeds 32 bits.
  TryGetValue::TryGetInt(info, "t", i);
  TryGetValue::TryGetInt(info, "f", i);  // no float-to-integer conversion
  TryGetValue::TryGetInt(info, "l", i);
  EXPECT_EQ(i, 7);
  bool flag = true;
  TryGetValue::TryGetBool(info, "big", flag);
  EXPECT_TRUE(flag);
  Turn turn = Turn::Mine;
  TryGetValue::TryGetEnum(info, "big", turn);
  EXPECT_EQ(turn, Turn::Mine);

  // One entry per failed read, in call order: reader, field name, exception type, message. A type
  // mismatch and a value out of range have different wording, so 300 read as a byte and 300 read
  // as a bool fail differently.
  const std::vector<std::string> expected = {
      "Exception: TryGetInt:missing:Exception:Member 'missing' was not found.",
      "Exception: TryGetByte:big:Exception:Value was either too large or too small for byte.",
      "Exception: TryGetInt:t:Exception:A value of type 'string' cannot be read as 'int'.",
      "Exception: TryGetInt:f:Exception:A value of type 'float' cannot be read as 'int'.",
      "Exception: TryGetInt:l:Exception:Value was either too large or too small for int.",
      "Exception: TryGetBool:big:Exception:A value of type 'int' cannot be read as 'bool'.",
      "Exception: TryGetEnum:big:Exception:Value was either too large or too small for byte.",
  };
  EXPECT_EQ(sink.Texts(LogType::Exception), expected);

  // The silent twins read the same and say nothing.
  sink.Clear();
  GetValue::MyGetInt(info, i, "missing");
  GetValue::MyGetByte(info, b, "big");
  GetValue::MyGetEnum(info, turn, "t");
  std::optional<std::vector<Profile>> list;
  GetValue::MyGetObject(info, list, "t");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(b, 7);
  EXPECT_FALSE(list.has_value());
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  // Reads a good field with the same silent reader, so the quiet failures above cannot be
  // explained by a reader that never does anything.
  GetValue::MyGetInt(info, i, "big");
  EXPECT_EQ(i, 300);
}

TEST_F(SerializationTest, TryGetObject) {
  SerializationInfo info;
  // A null pointer is stored as a null value under its name. That differs from a missing name:
  // reading it clears the target and is not a failure.
  info.AddValue("none", std::shared_ptr<Profile>());
  info.AddValue("one", Profile(3, "ann", 1.5f));
  info.AddValue("list", std::vector<Profile>{Profile(1, "a", 1), Profile(2, "b", 2)});
  info.AddValue("bytes", Bytes{1, 2});

  // An absent stored object makes the target absent, without a message.
  auto p = std::make_shared<Profile>();
  TryGetValue::TryGetObject(info, "none", p);
  EXPECT_EQ(p, nullptr);
  // Starts engaged so that the read has something to clear.
  std::optional<Profile> op = Profile();
  TryGetValue::TryGetObject(info, "none", op);
  EXPECT_FALSE(op.has_value());
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);

  TryGetValue::TryGetObject(info, "one", p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "ann");
  std::shared_ptr<const ISerializable> any;
  TryGetValue::TryGetObject(info, "one", any);  // a base type takes any record
  EXPECT_NE(any, nullptr);

  // Stored as records by value and read as shared pointers: the stored list does not tie the
  // reader to the container's element form.
  std::vector<std::shared_ptr<Profile>> list;
  TryGetValue::TryGetObject(info, "list", list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->id, 2);

  std::optional<Bytes> bytes;
  TryGetValue::TryGetObject(info, "bytes", bytes);
  EXPECT_EQ(bytes, (Bytes{1, 2}));

  // Another type: reported, target kept.
  std::shared_ptr<Match> m = std::make_shared<Match>();
  // The message names the stored type by its registered name but the wanted one only as 'record'.
  // The target pointer stays set, since a wrong type is a failure and not an absent value.
  TryGetValue::TryGetObject(info, "one", m);
  EXPECT_NE(m, nullptr);
  EXPECT_TRUE(sink.Contains(LogType::Exception,
                            "TryGetObject:one:Exception:A value of type 'Test.Profile' cannot be read as 'record'."));
  sink.Clear();
  // A list whose elements do not convert is refused as a whole; the target keeps its single 4
  // instead of being emptied or partly filled.
  std::vector<std::int32_t> ints{4};
  TryGetValue::TryGetObject(info, "list", ints);
  EXPECT_EQ(ints, std::vector<std::int32_t>{4});
  EXPECT_TRUE(sink.Contains(LogType::Exception, "TryGetObject:list:Exception:"));
}

TEST_F(SerializationTest, AddValueRefusesASecondFieldOfTheSameName) {
  SerializationInfo info;
  info.AddValue("a", 1);
  info.AddValue("a", 2);
  // AddValue does not throw or log here: the first value stays, and the clash is kept in Error()
  // for the caller to look at. The serializer relies on that to refuse a record such as Twice.
  EXPECT_EQ(info.Error(), "Cannot add the same member twice: 'a'.");
  ASSERT_EQ(info.Members().size(), 1u);
  std::int32_t v = 0;
  GetValue::MyGetInt(info, v, "a");
  EXPECT_EQ(v, 1);
}

// ---- The object serializer ----

TEST_F(SerializationTest, EncodingIsPinned) {
  // The output opens with 'r', 'E', 'S' and 1, then a tag byte and the value. Tag 4 is an int in
  // four bytes, lowest first; tag 7 is a text with a four-byte length; tag 0 is null and has no
  // body.
  EXPECT_EQ(SerializerByteArray::Serialize(std::int32_t{5}), (Bytes{'r', 'E', 'S', 1, 4, 5, 0, 0, 0}));
  EXPECT_EQ(SerializerByteArray::Serialize(std::string("ab")), (Bytes{'r', 'E', 'S', 1, 7, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(SerializerByteArray::Serialize(std::shared_ptr<Profile>()), (Bytes{'r', 'E', 'S', 1, 0}));
  BytePack pack;
  pack.packID = 1;
  pack.data = {9};
  // A record is tag 11, a two-byte type id and a four-byte field count. A field is a four-byte
  // name length, the name, and a tagged value, so "packID" begins with length 6 and ends with tag
  // 2 and the byte 1. Fields keep the order in which GetObjectData adds them, so reordering those
  // calls changes the bytes.
  const Bytes expected = {'r', 'E', 'S', 1, 11, 3, 0, 4, 0, 0, 0,                    // record 3, 4 fields
                          6, 0, 0, 0, 'p', 'a', 'c', 'k', 'I', 'D', 2, 1,            // packID
                          5, 0, 0, 0, 's', 'u', 'b', 'I', 'D', 2, 0,                 // subID
                          11, 0, 0, 0, 's', 'e', 'n', 'd', 'e', 'r', 'O', 'r', 'd', 'e', 'r', 2, 0,
                          4, 0, 0, 0, 'd', 'a', 't', 'a', 9, 1, 0, 0, 0, 9};        // data
  EXPECT_EQ(SerializerByteArray::Serialize(pack), expected);
}

TEST_F(SerializationTest, RecordsRoundTrip) {
  Match match;
  match.curTurn = 3;
  match.onlineProfile = std::vector<Profile>{Profile(1, "ann", 10.5f), Profile(2, "bo\xc3\xa9", -1)};
  match.onlineProfile->at(0).health = 5;  // not written: comes back as the default
  const Bytes bytes = SerializerByteArray::Serialize(match);
  ASSERT_FALSE(bytes.empty());

  std::shared_ptr<Match> back;
  SerializerByteArray::TryDeserialize(back, bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->curTurn, 3);
  ASSERT_TRUE(back->onlineProfile.has_value());
  ASSERT_EQ(back->onlineProfile->size(), 2u);
  EXPECT_EQ(back->onlineProfile->at(1).name, "bo\xc3\xa9");
  EXPECT_EQ(back->onlineProfile->at(0).score, 10.5f);
  EXPECT_EQ(back->onlineProfile->at(0).health, 100);
  // Writing the copy again must give identical bytes, which covers the fields not compared one by
  // one and shows that the output is repeatable.
  EXPECT_EQ(SerializerByteArray::Serialize(*back), bytes);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);

  // Untyped: the rebuilt object is a record of the registered type.
  const std::optional<Value> v = SerializerByteArray::Deserialize(bytes);
  ASSERT_TRUE(v.has_value());
  ASSERT_EQ(v->kind(), Value::Kind::Record);
  // The record pointer has a base type, so the cast is what proves that the registered type was
  // built and not a generic holder of fields.
  EXPECT_NE(dynamic_cast<const Match*>(v->get_if<RecordPtr>()->get()), nullptr);
}

TEST_F(SerializationTest, MissingFieldsKeepDefaultsAndReportWhereTheRecordAsks) {
  // A match record without fields: its TryGet readers report, the profile fields stay default.
  const Bytes bytes = {'r', 'E', 'S', 1, 11, 0xE9, 0x03, 0, 0, 0, 0};  // record 1001, no fields
  std::shared_ptr<Match> m;
  SerializerByteArray::TryDeserialize(m, bytes);
  // Missing fields do not fail the decode: the object is still built, and the two messages come
  // from its own constructor, in the order of its reads.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->curTurn, 0);
  ASSERT_TRUE(m->onlineProfile.has_value());
  EXPECT_TRUE(m->onlineProfile->empty());
  EXPECT_EQ(sink.Texts(LogType::Exception),
            (std::vector<std::string>{"Exception: TryGetByte:curTurn:Exception:Member 'curTurn' was not found.",
                                      "Exception: TryGetObject:onlineProfile:Exception:Member 'onlineProfile' was "
                                      "not found."}));
}

TEST_F(SerializationTest, DeserializeRefusals) {
  // Puts a valid header before the body so that a row fails for its body and not for the header
  // check.
  auto make = [](std::initializer_list<std::uint8_t> body) {
    Bytes b{'r', 'E', 'S', 1};
    for (std::uint8_t x : body) b.push_back(x);
    return b;
  };
  // Nests kMaxDepth + 1 lists, each written as tag 10 with a count of 1, around a final null: one
  // level more than allowed.
  Bytes deep = make({});
  for (int i = 0; i <= kMaxDepth; ++i) deep.insert(deep.end(), {10, 1, 0, 0, 0});
  deep.push_back(0);
  struct Row {
    Bytes bytes;
    const char* why;
  };
  // Each row is bad in one way and names a piece of the expected message. Lengths and counts are
  // checked against the bytes left: a list claiming 2 elements with one byte remaining is refused
  // at once, and so is a count of 0xFFFFFFFF. The ids are little-endian, 39 05 being 1337, which
  // has to stay unregistered, and E8 03 being 1000, the Profile record.
  const Row rows[] = {
      {{}, "bad header"},
      {{'r', 'E', 'S', 2, 0}, "bad header"},
      {make({}), "ends early"},
      {make({12}), "Unknown value tag 12."},
      {make({11, 0x39, 0x05, 0, 0, 0, 0}), "Unknown type id 1337."},
      {make({11, 0, 0, 0, 0, 0, 0}), "Unknown type id 0."},
      {make({10, 2, 0, 0, 0, 0}), "larger than the remaining input"},
      {make({10, 0xFF, 0xFF, 0xFF, 0xFF}), "larger than the remaining input"},
      {make({7, 5, 0, 0, 0, 'a'}), "larger than the remaining input"},
      {make({9, 1, 0, 0}), "ends early"},
      {make({4, 1, 0}), "ends early"},
      {make({1, 2}), "A bool must be 0 or 1."},
      {make({0, 0}), "Unexpected bytes after the object."},
      {make({11, 0xE8, 0x03, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 'a', 0}), "The field 'a' is given twice."},
      {make({11, 0xE8, 0x03, 1, 0, 0, 0, 1, 0, 0, 0, 'a'}), "ends early"},
      {deep, "nests deeper than 64 levels"},
  };
  for (const Row& r : rows) {
    sink.Clear();
    EXPECT_FALSE(SerializerByteArray::Deserialize(r.bytes).has_value()) << r.why;
    // Exactly one message per refusal. This is an ASSERT because the next line indexes the first
    // entry.
    ASSERT_EQ(sink.Count(LogType::Exception), 1u) << r.why;
    const std::string text = sink.Texts(LogType::Exception)[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("Exception: Deserialize:Exception:", 0), 0u) << text;
    EXPECT_NE(text.find(r.why), std::string::npos) << text;
  }
  // Exactly at the depth limit still decodes.
  Bytes limit = make({});
  // One list fewer than above must decode, which pins the limit from both sides; the null inside
  // the innermost list does not count as a further level.
  for (int i = 0; i < kMaxDepth; ++i) limit.insert(limit.end(), {10, 1, 0, 0, 0});
  limit.push_back(0);
  EXPECT_TRUE(SerializerByteArray::Deserialize(limit).has_value());
}

TEST_F(SerializationTest, SerializeFailures) {
  // An unregistered record type, a record writing a field twice, and a cycle: reported, no bytes.
  EXPECT_TRUE(SerializerByteArray::Serialize(std::make_shared<Unregistered>()).empty());
  // The message is checked in two pieces around the type name, because an unregistered type has no
  // registered name to compare with.
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Serialize:Exception:Type '"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "' is not registered as serializable."));
  sink.Clear();
  EXPECT_TRUE(SerializerByteArray::Serialize(Twice()).empty());
  EXPECT_TRUE(sink.Contains(LogType::Exception,
                            "Serialize:Exception:Type 'Test.Twice': Cannot add the same member twice: 'a'."));
  sink.Clear();
  // Builds a ring of two links. Following the pointers would never end, so the serializer has to
  // notice that it is back at an object it is still writing.
  auto a = std::make_shared<Link>();
  a->next = std::make_shared<Link>();
  a->next->next = a;
  EXPECT_TRUE(SerializerByteArray::Serialize(a).empty());
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Serialize:Exception:The object graph holds a cycle through 'Test.Link'."));
  a->next->next.reset();  // break the cycle for the leak checker

  // A shared object is written once per reference; the copy holds two objects.
  auto shared = std::make_shared<Profile>(1, "s", 0);
  // Sharing is not preserved: the same pointer twice in the source becomes two separate objects in
  // the clone. Code that compares pointers after cloning must not expect them to match.
  std::vector<std::shared_ptr<Profile>> twice{shared, shared};
  const auto copy = rEri::Serialization::DeepCopy::DeepClone(twice);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_NE(copy[0], copy[1]);
}

TEST_F(SerializationTest, TryDeserializeOfAnotherTypeKeepsTheTarget) {
  // The bytes are valid but hold a Profile, so decoding succeeds and only the conversion to Match
  // fails; the existing object stays in place.
  const Bytes bytes = SerializerByteArray::Serialize(Profile(1, "x", 2));
  auto m = std::make_shared<Match>();
  SerializerByteArray::TryDeserialize(m, bytes);
  EXPECT_NE(m, nullptr);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "TryDeserialize:Exception:A value of type 'Test.Profile'"));
  sink.Clear();
  std::int32_t i = 4;
  // Two bytes cannot hold the header, so the input itself is refused, with a different message
  // from the type mismatch above.
  SerializerByteArray::TryDeserialize(i, Bytes{1, 2});
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "TryDeserialize:Exception:The input is not a serialized object"));
  sink.Clear();
  // An absent result makes the target absent.
  SerializerByteArray::TryDeserialize(m, SerializerByteArray::Serialize(std::shared_ptr<Match>()));
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

TEST_F(SerializationTest, DeepClone) {
  // Held through a base pointer on purpose: the clone must follow the object's dynamic type, or
  // the int payload would be lost.
  std::shared_ptr<BasePack> pack = std::make_shared<IntPack>();
  pack->packID = 4;
  std::static_pointer_cast<IntPack>(pack)->data = {1, 2, 3};
  const std::shared_ptr<BasePack> copy = DeepCopy::DeepClone(pack);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, pack);
  EXPECT_EQ(copy->packID, 4);
  EXPECT_EQ(std::dynamic_pointer_cast<IntPack>(copy)->data, (std::vector<std::int32_t>{1, 2, 3}));

  const Profile p = DeepCopy::DeepClone(Profile(9, "nine", 9.5f));
  EXPECT_EQ(p.id, 9);
  EXPECT_EQ(p.name, "nine");
  EXPECT_EQ(DeepCopy::DeepClone(std::string("t")), "t");
  // A null source gives a null clone without a message, so a null result alone does not mean
  // failure.
  EXPECT_EQ(DeepCopy::DeepClone(std::shared_ptr<BasePack>()), nullptr);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);

  // The result is null here too, but DeepClone reports its own ArgumentException and nothing else;
  // the serializer's "not registered" message must not appear beside it.
  EXPECT_EQ(DeepCopy::DeepClone(std::make_shared<Unregistered>()), nullptr);
  EXPECT_EQ(sink.Texts(LogType::Exception),
            std::vector<std::string>{"ArgumentException: The type must be serializable.\nParameter name: source"});
}

TEST_F(SerializationTest, RegistryRefusesClashes) {
  EXPECT_FALSE(Registry::Register<Profile>(2000, "Test.Other"));  // the type again
  EXPECT_FALSE(Registry::Register<Unregistered>(3, "Test.Clash"));  // a framework id
  EXPECT_FALSE(Registry::Register<Unregistered>(2001, "Test.Profile"));  // a name
  EXPECT_FALSE(Registry::Register<Unregistered>(0, "Test.Zero"));
  // One message per refused call; Register returns false and does not throw.
  EXPECT_EQ(sink.Count(LogType::Exception), 4u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Registry:Register:3:Test.Clash:the type id is taken"));
  // The refused attempts must leave nothing behind, because a registration lasts for the process
  // and other tests need this type to stay unknown.
  EXPECT_FALSE(Registry::IsRegistered(typeid(Unregistered)));
  EXPECT_TRUE(Registry::IsRegistered(typeid(StringPack)));
}

TEST_F(SerializationTest, PacksThroughTheObjectSerializer) {
  // One list of base pointers mixes four pack types, so an element has to carry its own type
  // through the encoding.
  std::vector<std::shared_ptr<BasePack>> packs;
  auto s = std::make_shared<StringPack>();
  s->data = "hi";
  packs.push_back(s);
  auto b = std::make_shared<BoolPack>();
  b->data = {true, false};
  packs.push_back(b);
  packs.push_back(std::make_shared<FunctionPack>());
  auto f = std::make_shared<FloatPack>();
  f->data = {NAN};
  packs.push_back(f);
  const auto copy = DeepCopy::DeepClone(packs);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(std::dynamic_pointer_cast<StringPack>(copy[0])->data, "hi");
  EXPECT_EQ(std::dynamic_pointer_cast<BoolPack>(copy[1])->data, (std::vector<bool>{true, false}));
  EXPECT_EQ(copy[2]->typeID(), TypeID::Function);
  // NaN is unequal to itself, so an equality check would fail even on a perfect copy.
  EXPECT_TRUE(std::isnan(std::dynamic_pointer_cast<FloatPack>(copy[3])->data[0]));
}

// ---- Texture readers ----

Bytes CheckerPng() {
  // Makes a small image with unequal sides, so swapped width and height would show. Pixels with
  // odd x + y are red and the others blue.
  engine::Texture2D source(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, (x + y) % 2 ? engine::Color::red : engine::Color::blue);
  return source.EncodeToPNG();
}

TEST_F(SerializationTest, TextureReaders) {
  SerializationInfo info;
  info.AddValue("png", CheckerPng());
  info.AddValue("none", std::optional<Bytes>());
  info.AddValue("junk", Bytes{1, 2, 3});

  engine::Texture2D* t = nullptr;
  TryGetValue::TryGetTexture2D(info, "png", t);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // 1 + 0 is odd, so this pixel is red in the source; it shows that the image was really decoded
  // and not merely sized.
  EXPECT_EQ(t->GetPixel(1, 0), engine::Color::red);
  EXPECT_GE(t->applyCount(), 1);

  engine::Texture* tex = nullptr;
  TryGetValue::TryGetTexture(info, "png", tex);
  EXPECT_NE(tex, nullptr);
  engine::Sprite* sprite = nullptr;
  TryGetValue::TryGetSprite(info, "png", sprite);
  ASSERT_NE(sprite, nullptr);
  // The sprite covers the whole 3 by 2 image, with its pivot in the middle and 100 pixels per
  // unit; the reader supplies these values, as only image bytes are stored.
  EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 3, 2));
  EXPECT_EQ(sprite->pivot(), engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);

  // A null array changes nothing; a missing name is reported by the inner object read.
  engine::Texture2D* kept = t;
  TryGetValue::TryGetTexture2D(info, "none", kept);
  EXPECT_EQ(kept, t);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  TryGetValue::TryGetSprite(info, "missing", sprite);
  EXPECT_NE(sprite, nullptr);
  EXPECT_EQ(sink.Texts(LogType::Exception),
            std::vector<std::string>{"Exception: TryGetObject:missing:Exception:Member 'missing' was not found."});

  // Bytes that are no image leave the engine's placeholder in the new texture.
  engine::Texture2D* junk = nullptr;
  TryGetValue::TryGetTexture2D(info, "junk", junk);
  ASSERT_NE(junk, nullptr);
  // The source image is 3 wide, so a width of 2 can only come from the placeholder. Callers get a
  // non-null texture for bad bytes and cannot use null to detect them.
  EXPECT_EQ(junk->width(), 2);

  sink.Clear();
  engine::Sprite* silent = nullptr;
  // The silent readers keep the target as it is on a missing name, whether it is null, as here, or
  // already set, as on the next line.
  GetValue::MyGetSprite(info, silent, "missing");
  GetValue::MyGetTexture2D(info, kept, "missing");
  EXPECT_EQ(silent, nullptr);
  EXPECT_EQ(kept, t);
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
  GetValue::MyGetSprite(info, silent, "png");
  EXPECT_NE(silent, nullptr);
}

}  // namespace
