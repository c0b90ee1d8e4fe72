/*
 * Converts between JSON tokens and typed values, and implements the behaviour that yValue nodes
 * share whatever type they hold. The FromToken readers return true and write out, or return false
 * with a message in error and leave out as it was. The yValue<void> part handles initialisation,
 * callbacks, the peer broadcast and the analytics queue, and takes the text of the value from
 * functions such as ValueToString and SerializedText. For analytics, a node first queues itself in
 * StAnalytics, and a later flush calls back its AnalyticsSend.
 */
#include "core/value.h"

#include <cmath>
#include <string>

#include "core/base.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"

namespace rEri {

namespace {

// Convert.ToInt64(double) and friends: to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double d) {
  // Worked cases: 2.5 has the even floor 2 and gives 2, 3.5 has the odd floor 3 and gives 4. For
  // -2.5 the floor is -3 and fmod yields -1, not 0, so the result is -2.
  const double lower = std::floor(d);
  const double diff = d - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::string Quoted(const Token& t) {
  if (!t.is_string()) return TokenText(t);
  return engine::ReportText(t.get_ref<const std::string&>());
}

}  // namespace

// Floats are narrowed to single precision before printing, so digits beyond a float's precision do
// not appear. Null falls to the default case and gives empty text; arrays and objects come out as
// JSON.
std::string TokenText(const Token& token) {
  switch (token.type()) {
    case Token::value_t::boolean: return token.get<bool>() ? "True" : "False";
    case Token::value_t::number_integer: return std::to_string(token.get<std::int64_t>());
    case Token::value_t::number_unsigned: return std::to_string(token.get<std::uint64_t>());
    case Token::value_t::number_float: return engine::text::FloatToString(engine::text::NarrowToFloat(token.get<double>()));
    case Token::value_t::string: return token.get<std::string>();
    case Token::value_t::array:
    case Token::value_t::object: return engine::json::Render(token);
    default: return std::string();
  }
}

namespace detail {

std::string TokenKind(const Token& t) {
  switch (t.type()) {
    case Token::value_t::null: return "Null";
    case Token::value_t::boolean: return "Boolean";
    case Token::value_t::number_integer:
    case Token::value_t::number_unsigned: return "Integer";
    case Token::value_t::number_float: return "Float";
    case Token::value_t::string: return "String";
    case Token::value_t::array: return "Array";
    case Token::value_t::object: return "Object";
    default: return "Undefined";
  }
}

// Primitive values are quoted after their kind, but null, arrays and objects show the kind alone:
// true read as a colour gives "Could not convert Boolean True to Color.", an array read as a float
// "Could not convert Array to Single."
std::string ConvertFailure(const Token& t, std::string_view type) {
  std::string text = "Could not convert ";
  text += TokenKind(t);
  if (t.is_primitive() && !t.is_null()) {
    text += ' ';
    text += Quoted(t);
  }
  text += " to ";
  text += type;
  text += '.';
  return text;
}

// Two failures are told apart: a token that is no number at all gets the ConvertFailure text, a
// number outside min..max the overflow text. The bounds are inclusive.
bool IntegerFromToken(const Token& t, std::int64_t min, std::int64_t max, std::string_view type, std::int64_t& out,
                      std::string& error) {
  const auto overflow = [&] {
    error = "Value " + Quoted(t) + " was either too large or too small for " + std::string(type) + ".";
    return false;
  };
  switch (t.type()) {
    case Token::value_t::boolean: out = t.get<bool>() ? 1 : 0; return true;
    case Token::value_t::number_integer: {
      const auto v = t.get<std::int64_t>();
      if (v < min || v > max) return overflow();
      out = v;
      return true;
    }
    case Token::value_t::number_unsigned: {
      const auto v = t.get<std::uint64_t>();
      // Only the upper bound is tested, which suffices while min is zero or below. max must not be
      // negative, as the cast would turn it into a huge limit.
      if (v > static_cast<std::uint64_t>(max)) return overflow();
      out = static_cast<std::int64_t>(v);
      return true;
    }
    case Token::value_t::number_float: {
      const double d = t.get<double>();
      // NaN compares false with both bounds and would reach the integer cast, which is undefined
      // for it. Infinities pass through the rounding unchanged and are caught by the range test.
      if (std::isnan(d)) return overflow();
      // Rounding comes before the range test: with a max of 2147483647, the input 2147483647.4
      // rounds down and is accepted, while 2147483647.5 rounds to 2147483648 and is refused.
      const double r = RoundHalfEven(d);
      // max + 1 is a power of two for every integer kind here, so it is exact as a double.
      if (r < static_cast<double>(min) || r >= static_cast<double>(max) + 1.0) return overflow();
      out = static_cast<std::int64_t>(r);
      return true;
    }
    case Token::value_t::string: {
      const auto v = engine::text::ParseLong(t.get_ref<const std::string&>());
      if (!v) {
        error = ConvertFailure(t, type);
        return false;
      }
      if (*v < min || *v > max) return overflow();
      out = *v;
      return true;
    }
    default: error = ConvertFailure(t, type); return false;
  }
}

bool FloatFromToken(const Token& t, float& out, std::string& error) {
  switch (t.type()) {
    case Token::value_t::boolean: out = t.get<bool>() ? 1.0f : 0.0f; return true;
    // Integers beyond 2^24 may lose their low digits here without an error: 16777217 becomes
    // 16777216.
    case Token::value_t::number_integer: out = static_cast<float>(t.get<std::int64_t>()); return true;
    case Token::value_t::number_unsigned: out = static_cast<float>(t.get<std::uint64_t>()); return true;
    case Token::value_t::number_float: out = engine::text::NarrowToFloat(t.get<double>()); return true;
    case Token::value_t::string: {
      const auto v = engine::text::ParseFloat(t.get_ref<const std::string&>());
      if (!v) {
        error = ConvertFailure(t, "Single");
        return false;
      }
      out = *v;
      return true;
    }
    default: error = ConvertFailure(t, "Single"); return false;
  }
}

bool BoolFromToken(const Token& t, bool& out, std::string& error) {
  switch (t.type()) {
    case Token::value_t::boolean: out = t.get<bool>(); return true;
    case Token::value_t::number_integer: out = t.get<std::int64_t>() != 0; return true;
    case Token::value_t::number_unsigned: out = t.get<std::uint64_t>() != 0; return true;
    case Token::value_t::number_float: out = t.get<double>() != 0.0; return true;
    case Token::value_t::string: {
      const auto v = engine::text::ParseBool(t.get_ref<const std::string&>());
      if (!v) {
        error = ConvertFailure(t, "Boolean");
        return false;
      }
      out = *v;
      return true;
    }
    default: error = ConvertFailure(t, "Boolean"); return false;
  }
}

// Null is a valid input and leaves out without a value, which callers can tell from empty text.
// Arrays and objects are refused, although TokenText could render them.
bool TextFromToken(const Token& t, std::optional<std::string>& out, std::string& error) {
  switch (t.type()) {
    case Token::value_t::null: out.reset(); return true;
    case Token::value_t::boolean:
    case Token::value_t::number_integer:
    case Token::value_t::number_unsigned:
    case Token::value_t::number_float:
    case Token::value_t::string: out = TokenText(t); return true;
    default: error = ConvertFailure(t, "String"); return false;
  }
}

std::string ColorText(const engine::Color& c) {
  return engine::text::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", c.r, c.g, c.b, c.a);
}

Token ColorToken(const engine::Color& c) {
  Token t = Token::object();
  t["r"] = static_cast<double>(c.r);
  t["g"] = static_cast<double>(c.g);
  t["b"] = static_cast<double>(c.b);
  t["a"] = static_cast<double>(c.a);
  return t;
}

// Absent channels read as 0, alpha included, so an object holding only r = 1 gives (1, 0, 0, 0). A
// channel that is present but null fails, and other keys are ignored.
bool ColorFromToken(const Token& t, engine::Color& out, std::string& error) {
  if (!t.is_object()) {
    error = ConvertFailure(t, "Color");
    return false;
  }
  // Collected in a local so that a bad channel, even the last, leaves out unchanged.
  engine::Color c(0, 0, 0, 0);
  float* parts[] = {&c.r, &c.g, &c.b, &c.a};
  const char* names[] = {"r", "g", "b", "a"};
  for (int i = 0; i < 4; ++i) {
    const auto it = t.find(names[i]);
    if (it != t.end() && !FloatFromToken(*it, *parts[i], error)) return false;
  }
  out = c;
  return true;
}

// Readers must expect two kinds of token: a string for a null or destroyed object, otherwise an
// object that carries just the name.
Token ObjectToken(const engine::Object* o) {
  if (!o || !o->IsAlive()) return Token("");
  Token t = Token::object();
  t["name"] = ObjectName(o);
  return t;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
yValue<void>::yValue() : actionSortedBaseCall(std::make_unique<ActionSortedSingle<>>()) {}

// The copy takes the settings but gets its own empty callback list, so listeners of the source are
// not told of changes to the copy. isInit and analyticsRegister are not carried over either; the
// analytics queue holds the source's address, not the copy's.
yValue<void>::yValue(const yValue& other)
    : IAnalyticsSend(other),
      nodeSetting(other.nodeSetting),
      actionSortedBaseCall(std::make_unique<ActionSortedSingle<>>()) {}

// ResetValue runs on both transitions, to true and to false. The flag is set first, so ResetValue
// already sees the new state and a nested call with the same value returns at once.
void yValue<void>::Init(bool init) {
  if (init == isInit) return;
  isInit = init;
  if (nodeSetting.canDebug) DebugLog(engine::LogType::Log, ":Init:{0}", isInit);
  ResetValue();
}

// Sends the key and the serialized value, the pair by which a receiver finds its own node and sets
// it. The debug line is written even when there is no transport to send through.
void yValue<void>::CallMulti() {
  if (nodeSetting.canDebug)
    DebugLog(engine::LogType::Log, ":CallMulti:{0}:{1}", MnPlayer::CurrentId(), ValueToString());
  MnPhoton* transport = MnPhoton::ins.get();
  if (!transport) return;
  transport->RPC(nodeSetting.RpcTarget(), {nodeSetting.Key(), SerializedText()});
}

// The callback is added before the immediate call, so it stays registered if that call throws, and
// it may remove itself from within. The exception is reported here and does not reach the caller.
void yValue<void>::ListenerCall(bool register_, const ActionSortedBase<>::Callback& call, bool onRegister) {
  actionSortedBaseCall->Listener(register_, call);
  if (!(register_ && onRegister)) return;
  try {
    call();
  } catch (...) {
    detail::ReportCurrentException(nodeSetting.objDebug.get(), "ListenerCall");
  }
}

// Queues this node by raw pointer for the next flush. The flag keeps a value that changes many
// times between flushes to one entry, and thus one event with the value it has when sent. Nodes
// with analytics 0 and calls outside the local player's context are not queued.
void yValue<void>::AnalyticsRegister() {
  if (analyticsRegister || nodeSetting.analytics == 0 || !MnPlayer::IsMy()) return;
  analyticsRegister = true;
  StAnalytics::arrayAnalytics.push_back(this);
}

void yValue<void>::AnalyticsSend() {
  if (nodeSetting.canDebug)
    DebugLog(engine::LogType::Log, ":AnalyticsSend:{0}:{1}", MnPlayer::CurrentId(), ValueToString());
  // Mode 1 reports under the node's name, other modes under its key.
  const std::string action = nodeSetting.analytics == 1 ? nodeSetting.Name() : nodeSetting.Key();
  StAnalytics::LogEvent("Value", action, AnalyticLabel(), AnalyticValue());
  // Cleared after the event is logged, so a registration attempted while LogEvent runs is ignored;
  // later ones queue the node again.
  analyticsRegister = false;
}

// The name is put directly in front, which is why the texts passed in begin with a colon. Types
// other than Warning go out as ordinary log lines.
void yValue<void>::WriteDebug(engine::LogType type, const std::string& text) const {
  const std::string line = nodeSetting.Name() + text;
  if (type == engine::LogType::Warning)
    engine::Debug::LogWarning(line, nodeSetting.objDebug.get());
  else
    engine::Debug::Log(line, nodeSetting.objDebug.get());
}

}  // namespace rEri
