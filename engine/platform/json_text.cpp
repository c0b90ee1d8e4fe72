/*
 * Turns a JSON tree into text and text into a tree. Render walks the tree with a stack of its own:
 * WriteLeaf finishes a value that has no elements to walk, and a non-empty array or object becomes
 * a frame whose elements are taken one per turn. Parse scans the raw text with TooDeep before the
 * library sees it, and every failure ends as nullopt. Calls share no state; the helpers append to
 * the string they are handed.
 */
#include "engine/platform/json_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/platform/text_format.h"

namespace engine::json {

namespace {

using Json = nlohmann::ordered_json;

// The depth must not be negative, since the cast would make it a huge count. The closing bracket
// in Render passes depth - 1, which is at least 0 because elements start at depth 1.
void Indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void WriteString(std::string& out, std::string_view raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Bad sequences become U+FFFD, so the text always parses again.
  const std::string s = engine::text::TruncateCodePoints(raw, raw.size());
  out.push_back('"');
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

// The one place float numbers get their digits.
void WriteFloat(std::string& out, double d) {
  // The tests below look at the narrowed value, the same number whose digits are written.
  const float f = engine::text::NarrowToFloat(d);
  if (std::isnan(f)) {
    out += "\"NaN\"";
  } else if (std::isinf(f)) {
    out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else {
    const std::string digits = engine::text::FloatToStringR(f);
    out += digits;
    // Keeps the number a float when it is read back: the digits "3" become 3.0, where a bare 3
    // would parse as an integer. An exponent alone already marks a float.
    if (digits.find_first_of(".E") == std::string::npos) out += ".0";
  }
}

// Writes a scalar (or an empty container, or a binary value) whole. False for a non-empty
// array or object, whose opening bracket the caller writes and whose elements it walks.
bool WriteLeaf(std::string& out, const Json& v, int depth) {
  switch (v.type()) {
    case Json::value_t::object:
      // Nothing is appended before returning false, so the caller can write the opening bracket
      // itself.
      if (!v.empty()) return false;
      out += "{}";
      return true;
    case Json::value_t::array:
      if (!v.empty()) return false;
      out += "[]";
      return true;
    case Json::value_t::string:
      WriteString(out, v.get_ref<const Json::string_t&>());
      return true;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return true;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      return true;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      return true;
    case Json::value_t::number_float:
      WriteFloat(out, v.get<double>());
      return true;
    case Json::value_t::binary: {
      const auto& bytes = v.get_binary();
      if (bytes.empty()) {
        out += "[]";
        return true;
      }
      // Laid out just as Render lays out an array, so that the text stays the same after it is
      // parsed (now as an ordinary array) and rendered again.
      out += "[\n";
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ",\n";
        Indent(out, depth + 1);
        out += std::to_string(bytes[i]);
      }
      out += '\n';
      Indent(out, depth);
      out += ']';
      return true;
    }
    case Json::value_t::null:
    case Json::value_t::discarded:
    default:
      out += "null";
      return true;
  }
}

// Copying the message can itself run out of memory. That is swallowed here because Parse calls
// this from its catch handlers, where a new exception would escape to the caller.
void SetError(std::string* error, const char* what) noexcept {
  try {
    if (error) *error = what;
  } catch (...) {
  }
}

// True when the text nests brackets deeper than kMaxDepth (outside strings).
bool TooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The 512th open bracket passes and the 513th is refused. Bracket kinds are not matched
      // here; the parser rejects mismatched text.
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string Render(const Json& value) {
  std::string out;
  // Iterative, so documents of any depth render without deep recursion.
  struct Frame {
    // Points into the caller's document, which must stay unchanged while it is rendered.
    const Json* container;
    Json::const_iterator next;
    int depth;  // of the elements
    bool first;
  };
  std::vector<Frame> stack;
  auto open = [&](const Json& v, int depth) {
    if (WriteLeaf(out, v, depth)) return;
    out += v.is_object() ? "{\n" : "[\n";
    stack.push_back({&v, v.cbegin(), depth + 1, true});
  };
  open(value, 0);
  while (!stack.empty()) {
    Frame& f = stack.back();
    // Tested before the comma is written, so the last element gets none. Empty containers never
    // get a frame, so there is always an element above this closing line.
    if (f.next == f.container->cend()) {
      out += '\n';
      Indent(out, f.depth - 1);
      out += f.container->is_object() ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (!f.first) out += ",\n";
    f.first = false;
    Indent(out, f.depth);
    if (f.container->is_object()) {
      WriteString(out, f.next.key());
      out += ": ";
    }
    // The reference points into the document and not into the stack, so it stays valid when
    // opening the element moves the frames.
    const Json& element = *f.next;
    const int depth = f.depth;
    ++f.next;
    open(element, depth);  // may grow the stack: f is not used after this
  }
  return out;
}

std::optional<Json> Parse(std::string_view text, std::string* error) {
  try {
    if (TooDeep(text)) {
      SetError(error, "nesting too deep");
      return std::nullopt;
    }
    // With its default arguments the library throws on malformed text, which the handlers below
    // turn into nullopt.
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    SetError(error, e.what());
  } catch (...) {
    SetError(error, "unknown failure");
  }
  return std::nullopt;
}

}  // namespace engine::json
