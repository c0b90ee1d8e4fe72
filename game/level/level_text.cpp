/*
 * Turns JSON objects into flat lists of name and text views, then reads typed attributes from
 * them. Level text goes through ParseLevelDocument and other assets through FlattenObject; both
 * yield the same Member lists, which FieldReader searches and converts while listing each fault.
 * The views own nothing, so they must be used while the parser's buffers or the JSON object still
 * hold the strings.
 */
#include "game/level/level_text.h"

#include <simdjson.h>

#include "core/ext.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"

LevelDocument::Object FlattenObject(const nlohmann::ordered_json& object, std::string_view skip) {
  LevelDocument::Object out;
  out.reserve(object.size());
  for (const auto& [name, value] : object.items()) {
    if (!skip.empty() && name == skip) continue;
    LevelDocument::Member m;
    m.name = name;
    // A member that is not a string is kept and marked, so that FieldReader can report NotText
    // instead of Missing.
    m.isText = value.is_string();
    // get_ref yields the string inside the object; a copy from get would die at the end of this
    // statement and leave the view dangling.
    if (m.isText) m.text = value.get_ref<const std::string&>();
    out.push_back(std::move(m));
  }
  return out;
}

const LevelDocument::Member* LevelDocument::Find(std::span<const Member> object, std::string_view name) {
  for (const auto& m : object) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

namespace {

// Of a name given twice the last value is kept, at the position of the first (as the JSON reader
// of the other text assets does).
void AddMember(LevelDocument::Object& out, std::size_t from, std::string_view name, simdjson::dom::element value) {
  LevelDocument::Member* m = nullptr;
  // The search starts at this object's own run, because `out` may already hold other bubbles,
  // whose members carry the same names and must not be overwritten.
  for (std::size_t i = from; i < out.size(); ++i)
    if (out[i].name == name) m = &out[i];
  if (!m) {
    m = &out.emplace_back();
    m->name = name;
  }
  std::string_view text;
  // Both fields are rewritten, so nothing of an earlier duplicate survives: a name given first as
  // "20" and then as the number 5 ends as not text.
  m->isText = value.get_string().get(text) == simdjson::SUCCESS;
  m->text = m->isText ? text : std::string_view();
}

// Appends the object's members to `out`; returns how many it added.
std::size_t Flatten(simdjson::dom::object object, LevelDocument::Object& out, std::string_view skip = {}) {
  const std::size_t from = out.size();
  for (auto field : object) {
    if (!skip.empty() && field.key == skip) continue;
    AddMember(out, from, field.key, field.value);
  }
  // Can be less than the number of fields in the JSON object, since duplicates share one member
  // and `skip` adds none.
  return out.size() - from;
}

}  // namespace

std::optional<LevelDocument> ParseLevelDocument(std::string_view text, std::vector<LevelProblem>& problems) {
  // One parser per thread keeps its buffers from level to level.
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element root;
  // The strings are unpacked into the parser's own buffers, so the views do not depend on `text`,
  // but the next parse on this thread overwrites them.
  if (const auto err = parser.parse(text.data(), text.size()).get(root); err != simdjson::SUCCESS) {
    problems.push_back({"json", "", "NotJson:" + engine::ReportText(simdjson::error_message(err), false)});
    return std::nullopt;
  }
  simdjson::dom::object rootObject, level;
  // simdjson carries an error along the chain, so a missing Level and one that is not an object
  // both end here.
  if (root.get_object().get(rootObject) != simdjson::SUCCESS ||
      rootObject["Level"].get_object().get(level) != simdjson::SUCCESS) {
    problems.push_back({"json", "Level", "NoLevelObject"});
    return std::nullopt;
  }
  LevelDocument doc;
  Flatten(level, doc.level, "Bubble");
  simdjson::dom::element bubbles;
  // A level without the list still gives a document, with hasBubbleList false; only a Bubble of
  // the wrong type is refused.
  if (level["Bubble"].get(bubbles) == simdjson::SUCCESS) {
    simdjson::dom::array list;
    if (bubbles.get_array().get(list) != simdjson::SUCCESS) {
      problems.push_back({"json", "Bubble", "NotAnArray"});
      return std::nullopt;
    }
    doc.hasBubbleList = true;
    doc.bubbles.reserve(list.size());
    // Five members per bubble is only a capacity hint. More of them may move the vector, which
    // does no harm because records hold offsets, not pointers.
    doc.bubbleMembers.reserve(list.size() * 5);
    for (auto b : list) {
      simdjson::dom::object o;
      // Added before the type check, so an element that is not an object keeps its place with
      // count 0 and record indexes match the JSON list.
      LevelDocument::BubbleRecord& r = doc.bubbles.emplace_back();
      // Taken before Flatten appends: if the first bubble has 5 members, the second starts at 5.
      r.first = doc.bubbleMembers.size();
      if (b.get_object().get(o) == simdjson::SUCCESS) {
        r.isObject = true;
        r.count = Flatten(o, doc.bubbleMembers);
      }
    }
  }
  return doc;
}

std::string FieldReader::Where(std::string_view name) const {
  return where_.empty() ? std::string(name) : where_ + ":" + std::string(name);
}

// Returns false so that a caller can fail and return in one statement. Nothing sets ok_ back to
// true, so one fault marks the whole reader.
bool FieldReader::Fail(std::string_view name, std::string detail, const char* rule) {
  problems_.push_back({rule, Where(name), std::move(detail)});
  ok_ = false;
  return false;
}

// An empty string counts as present and gives a non-null pointer. The pointer leads into the
// member list and is valid only as long as that list.
const std::string_view* FieldReader::Text(std::string_view name) {
  const auto* m = LevelDocument::Find(object_, name);
  if (!m) {
    Fail(name, "Missing", "attribute");
    return nullptr;
  }
  if (!m->isText) {
    Fail(name, "NotText", "attribute");
    return nullptr;
  }
  return &m->text;
}

template <class T, class Parse>
bool FieldReader::Parsed(std::string_view name, T& out, Parse parse, const char* refusal) {
  const std::string_view* t = Text(name);
  // Text has already listed the fault, so adding another here would report it twice.
  if (!t) return false;
  const auto v = parse(*t);
  if (!v) return Fail(name, refusal + engine::ReportText(*t), "number");
  out = *v;
  return true;
}

bool FieldReader::Int(std::string_view name, int& out) {
  return Parsed(name, out, engine::text::ParseInt, "NotAnInteger:");
}
bool FieldReader::Float(std::string_view name, float& out) {
  return Parsed(name, out, engine::text::ParseFloat, "NotANumber:");
}
bool FieldReader::Bool(std::string_view name, bool& out) {
  return Parsed(name, out, engine::text::ParseBool, "NotABoolean:");
}

void ReportProblem(std::string_view operation, std::string_view file, const LevelProblem& problem) {
  if (problem.where.empty()) {
    rEri::yDebug::LogExceptionFormat("{0}:{1}:{2}", operation, file, problem.detail);
  } else {
    rEri::yDebug::LogExceptionFormat("{0}:{1}:{2}:{3}", operation, file, problem.where, problem.detail);
  }
}

// Gives one part more than there are separators: "a,,b" yields "a", "" and "b". The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    // After a trailing separator this equals the text's size, which substr accepts, so "a," ends
    // with an empty part.
    start = at + 1;
  }
}
