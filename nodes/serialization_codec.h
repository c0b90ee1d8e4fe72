#pragma once
// The object serializer: the value model, the record registry, the C++ type mapping, the codec,
// and the byte-array serializer and deep copy over it. The typed field readers records use while
// they are rebuilt are in serialization_readers.h, the pack codec of Light in serialization_light.h.
//
// Object graph. What the serializer writes is a Value: null, bool, byte, signed byte, int,
// long, float, text, DateTime, byte array, array of values, or a record. A record is an
// ISerializable whose dynamic type was registered (Registry::Register) under a 16-bit type id;
// it writes its fields into a SerializationInfo (GetObjectData) and is rebuilt by its
// constructor from one. Input bytes can only ever name a registered id: a type is never made
// from anything read from the input. The graph is written as a tree: an object reached twice is
// written twice (the copy holds two objects), and a cycle cannot be written.
//
// C++ types map to values through these forms: bool, std::uint8_t, std::int8_t, std::int32_t,
// std::int64_t, float, std::string, DateTime, std::vector<std::uint8_t> (byte array),
// std::vector<T> (array), std::optional<T> and std::shared_ptr<R> (nullable), a record R by value,
// and Value itself. Reading converts between integer widths when the value fits and from integers
// to float; any other mismatch is a failure.
//
// Wire format (little-endian): "rES" and version byte 1, then one value: a tag byte and its
// payload: 0 null; 1 bool (0 or 1); 2 byte; 3 signed byte; 4 int (4 bytes); 5 long (8); 6 float
// (4, IEEE 754); 7 text (u32 length, UTF-8 bytes); 8 DateTime (8, ticks); 9 byte array (u32 length,
// bytes); 10 array (u32 count, values); 11 record (u16 type id, u32 field count, then per field
// a u32 name length, the name and a value). Nothing may follow the value. Input that names an
// unknown type id or tag, holds a count or length beyond the remaining input, nests deeper than
// kMaxDepth, repeats a field name, or ends early is refused.
//
// Main thread only; register record types at start-up, before their first use.
#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "core/ext.h"

namespace rEri::Serialization {

// A point in time as a signed count of 100-nanosecond ticks.
struct DateTime {
  std::int64_t ticks = 0;
  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
};

class SerializationInfo;
class Value;

class ISerializable {
 public:
  virtual ~ISerializable() = default;
  // Writes the record's fields. A registered type also has a constructor taking
  // `const SerializationInfo&` that reads them back (missing fields keep their defaults).
  virtual void GetObjectData(SerializationInfo& info) const = 0;
};

using RecordPtr = std::shared_ptr<const ISerializable>;

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Byte, SByte, Int, Long, Float, String, DateTime, Bytes, Array, Record };
  using Bytes = std::vector<std::uint8_t>;
  using Array = std::vector<Value>;
  using Data = std::variant<std::monostate, bool, std::uint8_t, std::int8_t, std::int32_t, std::int64_t, float,
                            std::string, DateTime, Bytes, Array, RecordPtr>;

  Value() = default;
  template <class T>
    requires std::constructible_from<Data, T&&> && (!std::same_as<std::remove_cvref_t<T>, Value>)
  explicit Value(T&& v) : data_(std::forward<T>(v)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  const Data& data() const { return data_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&data_);
  }

 private:
  Data data_;
};

// A record's named fields, in the order they were added.
class SerializationInfo {
 public:
  // A second field of the same name, or a value that cannot be converted, marks the info as
  // failed: the record then cannot be written.
  template <class T>
  void AddValue(std::string_view name, const T& value);
  void AddValue(std::string_view name, Value value);

  const Value* Find(std::string_view name) const;
  const std::vector<std::pair<std::string, Value>>& Members() const { return members_; }
  // Empty while every AddValue succeeded.
  const std::string& Error() const { return error_; }

 private:
  void Fail(std::string_view why) noexcept;
  std::vector<std::pair<std::string, Value>> members_;
  std::map<std::string, std::size_t, std::less<>> index_;  // name -> position in members_
  std::string error_;
};

class Registry final {
 public:
  Registry() = delete;
  using Factory = RecordPtr (*)(const SerializationInfo&);

  // Registers T under a type id and a name (for messages). Both must be unused, and T not yet
  // registered; otherwise the failure is reported and false returned. Ids 1 to 99 belong to the
  // framework (the Light packs use 1 to 8).
  template <class T>
  static bool Register(std::uint16_t id, std::string_view name) {
    static_assert(std::is_base_of_v<ISerializable, T>, "a record derives from ISerializable");
    static_assert(std::is_constructible_v<T, const SerializationInfo&>,
                  "a record is rebuilt by its constructor from a SerializationInfo");
    return Add(typeid(T), id, name, [](const SerializationInfo& info) -> RecordPtr { return std::make_shared<T>(info); });
  }
  static bool IsRegistered(const std::type_info& type);
  // The registered name of the record's dynamic type, or its compiler name when unregistered.
  static std::string NameOf(const ISerializable& record);

 private:
  static bool Add(const std::type_info& type, std::uint16_t id, std::string_view name, Factory make);
};

// Deeper graphs are refused both ways.
inline constexpr int kMaxDepth = 64;

namespace detail {

template <class T>
struct Traits {
  static constexpr bool kSerializable = false;
};

template <class T>
concept Serializable = Traits<std::remove_cvref_t<T>>::kSerializable;

template <class T>
bool ToValue(const T& v, Value& out, std::string& error) {
  return Traits<T>::ToValue(v, out, error);
}
template <class T>
bool FromValue(const Value& v, T& out, std::string& error) {
  return Traits<T>::FromValue(v, out, error);
}

std::string KindName(Value::Kind kind);
std::string CannotRead(const Value& v, std::string_view as);
bool ReadInteger(const Value& v, std::int64_t& out);  // any integer kind

template <class I>
struct IntegerTraits {
  static constexpr bool kSerializable = true;
  static bool ToValue(I v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, I& out, std::string& error) {
    std::int64_t wide = 0;
    if (!ReadInteger(v, wide)) {
      error = CannotRead(v, Name());
      return false;
    }
    if (wide < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        wide > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
      error = "Value was either too large or too small for " + Name() + ".";
      return false;
    }
    out = static_cast<I>(wide);
    return true;
  }
  static std::string Name() { return KindName(Value(I{}).kind()); }
};

template <>
struct Traits<std::uint8_t> : IntegerTraits<std::uint8_t> {};
template <>
struct Traits<std::int8_t> : IntegerTraits<std::int8_t> {};
template <>
struct Traits<std::int32_t> : IntegerTraits<std::int32_t> {};
template <>
struct Traits<std::int64_t> : IntegerTraits<std::int64_t> {};

template <>
struct Traits<bool> {
  static constexpr bool kSerializable = true;
  static bool ToValue(bool v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, bool& out, std::string& error) {
    const bool* p = v.get_if<bool>();
    if (!p) {
      error = CannotRead(v, "bool");
      return false;
    }
    out = *p;
    return true;
  }
};

template <>
struct Traits<float> {
  static constexpr bool kSerializable = true;
  static bool ToValue(float v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, float& out, std::string& error) {
    if (const float* p = v.get_if<float>()) {
      out = *p;
      return true;
    }
    std::int64_t wide = 0;
    if (ReadInteger(v, wide)) {
      out = static_cast<float>(wide);
      return true;
    }
    error = CannotRead(v, "float");
    return false;
  }
};

// Texts cannot be null here: a null reads as the empty text.
template <>
struct Traits<std::string> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const std::string& v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, std::string& out, std::string& error) {
    if (v.IsNull()) {
      out.clear();
      return true;
    }
    const std::string* p = v.get_if<std::string>();
    if (!p) {
      error = CannotRead(v, "string");
      return false;
    }
    out = *p;
    return true;
  }
};

template <>
struct Traits<DateTime> {
  static constexpr bool kSerializable = true;
  static bool ToValue(DateTime v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, DateTime& out, std::string& error) {
    const DateTime* p = v.get_if<DateTime>();
    if (!p) {
      error = CannotRead(v, "DateTime");
      return false;
    }
    out = *p;
    return true;
  }
};

template <>
struct Traits<Value> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
  }
  static bool FromValue(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
  }
};

template <>
struct Traits<std::vector<std::uint8_t>> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const std::vector<std::uint8_t>& v, Value& out, std::string&) {
    out = Value(v);
    return true;
  }
  static bool FromValue(const Value& v, std::vector<std::uint8_t>& out, std::string& error) {
    const Value::Bytes* p = v.get_if<Value::Bytes>();
    if (!p) {
      error = CannotRead(v, "byte[]");
      return false;
    }
    out = *p;
    return true;
  }
};

template <class E>
  requires(!std::same_as<E, std::uint8_t>) && Serializable<E>
struct Traits<std::vector<E>> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const std::vector<E>& v, Value& out, std::string& error) {
    Value::Array array;
    array.reserve(v.size());
    for (const auto& e : v) {  // a proxy for vector<bool>
      Value element;
      if (!detail::ToValue<E>(static_cast<const E&>(e), element, error)) return false;
      array.push_back(std::move(element));
    }
    out = Value(std::move(array));
    return true;
  }
  static bool FromValue(const Value& v, std::vector<E>& out, std::string& error) {
    const Value::Array* p = v.get_if<Value::Array>();
    if (!p) {
      error = CannotRead(v, "array");
      return false;
    }
    std::vector<E> result;
    result.reserve(p->size());
    for (const Value& element : *p) {
      E e{};
      if (!detail::FromValue<E>(element, e, error)) return false;
      result.push_back(std::move(e));
    }
    out = std::move(result);
    return true;
  }
};

template <class T>
  requires Serializable<T>
struct Traits<std::optional<T>> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const std::optional<T>& v, Value& out, std::string& error) {
    if (!v) {
      out = Value();
      return true;
    }
    return detail::ToValue<T>(*v, out, error);
  }
  static bool FromValue(const Value& v, std::optional<T>& out, std::string& error) {
    if (v.IsNull()) {
      out.reset();
      return true;
    }
    T t{};
    if (!detail::FromValue<T>(v, t, error)) return false;
    out = std::move(t);
    return true;
  }
};

template <class R>
bool CastRecord(const Value& v, std::shared_ptr<const R>& out, std::string& error, std::string_view as) {
  const RecordPtr* p = v.get_if<RecordPtr>();
  if (p && *p) {
    if (auto cast = std::dynamic_pointer_cast<const R>(*p)) {
      out = std::move(cast);
      return true;
    }
  }
  error = CannotRead(v, as);
  return false;
}

// A record by pointer: null reads as null. The objects a read hands out are the ones the decoder
// made for this read alone, so handing them out for change is safe.
template <class R>
  requires std::is_base_of_v<ISerializable, std::remove_const_t<R>>
struct Traits<std::shared_ptr<R>> {
  static constexpr bool kSerializable = true;
  using Plain = std::remove_const_t<R>;
  static bool ToValue(const std::shared_ptr<R>& v, Value& out, std::string&) {
    out = v ? Value(RecordPtr(v)) : Value();
    return true;
  }
  static bool FromValue(const Value& v, std::shared_ptr<R>& out, std::string& error) {
    if (v.IsNull()) {
      out.reset();
      return true;
    }
    std::shared_ptr<const Plain> record;
    if (!CastRecord<Plain>(v, record, error, "record")) return false;
    out = std::const_pointer_cast<Plain>(record);
    return true;
  }
};

// A record by value.
template <class R>
  requires std::is_base_of_v<ISerializable, R> && std::is_copy_constructible_v<R>
struct Traits<R> {
  static constexpr bool kSerializable = true;
  static bool ToValue(const R& v, Value& out, std::string&) {
    out = Value(RecordPtr(std::make_shared<R>(v)));
    return true;
  }
  static bool FromValue(const Value& v, R& out, std::string& error) {
    std::shared_ptr<const R> record;
    if (!CastRecord<R>(v, record, error, "record")) return false;
    out = *record;
    return true;
  }
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether the static type T may be handed to the serializer: a record type must be registered.
template <class T>
bool StaticTypeRegistered() {
  if constexpr (std::is_base_of_v<ISerializable, T>) {
    return Registry::IsRegistered(typeid(T));
  } else if constexpr (IsSharedPtr<T>::value) {
    return StaticTypeRegistered<std::remove_const_t<typename T::element_type>>();
  } else if constexpr (IsOptional<T>::value) {
    return StaticTypeRegistered<typename T::value_type>();
  } else {
    return true;
  }
}

std::vector<std::uint8_t> Encode(const Value& root, std::string& error);
std::optional<Value> Decode(std::span<const std::uint8_t> data, std::string& error);

}  // namespace detail

template <class T>
void SerializationInfo::AddValue(std::string_view name, const T& value) {
  static_assert(detail::Serializable<T>, "The type must be serializable.");
  try {
    Value v;
    std::string error;
    if (!detail::ToValue<T>(value, v, error)) {
      Fail(error);
      return;
    }
    AddValue(name, std::move(v));
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

namespace Generic {

class SerializerByteArray final {
 public:
  SerializerByteArray() = delete;

  // The encoding of source; on failure "Serialize:Exception:{0}" and no bytes.
  template <class T>
  static std::vector<std::uint8_t> Serialize(const T& source) noexcept {
    static_assert(detail::Serializable<T>, "The type must be serializable.");
    try {
      Value v;
      std::string error;
      if (!detail::ToValue<T>(source, v, error)) {
        ReportSerialize(error);
        return {};
      }
      return Serialize(v);
    } catch (const std::exception& e) {
      ReportSerialize(e.what());
      return {};
    }
  }
  static std::vector<std::uint8_t> Serialize(const Value& source) noexcept;
  // The rebuilt object; on failure "Deserialize:Exception:{0}" and nothing.
  static std::optional<Value> Deserialize(std::span<const std::uint8_t> data) noexcept;
  // Rebuilds into target; on failure (a value of another type included)
  // "TryDeserialize:Exception:{0}" and target unchanged.
  template <class T>
  static void TryDeserialize(T& target, std::span<const std::uint8_t> data) noexcept {
    static_assert(detail::Serializable<T>, "The type must be serializable.");
    try {
      std::string error;
      std::optional<Value> v = detail::Decode(data, error);
      T read{};
      if (v && detail::FromValue<T>(*v, read, error)) {
        target = std::move(read);
        return;
      }
      ReportTryDeserialize(error);
    } catch (const std::exception& e) {
      ReportTryDeserialize(e.what());
    }
  }

 private:
  static void ReportSerialize(std::string_view error) noexcept;
  static void ReportTryDeserialize(std::string_view error) noexcept;
};

}  // namespace Generic

class DeepCopy final {
 public:
  DeepCopy() = delete;

  // A copy made by serializing and deserializing source. A record type that is not registered
  // is reported as "The type must be serializable." for the parameter "source" and gives an
  // empty (absent) result, as an absent source does.
  template <class T>
  static T DeepClone(const T& source) noexcept {
    static_assert(detail::Serializable<T>, "The type must be serializable.");
    static_assert(std::is_default_constructible_v<T>, "the failure result is a default T");
    try {
      if (!detail::StaticTypeRegistered<T>()) {
        ReportNotSerializable();
        return T{};
      }
      if constexpr (detail::IsSharedPtr<T>::value) {
        if (!source) return T{};
      } else if constexpr (detail::IsOptional<T>::value) {
        if (!source) return T{};
      }
      const std::vector<std::uint8_t> bytes = Generic::SerializerByteArray::Serialize(source);
      const std::optional<Value> v = Generic::SerializerByteArray::Deserialize(bytes);
      T copy{};
      std::string error;
      if (v && detail::FromValue<T>(*v, copy, error)) return copy;
      return T{};
    } catch (...) {
      return T{};
    }
  }

 private:
  static void ReportNotSerializable() noexcept;
};

}  // namespace rEri::Serialization
