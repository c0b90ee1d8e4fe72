#include "game/level/level_text.h"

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
    m.isText = value.is_string();
    if (m.isText) m.text = value.get_ref<const std::string&>();
    out.push_back(std::move(m));
  }
  return out;
}

const LevelDocument::Member* LevelDocument::Find(const Object& object, std::string_view name) {
  for (const auto& m : object) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

std::optional<LevelDocument> ParseLevelDocument(std::string_view text, std::vector<LevelProblem>& problems) {
  std::string error;
  const auto root = engine::json::Parse(text, &error);
  if (!root) {
    problems.push_back({"json", "", "NotJson:" + engine::ReportText(error, false)});
    return std::nullopt;
  }
  const auto level = root->is_object() ? root->find("Level") : root->end();
  if (!root->is_object() || level == root->end() || !level->is_object()) {
    problems.push_back({"json", "Level", "NoLevelObject"});
    return std::nullopt;
  }
  LevelDocument doc;
  doc.level = FlattenObject(*level, "Bubble");
  const auto bubbles = level->find("Bubble");
  if (bubbles != level->end()) {
    if (!bubbles->is_array()) {
      problems.push_back({"json", "Bubble", "NotAnArray"});
      return std::nullopt;
    }
    doc.hasBubbleList = true;
    doc.bubbles.reserve(bubbles->size());
    for (const auto& b : *bubbles) {
      if (b.is_object()) {
        doc.bubbles.emplace_back(FlattenObject(b));
      } else {
        doc.bubbles.emplace_back(std::nullopt);
      }
    }
  }
  return doc;
}

std::string FieldReader::Where(std::string_view name) const {
  return where_.empty() ? std::string(name) : where_ + ":" + std::string(name);
}

bool FieldReader::Fail(std::string_view name, std::string detail, const char* rule) {
  problems_.push_back({rule, Where(name), std::move(detail)});
  ok_ = false;
  return false;
}

const std::string* FieldReader::Text(std::string_view name) {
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
  const std::string* t = Text(name);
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

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}
