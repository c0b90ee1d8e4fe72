#pragma once
// The player's progress on disk: one hash-protected group (the level arrays, the selection, the
// coins and the booster counts) in its own file, and a second copy written after every good
// save. A file that fails to load (unreadable, damaged, edited) is reported, kept aside under
// "<key>.bad[.1-9]" and the last good copy is loaded instead; a file that could not be kept aside
// blocks every save, so nothing is written over a file that was never read.
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "nodes/group_protected.h"

class ProgressSave : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ProgressSave"; }
  using Group = rEri::yNode::NodeObject::MonoGroupSHA256;

  static constexpr const char* kLastGoodSuffix = "_last_good";

  engine::Ref<Group> group;
  // Load at creation (the game scene: before the controller starts the level).
  bool loadOnCreation = false;
  // Array members whose change (a won level) saves the progress.
  std::vector<engine::Ref<rEri::yNode::NodeObject::MonoIntArray>> saveOnChange;

  // Applies the stored progress: the main file, else the last good copy. False when neither
  // gave a state (first run, or both failed); the members then keep their values. The members
  // that live across scenes take the stored state only at the first load of the run: after it
  // they are at least as new as any file (a booster spent in a lost game is not saved).
  bool Load();
  // Writes the main file, then the last good copy; false when refused or failed (reported).
  bool Save();

  std::string LastGoodKey() const;
  bool loading() const { return loading_; }

 protected:
  void Awake() override;

 private:
  enum class Outcome { Missing, Applied, Failed };
  Outcome TryApply(const std::string& key, const rEri::Token& before);
  void KeepAside(const std::string& key, const std::string* text);
  void MembersChanged();
  bool SharedAlreadyLoaded() const;

  // A shared member of the last load: while it lives, the shared members hold the stored state.
  static inline engine::Ref<engine::Object> sharedLoaded_;
  bool loading_ = false;
  bool blocked_ = false;  // a file could not be read or kept aside
};
