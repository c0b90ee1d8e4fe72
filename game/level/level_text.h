#pragma once
// The one step that turns level text into a document; the rest of the loader reads only this
// flat form, so a different JSON parser replaces this step alone.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/map_data.h"

struct LevelDocument {
  // Views into the parsed text: a document is read at once, before the next parse on its thread
  // (ParseLevelDocument) or while its JSON object lives (FlattenObject).
  struct Member {
    std::string_view name;
    bool isText = false;  // false: present but not a JSON string
    std::string_view text;
  };
  using Object = std::vector<Member>;

  // One element of the "Bubble" list: its members are a run of bubbleMembers.
  struct BubbleRecord {
    bool isObject = false;  // false: an element that is not an object
    std::size_t first = 0;
    std::size_t count = 0;
  };

  Object level;  // the members of "Level" but "Bubble"
  bool hasBubbleList = false;
  std::vector<BubbleRecord> bubbles;
  Object bubbleMembers;  // every bubble's members, one run each, so a level costs few allocations

  std::span<const Member> Members(const BubbleRecord& b) const { return {bubbleMembers.data() + b.first, b.count}; }
  static const Member* Find(std::span<const Member> object, std::string_view name);
};

// Not JSON, a root without the "Level" object, or a "Bubble" member that is not an array: nullopt,
// with the problem listed.
std::optional<LevelDocument> ParseLevelDocument(std::string_view text, std::vector<LevelProblem>& problems);

// The members of a JSON object in the flat form, for readers of other text assets.
LevelDocument::Object FlattenObject(const nlohmann::ordered_json& object, std::string_view skip = {});

// Reads attributes of one flat object. A missing attribute, one that is not a JSON string, and a
// text that does not parse are listed in `problems` under `where` + attribute; the field keeps
// its value and ok() turns false.
class FieldReader {
 public:
  FieldReader(std::span<const LevelDocument::Member> object, std::string where, std::vector<LevelProblem>& problems)
      : object_(object), where_(std::move(where)), problems_(problems) {}

  const std::string_view* Text(std::string_view name);
  bool Int(std::string_view name, int& out);
  bool Float(std::string_view name, float& out);
  bool Bool(std::string_view name, bool& out);
  bool ok() const { return ok_; }

 private:
  std::string Where(std::string_view name) const;
  bool Fail(std::string_view name, std::string detail, const char* rule);
  template <class T, class Parse>
  bool Parsed(std::string_view name, T& out, Parse parse, const char* refusal);

  std::span<const LevelDocument::Member> object_;
  std::string where_;
  std::vector<LevelProblem>& problems_;
  bool ok_ = true;
};

// One problem as a failure report: "<operation>:<file>[:<where>]:<detail>".
void ReportProblem(std::string_view operation, std::string_view file, const LevelProblem& problem);

// The parts of a text between separators, as String.Split gives them ("" is one empty part).
std::vector<std::string_view> SplitText(std::string_view text, char separator);
