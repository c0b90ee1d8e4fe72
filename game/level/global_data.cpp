/*
 * Fills the static state of GlobalData from text: level records by number, the tutorial list, and
 * move counts laid over records already loaded. LoadLevelData has to run before MovesUpdate, which
 * looks each record up in PreloadedMapData and reports a level that has none. Tutorial entries are
 * flattened and read attribute by attribute through FieldReader, which gathers faults in one list
 * that is reported at the end. A fault inside an entry or a level costs only that one, while a
 * text that does not parse changes nothing.
 */
#include "game/level/global_data.h"

#include <cstdint>
#include <string>

#include "core/ext.h"
#include "engine/platform/json_text.h"
#include "engine/platform/resources.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "game/level/level_limits.h"
#include "game/level/level_text.h"

namespace {

constexpr const char* kTutorialAsset = "TutorialList";
using level_limits::kMaxMoves;
using level_limits::kMinMoves;

// Returns an item even on a fault, with defaults where a value could not be read. The caller
// learns of a fault only from the growth of `problems`.
TutorialArrowItem ReadArrow(const nlohmann::ordered_json& arrow, std::string where,
                            std::vector<LevelProblem>& problems) {
  TutorialArrowItem item;
  if (!arrow.is_object()) {
    problems.push_back({"attribute", where, "NotAnObject"});
    return item;
  }
  // `flat` views the strings of `arrow`, and `f` keeps a span over `flat`, so `flat` must be a
  // named local that outlives every read below.
  const auto flat = FlattenObject(arrow);
  FieldReader f(flat, std::move(where), problems);
  int direction = 0;
  if (f.Int("@direction", direction)) item.direction = static_cast<Direction>(direction);
  if (const auto* t = f.Text("@HUDAnchor")) item.hudAnchor = *t;
  if (const auto* t = f.Text("@HUDSUIButtonOverride")) item.hudSUIButtonOverride = *t;
  f.Float("@xloc", item.xloc);
  f.Float("@yloc", item.yloc);
  return item;
}

// Null when the entry has a fault (listed in problems).
std::optional<TutorialItem> ReadTutorial(const nlohmann::ordered_json& entry, const std::string& where,
                                         std::vector<LevelProblem>& problems) {
  if (!entry.is_object()) {
    problems.push_back({"attribute", where, "NotAnObject"});
    return std::nullopt;
  }
  // `problems` is shared by all entries, so this entry is judged by growth, not by emptiness: with
  // 2 faults from earlier entries, it is kept if the count is still 2 at the end.
  const std::size_t before = problems.size();
  // The arrows are nested values, not text attributes, so they are left out here and read from
  // `entry` itself below.
  const auto flat = FlattenObject(entry, "TutorialArrow");
  FieldReader f(flat, where, problems);
  TutorialItem item;
  int dismiss = 0, appear = 0;
  f.Bool("@disableGameInput", item.disableGameInput);
  if (f.Int("@dismissMethod", dismiss)) item.dismissMethod = static_cast<DismissMethod>(dismiss);
  f.Bool("@fillBomb", item.fillBomb);
  f.Bool("@fillSnake", item.fillSnake);
  f.Bool("@fillHorz", item.fillHorz);
  f.Bool("@fillFirework", item.fillFirework);
  f.Int("@level", item.level);
  if (const auto* t = f.Text("@text")) item.text = *t;
  if (f.Int("@tutorialAppear", appear)) item.tutorialAppear = static_cast<TutorialAppear>(appear);
  // Arrows may come as an array or as one lone object. An entry without the member is valid and
  // has no arrows.
  if (const auto arrows = entry.find("TutorialArrow"); arrows != entry.end()) {
    if (arrows->is_array()) {
      for (std::size_t i = 0; i < arrows->size(); ++i) {
        item.tutorialArrows.push_back(
            ReadArrow((*arrows)[i], where + ":TutorialArrow[" + std::to_string(i) + "]", problems));
      }
    } else {
      item.tutorialArrows.push_back(ReadArrow(*arrows, where + ":TutorialArrow", problems));
    }
  }
  if (const auto* t = f.Text("@sui")) item.sui = *t;
  if (const auto* t = f.Text("@useArtPrefab")) item.useArtPrefab = *t;
  f.Int("@world", item.world);
  f.Float("@xloc", item.xloc);
  f.Float("@yloc", item.yloc);
  // Arrow faults went into the same list, so one bad arrow drops the whole entry.
  if (problems.size() != before) return std::nullopt;
  return item;
}

void ReportTutorial(const LevelProblem& p) { ReportProblem("GlobalData:LoadTutorial", kTutorialAsset, p); }

// The move count a member holds, or the reason it is refused.
std::optional<int> MovesOf(const nlohmann::ordered_json& value, std::string& why) {
  std::int64_t n = 0;
  // This test comes first because is_number_integer is also true for unsigned values. The bound is
  // checked before the cast: 18446744073709551615 would become -1 as a signed number and be
  // reported as that.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(kMaxMoves)) {
      why = "OutOfRange:" + std::to_string(u);
      return std::nullopt;
    }
    n = static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    n = value.get<std::int64_t>();
  } else if (value.is_string()) {
    const auto parsed = engine::text::ParseInt(value.get_ref<const std::string&>());
    if (!parsed) {
      why = "NotAWholeNumber:" + engine::ReportText(value.get_ref<const std::string&>());
      return std::nullopt;
    }
    n = *parsed;
  } else {
    // Fractions, booleans, null, arrays and objects end here. 20.0 is refused too, since JSON
    // stores it as a floating-point number.
    why = "NotAWholeNumber:" + engine::ReportText(value.dump(), false);
    return std::nullopt;
  }
  // Catches signed and text values on both sides. An unsigned value can only fail here by being 0.
  // Past this check the narrowing to int loses nothing.
  if (n < kMinMoves || n > kMaxMoves) {
    why = "OutOfRange:" + std::to_string(n);
    return std::nullopt;
  }
  return static_cast<int>(n);
}

}  // namespace

void GlobalData::LoadLevelData() {
  if (DataLoaded) return;
  for (int level = 1; level <= kLevelCount; ++level) {
    MapData record;
    if (record.LoadData(level)) PreloadedMapData.insert_or_assign(level, std::move(record));
  }
  // Set even when some levels failed, so their files are not read and reported again on each call.
  // Reset clears it.
  DataLoaded = true;
}

void GlobalData::LoadTutorial() {
  // The list itself is the guard: after a failed load it is still empty, so the next call reads
  // the asset and reports the fault again.
  if (!lstTutorial.empty()) return;
  const auto asset = engine::Resources::LoadText(kTutorialAsset);
  if (!asset) {
    ReportTutorial({"file", "", "Missing"});
    return;
  }
  std::string error;
  const auto root = engine::json::Parse(asset->text, &error);
  if (!root) {
    ReportTutorial({"json", "", "NotJson:" + engine::ReportText(error, false)});
    return;
  }
  // Points into `root`, which must stay alive until the loop below is done. It stays null if
  // either nesting level is absent or of the wrong type; unlike an arrow, a lone Tutorial object
  // is not accepted.
  const nlohmann::ordered_json* list = nullptr;
  if (root->is_object()) {
    if (const auto outer = root->find("TutorialList"); outer != root->end() && outer->is_object()) {
      if (const auto inner = outer->find("Tutorial"); inner != outer->end() && inner->is_array()) list = &*inner;
    }
  }
  if (!list) {
    ReportTutorial({"json", "TutorialList:Tutorial", "NotAnArray"});
    return;
  }
  // Reported positions count entries of the asset, not of lstTutorial, which closes the gaps: if
  // entry 1 of 3 is refused, asset entry 2 ends up at index 1.
  std::vector<LevelProblem> problems;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (auto item = ReadTutorial((*list)[i], "Tutorial[" + std::to_string(i) + "]", problems)) {
      lstTutorial.push_back(std::move(*item));
    }
  }
  for (const auto& p : problems) ReportTutorial(p);
}

// Unlike ReadTutorial, this keeps an item that has faults and only reports them.
TutorialArrowItem GlobalData::ParseTutorialArrow(const nlohmann::ordered_json& arrow) {
  std::vector<LevelProblem> problems;
  TutorialArrowItem item = ReadArrow(arrow, "TutorialArrow", problems);
  for (const auto& p : problems) {
    rEri::yDebug::LogExceptionFormat("GlobalData:ParseTutorialArrow:{0}:{1}", p.where, p.detail);
  }
  return item;
}

void GlobalData::MovesUpdate(std::string_view text) {
  // The remote value is empty until a document arrives: no override.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  std::string error;
  const auto root = engine::json::Parse(text, &error);
  if (!root) {
    rEri::yDebug::LogExceptionFormat("GlobalData:MovesUpdate:NotJson:{0}", engine::ReportText(error, false));
    return;
  }
  if (!root->is_object()) {
    rEri::yDebug::LogExceptionFormat("GlobalData:MovesUpdate:NotAnObject:{0}", engine::ReportText(root->dump(), false));
    return;
  }
  // Looks up the known level numbers instead of walking the object, so members with other names
  // are ignored without a report. Each level stands alone: a refused value does not undo the ones
  // before it.
  for (int level = 1; level <= kLevelCount; ++level) {
    const auto member = root->find(std::to_string(level));
    if (member == root->end()) continue;
    std::string why;
    const auto moves = MovesOf(*member, why);
    if (!moves) {
      rEri::yDebug::LogExceptionFormat("GlobalData:MovesUpdate:{0}:{1}", level, why);
      continue;
    }
    const auto record = PreloadedMapData.find(level);
    if (record == PreloadedMapData.end()) {
      rEri::yDebug::LogExceptionFormat("GlobalData:MovesUpdate:{0}:NotLoaded", level);
      continue;
    }
    // Overwrites the loaded count without keeping it, so a later document that omits this level
    // leaves the earlier override in place.
    record->second.moves = *moves;
  }
}

// Move overrides live in the records and go with them, so MovesUpdate has to be applied again
// after the next LoadLevelData. Pointers into the list or the map are invalid afterwards.
void GlobalData::Reset() {
  lstTutorial.clear();
  DataLoaded = false;
  PreloadedMapData.clear();
  gameMode = GameMode::PUZZLE_MODE;
}
