#include "game/map/progress_save.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/ext.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "nodes/save.h"

namespace {

using rEri::Token;
using rEri::yDebug;
using rEri::yPersistentData;
using engine::FileIO;

// Names tried for one copy set aside; far more than a player ever collects.
constexpr int kAsideNames = 100000;
constexpr const char* kGenerationKey = "generation";

std::string Shown(const std::string& key) { return engine::ShownPath(yPersistentData::PathKey(key)); }

std::string AsideKey(const std::string& key, int i) {
  std::string aside = key + ".bad";
  if (i) aside.append(".").append(std::to_string(i));
  return aside;
}

const char* KindText(FileIO::EntryKind kind) {
  switch (kind) {
    case FileIO::EntryKind::Directory: return "a folder";
    case FileIO::EntryKind::Link: return "a symbolic link";
    default: return "a special file";
  }
}

// The save counter a stored document holds: 0 for files written before it existed, nullopt
// when the document has no usable one.
std::optional<std::int64_t> GenerationOf(const Token& doc) {
  if (!doc.is_object()) return std::nullopt;
  const auto content = doc.find("Content");
  if (content == doc.end() || !content->is_object()) return std::nullopt;
  const auto values = content->find("Values");
  const Token& source = values != content->end() ? *values : *content;
  if (!source.is_object()) return std::nullopt;
  const auto g = source.find(kGenerationKey);
  if (g == source.end()) return 0;
  if (!g->is_number_integer()) return std::nullopt;
  return g->get<std::int64_t>();
}

bool HasGeneration(const Token& doc) {
  const auto content = doc.find("Content");
  if (content == doc.end() || !content->is_object()) return false;
  const auto values = content->find("Values");
  const Token& source = values != content->end() ? *values : *content;
  return source.is_object() && source.contains(kGenerationKey);
}

}  // namespace

ProgressSave::Batch::Batch() { ++batchDepth_; }

ProgressSave::Batch::~Batch() {
  if (--batchDepth_ > 0) return;
  std::vector<engine::Ref<ProgressSave>> due;
  due.swap(pending_);
  for (const auto& save : due)
    if (ProgressSave* s = save.get()) s->Save();
}

void ProgressSave::Awake() {
  for (const auto& node : saveOnChange)
    if (node) node->ListenerCall(true, engine::Bind(this, &ProgressSave::MembersChanged), false);
  if (loadOnCreation) Load();
}

std::string ProgressSave::LastGoodKey() const { return group ? group->Key() + kLastGoodSuffix : std::string(); }

bool ProgressSave::SharedAlreadyLoaded() const {
  if (!sharedLoaded_) return false;
  for (const auto& m : group->nodeValue.iSerializableObject)
    if (m.object.get() == sharedLoaded_.get()) return true;
  return false;
}

bool ProgressSave::HashMatches(const Token& doc) const {
  if (!doc.is_object()) return false;
  const auto hash = doc.find("Hash");
  const auto content = doc.find("Content");
  if (hash == doc.end() || !hash->is_string() || content == doc.end()) return false;
  return hash->get_ref<const std::string&>() ==
         rEri::ExtHash::HashSHA256UTF8(group->nodeValue.KeyEncrypt() + engine::json::Render(*content));
}

bool ProgressSave::Load() {
  if (!group || !group->isInit) {
    yDebug::LogExceptionFormat(this, "ProgressSave:Load:no progress group");
    return false;
  }
  const Token before = group->SerializedObjectRaw();
  if (before.is_discarded()) return false;  // the group reported why
  rEri::detail::ScopedValue<bool> guard(loading_, true);

  // The shared members' current values, put back after the load once they hold the stored state.
  const bool keepShared = SharedAlreadyLoaded();
  std::vector<std::pair<rEri::ISerializableObject*, Token>> shared;
  for (const auto& m : group->nodeValue.iSerializableObject) {
    rEri::ISerializableObject* node = m.get();
    if (!node || !dynamic_cast<engine::Asset*>(m.object.get())) continue;
    if (keepShared) shared.emplace_back(node, node->SerializedObjectRaw());
    sharedLoaded_ = m.object;
  }

  const std::string mainKey = group->Key(), lastGoodKey = LastGoodKey();
  bool applied = false;
  const Attempt main = TryApply(mainKey, before, false);
  if (main.outcome == Outcome::Applied) {
    applied = true;
    // A copy of an earlier state put in place of the newer one: the newer last good copy wins.
    const std::optional<std::int64_t> newer = PeekGeneration(lastGoodKey);
    if (newer && *newer > main.generation) {
      const Token mainState = group->SerializedObjectRaw();
      if (TryApply(lastGoodKey, mainState, false).outcome == Outcome::Applied) {
        yDebug::LogExceptionFormat(this,
                                   "ProgressSave:Load:{0}:older than the last good copy (save {1} before save {2}); the "
                                   "last good copy is used",
                                   Shown(mainKey), std::to_string(main.generation), std::to_string(*newer));
        SetAside(mainKey);
      }
    }
  } else {
    const Attempt lastGood = TryApply(lastGoodKey, before, false);
    applied = lastGood.outcome == Outcome::Applied;
    if (!applied && (main.outcome == Outcome::Failed || lastGood.outcome == Outcome::Failed))
      applied = RestoreAside(before);
  }
  for (auto& [node, value] : shared) node->SerializedObjectRaw(value);
  return applied;
}

std::optional<std::int64_t> ProgressSave::PeekGeneration(const std::string& key) const {
  if (FileIO::Entry(yPersistentData::PathKey(key)) != FileIO::EntryKind::Regular) return std::nullopt;
  const auto text = FileIO::ReadAllText(yPersistentData::PathKey(key), FileIO::Links::Refuse);
  if (!text) return std::nullopt;
  const std::optional<Token> doc = engine::json::Parse(*text.value);
  if (!doc || !HashMatches(*doc)) return std::nullopt;
  return GenerationOf(*doc);
}

// Applies one file through the group and checks that the state it left renders the very same
// document: a damaged or edited file (the group refuses it) or one with members that do not
// convert (partly applied) is taken back to `fallback`. Unless `quiet`, a file that is not used
// is reported and set aside.
ProgressSave::Attempt ProgressSave::TryApply(const std::string& key, const Token& fallback, bool quiet) {
  const std::string path = yPersistentData::PathKey(key);
  const FileIO::EntryKind kind = FileIO::Entry(path);
  if (kind == FileIO::EntryKind::None) return {Outcome::Missing};
  const auto failed = [&](const std::string& why) {
    if (quiet) return Attempt{Outcome::Failed};
    yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:{1}", Shown(key), why);
    SetAside(key);
    return Attempt{Outcome::Failed};
  };
  if (kind != FileIO::EntryKind::Regular) return failed(std::string("not a regular file (") + KindText(kind) + "), not used");
  const engine::Result<std::string> read = FileIO::ReadAllText(path, FileIO::Links::Refuse);
  if (!read) return failed("the file could not be read: " + read.error);
  // Read as UTF-8 as the other save files are; the file itself is set aside as it is.
  const std::string text = engine::text::TruncateCodePoints(*read.value, std::numeric_limits<std::size_t>::max());
  const std::optional<Token> stored = engine::json::Parse(text);
  const auto damaged = [&] { return failed("damaged or edited, not used: " + engine::ReportText(text)); };
  if (!stored || !HashMatches(*stored)) return damaged();
  group->SerializedObject(Token(text));
  Token after = group->SerializedObject();
  if (!after.is_discarded() && !HasGeneration(*stored) && HasGeneration(after)) {
    // A file from before the save counter: compared without it.
    Token& content = after["Content"];
    Token& values = content.contains("Values") ? content["Values"] : content;
    values.erase(kGenerationKey);
    after["Hash"] = rEri::ExtHash::HashSHA256UTF8(group->nodeValue.KeyEncrypt() + engine::json::Render(content));
  }
  if (after.is_discarded() || *stored != after) {
    group->SerializedObjectRaw(fallback);
    return damaged();
  }
  const std::int64_t count = GenerationOf(*stored).value_or(0);
  if (generation) generation->Value(count);
  return {Outcome::Applied, count};
}

// The newest copy set aside that passes the check now, as one made under another pass phrase
// does once that pass phrase is back.
bool ProgressSave::RestoreAside(const Token& fallback) {
  std::vector<std::pair<std::int64_t, std::string>> candidates;
  for (const std::string& key : {group->Key(), LastGoodKey()})
    for (int i = 0; i < kAsideNames; ++i) {
      const std::string aside = AsideKey(key, i);
      if (FileIO::Entry(yPersistentData::PathKey(aside)) == FileIO::EntryKind::None) break;
      if (const std::optional<std::int64_t> g = PeekGeneration(aside)) candidates.emplace_back(*g, aside);
    }
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& candidate : candidates) {
    const std::string& aside = candidate.second;
    if (TryApply(aside, fallback, true).outcome != Outcome::Applied) continue;
    yDebug::LogExceptionFormat(this, "ProgressSave:Load:restored from {0}, which passes the check again",
                               Shown(aside));
    return true;
  }
  return false;
}

// Moves the file, whatever it is, to the first free aside name, untouched; only when that
// fails are saves refused, so nothing is written over a file that was never read.
void ProgressSave::SetAside(const std::string& key) {
  const std::string path = yPersistentData::PathKey(key);
  for (int i = 0; i < kAsideNames; ++i) {
    const std::string aside = AsideKey(key, i);
    bool taken = false;
    const engine::FileResult moved = FileIO::MoveNoReplace(path, yPersistentData::PathKey(aside), &taken);
    if (moved) {
      yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:kept aside as {1}", Shown(key), Shown(aside));
      return;
    }
    if (taken) continue;
    yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:could not be kept aside ({1}); the progress is not saved",
                               Shown(key), moved.error);
    blocked_ = true;
    return;
  }
  yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:could not be kept aside (no free name); the progress is not saved",
                             Shown(key));
  blocked_ = true;
}

bool ProgressSave::Save() {
  if (!group || !group->isInit) {
    yDebug::LogExceptionFormat(this, "ProgressSave:Save:no progress group");
    return false;
  }
  const auto failed = [&](const std::string& why) {
    ++failedSaves_;
    yDebug::LogExceptionFormat(this, "ProgressSave:Save:{0}:the progress could not be saved: {1}", Shown(group->Key()),
                               why);
    return false;
  };
  if (blocked_) return failed("a progress file that could not be read or kept aside is in place");
  if (generation) generation->Value(generation->Value() + 1);
  const std::optional<std::string> text = rEri::SavedFormText(group->SerializedObject());
  if (!text) return failed("its form could not be built");
  if (!yPersistentData::SetString(group->Key(), *text)) return failed("the file could not be written");
  if (!yPersistentData::SetString(LastGoodKey(), *text)) return failed("the last good copy could not be written");
  return true;
}

void ProgressSave::MembersChanged() {
  if (loading_) return;
  if (batchDepth_ > 0) {
    if (std::find(pending_.begin(), pending_.end(), engine::Ref<ProgressSave>(this)) == pending_.end())
      pending_.emplace_back(this);
    return;
  }
  Save();
}
