/*
 * Encodes trees of typed values and records into tagged little-endian bytes, decodes them again,
 * and gives the Light packs a second, flat form behind a four-byte header. A record hands its
 * named fields to a SerializationInfo; the writer stores them behind the type id from one shared
 * registry table, and the reader refills an info and passes it to the factory found under that id.
 * A record type must therefore be registered under the same id before it is written or read. Codec
 * failures travel as false plus an error text, which the outer noexcept functions log.
 */
#include "nodes/serialization.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeindex>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/texture.h"

namespace rEri::Serialization {

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// One row ties a C++ type to its id, name and factory. Type, id and name are each unique in the
// table, so a search by any of them has one answer. The id is written into encoded data, so giving
// a type another id makes earlier bytes unreadable or ties them to a different type.
struct Entry {
  std::type_index type;
  std::uint16_t id;
  std::string name;
  Registry::Factory make;
};

// T needs a constructor that takes a SerializationInfo. The lambda captures nothing and finds T
// through the template argument.
template <class T>
Entry Builtin(std::uint16_t id, const char* name) {
  return {typeid(T), id, name, [](const SerializationInfo& info) -> RecordPtr { return std::make_shared<T>(info); }};
}

// A function-local static is built on first use, so a registration made during static
// initialization elsewhere still finds the built-in rows in place and is checked against them.
std::vector<Entry>& Table() {
  static std::vector<Entry> table = [] {
    using namespace Light;
    return std::vector<Entry>{
        Builtin<BasePack>(1, "Light.BasePack"),     Builtin<FunctionPack>(2, "Light.FunctionPack"),
        Builtin<BytePack>(3, "Light.BytePack"),     Builtin<SBytePack>(4, "Light.SBytePack"),
        Builtin<BoolPack>(5, "Light.BoolPack"),     Builtin<IntPack>(6, "Light.IntPack"),
        Builtin<FloatPack>(7, "Light.FloatPack"),   Builtin<StringPack>(8, "Light.StringPack"),
    };
  }();
  return table;
}

// Compares the exact dynamic type: a class derived from a registered record is not found and must
// be registered itself. The pointer leads into the table's vector, so it holds only until a later
// Add makes the table grow.
const Entry* FindByType(const std::type_info& type) {
  const std::type_index key(type);
  for (const Entry& e : Table()) {
    if (e.type == key) return &e;
  }
  return nullptr;
}

// No row has id 0, because the built-in ids start at 1 and Add refuses 0. Input with type id 0
// thus ends as an unknown type.
const Entry* FindById(std::uint16_t id) {
  for (const Entry& e : Table()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace

bool Registry::Add(const std::type_info& type, std::uint16_t id, std::string_view name, Factory make) {
  try {
    std::vector<Entry>& table = Table();
    // The tests run in order and the first that applies gives the reason. A new type offered with
    // id 5 gets "the type id is taken", because BoolPack holds 5. Any reason leaves the table
    // unchanged.
    const char* why = nullptr;
    if (id == 0) {
      why = "the type id 0 is reserved";
    } else if (name.empty()) {
      why = "a record type needs a name";
    } else if (FindByType(type)) {
      why = "the type is registered already";
    } else if (FindById(id)) {
      why = "the type id is taken";
    } else if (std::any_of(table.begin(), table.end(), [&](const Entry& e) { return e.name == name; })) {
      why = "the name is taken";
    }
    if (why) {
      yDebug::LogExceptionFormat("Registry:Register:{0}:{1}:{2}", id, name, why);
      return false;
    }
    // The name is copied into the row, so the caller's view need not outlive the call.
    table.push_back({type, id, std::string(name), make});
    return true;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("Registry:Register:{0}:{1}:{2}", id, name, e.what());
    return false;
  }
}

bool Registry::IsRegistered(const std::type_info& type) { return FindByType(type) != nullptr; }

// The typeid of a reference to a polymorphic object gives its dynamic type. The fallback name
// depends on the compiler, so it suits messages but not stored data.
std::string Registry::NameOf(const ISerializable& record) {
  if (const Entry* e = FindByType(typeid(record))) return e->name;
  return typeid(record).name();
}

// ---------------------------------------------------------------------------------------------
// SerializationInfo

void SerializationInfo::Fail(std::string_view why) noexcept {
  try {
    // The first failure is kept and later ones are ignored, since they are often only its
    // consequences. An empty reason is replaced because an empty error_ means success to the
    // callers that test Error().
    if (error_.empty()) error_ = why.empty() ? std::string("failure") : std::string(why);
  } catch (...) {
  }
}

void SerializationInfo::AddValue(std::string_view name, Value value) {
  try {
    // A repeated name keeps the first value and marks the whole info as failed. The caller learns
    // of it only through Error(), since AddValue returns nothing.
    if (Find(name)) {
      Fail("Cannot add the same member twice: '" + std::string(name) + "'.");
      return;
    }
    // The index maps a name to its position in members_, which keeps the order of adding; the
    // third field gets position 2. If storing the member throws, the index entry is taken back, as
    // it would otherwise point past the end.
    index_.emplace(std::string(name), members_.size());
    try {
      members_.emplace_back(std::string(name), std::move(value));
    } catch (...) {
      index_.erase(index_.find(name));
      throw;
    }
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

// The pointer leads into members_, and a later AddValue may move that storage, so use it before
// adding more fields.
const Value* SerializationInfo::Find(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? nullptr : &members_[it->second].second;
}

// ---------------------------------------------------------------------------------------------
// Codec

namespace detail {

// There is no default case, so a compiler that checks enum switches can point out a newly added
// kind. The last return covers a number outside the enum.
std::string KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Byte: return "byte";
    case Value::Kind::SByte: return "sbyte";
    case Value::Kind::Int: return "int";
    case Value::Kind::Long: return "long";
    case Value::Kind::Float: return "float";
    case Value::Kind::String: return "string";
    case Value::Kind::DateTime: return "DateTime";
    case Value::Kind::Bytes: return "byte[]";
    case Value::Kind::Array: return "array";
    case Value::Kind::Record: return "record";
  }
  return "unknown";
}

std::string CannotRead(const Value& v, std::string_view as) {
  std::string from = KindName(v.kind());
  // A record is named by its own type, so an IntPack shows as 'Light.IntPack' and not as 'record'.
  // The test for a null pointer must come before the dereference.
  if (const RecordPtr* r = v.get_if<RecordPtr>(); r && *r) from = Registry::NameOf(**r);
  return "A value of type '" + from + "' cannot be read as '" + std::string(as) + "'.";
}

// Widens the four integer kinds to 64 bits with their sign, so an sbyte of -1 gives -1. Bool and
// float are refused and leave out untouched. Nothing here checks whether the result fits a
// narrower type; that is up to the caller.
bool ReadInteger(const Value& v, std::int64_t& out) {
  if (const auto* p = v.get_if<std::uint8_t>()) {
    out = *p;
  } else if (const auto* q = v.get_if<std::int8_t>()) {
    out = *q;
  } else if (const auto* r = v.get_if<std::int32_t>()) {
    out = *r;
  } else if (const auto* s = v.get_if<std::int64_t>()) {
    out = *s;
  } else {
    return false;
  }
  return true;
}

namespace {

// Written first by Encode and compared byte for byte by Header, so a change to any of the four
// makes earlier data unreadable.
constexpr std::uint8_t kMagic[4] = {'r', 'E', 'S', 1};

// These numbers are the first byte of each encoded value. They are independent of the order of
// Value::Kind; a new kind needs an unused number and a case in both Write and Read.
enum Tag : std::uint8_t {
  kNull = 0,
  kBool = 1,
  kByte = 2,
  kSByte = 3,
  kInt = 4,
  kLong = 5,
  kFloat = 6,
  kString = 7,
  kDateTime = 8,
  kBytes = 9,
  kArray = 10,
  kRecord = 11,
};

// Walks the value depth first and appends to out. The first failure sets error and every level
// above returns false, leaving out half written; Encode then discards it. Nothing resets the
// state, so use one writer for one encoding.
class Writer {
 public:
  std::vector<std::uint8_t> out;
  std::string error;

  bool Write(const Value& v, int depth) {
    // The root has depth 0 and each array element or record field is one deeper: in an array
    // holding an array holding 5, the number is at depth 2. The limit bounds the recursion and
    // Read applies the same one, so nesting that can be written can also be read.
    if (depth > kMaxDepth) return Fail("The object graph nests deeper than 64 levels.");
    // The dereferences below rely on kind() naming the alternative that the value really holds.
    switch (v.kind()) {
      case Value::Kind::Null: Put(kNull); return true;
      case Value::Kind::Bool:
        Put(kBool);
        Put(*v.get_if<bool>() ? 1 : 0);
        return true;
      case Value::Kind::Byte:
        Put(kByte);
        Put(*v.get_if<std::uint8_t>());
        return true;
      case Value::Kind::SByte:
        Put(kSByte);
        // Keeps the bit pattern: -1 is written as 255 and the reader's cast turns it back into -1.
        Put(static_cast<std::uint8_t>(*v.get_if<std::int8_t>()));
        return true;
      case Value::Kind::Int:
        Put(kInt);
        // Example: 258 gives the tag 4 and then 2, 1, 0, 0.
        PutLE(static_cast<std::uint32_t>(*v.get_if<std::int32_t>()), 4);
        return true;
      case Value::Kind::Long:
        Put(kLong);
        PutLE(static_cast<std::uint64_t>(*v.get_if<std::int64_t>()), 8);
        return true;
      case Value::Kind::Float:
        Put(kFloat);
        // The bits are copied and not converted, so negative zero and NaN patterns are kept. 1.0
        // gives the bytes 0, 0, 128, 63.
        PutLE(std::bit_cast<std::uint32_t>(*v.get_if<float>()), 4);
        return true;
      case Value::Kind::String: {
        const std::string& s = *v.get_if<std::string>();
        Put(kString);
        return PutBlock(s.data(), s.size());
      }
      case Value::Kind::DateTime:
        Put(kDateTime);
        PutLE(static_cast<std::uint64_t>(v.get_if<DateTime>()->ticks), 8);
        return true;
      case Value::Kind::Bytes: {
        const Value::Bytes& b = *v.get_if<Value::Bytes>();
        Put(kBytes);
        return PutBlock(b.data(), b.size());
      }
      case Value::Kind::Array: {
        const Value::Array& a = *v.get_if<Value::Array>();
        // The count field has four bytes; without this test a longer array would be written with a
        // truncated count.
        if (a.size() > UINT32_MAX) return Fail("An array is too long to write.");
        Put(kArray);
        PutLE(a.size(), 4);
        for (const Value& e : a) {
          if (!Write(e, depth + 1)) return false;
        }
        return true;
      }
      case Value::Kind::Record: return WriteRecord(*v.get_if<RecordPtr>(), depth);
    }
    return Fail("A value of unknown kind.");
  }

 private:
  std::vector<const ISerializable*> path_;  // the records being written, to find cycles

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  void Put(std::uint8_t b) { out.push_back(b); }
  // Writes the lowest byte first, whatever the machine's own order. Bits above the given number of
  // bytes are lost, so callers must make sure that the value fits.
  void PutLE(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Four length bytes and then the raw bytes, with no terminator: "ab" becomes 2, 0, 0, 0, 97, 98.
  // An empty block is just four zero bytes.
  bool PutBlock(const void* data, std::size_t size) {
    if (size > UINT32_MAX) return Fail("A text or byte array is too long to write.");
    PutLE(size, 4);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
    return true;
  }

  bool WriteRecord(const RecordPtr& record, int depth) {
    // A null record is written as a plain null, so it reads back as a null value and not as a
    // record.
    if (!record) {
      Put(kNull);
      return true;
    }
    const ISerializable& object = *record;
    const Entry* entry = FindByType(typeid(object));
    if (!entry) return Fail("Type '" + Registry::NameOf(*record) + "' is not registered as serializable.");
    // Only records still being written, from the root down to this one, count as a cycle. One
    // record held by two sibling fields is allowed: it is written twice and comes back as two
    // separate objects.
    if (std::find(path_.begin(), path_.end(), record.get()) != path_.end()) {
      return Fail("The object graph holds a cycle through '" + entry->name + "'.");
    }
    SerializationInfo info;
    record->GetObjectData(info);
    // The fields are collected and checked before the record's first byte goes out.
    if (!info.Error().empty()) return Fail("Type '" + entry->name + "': " + info.Error());
    if (info.Members().size() > UINT32_MAX) return Fail("A record has too many fields to write.");
    // Layout: tag, two bytes of type id, four bytes of field count, then each name and value. A
    // byte field "packID" takes 12 bytes: four for the name length, six for the name, and two for
    // the tag and the value.
    Put(kRecord);
    PutLE(entry->id, 2);
    PutLE(info.Members().size(), 4);
    // The record stays on the path while its fields are written. The early return in the loop
    // skips the pop, which has no effect because a failure ends the whole encoding.
    path_.push_back(record.get());
    for (const auto& [name, value] : info.Members()) {
      if (!PutBlock(name.data(), name.size()) || !Write(value, depth + 1)) return false;
    }
    path_.pop_back();
    return true;
  }
};

// Reads from a borrowed span, so the caller's bytes must outlive the reader. Each read compares
// its size with the remaining input before moving pos_, which keeps pos_ from passing the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::string error;

  bool Header() {
    // The size is tested first so that memcmp does not read past a short input.
    if (in_.size() < sizeof kMagic || std::memcmp(in_.data(), kMagic, sizeof kMagic) != 0) {
      return Fail("The input is not a serialized object (bad header).");
    }
    pos_ = sizeof kMagic;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

  // Reverses Write tag by tag. out is assigned only once the value is complete, so a failure at
  // any level leaves it as it was.
  bool Read(Value& out, int depth) {
    if (depth > kMaxDepth) return Fail("The object graph nests deeper than 64 levels.");
    std::uint8_t tag = 0;
    if (!Get(tag)) return false;
    switch (tag) {
      case kNull: out = Value(); return true;
      case kBool: {
        std::uint8_t b = 0;
        if (!Get(b)) return false;
        // Each bool has exactly one encoding; 2 to 255 are refused here, unlike in ToBools, which
        // takes any byte but 0 as true.
        if (b > 1) return Fail("A bool must be 0 or 1.");
        out = Value(b == 1);
        return true;
      }
      case kByte: {
        std::uint8_t b = 0;
        if (!Get(b)) return false;
        out = Value(b);
        return true;
      }
      case kSByte: {
        std::uint8_t b = 0;
        if (!Get(b)) return false;
        out = Value(static_cast<std::int8_t>(b));
        return true;
      }
      case kInt: {
        std::uint64_t v = 0;
        if (!GetLE(v, 4)) return false;
        // Goes through the unsigned 32-bit type to restore the sign: four bytes of 255 give
        // 4294967295 and then -1.
        out = Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        return true;
      }
      case kLong: {
        std::uint64_t v = 0;
        if (!GetLE(v, 8)) return false;
        out = Value(static_cast<std::int64_t>(v));
        return true;
      }
      case kFloat: {
        std::uint64_t v = 0;
        if (!GetLE(v, 4)) return false;
        out = Value(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
        return true;
      }
      case kString: {
        std::string s;
        if (!GetText(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case kDateTime: {
        std::uint64_t v = 0;
        if (!GetLE(v, 8)) return false;
        out = Value(DateTime{static_cast<std::int64_t>(v)});
        return true;
      }
      case kBytes: {
        std::size_t n = 0;
        if (!GetLength(n, 1)) return false;
        // GetLength has already made sure that n bytes remain, so both iterators stay inside the
        // input.
        Value::Bytes b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                       in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        out = Value(std::move(b));
        return true;
      }
      case kArray: {
        std::size_t n = 0;
        if (!GetLength(n, 1)) return false;  // every element takes at least its tag byte
        Value::Array a;
        // The count cannot exceed the remaining bytes, so a short input with a huge count fails
        // above and does not reach this allocation.
        a.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
          Value e;
          if (!Read(e, depth + 1)) return false;
          a.push_back(std::move(e));
        }
        out = Value(std::move(a));
        return true;
      }
      case kRecord: return ReadRecord(out, depth);
      // A value carries no overall size, so an unknown tag cannot be skipped and the whole
      // decoding fails.
      default: return Fail("Unknown value tag " + std::to_string(tag) + ".");
    }
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  // Both operands are unsigned; the subtraction relies on pos_ not exceeding the input size.
  std::size_t Remaining() const { return in_.size() - pos_; }
  bool Get(std::uint8_t& b) {
    if (Remaining() < 1) return Fail("The input ends early.");
    b = in_[pos_++];
    return true;
  }
  bool GetLE(std::uint64_t& v, int bytes) {
    if (Remaining() < static_cast<std::size_t>(bytes)) return Fail("The input ends early.");
    v = 0;
    // Each byte is widened to 64 bits before the shift, because shifts of up to 56 bits do not fit
    // an int. The bytes 2, 1 give 2 + 256 = 258.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  // A count of items of at least `unit` bytes each; it must fit the remaining input.
  bool GetLength(std::size_t& n, std::size_t unit) {
    std::uint64_t v = 0;
    if (!GetLE(v, 4)) return false;
    // Dividing the remaining size avoids the overflow that multiplying the count could cause. With
    // 23 bytes left and a unit of 5, four items are accepted and five are refused.
    if (v > Remaining() / unit) return Fail("A count or length is larger than the remaining input.");
    n = static_cast<std::size_t>(v);
    return true;
  }
  bool GetText(std::string& s) {
    std::size_t n = 0;
    if (!GetLength(n, 1)) return false;
    // The bytes are taken as they are: there is no UTF-8 check, and zero bytes inside the text are
    // kept.
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }

  bool ReadRecord(Value& out, int depth) {
    std::uint64_t id = 0;
    if (!GetLE(id, 2)) return false;
    // Only two bytes were read into id, so the narrowing loses nothing. The type is looked up
    // before the fields, so an unknown id fails without decoding them.
    const Entry* entry = FindById(static_cast<std::uint16_t>(id));
    if (!entry) return Fail("Unknown type id " + std::to_string(id) + ".");
    std::size_t fields = 0;
    if (!GetLength(fields, 5)) return false;  // a name length and a tag at least
    SerializationInfo info;
    for (std::size_t i = 0; i < fields; ++i) {
      std::string name;
      if (!GetText(name)) return false;
      // Tested before the value is read, so a repeated field fails without decoding its content.
      if (info.Find(name)) return Fail("The field '" + name + "' is given twice.");
      Value v;
      if (!Read(v, depth + 1)) return false;
      info.AddValue(name, std::move(v));
      // AddValue reports only through the info, so its error has to be checked after each field.
      if (!info.Error().empty()) return Fail(info.Error());
    }
    // The factory runs after all fields have been read, so a record's constructor can ask for them
    // in any order, whatever their order in the input.
    RecordPtr record = entry->make(info);
    if (!record) return Fail("Type '" + entry->name + "' could not be rebuilt.");
    out = Value(std::move(record));
    return true;
  }
};

}  // namespace

// On success the result has at least five bytes, the header and one tag: a null root gives the
// header followed by 0. An empty result therefore means failure, with the reason in error.
std::vector<std::uint8_t> Encode(const Value& root, std::string& error) {
  Writer w;
  w.out.assign(std::begin(kMagic), std::end(kMagic));
  if (!w.Write(root, 0)) {
    error = std::move(w.error);
    return {};
  }
  return std::move(w.out);
}

std::optional<Value> Decode(std::span<const std::uint8_t> data, std::string& error) {
  Reader r(data);
  Value root;
  if (!r.Header() || !r.Read(root, 0)) {
    error = std::move(r.error);
    return std::nullopt;
  }
  // The input must hold exactly one value. Without this test a valid object followed by stray
  // bytes would pass as complete.
  if (!r.AtEnd()) {
    error = "Unexpected bytes after the object.";
    return std::nullopt;
  }
  return root;
}

void Report(std::string_view format, std::string_view key, std::string_view error) noexcept {
  yDebug::LogExceptionFormat(format, key, error);
}

// A field that cannot be read is reported if asked for, and a null field is passed over silently;
// both leave target alone. Only a field with bytes creates a texture.
void ReadTexture2D(const SerializationInfo& info, std::string_view key, engine::Texture2D*& target,
                   bool report) noexcept {
  try {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
    if (!ReadField(info, key, bytes, error)) {
      if (report) Report("TryGetObject:{0}:Exception:{1}", key, error);
      return;
    }
    if (!bytes) return;
    auto* texture = engine::New<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, true);
    // Assigned before the image is loaded, so that if a later step throws, the caller still holds
    // the new texture.
    target = texture;
    texture->LoadImage(*bytes);  // a file that does not decode leaves the engine's placeholder
    texture->Apply();
  } catch (const std::exception& e) {
    if (report) Report("TryGetTexture2D:{0}:Exception:{1}", key, e.what());
  }
}

void ReadSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target, bool report) noexcept {
  try {
    engine::Texture2D* texture = nullptr;
    // A failed read is reported in there, under the texture reader's own label. The null test
    // below therefore needs no second report.
    ReadTexture2D(info, key, texture, report);
    if (!texture) return;
    // The rectangle takes its size from the texture, so it has to be computed after loading. An
    // image of 64 by 32 gives the rectangle 0, 0, 64, 32.
    target = engine::Sprite::Create(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        engine::Vector2(0.5f, 0.5f), 100.0f);
  } catch (const std::exception& e) {
    if (report) Report("TryGetSprite:{0}:Exception:{1}", key, e.what());
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

// The type of target selects the ReadField conversion. A false result and an exception end in the
// same report, so callers get no status and nothing leaves this noexcept function as a
// std::exception.
template <class T>
void TryRead(const SerializationInfo& info, std::string_view key, T& target, std::string_view format) noexcept {
  try {
    std::string error;
    if (!detail::ReadField(info, key, target, error)) detail::Report(format, key, error);
  } catch (const std::exception& e) {
    detail::Report(format, key, e.what());
  }
}

// The same read as TryRead, but the error text is dropped and every exception is swallowed. A
// caller can notice a failure only by looking at target.
template <class T>
void SilentRead(const SerializationInfo& info, std::string_view key, T& target) noexcept {
  try {
    std::string error;
    detail::ReadField(info, key, target, error);
  } catch (...) {
  }
}

}  // namespace

namespace Generic {

// The scalar readers here differ in the type of target and in the label of the report. Both go to
// TryRead, so a new one needs only these two things.
void TryGetValue::TryGetBool(const SerializationInfo& info, std::string_view key, bool& target) noexcept {
  TryRead(info, key, target, "TryGetBool:{0}:Exception:{1}");
}
void TryGetValue::TryGetByte(const SerializationInfo& info, std::string_view key, std::uint8_t& target) noexcept {
  TryRead(info, key, target, "TryGetByte:{0}:Exception:{1}");
}
void TryGetValue::TryGetInt(const SerializationInfo& info, std::string_view key, std::int32_t& target) noexcept {
  TryRead(info, key, target, "TryGetInt:{0}:Exception:{1}");
}
void TryGetValue::TryGetFloat(const SerializationInfo& info, std::string_view key, float& target) noexcept {
  TryRead(info, key, target, "TryGetFloat:{0}:Exception:{1}");
}
void TryGetValue::TryGetLong(const SerializationInfo& info, std::string_view key, std::int64_t& target) noexcept {
  TryRead(info, key, target, "TryGetLong:{0}:Exception:{1}");
}
void TryGetValue::TryGetString(const SerializationInfo& info, std::string_view key, std::string& target) noexcept {
  TryRead(info, key, target, "TryGetString:{0}:Exception:{1}");
}
void TryGetValue::TryGetDateTime(const SerializationInfo& info, std::string_view key, DateTime& target) noexcept {
  TryRead(info, key, target, "TryGetDateTime:{0}:Exception:{1}");
}
void TryGetValue::TryGetTexture2D(const SerializationInfo& info, std::string_view key,
                                  engine::Texture2D*& target) noexcept {
  detail::ReadTexture2D(info, key, target, true);
}
void TryGetValue::TryGetTexture(const SerializationInfo& info, std::string_view key, engine::Texture*& target) noexcept {
  try {
    // A Texture pointer cannot bind to the Texture2D reference that the reader takes, so a local
    // stands in. Copying it only when it is set keeps the caller's earlier texture after a failed
    // or null read.
    engine::Texture2D* texture = nullptr;
    detail::ReadTexture2D(info, key, texture, true);
    if (texture) target = texture;
  } catch (const std::exception& e) {
    detail::Report("TryGetTexture:{0}:Exception:{1}", key, e.what());
  }
}
void TryGetValue::TryGetSprite(const SerializationInfo& info, std::string_view key, engine::Sprite*& target) noexcept {
  detail::ReadSprite(info, key, target, true);
}

// ---------------------------------------------------------------------------------------------
// SerializerByteArray

std::vector<std::uint8_t> SerializerByteArray::Serialize(const Value& source) noexcept {
  try {
    std::string error;
    std::vector<std::uint8_t> bytes = detail::Encode(source, error);
    // Encode sets the error only together with an empty result, so a caller can take empty bytes
    // as a reported failure.
    if (!error.empty()) ReportSerialize(error);
    return bytes;
  } catch (const std::exception& e) {
    ReportSerialize(e.what());
    return {};
  }
}

// Nullopt means a reported failure. An encoded null is a success and gives an optional holding a
// null Value, so test the optional before its content.
std::optional<Value> SerializerByteArray::Deserialize(std::span<const std::uint8_t> data) noexcept {
  try {
    std::string error;
    std::optional<Value> v = detail::Decode(data, error);
    if (!v) yDebug::LogExceptionFormat("Deserialize:Exception:{0}", error);
    return v;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("Deserialize:Exception:{0}", e.what());
    return std::nullopt;
  }
}

void SerializerByteArray::ReportSerialize(std::string_view error) noexcept {
  yDebug::LogExceptionFormat("Serialize:Exception:{0}", error);
}

void SerializerByteArray::ReportTryDeserialize(std::string_view error) noexcept {
  yDebug::LogExceptionFormat("TryDeserialize:Exception:{0}", error);
}

}  // namespace Generic

// These readers take the target before the key, the reverse of the TryGet order, and pass over
// failures silently. The pack constructors below use them.
void GetValue::MyGetBool(const SerializationInfo& info, bool& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetByte(const SerializationInfo& info, std::uint8_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetInt(const SerializationInfo& info, std::int32_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetFloat(const SerializationInfo& info, float& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetLong(const SerializationInfo& info, std::int64_t& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetString(const SerializationInfo& info, std::string& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetDateTime(const SerializationInfo& info, DateTime& target, std::string_view key) noexcept {
  SilentRead(info, key, target);
}
void GetValue::MyGetTexture2D(const SerializationInfo& info, engine::Texture2D*& target, std::string_view key) noexcept {
  detail::ReadTexture2D(info, key, target, false);
}
void GetValue::MyGetSprite(const SerializationInfo& info, engine::Sprite*& target, std::string_view key) noexcept {
  detail::ReadSprite(info, key, target, false);
}

void DeepCopy::ReportNotSerializable() noexcept {
  try {
    // The exception is logged as an object and not thrown. Building its strings may itself throw,
    // which the catch keeps from leaving this noexcept function.
    engine::Debug::LogException(
        engine::Exception{"ArgumentException", "The type must be serializable.\nParameter name: source"});
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------
// Light

namespace Light {

// A field that cannot be read raises no error here, so the pack is still built. The keys must
// match those in GetObjectData letter for letter.
BasePack::BasePack(const SerializationInfo& info) {
  GetValue::MyGetByte(info, packID, "packID");
  GetValue::MyGetByte(info, subID, "subID");
  GetValue::MyGetByte(info, senderOrder, "senderOrder");
}

void BasePack::GetObjectData(SerializationInfo& info) const {
  // These names are stored in the encoded bytes. Renaming one means that the constructor no longer
  // finds that field in earlier data.
  info.AddValue("packID", packID);
  info.AddValue("subID", subID);
  info.AddValue("senderOrder", senderOrder);
}

// Defines the reading constructor and GetObjectData of each pack with a payload: the three base
// fields come first and "data" is the fourth. FunctionPack is not in the list, and PackSerializer
// gives it no payload either.
#define LIGHT_PACK_FIELDS(Pack)                                                         \
  Pack::Pack(const SerializationInfo& info) : BasePack(info) { GetValue::MyGetObject(info, data, "data"); } \
  void Pack::GetObjectData(SerializationInfo& info) const {                           \
    BasePack::GetObjectData(info);                                                    \
    info.AddValue("data", data);                                                      \
  }
LIGHT_PACK_FIELDS(BytePack)
LIGHT_PACK_FIELDS(SBytePack)
LIGHT_PACK_FIELDS(BoolPack)
LIGHT_PACK_FIELDS(IntPack)
LIGHT_PACK_FIELDS(FloatPack)
LIGHT_PACK_FIELDS(StringPack)
#undef LIGHT_PACK_FIELDS

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The caller must make sure that four bytes exist from at onwards. The casts come before the
// shifts because a top byte of 128 or more, shifted by 24, would not fit a signed int.
std::uint32_t GetU32(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Four bytes per value; false when the length is no multiple of 4.
template <class T>
bool DecodeWords(std::span<const std::uint8_t> data, std::vector<T>& out) {
  // Tested before out is cleared, so a refused length leaves out as it was. Eight bytes give two
  // values and six are refused; an empty input succeeds with an empty list.
  if (data.size() % 4 != 0) return false;
  out.clear();
  out.reserve(data.size() / 4);
  for (std::size_t i = 0; i < data.size(); i += 4) out.push_back(std::bit_cast<T>(GetU32(data, i)));
  return true;
}

std::string LengthError(std::size_t size) {
  return "the length " + std::to_string(size) + " is no multiple of 4";
}

}  // namespace

// None of the Serialize overloads writes a length or a type. The reader must know the element type
// from elsewhere, and the number of elements follows from the total size.
std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::uint8_t>& value) { return value; }

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::int8_t>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const std::int8_t v : value) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<bool>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  // Each flag takes a whole byte and flags are not packed into bits, so three flags give three
  // bytes.
  for (const bool v : value) out.push_back(v ? 1 : 0);
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<std::int32_t>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size() * 4);
  // Low byte first, matching GetU32: the list 1, -1 becomes 1, 0, 0, 0, 255, 255, 255, 255.
  for (const std::int32_t v : value) PutU32(out, static_cast<std::uint32_t>(v));
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(const std::vector<float>& value) {
  std::vector<std::uint8_t> out;
  out.reserve(value.size() * 4);
  for (const float v : value) PutU32(out, std::bit_cast<std::uint32_t>(v));
  return out;
}

std::vector<std::uint8_t> StSerializerLight::Serialize(std::string_view value) {
  return std::vector<std::uint8_t>(value.begin(), value.end());
}

std::vector<std::uint8_t> StSerializerLight::ToBytes(std::span<const std::uint8_t> data) {
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::int8_t> StSerializerLight::ToSBytes(std::span<const std::uint8_t> data) {
  std::vector<std::int8_t> out;
  out.reserve(data.size());
  for (const std::uint8_t b : data) out.push_back(static_cast<std::int8_t>(b));
  return out;
}

std::vector<bool> StSerializerLight::ToBools(std::span<const std::uint8_t> data) {
  std::vector<bool> out;
  out.reserve(data.size());
  // Any byte but 0 counts as true, so this direction cannot fail, but writing the flags again
  // turns a 2 into a 1.
  for (const std::uint8_t b : data) out.push_back(b != 0);
  return out;
}

// Nullopt means only that the last value is incomplete; an empty input gives an empty list and no
// report. ToFloats follows the same rule.
std::optional<std::vector<std::int32_t>> StSerializerLight::ToInts(std::span<const std::uint8_t> data) {
  std::vector<std::int32_t> out;
  if (!DecodeWords(data, out)) {
    yDebug::LogExceptionFormat("StSerializerLight:ToInts:{0}", LengthError(data.size()));
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<float>> StSerializerLight::ToFloats(std::span<const std::uint8_t> data) {
  std::vector<float> out;
  if (!DecodeWords(data, out)) {
    yDebug::LogExceptionFormat("StSerializerLight:ToFloats:{0}", LengthError(data.size()));
    return std::nullopt;
  }
  return out;
}

std::string StSerializerLight::ToString(std::span<const std::uint8_t> data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

std::vector<std::uint8_t> PackSerializer::Serialize(const BasePack& basePack) noexcept {
  try {
    const TypeID type = basePack.typeID();
    // The header is the type, packID, subID and senderOrder, one byte each. An IntPack with packID
    // 7, subID 2, senderOrder 1 and the single value 5 gives its type byte, then 7, 2, 1, then 5,
    // 0, 0, 0.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(type), basePack.packID, basePack.subID,
                                  basePack.senderOrder};
    std::vector<std::uint8_t> payload;
    // The switch trusts typeID() and each cast then checks the real class. If the two disagree,
    // the payload stays empty and only the header is written.
    switch (type) {
      case TypeID::BytePack:
        if (const auto* p = dynamic_cast<const BytePack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::SBytePack:
        if (const auto* p = dynamic_cast<const SBytePack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::BoolPack:
        if (const auto* p = dynamic_cast<const BoolPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::IntPack:
        if (const auto* p = dynamic_cast<const IntPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::FloatPack:
        if (const auto* p = dynamic_cast<const FloatPack*>(&basePack)) payload = StSerializerLight::Serialize(p->data);
        break;
      case TypeID::StringPack:
        if (const auto* p = dynamic_cast<const StringPack*>(&basePack)) {
          payload = StSerializerLight::Serialize(std::string_view(p->data));
        }
        break;
      case TypeID::Function:
      default: break;
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  } catch (const std::exception& e) {
    // A success holds at least the four header bytes, so an empty result always means a failure.
    yDebug::LogExceptionFormat("PackSerializer:Serialize:{0}", e.what());
    return {};
  }
}

std::shared_ptr<BasePack> PackSerializer::Deserialize(std::span<const std::uint8_t> dataPack) noexcept {
  try {
    // Must come first: subspan(4) and the header reads below need at least four bytes. Exactly
    // four are enough and give an empty payload.
    if (dataPack.size() < 4) {
      yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}",
                                 "a pack has 4 header bytes, the data holds " + std::to_string(dataPack.size()));
      return nullptr;
    }
    const std::span<const std::uint8_t> payload = dataPack.subspan(4);
    std::shared_ptr<BasePack> pack;
    // Only the int and float payloads can have a wrong length. They record it here, so a single
    // report after the switch serves both.
    bool ok = true;
    switch (dataPack[0]) {
      case static_cast<std::uint8_t>(TypeID::Function): pack = std::make_shared<FunctionPack>(); break;
      case static_cast<std::uint8_t>(TypeID::BytePack): {
        auto p = std::make_shared<BytePack>();
        p->data = StSerializerLight::ToBytes(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::SBytePack): {
        auto p = std::make_shared<SBytePack>();
        p->data = StSerializerLight::ToSBytes(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::BoolPack): {
        auto p = std::make_shared<BoolPack>();
        p->data = StSerializerLight::ToBools(payload);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::IntPack): {
        auto p = std::make_shared<IntPack>();
        ok = DecodeWords(payload, p->data);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::FloatPack): {
        auto p = std::make_shared<FloatPack>();
        ok = DecodeWords(payload, p->data);
        pack = p;
        break;
      }
      case static_cast<std::uint8_t>(TypeID::StringPack): {
        auto p = std::make_shared<StringPack>();
        p->data = StSerializerLight::ToString(payload);
        pack = p;
        break;
      }
      // An unlisted type byte is not an error: the result is a plain BasePack with the header
      // fields, and the payload is dropped.
      default: pack = std::make_shared<BasePack>(); break;
    }
    if (!ok) {
      yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}", LengthError(payload.size()));
      return nullptr;
    }
    // Every branch of the switch has set pack, so the header fields can be filled in one place.
    // The order matches the one in Serialize.
    pack->packID = dataPack[1];
    pack->subID = dataPack[2];
    pack->senderOrder = dataPack[3];
    return pack;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("PackSerializer:Deserialize:{0}", e.what());
    return nullptr;
  }
}

}  // namespace Light

}  // namespace rEri::Serialization
