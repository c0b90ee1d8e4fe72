#include "game/map/progress_save.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/ext.h"
#include "engine/platform/json_text.h"
#include "engine/platform/storage.h"
#include "nodes/save.h"

namespace {

using rEri::Token;
using rEri::yDebug;
using rEri::yPersistentData;

constexpr int kAsideCopies = 10;

std::string Shown(const std::string& key) { return engine::ShownPath(yPersistentData::PathKey(key)); }

}  // namespace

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

  bool applied = false;
  for (const std::string& key : {group->Key(), LastGoodKey()}) {
    const Outcome outcome = TryApply(key, before);
    if (outcome == Outcome::Applied) {
      applied = true;
      break;
    }
  }
  for (auto& [node, value] : shared) node->SerializedObjectRaw(value);
  return applied;
}

// Applies one file through the group and checks that the state it left renders the very same
// document: a damaged or edited file (the group refuses it) or one with members that do not
// convert (partly applied) is taken back to `before`, reported and kept aside.
ProgressSave::Outcome ProgressSave::TryApply(const std::string& key, const Token& before) {
  if (!yPersistentData::HasKey(key)) return Outcome::Missing;
  const std::optional<std::string> text = yPersistentData::TryGetString(key);
  if (!text) {
    yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:the file could not be read", Shown(key));
    KeepAside(key, nullptr);
    return Outcome::Failed;
  }
  group->SerializedObject(Token(*text));
  const Token after = group->SerializedObject();
  const std::optional<Token> stored = engine::json::Parse(*text);
  if (stored && !after.is_discarded() && *stored == after) return Outcome::Applied;
  group->SerializedObjectRaw(before);
  yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:damaged or edited, not used: {1}", Shown(key),
                             engine::ReportText(*text));
  KeepAside(key, &*text);
  return Outcome::Failed;
}

void ProgressSave::KeepAside(const std::string& key, const std::string* text) {
  if (text) {
    for (int i = 0; i < kAsideCopies; ++i) {
      std::string aside = key + ".bad";
      if (i) aside.append(".").append(std::to_string(i));
      if (yPersistentData::HasKey(aside)) continue;
      if (yPersistentData::SetString(aside, *text) && yPersistentData::DeleteKey(key)) return;
      break;
    }
  }
  blocked_ = true;
  yDebug::LogExceptionFormat(this, "ProgressSave:Load:{0}:could not be kept aside; progress is not saved", Shown(key));
}

bool ProgressSave::Save() {
  if (!group || !group->isInit) {
    yDebug::LogExceptionFormat(this, "ProgressSave:Save:no progress group");
    return false;
  }
  if (blocked_) {
    yDebug::LogExceptionFormat(this, "ProgressSave:Save:refused: a progress file that could not be read is in place");
    return false;
  }
  const std::optional<std::string> text = rEri::SavedFormText(group->SerializedObject());
  if (!text) return false;  // the group reported why
  if (!yPersistentData::SetString(group->Key(), *text)) return false;
  return yPersistentData::SetString(LastGoodKey(), *text);
}

void ProgressSave::MembersChanged() {
  if (!loading_) Save();
}
