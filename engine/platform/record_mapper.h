#pragma once
// Reads a JSON answer into plain records. A record lists its fields once (Fields(RecordFields&));
// member names match field names without regard to ASCII case (the first matching member wins),
// members not listed are ignored, every listed value is read as text. Input is bounded in size,
// nesting and array length, and nothing thrown by the parser escapes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

struct RecordLimits {
  std::size_t maxBytes = 1 << 20;
  int maxDepth = 32;
  // Longer arrays keep their first maxItems entries.
  std::size_t maxItems = 10000;
  // Off: member names must match exactly.
  bool ignoreCase = true;
};

// The member of `object` named `name` (per `ignoreCase`); nullptr when absent or not an object.
const nlohmann::ordered_json* FindMember(const nlohmann::ordered_json& object, std::string_view name,
                                          bool ignoreCase = true);

class RecordFields {
 public:
  RecordFields(const nlohmann::ordered_json* object, const RecordLimits& limits, int depth)
      : object_(object), limits_(limits), depth_(depth) {}

  // A string gives its text, a number or a bool its JSON text; null, an object or an array
  // leaves the field as it was. Returns whether the field was read.
  bool Text(std::string_view name, std::string& field);
  // An object member read as a record; a member of another kind leaves the record as it was.
  template <class R>
  bool Record(std::string_view name, R& field) {
    const nlohmann::ordered_json* m = Find(name);
    if (!m || !m->is_object()) return false;
    RecordFields inner(m, limits_, depth_ + 1);
    field.Fields(inner);
    return true;
  }
  // The same, but the record exists only when the member is an object.
  template <class R>
  bool Record(std::string_view name, std::optional<R>& field) {
    R r{};
    if (!Record(name, r)) return false;
    field = std::move(r);
    return true;
  }
  // An array member: its object entries, in order (other entries are skipped).
  template <class R>
  bool Array(std::string_view name, std::vector<R>& field) {
    const nlohmann::ordered_json* m = Find(name);
    if (!m || !m->is_array()) return false;
    field.clear();
    for (const auto& entry : *m) {
      if (field.size() >= limits_.maxItems) break;
      if (!entry.is_object()) continue;
      RecordFields inner(&entry, limits_, depth_ + 1);
      field.emplace_back().Fields(inner);
    }
    return true;
  }

 private:
  const nlohmann::ordered_json* Find(std::string_view name) const;

  const nlohmann::ordered_json* object_;
  const RecordLimits& limits_;
  int depth_;
};

// Parses `text` with the limits: nullopt and `error` set for text over maxBytes, nested deeper
// than maxDepth, or not JSON.
std::optional<nlohmann::ordered_json> ParseBounded(std::string_view text, std::string& error,
                                                   const RecordLimits& limits = {});

// Fills `out` from `text`, whose root must be an object. On failure `out` is left as it was and
// `error` says why (short, no input text in it).
template <class R>
bool ReadRecord(std::string_view text, R& out, std::string& error, const RecordLimits& limits = {}) {
  std::optional<nlohmann::ordered_json> doc = ParseBounded(text, error, limits);
  if (!doc) return false;
  if (!doc->is_object()) {
    error = "not a JSON object";
    return false;
  }
  R r{};
  RecordFields fields(&*doc, limits, 1);
  r.Fields(fields);
  out = std::move(r);
  return true;
}

}  // namespace engine::json
