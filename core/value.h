#pragma once
// The observable value behind every value node: a payload with default and cache, a change gate
// asked before every write, ordered listeners called under the writer's player id, a peer
// broadcast path, one analytics event per flush, and a JSON token form for save files, groups
// and peer messages.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/action_sorted.h"
#include "core/base.h"
#include "core/node_setting.h"
#include "core/player.h"
#include "core/services_contract.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/text_format.h"

namespace rEri {

class BaseMono;

// ---------------------------------------------------------------------------------------------
// Token form. A payload travels as a JSON token of the document model; its text form is what
// save files and peer messages carry.
using Token = nlohmann::ordered_json;

// The text form of a token: a single token gives its own text without quotes (decimal integers,
// "True"/"False", a string as it is, "" for null, and a float, always taken as a 32-bit one, in
// the general format with at most seven significant digits); an array or object gives the
// indented JSON of the document renderer (engine::json::Render).
std::string TokenText(const Token& token);

// A token or text that does not convert to the payload kind. Reading it back stored nothing; the
// operation that supplied the text (a load, a received peer message, a group read) catches it at
// its own boundary, reports it and stops.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------
// What yValue needs to know of a payload kind: its token, its conversion back from a token (the
// document model's conversion: numbers and bools convert into each other, a string token is
// parsed in the invariant culture, an array converts element by element), and its plain text.
//
// Kinds: bool, std::uint8_t, std::int32_t, std::int64_t, float, engine::Color, text
// (std::optional<std::string>, none being nullopt), arrays (std::shared_ptr<std::vector<E>>:
// an array is an object, so a new array with the same elements is another payload; also
// std::optional<std::vector<E>>), and engine object links (engine::Ref<O>). Another payload
// kind specialises Payload with the same four members (kType, ToToken, FromToken, ToText).
template <class T>
struct Payload;

namespace detail {
// Type names used in conversion failures and array texts.
std::string TokenKind(const Token& t);
std::string ConvertFailure(const Token& t, std::string_view type);

bool IntegerFromToken(const Token& t, std::int64_t min, std::int64_t max, std::string_view type, std::int64_t& out,
                      std::string& error);
bool FloatFromToken(const Token& t, float& out, std::string& error);
bool BoolFromToken(const Token& t, bool& out, std::string& error);
bool TextFromToken(const Token& t, std::optional<std::string>& out, std::string& error);
std::string ColorText(const engine::Color& c);
Token ColorToken(const engine::Color& c);
bool ColorFromToken(const Token& t, engine::Color& out, std::string& error);
Token ObjectToken(const engine::Object* o);

template <class I>
struct IntegerPayload {
  static Token ToToken(const I& v) { return Token(static_cast<std::int64_t>(v)); }
  static bool FromToken(const Token& t, I& out, std::string& error) {
    std::int64_t wide = 0;
    if (!IntegerFromToken(t, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), Payload<I>::kType, wide,
                          error))
      return false;
    out = static_cast<I>(wide);
    return true;
  }
  static std::string ToText(const I& v) { return std::to_string(v); }
};

// Arrays of either shape: A is the array payload, E its element.
template <class A, class E>
struct ArrayPayload {
  static Token ToToken(const A& v) {
    if (!v) return Token("");
    Token arr = Token::array();
    for (const auto& e : *v) arr.push_back(Payload<E>::ToToken(static_cast<E>(e)));
    return arr;
  }
  static bool FromToken(const Token& t, A& out, std::string& error) {
    if (!t.is_array()) {
      error = ConvertFailure(t, std::string(Payload<E>::kType) + "[]");
      return false;
    }
    std::vector<E> items;
    items.reserve(t.size());
    for (const Token& e : t) {
      E item{};
      if (!Payload<E>::FromToken(e, item, error)) return false;
      items.push_back(item);
    }
    if constexpr (requires { out.reset(); out.emplace(); }) {
      out.emplace(std::move(items));
    } else {
      out = std::make_shared<std::vector<E>>(std::move(items));
    }
    return true;
  }
  static std::string ToText(const A& v) { return v ? std::string(Payload<E>::kType) + "[]" : "null"; }
};
}  // namespace detail

template <>
struct Payload<bool> {
  static constexpr std::string_view kType = "Boolean";
  static Token ToToken(const bool& v) { return Token(v); }
  static bool FromToken(const Token& t, bool& out, std::string& error) { return detail::BoolFromToken(t, out, error); }
  static std::string ToText(const bool& v) { return v ? "True" : "False"; }
};

template <>
struct Payload<std::uint8_t> : detail::IntegerPayload<std::uint8_t> {
  static constexpr std::string_view kType = "Byte";
};
template <>
struct Payload<std::int32_t> : detail::IntegerPayload<std::int32_t> {
  static constexpr std::string_view kType = "Int32";
};
template <>
struct Payload<std::int64_t> : detail::IntegerPayload<std::int64_t> {
  static constexpr std::string_view kType = "Int64";
};

template <>
struct Payload<float> {
  static constexpr std::string_view kType = "Single";
  static Token ToToken(const float& v) { return Token(static_cast<double>(v)); }
  static bool FromToken(const Token& t, float& out, std::string& error) { return detail::FloatFromToken(t, out, error); }
  static std::string ToText(const float& v) { return engine::text::FloatToString(v); }
};

template <>
struct Payload<engine::Color> {
  static constexpr std::string_view kType = "Color";
  static Token ToToken(const engine::Color& v) { return detail::ColorToken(v); }
  static bool FromToken(const Token& t, engine::Color& out, std::string& error) {
    return detail::ColorFromToken(t, out, error);
  }
  static std::string ToText(const engine::Color& v) { return detail::ColorText(v); }
};

template <>
struct Payload<std::optional<std::string>> {
  static constexpr std::string_view kType = "String";
  static Token ToToken(const std::optional<std::string>& v) { return Token(v ? *v : std::string()); }
  static bool FromToken(const Token& t, std::optional<std::string>& out, std::string& error) {
    return detail::TextFromToken(t, out, error);
  }
  static std::string ToText(const std::optional<std::string>& v) { return v ? *v : std::string(); }
};

template <class E>
struct Payload<std::shared_ptr<std::vector<E>>> : detail::ArrayPayload<std::shared_ptr<std::vector<E>>, E> {
  static constexpr std::string_view kType = "Array";
};
template <class E>
struct Payload<std::optional<std::vector<E>>> : detail::ArrayPayload<std::optional<std::vector<E>>, E> {
  static constexpr std::string_view kType = "Array";
};

// Engine objects: none or destroyed gives the token ""; nothing reads an object back from text.
template <class O>
struct Payload<engine::Ref<O>> {
  static constexpr std::string_view kType = "Object";
  static Token ToToken(const engine::Ref<O>& v) { return detail::ObjectToken(v.get()); }
  static bool FromToken(const Token& t, engine::Ref<O>&, std::string& error) {
    error = detail::ConvertFailure(t, "an object link");
    return false;
  }
  static std::string ToText(const engine::Ref<O>& v) { return engine::DescribeObject(v.get()); }
};

// ---------------------------------------------------------------------------------------------
// Storage: one slot, or one slot per player id. Owned by its value and replaced at every reset.
template <class T>
class ValueBase {
 public:
  T valueDefault{};

  ValueBase() = default;
  ValueBase(const ValueBase&) = delete;
  ValueBase& operator=(const ValueBase&) = delete;
  virtual ~ValueBase() = default;

  virtual const T& Value() = 0;
  virtual void Value(const T& v) = 0;
};

template <class T>
class ValueSingle final : public ValueBase<T> {
 public:
  T valueSingle{};

  const T& Value() override { return valueSingle; }
  void Value(const T& v) override { valueSingle = v; }
};

// Every access first settles the final player id: the local player always lands in entry "0",
// another player in its own entry, made from the current default the first time it is touched.
template <class T>
class ValueMulti final : public ValueBase<T> {
 public:
  std::unordered_map<std::string, T> valueMulti;

  const T& Value() override { return CreateId(); }
  void Value(const T& v) override { CreateId() = v; }

 private:
  T& CreateId() {
    MnPlayer::FinalizeId();
    return valueMulti.try_emplace(MnPlayer::finalId, this->valueDefault).first->second;
  }
};

// ---------------------------------------------------------------------------------------------
// yValue<> is the part that does not depend on the payload kind (settings, analytics queue
// entry, argument-less listeners, peer message, the token form as an interface), so nodes,
// groups and the peer dispatcher can treat every value alike. yValue<T> adds the payload, its
// storage, default and cache, the change sequence and the typed listeners.
//
// A class that overrides one form of an overloaded member (Value, ValueCache, SerializedObject)
// brings the other forms back with a using-declaration.
template <class T = void>
class yValue;

template <>
class yValue<void> : public IAnalyticsSend {
 public:
  NodeSetting nodeSetting;
  // The last state given to Init.
  bool isInit = false;
  // Queued for analytics and not sent yet.
  bool analyticsRegister = false;

  yValue();
  // A copy (of a copied scene node) carries the authored data; its run-time state starts afresh.
  yValue(const yValue& other);
  yValue& operator=(const yValue&) = delete;
  ~yValue() override = default;

  // IAnalyticsSend: the event "Value" with the payload as it is at flush time.
  void AnalyticsSend() override;
  virtual std::string AnalyticLabel() const { return ValueToString(); }
  virtual std::string AnalyticValue() const { return "0"; }
  // The payload's own text, invariant culture.
  virtual std::string ValueToString() const = 0;

  // The token of the payload.
  virtual Token SerializedObject() const = 0;
  // Reads a token, or a text (which becomes a string token), back into the payload through the
  // full change sequence. Null, none or an empty text is ignored. Throws ConvertError when it
  // does not convert, having stored nothing.
  virtual void SerializedObject(const Token& x) = 0;
  void SerializedObject(std::string_view text) { SerializedObject(Token(std::string(text))); }
  void SerializedObject(const std::string& text) { SerializedObject(Token(text)); }
  void SerializedObject(const char* text) {
    if (text) SerializedObject(Token(std::string(text)));
  }
  virtual Token SerializedObjectName() const { return SerializedObject(); }
  // The text form of the token: what peer messages and plain save files carry.
  std::string SerializedText() const { return TokenText(SerializedObject()); }

  // Initialises (true) or de-initialises (false). Each change of the state resets the value: new
  // storage and new empty listener lists (per player when isMulti), and default, payload and
  // cache from the authored value. Repeating the current state does nothing.
  void Init(bool init);
  // Sends [Key, text form] to nodeSetting.RpcTarget() through the transport, when one exists.
  void CallMulti();

  // Value = cache, through the full change sequence.
  virtual void Refresh() = 0;
  // Refresh, then the cache becomes the default (stored directly).
  virtual void Consume() = 0;

  // Adds (register_) or removes an argument-less callback under the current registration order;
  // with register_ and onRegister it is also called at once.
  void ListenerCall(bool register_, const ActionSortedBase<>::Callback& call, bool onRegister);
  // Editor bookkeeping; nothing at run time.
  void ListenerEditor(bool addition, BaseMono* component) {
    (void)addition;
    (void)component;
  }
  // Drops every listener: new empty lists, per player when isMulti.
  virtual void CleanListener() = 0;

  const std::string& Key() const { return nodeSetting.Key(); }
  std::string Name() const { return nodeSetting.Name(); }

 protected:
  std::unique_ptr<ActionSortedBase<>> actionSortedBaseCall;
  // Listener passes running on this value. Lists replaced during a pass are kept until the
  // outermost pass ends, so a reset from inside a listener never frees a list being called.
  int passDepth = 0;
  std::vector<std::unique_ptr<ActionSortedBase<>>> retiredCall;

  // End of a listener pass: queue once for analytics while acting for the local player.
  void AnalyticsRegister();
  // Debug texts: the debug object's name, then the formatted text, with the debug object as
  // context. Callers test nodeSetting.canDebug first, so that nothing is formatted while off.
  template <class... A>
  void DebugLog(engine::LogType type, std::string_view format, const A&... args) const {
    WriteDebug(type, engine::text::Format(format, args...));
  }
  void WriteDebug(engine::LogType type, const std::string& text) const;

 private:
  virtual void ResetValue() = 0;
};

template <class T>
class yValue : public yValue<void> {
 public:
  using Callback = typename ActionSortedBase<T>::Callback;

  // The authored initial payload; read only by the reset.
  T value{};
  std::unique_ptr<ValueBase<T>> valueBase;
  // One slot, not kept per player.
  T valueCache{};

  yValue()
      : valueBase(std::make_unique<ValueSingle<T>>()), actionSortedBase(std::make_unique<ActionSortedSingle<T>>()) {}
  yValue(const yValue& other)
      : yValue<void>(other),
        value(other.value),
        valueBase(std::make_unique<ValueSingle<T>>()),
        valueCache(other.valueCache),
        actionSortedBase(std::make_unique<ActionSortedSingle<T>>()) {}
  yValue& operator=(const yValue&) = delete;

  // The payload; per player, the entry of the final player id (made from the default). The
  // reference lasts until the next write or reset.
  virtual const T& Value() const { return valueBase->Value(); }
  // The change sequence: the gate (CanChange), KeepProperties, store; then, when networked
  // (UseRpc), not applying a received message and acting for the local player, the broadcast
  // (no listener runs now); otherwise the listener pass.
  virtual void Value(const T& v);
  virtual T ValueCache() const { return valueCache; }
  // Stored only when CanCache accepts it.
  virtual void ValueCache(const T& v) {
    if (CanCache(v)) valueCache = v;
  }
  // Additive write; the numeric and text kinds give it a meaning.
  virtual void ValueAdd(const T& v) { (void)v; }

  T ValueDefault() const { return valueBase->valueDefault; }
  void ValueDefault(const T& v) { valueBase->valueDefault = v; }

  void Refresh() override {
    const T cached = valueCache;
    Value(cached);
  }
  void Consume() override {
    const T cached = valueCache;
    Value(cached);
    valueCache = ValueDefault();
  }

  // Adds (register_) or removes a typed callback under the current registration order (and, per
  // player, the final player id); with register_ and onRegister it is also called at once with
  // the payload, outside the gate.
  void Listener(bool register_, const Callback& call, bool onRegister);
  void CleanListener() override;

  std::string ValueToString() const override { return Payload<T>::ToText(Value()); }
  Token SerializedObject() const override { return Payload<T>::ToToken(Value()); }
  void SerializedObject(const Token& x) override;
  using yValue<void>::SerializedObject;

 protected:
  std::unique_ptr<ActionSortedBase<T>> actionSortedBase;

  // The change gate; accepts everything here.
  virtual bool CanChange(const T& v) const {
    (void)v;
    return true;
  }
  virtual bool CanCache(const T& v) const {
    (void)v;
    return true;
  }
  // Prepares an accepted payload before it is stored (texture settings).
  virtual void KeepProperties(const T& v) { (void)v; }

 private:
  std::vector<std::unique_ptr<ActionSortedBase<T>>> retiredTyped;
  // The payload every listener of the outermost pass reads, so that a write inside a listener
  // does not change it under the listeners still to come.
  T passPayload{};

  void CallClient();
  void ResetValue() override;
};

template <class T>
void yValue<T>::Value(const T& v) {
  if (!CanChange(v)) {
    if (nodeSetting.canDebug)
      DebugLog(engine::LogType::Warning, ":!CanChange:{0}:{1}", MnPlayer::CurrentId(), Payload<T>::ToText(v));
    return;
  }
  KeepProperties(v);
  valueBase->Value(v);
  if (nodeSetting.UseRpc() && !MnRPC::inRpc && MnPlayer::IsMy())
    CallMulti();
  else
    CallClient();
}

// The listener pass. The id is put back before the analytics check, so a listener that leaves
// another id current cannot decide whether this write is queued.
template <class T>
void yValue<T>::CallClient() {
  if (nodeSetting.canDebug)
    DebugLog(engine::LogType::Log, ":CallClient:{0}:{1}", MnPlayer::CurrentId(), ValueToString());
  bool finished = false;
  {
    PlayerIdScope keepId(MnPlayer::CurrentId());
    ++passDepth;
    try {
      if (passDepth == 1) {
        passPayload = Value();  // assigned, so a text reuses the storage of the last write
        actionSortedBase->Invoke(passPayload);
      } else {
        const T payload = Value();  // the outer pass still hands out passPayload
        actionSortedBase->Invoke(payload);
      }
      actionSortedBaseCall->Invoke();
      finished = true;
    } catch (...) {
      detail::ReportCurrentException(nodeSetting.objDebug.get(), "CallClient");
    }
    if (--passDepth == 0) {
      retiredTyped.clear();
      retiredCall.clear();
    }
  }
  if (finished) AnalyticsRegister();
}

template <class T>
void yValue<T>::Listener(bool register_, const Callback& call, bool onRegister) {
  actionSortedBase->Listener(register_, call);
  if (!(register_ && onRegister)) return;
  try {
    const T payload = Value();  // the callback may reset this value
    call(payload);
  } catch (...) {
    detail::ReportCurrentException(nodeSetting.objDebug.get(), "Listener");
  }
}

template <class T>
void yValue<T>::CleanListener() {
  std::unique_ptr<ActionSortedBase<T>> typed;
  std::unique_ptr<ActionSortedBase<>> plain;
  if (nodeSetting.isMulti) {
    typed = std::make_unique<ActionSortedMulti<T>>();
    plain = std::make_unique<ActionSortedMulti<>>();
  } else {
    typed = std::make_unique<ActionSortedSingle<T>>();
    plain = std::make_unique<ActionSortedSingle<>>();
  }
  std::swap(typed, actionSortedBase);
  std::swap(plain, actionSortedBaseCall);
  if (passDepth > 0) {
    retiredTyped.push_back(std::move(typed));
    retiredCall.push_back(std::move(plain));
  }
}

template <class T>
void yValue<T>::ResetValue() {
  if (nodeSetting.isMulti)
    valueBase = std::make_unique<ValueMulti<T>>();
  else
    valueBase = std::make_unique<ValueSingle<T>>();
  CleanListener();
  valueBase->valueDefault = value;
  valueBase->Value(value);
  valueCache = value;
}

template <class T>
void yValue<T>::SerializedObject(const Token& x) {
  if (x.is_null() || (x.is_string() && x.get_ref<const std::string&>().empty())) return;
  T converted{};
  std::string error;
  if (!Payload<T>::FromToken(x, converted, error)) throw ConvertError(error);
  Value(converted);
}

// ---------------------------------------------------------------------------------------------
// Change gates. Every concrete value derives from one of the two; the concrete kinds supply
// IsEqual, IsDefault and IsThreshold.

// Refuses a write equal to the current payload. A write from a received peer message skips the
// comparison (SkipCompareRpc), so it runs the listeners even when it changes nothing.
template <class T>
class yValueEqual : public yValue<T> {
 public:
  // While a received message is applied, skip the comparison also under the local id "0".
  bool skipCompareRpc = true;
  bool isCompare = true;

 protected:
  bool IsCompare() const { return !SkipCompareRpc() && isCompare; }
  bool CanChange(const T& v) const override { return IsCompare() ? !IsEqual(v) : true; }
  virtual bool IsEqual(const T& v) const {
    (void)v;
    return false;
  }

 private:
  bool SkipCompareRpc() const {
    return this->nodeSetting.UseRpc() && MnRPC::inRpc && (MnPlayer::CurrentId() != "0" || skipCompareRpc);
  }
};

// Also refuses a write within valueThreshold of the payload (a difference of exactly the
// threshold is outside it), unless snapDefault lets a write of the default through.
template <class T>
class yValueThreshold : public yValueEqual<T> {
 public:
  bool snapDefault = false;
  bool useThreshold = false;
  T valueThreshold{};

 protected:
  bool CanChange(const T& v) const override {
    if (!this->IsCompare()) return true;
    if (this->IsEqual(v)) return false;
    if (snapDefault && IsDefault(v)) return true;
    if (!useThreshold) return true;
    return !IsThreshold(v);
  }
  virtual bool IsDefault(const T& v) const {
    (void)v;
    return false;
  }
  virtual bool IsThreshold(const T& v) const {
    (void)v;
    return false;
  }
};

}  // namespace rEri
