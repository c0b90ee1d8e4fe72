#pragma once
// Stateless helper families shared by every subsystem: the failure report, digests, arrays and
// lists that grow on demand, interface lookup on scene objects, text helpers, texture copies,
// transform placement, and the bounded queue.
//
// Arrays: an array variable that may be missing (a null array) is std::optional<std::vector<T>>,
// std::nullopt being the missing array; a present array is a plain std::vector<T>, and every
// operation takes either. A "null element" exists only for element types that can be null: raw
// and shared pointers, std::optional, and engine::Ref (a Ref to a destroyed object is not null,
// only an empty one is). Texts (std::string) cannot be null: keep them as std::optional<std::string>
// where a null element matters.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/platform/text_format.h"

namespace engine {
class Texture;
class Texture2D;
class RenderTexture;
}  // namespace engine

namespace rEri {

namespace detail {

// The text form of one report argument: numbers and bools as the invariant culture writes them,
// texts as they are, engine objects as "name (Type)", a null or destroyed object and null text "".
template <class T>
engine::text::Arg ToFormatArg(const T& v, std::string& store) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return {};
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
    const engine::Object* o = v;
    if (!o || !o->IsAlive()) return {};
    store = o->ToString();
    return engine::text::Arg(store);
  } else if constexpr (requires { v.get(); v.IsNone(); }) {  // engine::Ref<U>
    return ToFormatArg(static_cast<const engine::Object*>(v.get()), store);
  } else if constexpr (requires { v.has_value(); *v; }) {  // std::optional<U>
    if (!v.has_value()) return {};
    return ToFormatArg(*v, store);
  } else {
    // Pointers other than texts would silently become bools.
    static_assert(!std::is_pointer_v<D> || std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, char>,
                  "report arguments: numbers, bools, texts and engine objects");
    static_assert(std::is_constructible_v<engine::text::Arg, const T&>,
                  "report arguments: numbers, bools, texts and engine objects");
    return engine::text::Arg(v);
  }
}

template <class T>
struct NullTraits {
  static constexpr bool kNullable = false;
  static bool IsNull(const T&) { return false; }
};
template <class T>
struct NullTraits<T*> {
  static constexpr bool kNullable = true;
  static bool IsNull(const T* p) { return p == nullptr; }
};
template <class T>
struct NullTraits<std::shared_ptr<T>> {
  static constexpr bool kNullable = true;
  static bool IsNull(const std::shared_ptr<T>& p) { return p == nullptr; }
};
template <class T>
struct NullTraits<std::optional<T>> {
  static constexpr bool kNullable = true;
  static bool IsNull(const std::optional<T>& p) { return !p.has_value(); }
};
template <class T>
struct NullTraits<engine::Ref<T>> {
  static constexpr bool kNullable = true;
  static bool IsNull(const engine::Ref<T>& p) { return p.IsNone(); }
};

inline engine::Object* AsObject(engine::Object* o) { return o; }
inline engine::Object* AsObject(const engine::Object* o) { return const_cast<engine::Object*>(o); }
template <class T>
engine::Object* AsObject(const engine::Ref<T>& r) {
  return r.get();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The failure report: an exception entry in the engine log (kind "Exception"), never thrown.
// Arguments may be any mix of numbers, bools, texts and engine objects.
//
// A format that composite formatting rejects (an unpaired brace, a placeholder without an
// argument) is reported as its own text, unformatted, so a faulty report still says where it
// comes from.
class yDebug final {
 public:
  yDebug() = delete;

  template <class M>
  static void LogException(const M& message, const engine::Object* context = nullptr) noexcept {
    try {
      std::string store;
      const engine::text::Arg arg = detail::ToFormatArg(message, store);
      Report(TextOf(arg), context);
    } catch (...) {
      ReportFailure(context);
    }
  }

  template <class... A>
  static void LogExceptionFormat(std::string_view format, const A&... args) noexcept {
    Format(nullptr, format, args...);
  }
  template <class... A>
  static void LogExceptionFormat(const engine::Object* context, std::string_view format, const A&... args) noexcept {
    Format(context, format, args...);
  }
  // The object-array form.
  static void LogExceptionFormat(const engine::Object* context, std::string_view format,
                                 std::span<const engine::text::Arg> args) noexcept;

  // The report's text: format filled from args, or format itself when it does not fit them.
  static std::string FormatText(std::string_view format, std::span<const engine::text::Arg> args);

 private:
  template <class... A>
  static void Format(const engine::Object* context, std::string_view format, const A&... args) noexcept {
    try {
      std::string store[sizeof...(A) + 1];
      std::size_t i = 0;
      (void)i;
      const engine::text::Arg list[sizeof...(A) + 1] = {detail::ToFormatArg(args, store[i++])..., engine::text::Arg()};
      LogExceptionFormat(context, format, std::span<const engine::text::Arg>(list, sizeof...(A)));
    } catch (...) {
      ReportFailure(context);
    }
  }
  static std::string TextOf(const engine::text::Arg& arg);
  static void Report(const std::string& text, const engine::Object* context) noexcept;
  static void ReportFailure(const engine::Object* context) noexcept;
};

// ---------------------------------------------------------------------------------------------
// Lower-case hex digests. The UTF-8 forms hash the text's bytes as stored; the ASCII forms hash
// one byte per UTF-16 unit, "?" for every unit outside 0-127.
class ExtHash final {
 public:
  ExtHash() = delete;
  static std::string ToStringx2(std::span<const std::uint8_t> input);
  static std::string HashSHA256(std::span<const std::uint8_t> input);
  static std::string HashSHA256UTF8(std::string_view value);
  static std::string HashSHA256ASCII(std::string_view value);
  static std::string HashMD5(std::span<const std::uint8_t> input);
  static std::string HashMD5UTF8(std::string_view value);
  static std::string HashMD5ASCII(std::string_view value);
};

// ---------------------------------------------------------------------------------------------
// Arrays that grow on demand (see the header comment for missing arrays and null elements).
// An index below 0 reads the default and changes nothing. A growth that cannot be allocated is
// reported and leaves the array as it was.
class ExtArray final {
 public:
  ExtArray() = delete;

  template <class T>
  static T Get(const std::vector<T>& source, int index, std::type_identity_t<T> defaultValue) {
    if (index < 0 || static_cast<std::size_t>(index) >= source.size()) return defaultValue;
    return source[static_cast<std::size_t>(index)];
  }
  template <class T>
  static T Get(const std::optional<std::vector<T>>& source, int index, std::type_identity_t<T> defaultValue) {
    if (!source) return defaultValue;
    return Get(*source, index, std::move(defaultValue));
  }

  template <class T>
  static void Set(std::vector<T>& target, int index, std::type_identity_t<T> value,
                  std::type_identity_t<T> defaultValue, bool initialize) {
    if (index < 0) return;
    if (!IncreaseLenght(target, index, defaultValue, initialize)) return;
    target[static_cast<std::size_t>(index)] = std::move(value);
  }
  template <class T>
  static void Set(std::optional<std::vector<T>>& target, int index, std::type_identity_t<T> value,
                  std::type_identity_t<T> defaultValue, bool initialize) {
    if (index < 0) return;  // a missing array stays missing
    if (!IncreaseLenght(target, index, defaultValue, initialize)) return;
    (*target)[static_cast<std::size_t>(index)] = std::move(value);
  }

  template <class T>
  static T GetSet(std::vector<T>& source, int index, std::type_identity_t<T> defaultValue, bool setNull,
                  bool initilize) {
    if (setNull) Set(source, index, defaultValue, defaultValue, initilize);
    return Get(source, index, std::move(defaultValue));
  }
  template <class T>
  static T GetSet(std::optional<std::vector<T>>& source, int index, std::type_identity_t<T> defaultValue,
                  bool setNull, bool initilize) {
    if (setNull) Set(source, index, defaultValue, defaultValue, initilize);
    return Get(source, index, std::move(defaultValue));
  }

  // Grows to index + 1 elements when shorter (new elements zero or null), never shrinks; then
  // Initalize when asked. False when the growth failed (and nothing changed).
  template <class T>
  static bool IncreaseLenght(std::vector<T>& target, int index, const std::type_identity_t<T>& defaultValue,
                             bool initialize) {
    if (index < 0) return false;
    if (!Grow(target, static_cast<std::size_t>(index) + 1)) return false;
    if (initialize) Initalize(target, defaultValue);
    return true;
  }
  template <class T>
  static bool IncreaseLenght(std::optional<std::vector<T>>& target, int index,
                             const std::type_identity_t<T>& defaultValue, bool initialize) {
    if (index < 0) return false;
    std::optional<std::vector<T>> made;
    std::vector<T>& v = target ? *target : made.emplace();
    if (!IncreaseLenght(v, index, defaultValue, initialize)) return false;
    if (made) target = std::move(made);
    return true;
  }

  // Null elements become defaultValue; arrays of plain values are left alone.
  template <class T>
  static void Initalize(std::vector<T>& target, const std::type_identity_t<T>& defaultValue) {
    if constexpr (detail::NullTraits<T>::kNullable) {
      for (auto& e : target)
        if (detail::NullTraits<T>::IsNull(e)) e = defaultValue;
    } else {
      (void)target;
      (void)defaultValue;
    }
  }
  template <class T>
  static void Initalize(std::optional<std::vector<T>>& target, const std::type_identity_t<T>& defaultValue) {
    if (!target) target.emplace();
    Initalize(*target, defaultValue);
  }

  // source over the first elements of target when target is at least as long, else target
  // becomes a copy of source.
  template <class T>
  static void MergeArray(std::vector<T>& target, const std::vector<T>& source) {
    if (&target == &source) return;
    if (target.size() >= source.size())
      std::copy(source.begin(), source.end(), target.begin());
    else
      target = source;
  }
  template <class T>
  static void MergeArray(std::vector<T>& target, const std::optional<std::vector<T>>& source) {
    if (source) MergeArray(target, *source);
  }
  template <class T>
  static void MergeArray(std::optional<std::vector<T>>& target, const std::vector<T>& source) {
    if (!target) target.emplace();
    MergeArray(*target, source);
  }
  template <class T>
  static void MergeArray(std::optional<std::vector<T>>& target, const std::optional<std::vector<T>>& source) {
    if (!target) target.emplace();
    if (source) MergeArray(*target, *source);
  }

  template <class T>
  static int FindIndex(const std::vector<T>& items, const std::type_identity_t<std::function<bool(const T&)>>& predicate) {
    if (!predicate) return -1;
    for (std::size_t i = 0; i < items.size() && i <= static_cast<std::size_t>(INT_MAX); ++i)
      if (predicate(items[i])) return static_cast<int>(i);
    return -1;
  }
  template <class T>
  static int FindIndex(const std::optional<std::vector<T>>& items,
                       const std::type_identity_t<std::function<bool(const T&)>>& predicate) {
    return items ? FindIndex(*items, predicate) : -1;
  }

 private:
  template <class T>
  static bool Grow(std::vector<T>& v, std::size_t size) {
    if (v.size() >= size) return true;
    try {
      v.resize(size);
      return true;
    } catch (const std::exception& e) {
      yDebug::LogExceptionFormat("ExtArray:IncreaseLenght:{0}", e.what());
      return false;
    }
  }
  friend class ExtList;
};

// Lists (std::vector) that grow on demand. An index below 0 reads the default; Set ignores it.
class ExtList final {
 public:
  ExtList() = delete;

  template <class T>
  static std::vector<T>& Set(std::vector<T>& target, std::type_identity_t<T> obj, int index) {
    if (index < 0) return target;
    if (ExtArray::Grow(target, static_cast<std::size_t>(index) + 1))
      target[static_cast<std::size_t>(index)] = std::move(obj);
    return target;
  }
  template <class T>
  static T Get(const std::vector<T>& source, int index, std::type_identity_t<T> defaultValue) {
    return ExtArray::Get(source, index, std::move(defaultValue));
  }
  template <class T>
  static T Get(const std::optional<std::vector<T>>& source, int index, std::type_identity_t<T> defaultValue) {
    return ExtArray::Get(source, index, std::move(defaultValue));
  }
};

// ---------------------------------------------------------------------------------------------
// Implementations of a kind V (an interface or a component class) on targets. Only a target whose
// type is exactly engine::GameObject is searched; any other target stands for itself. A missing
// (null or destroyed) target, or one that is neither a scene object nor a V, gives nothing.
// Target arrays may hold engine object pointers or engine::Ref links.
class ExtGetGeneric final {
 public:
  ExtGetGeneric() = delete;

  template <class V>
  static V* GetGeneric(const engine::Object* target) {
    static_assert(std::is_polymorphic_v<V>);
    if (const engine::GameObject* go = AsSceneObject(target)) return go->GetComponent<V>();
    return Self<V>(target);
  }

  template <class V>
  static std::vector<V*> GetGenerics(const engine::Object* target) {
    static_assert(std::is_polymorphic_v<V>);
    if (const engine::GameObject* go = AsSceneObject(target)) return go->GetComponents<V>();
    return SelfList<V>(target);
  }

  template <class V, class Range>
  static std::vector<V*> GetGenericsArray(const Range& targets) {
    std::vector<V*> out;
    for (const auto& t : targets) {
      auto part = GetGenerics<V>(detail::AsObject(t));
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  template <class V>
  static std::vector<V*> GetGenericsInChildren(const engine::Object* target, bool includeInactive) {
    static_assert(std::is_polymorphic_v<V>);
    if (const engine::GameObject* go = AsSceneObject(target)) return go->GetComponentsInChildren<V>(includeInactive);
    return SelfList<V>(target);
  }

  template <class V, class Range>
  static std::vector<V*> GetGenericsInChildrenArray(const Range& targets, bool includeInactive) {
    std::vector<V*> out;
    for (const auto& t : targets) {
      auto part = GetGenericsInChildren<V>(detail::AsObject(t), includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

 private:
  static const engine::GameObject* AsSceneObject(const engine::Object* target) {
    if (!target || !target->IsAlive() || typeid(*target) != typeid(engine::GameObject)) return nullptr;
    return static_cast<const engine::GameObject*>(target);
  }
  template <class V>
  static V* Self(const engine::Object* target) {
    if (!target || !target->IsAlive()) return nullptr;
    return dynamic_cast<V*>(const_cast<engine::Object*>(target));
  }
  template <class V>
  static std::vector<V*> SelfList(const engine::Object* target) {
    if (V* v = Self<V>(target)) return {v};
    return {};
  }
};

// ---------------------------------------------------------------------------------------------
class ExtString final {
 public:
  ExtString() = delete;
  // "{ " -> "{", " }" -> "}", then "{i}" -> args[i] for i = 0, 1, ... over the running text.
  // An empty argument removes its placeholder; placeholders without an argument stay.
  static std::string FormatSafe(std::string_view value, const std::vector<std::string>& args);
  // One byte per UTF-16 unit of the text: the unit itself below 128, else 63 ("?").
  static std::vector<std::uint8_t> GetASCIIBytes(std::string_view value);
};

// ---------------------------------------------------------------------------------------------
// Readable copies of textures. Every texture made here is an engine object that the caller owns
// (destroy it when done).
class ExtTexture2D final {
 public:
  ExtTexture2D() = delete;
  // A new readable, uncompressed RGBA32 copy of the texture's pixels; null (after a report)
  // for a missing texture.
  static engine::Texture2D* Uncompress(const engine::Texture* value);
  // PNG file bytes of an uncompressed copy; empty (after a report) for a missing texture.
  static std::vector<std::uint8_t> yEncodeToPNG(const engine::Texture* value);
};

class ExtRenderTexture final {
 public:
  ExtRenderTexture() = delete;
  // A new compressed ARGB32 texture read back from the render target; null (after a report)
  // for a missing one.
  static engine::Texture2D* ToTexture2D(engine::RenderTexture* renderTexture);
};

// ---------------------------------------------------------------------------------------------
class ExtScreen final {
 public:
  ExtScreen() = delete;
  // Plain float divisions: infinite when the platform reports 0 dots per inch.
  static float HeightInc();
  static float WidthInc();
};

// A missing transform (null or destroyed) leaves everything unchanged.
class ExtTransform final {
 public:
  ExtTransform() = delete;
  static void ResetTransform(engine::Transform* trans, bool resetScale);
  static void SetTransform(engine::Transform* trans, const engine::Transform* to, bool resetScale);
  static void Lerp(engine::Transform* trans, const engine::Transform* from, const engine::Transform* to, float t,
                   bool scale);
  static void LerpTo(engine::Transform* trans, const engine::Transform* to, float t, bool scale);
  static void SlerpTo(engine::Transform* trans, const engine::Transform* to, float t, bool scale);
  // Destroys (at the end of the frame) the scene object of every child.
  static void DestroyChildren(engine::Transform* trans);
};

class ExtVector2 final {
 public:
  ExtVector2() = delete;
  static constexpr engine::Vector2 PyPx(engine::Vector2 target) { return {target.y, -target.x}; }
};

class ExtVector3 final {
 public:
  ExtVector3() = delete;
  static constexpr engine::Vector3 PyNxPz(engine::Vector3 target) { return {target.y, -target.x, target.z}; }
};

class ExtGameObject final {
 public:
  ExtGameObject() = delete;
  static void ToggleActive(engine::GameObject* gameObject);
};

class ExtObject final {
 public:
  ExtObject() = delete;
  // 0 for a missing value; an engine object's instance id; a text's hash from its bytes
  // (FNV-1a, stable across runs).
  static int yHashCode(std::nullptr_t) { return 0; }
  static int yHashCode(const engine::Object* value);
  static int yHashCode(const char* value);
  static int yHashCode(std::string_view value);
  static int yHashCode(const std::string& value) { return yHashCode(std::string_view(value)); }
  static int yHashCode(const std::optional<std::string>& value) { return value ? yHashCode(std::string_view(*value)) : 0; }

  // True for the signed and unsigned 8- to 64-bit integers and the floating-point types; false
  // for bool, the character types, texts and everything else.
  template <class T>
  static constexpr bool IsNumeric(const T&) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, char> || std::is_same_v<D, wchar_t> ||
                  std::is_same_v<D, char8_t> || std::is_same_v<D, char16_t> || std::is_same_v<D, char32_t>)
      return false;
    else
      return std::is_arithmetic_v<D>;
  }
};

}  // namespace rEri

// ---------------------------------------------------------------------------------------------
// A first-in first-out queue that drops its oldest items while it holds more than `limit`.
// A negative limit keeps nothing, like 0.
template <class T>
class QueueLimited {
 public:
  int limit = INT_MAX;
  std::queue<T> queue;

  void Enqueue(T obj) {
    queue.push(std::move(obj));
    const std::size_t keep = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    while (queue.size() > keep) queue.pop();
  }
};
