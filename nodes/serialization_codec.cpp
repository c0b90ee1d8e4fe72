/*
 * Turns a tree of values and records into a byte array and back. Records give and take their
 * contents as named fields held in a SerializationInfo, and a process-wide registry ties each
 * concrete record type to a 16-bit id and a factory. Writing goes from Serialize through Encode to
 * a recursive Writer, which asks each record for its fields; reading goes from Deserialize through
 * Decode to a recursive Reader, which gathers the fields and then calls the factory. A type must
 * therefore be registered before its records are written or read. Failures inside the codec travel
 * as false plus an error text, which the byte-array serializer logs.
 */
#include "nodes/serialization_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeindex>

#include "engine/log.h"
#include "nodes/serialization_light.h"  // the built-in record types

namespace rEri::Serialization {

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

struct Entry {
  std::type_index type;
  std::uint16_t id;
  std::string name;
  Registry::Factory make;
};

// Makes the table row for a built-in type. T must be constructible from a SerializationInfo,
// because the factory rebuilds the record by passing the gathered fields to that constructor.
template <class T>
Entry Builtin(std::uint16_t id, const char* name) {
  return {typeid(T), id, name, [](const SerializationInfo& info) -> RecordPtr { return std::make_shared<T>(info); }};
}

// The table is built on the first call, so Registry::Add works even when it runs during the static
// initialization of another source file. The ids go into the written bytes: changing one makes
// existing data rebuild as another type or fail.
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

// The match is on the exact type, with no search through base classes. The returned pointer refers
// into the table's vector, so a later Registry::Add may invalidate it; don't keep it.
const Entry* FindByType(const std::type_info& type) {
  const std::type_index key(type);
  for (const Entry& e : Table()) {
    if (e.type == key) return &e;
  }
  return nullptr;
}

const Entry* FindById(std::uint16_t id) {
  for (const Entry& e : Table()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace

// Type, id and name must each be unique, and the first rule broken is the one logged. Ids 1 to 8
// belong to the built-in types, so adding a new type with id 6 returns false with "the type id is
// taken" and leaves the table unchanged.
bool Registry::Add(const std::type_info& type, std::uint16_t id, std::string_view name, Factory make) {
  try {
    std::vector<Entry>& table = Table();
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
    table.push_back({type, id, std::string(name), make});
    return true;
  } catch (const std::exception& e) {
    yDebug::LogExceptionFormat("Registry:Register:{0}:{1}:{2}", id, name, e.what());
    return false;
  }
}

bool Registry::IsRegistered(const std::type_info& type) { return FindByType(type) != nullptr; }

std::string Registry::NameOf(const ISerializable& record) {
  // typeid on the reference yields the dynamic type. An unregistered type falls back to the
  // compiler's own type name, whose spelling differs between compilers, so the result suits
  // messages and not stored data.
  if (const Entry* e = FindByType(typeid(record))) return e->name;
  return typeid(record).name();
}

// ---------------------------------------------------------------------------------------------
// SerializationInfo

void SerializationInfo::Fail(std::string_view why) noexcept {
  try {
    // Only the first failure is kept, since later ones are often its consequences. An empty reason
    // is replaced by a fixed word because an empty error_ means that nothing went wrong.
    if (error_.empty()) error_ = why.empty() ? std::string("failure") : std::string(why);
  } catch (...) {
  }
}

// Reports trouble through Error() and not by a return value, so callers must check that
// afterwards. A repeated name keeps the first value and records a failure.
void SerializationInfo::AddValue(std::string_view name, Value value) {
  try {
    if (Find(name)) {
      Fail("Cannot add the same member twice: '" + std::string(name) + "'.");
      return;
    }
    // The index entry takes the position the member is about to get: with two members present, the
    // new one is stored under 2. The two containers must stay in step, because Find uses the
    // stored position without checking it.
    index_.emplace(std::string(name), members_.size());
    try {
      members_.emplace_back(std::string(name), std::move(value));
    } catch (...) {
      // If storing the member throws, its index entry is taken out again; otherwise Find would
      // read past the end of members_.
      index_.erase(index_.find(name));
      throw;
    }
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

// Returns null only for an absent name; a field that holds a null value still gives a valid
// pointer. The pointer refers into members_, so it must not be kept across another AddValue.
const Value* SerializationInfo::Find(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? nullptr : &members_[it->second].second;
}

// ---------------------------------------------------------------------------------------------
// Codec

namespace detail {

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
  // A non-null record is reported by its registered name, which says more than "record". A null
  // record pointer can't be asked for its type and keeps the general word.
  if (const RecordPtr* r = v.get_if<RecordPtr>(); r && *r) from = Registry::NameOf(**r);
  return "A value of type '" + from + "' cannot be read as '" + std::string(as) + "'.";
}

// Widens the four integer kinds to 64 bits without loss, so a byte 200 gives 200 and an sbyte -56
// gives -56. Bool, float and the other kinds return false and leave out untouched.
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

constexpr std::uint8_t kMagic[4] = {'r', 'E', 'S', 1};

// These numbers are part of the byte format, so an existing one must keep its meaning. A new kind
// needs a new number and a case in both Writer::Write and Reader::Read.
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

class Writer {
 public:
  std::vector<std::uint8_t> out;
  std::string error;

  bool Write(const Value& v, int depth) {
    // The root is at depth 0, and each array element or record field is one deeper than its
    // container. The limit bounds the recursion, and the reader applies the same one, so depth
    // alone never makes written data unreadable.
    if (depth > kMaxDepth) return Fail("The object graph nests deeper than 64 levels.");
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
        // The cast keeps the bit pattern: -1 is written as 0xFF, and the reader's cast back gives
        // -1.
        Put(static_cast<std::uint8_t>(*v.get_if<std::int8_t>()));
        return true;
      case Value::Kind::Int:
        Put(kInt);
        PutLE(static_cast<std::uint32_t>(*v.get_if<std::int32_t>()), 4);
        return true;
      case Value::Kind::Long:
        Put(kLong);
        PutLE(static_cast<std::uint64_t>(*v.get_if<std::int64_t>()), 8);
        return true;
      case Value::Kind::Float:
        Put(kFloat);
        // The float's bits are written and not a rounded number: 1.0 has the bits 0x3F800000 and
        // is stored as 00 00 80 3F.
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
  // Holds only the records from the root down to the current one. A record reached twice along
  // separate branches is therefore no cycle: it is written twice and read back as two separate
  // objects.
  std::vector<const ISerializable*> path_;  // the records being written, to find cycles

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  void Put(std::uint8_t b) { out.push_back(b); }
  // Writes the lowest byte first, whatever the machine's own byte order. For example, 258 in four
  // bytes becomes 02 01 00 00.
  void PutLE(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Text and byte arrays share this layout: a 4-byte length, then the raw bytes with no
  // terminator. Embedded zero bytes survive because the length alone marks the end.
  bool PutBlock(const void* data, std::size_t size) {
    if (size > UINT32_MAX) return Fail("A text or byte array is too long to write.");
    PutLE(size, 4);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
    return true;
  }

  // The layout is tag, 2-byte type id, 4-byte field count, then a name block and a value per
  // field. A record with id 6 and one field "a" holding the int 5 gives 0B, 06 00, 01 00 00 00, 01
  // 00 00 00, 61, 04, 05 00 00 00.
  bool WriteRecord(const RecordPtr& record, int depth) {
    if (!record) {
      // A null record pointer is written as a plain null, so it reads back as a null value and not
      // as a value of record kind.
      Put(kNull);
      return true;
    }
    const ISerializable& object = *record;
    const Entry* entry = FindByType(typeid(object));
    if (!entry) return Fail("Type '" + Registry::NameOf(*record) + "' is not registered as serializable.");
    // The check comes before GetObjectData, so a record already being written isn't asked for its
    // fields again. The depth limit would also stop a cycle, but only after many repeats and
    // without naming the type.
    if (std::find(path_.begin(), path_.end(), record.get()) != path_.end()) {
      return Fail("The object graph holds a cycle through '" + entry->name + "'.");
    }
    SerializationInfo info;
    record->GetObjectData(info);
    if (!info.Error().empty()) return Fail("Type '" + entry->name + "': " + info.Error());
    if (info.Members().size() > UINT32_MAX) return Fail("A record has too many fields to write.");
    Put(kRecord);
    PutLE(entry->id, 2);
    PutLE(info.Members().size(), 4);
    path_.push_back(record.get());
    for (const auto& [name, value] : info.Members()) {
      // Leaving here without popping path_ is harmless, because a failure ends the whole write and
      // Encode drops the writer.
      if (!PutBlock(name.data(), name.size()) || !Write(value, depth + 1)) return false;
    }
    path_.pop_back();
    return true;
  }
};

class Reader {
 public:
  // The reader keeps a view and not a copy, so the input bytes must outlive it. Header must run
  // before Read, as it moves the position past the magic bytes.
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::string error;

  bool Header() {
    // The size is tested first so that memcmp doesn't read beyond a short or empty input.
    if (in_.size() < sizeof kMagic || std::memcmp(in_.data(), kMagic, sizeof kMagic) != 0) {
      return Fail("The input is not a serialized object (bad header).");
    }
    pos_ = sizeof kMagic;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

  bool Read(Value& out, int depth) {
    if (depth > kMaxDepth) return Fail("The object graph nests deeper than 64 levels.");
    std::uint8_t tag = 0;
    if (!Get(tag)) return false;
    switch (tag) {
      case kNull: out = Value(); return true;
      case kBool: {
        std::uint8_t b = 0;
        if (!Get(b)) return false;
        // Bytes other than 0 and 1 are refused, which leaves each bool exactly one encoded form.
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
        // GetLength has already shown that n bytes remain, so both iterators stay inside the
        // input. The position moves only after the copy.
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
        // The count can't exceed the bytes left, so a short input that claims billions of elements
        // fails in GetLength before this reserve.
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
  std::size_t Remaining() const { return in_.size() - pos_; }
  bool Get(std::uint8_t& b) {
    if (Remaining() < 1) return Fail("The input ends early.");
    b = in_[pos_++];
    return true;
  }
  bool GetLE(std::uint64_t& v, int bytes) {
    if (Remaining() < static_cast<std::size_t>(bytes)) return Fail("The input ends early.");
    v = 0;
    // Each byte is widened before the shift: the eighth byte moves by 56 bits, which would be
    // undefined for a 32-bit int. The position moves only on success.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  // A count of items of at least `unit` bytes each; it must fit the remaining input.
  bool GetLength(std::size_t& n, std::size_t unit) {
    std::uint64_t v = 0;
    if (!GetLE(v, 4)) return false;
    // Dividing the remaining size avoids a multiplication that might overflow. With 20 bytes left
    // and a unit of 5, a count of 4 passes and 5 fails.
    if (v > Remaining() / unit) return Fail("A count or length is larger than the remaining input.");
    n = static_cast<std::size_t>(v);
    return true;
  }
  bool GetText(std::string& s) {
    std::size_t n = 0;
    if (!GetLength(n, 1)) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }

  // The fields are read completely before the factory runs, so nested records are already rebuilt
  // when their parent is made. An id that isn't registered in this process fails here, since the
  // type name isn't part of the data.
  bool ReadRecord(Value& out, int depth) {
    std::uint64_t id = 0;
    if (!GetLE(id, 2)) return false;
    const Entry* entry = FindById(static_cast<std::uint16_t>(id));
    if (!entry) return Fail("Unknown type id " + std::to_string(id) + ".");
    std::size_t fields = 0;
    if (!GetLength(fields, 5)) return false;  // a name length and a tag at least
    SerializationInfo info;
    for (std::size_t i = 0; i < fields; ++i) {
      std::string name;
      if (!GetText(name)) return false;
      if (info.Find(name)) return Fail("The field '" + name + "' is given twice.");
      Value v;
      if (!Read(v, depth + 1)) return false;
      info.AddValue(name, std::move(v));
      // AddValue returns nothing, so its error is checked after each field; without this the
      // record would be rebuilt with a field missing.
      if (!info.Error().empty()) return Fail(info.Error());
    }
    // A factory may refuse by returning null or by throwing. An exception passes through Decode
    // and is caught and logged in Deserialize.
    RecordPtr record = entry->make(info);
    if (!record) return Fail("Type '" + entry->name + "' could not be rebuilt.");
    out = Value(std::move(record));
    return true;
  }
};

}  // namespace

// A success holds at least five bytes, the magic plus one tag, so an empty result means failure.
// The error is assigned only on failure, and partial output is discarded.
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
  // The root value must use up the whole input. A valid object followed by even one extra byte is
  // rejected.
  if (!r.AtEnd()) {
    error = "Unexpected bytes after the object.";
    return std::nullopt;
  }
  return root;
}

}  // namespace detail

namespace Generic {

// ---------------------------------------------------------------------------------------------
// SerializerByteArray

std::vector<std::uint8_t> SerializerByteArray::Serialize(const Value& source) noexcept {
  try {
    std::string error;
    std::vector<std::uint8_t> bytes = detail::Encode(source, error);
    // Encode touches the error only when it fails, so the string must start empty for this test to
    // work. The caller then gets the empty vector.
    if (!error.empty()) ReportSerialize(error);
    return bytes;
  } catch (const std::exception& e) {
    ReportSerialize(e.what());
    return {};
  }
}

// An empty optional means failure, while a serialized null comes back as an optional that holds a
// null value. Callers need to tell these two apart.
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

void DeepCopy::ReportNotSerializable() noexcept {
  // Building or logging the exception may itself throw, and in a noexcept function that would end
  // the program, so a failure to report is dropped.
  try {
    engine::Debug::LogException(
        engine::Exception{"ArgumentException", "The type must be serializable.\nParameter name: source"});
  } catch (...) {
  }
}

}  // namespace rEri::Serialization
