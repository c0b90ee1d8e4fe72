/*
 * Parses JSON text within size and nesting limits and reads named members out of the resulting
 * objects. ParseBounded applies both limits before the parser runs and reports failure as a short
 * reason; the field readers return null or false for what they cannot find or use.
 */
#include "engine/platform/record_mapper.h"

#include <exception>

namespace engine::json {

namespace {
// Folds ASCII letters only; other bytes must match exactly even when case is ignored.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The deepest nesting of objects and arrays, counted outside strings; stops once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // For [[1],{}] the depth goes 1, 2, 1, 2, so the deepest is 2.
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

const nlohmann::ordered_json* FindMember(const nlohmann::ordered_json& object, std::string_view name,
                                          bool ignoreCase) {
  if (!object.is_object()) return nullptr;
  // The first match in the object's order wins when several names differ only in case.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (SameName(it.key(), name, ignoreCase)) return &it.value();
  return nullptr;
}

const nlohmann::ordered_json* RecordFields::Find(std::string_view name) const {
  // Without an object, or below the depth limit, every member counts as absent.
  if (!object_ || depth_ > limits_.maxDepth) return nullptr;
  return FindMember(*object_, name, limits_.ignoreCase);
}

bool RecordFields::Text(std::string_view name, std::string& field) {
  const nlohmann::ordered_json* m = Find(name);
  if (!m) return false;
  if (m->is_string()) {
    field = m->get_ref<const std::string&>();
    return true;
  }
  if (m->is_number() || m->is_boolean()) {
    // Numbers and booleans become their JSON spelling, such as 12 or true; null, arrays and
    // objects leave the field untouched.
    field = m->dump();
    return true;
  }
  return false;
}

std::optional<nlohmann::ordered_json> ParseBounded(std::string_view text, std::string& error,
                                                   const RecordLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = "too large";
    return std::nullopt;
  }
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    error = "nested too deeply";
    return std::nullopt;
  }
  try {
    // With exceptions off, a syntax error yields a discarded value.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      error = "not JSON";
      return std::nullopt;
    }
    return doc;
  } catch (const std::exception&) {
    error = "not JSON";
    return std::nullopt;
  }
}

}  // namespace engine::json
