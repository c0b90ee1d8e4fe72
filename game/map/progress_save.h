#pragma once
// The player's progress on disk: one hash-protected group (the level arrays, the selection, the
// coins, the booster counts and a save counter) in its own file, and a second copy written after
// every good save. A file that cannot be used (unreadable, over the size limit, damaged, edited,
// not a regular file, older than the last good copy) is reported, moved aside untouched to the
// first free "<key>.bad", "<key>.bad.1", ... and the last good copy is loaded instead. When
// neither loads, the newest copy set aside that passes the check now is (one made under another
// pass phrase, once that pass phrase is back). Only a file that could not be moved aside blocks
// saving, so nothing is written over a file that was never read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "nodes/group_protected.h"
#include "nodes/node_value.h"

class ProgressSave : public rEri::BaseM {
 public:
  const char* TypeName() const override { return "ProgressSave"; }
  using Group = rEri::yNode::NodeObject::MonoGroupSHA256;

  static constexpr const char* kLastGoodSuffix = "_last_good";

  engine::Ref<Group> group;
  // The group member counting saves: a copy with a lower count is older.
  engine::Ref<rEri::yNode::NodeObject::MonoLong> generation;
  // Load at creation (the game scene: before the controller starts the level).
  bool loadOnCreation = false;
  // Array members whose change (a won level) saves the progress.
  std::vector<engine::Ref<rEri::yNode::NodeObject::MonoIntArray>> saveOnChange;

  // Applies the stored progress: the main file, else the last good copy. False when neither
  // gave a state (first run, or both failed); the members then keep their values. The members
  // that live across scenes take the stored state only at the first load of the run: after it
  // they are at least as new as any file (a booster spent in a lost game is not saved).
  bool Load();
  // Writes the main file, then the last good copy; false when refused or failed (reported and
  // counted).
  bool Save();

  // While one lives, changes of the saveOnChange members are saved once, when the outermost
  // ends: a win's score and stars reach the file together.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Saves refused or failed in this process.
  static int FailedSaves() { return failedSaves_; }
  std::string LastGoodKey() const;
  bool loading() const { return loading_; }

 protected:
  void Awake() override;

 private:
  enum class Outcome { Missing, Applied, Failed };
  struct Attempt {
    Outcome outcome = Outcome::Missing;
    std::int64_t generation = 0;
  };
  Attempt TryApply(const std::string& key, const rEri::Token& fallback, bool quiet);
  std::optional<std::int64_t> PeekGeneration(const std::string& key) const;
  bool HashMatches(const rEri::Token& doc) const;
  bool RestoreAside(const rEri::Token& fallback);
  void SetAside(const std::string& key);
  void MembersChanged();
  bool SharedAlreadyLoaded() const;

  // A shared member of the last load: while it lives, the shared members hold the stored state.
  static inline engine::Ref<engine::Object> sharedLoaded_;
  static inline int failedSaves_ = 0;
  static inline int batchDepth_ = 0;
  static inline std::vector<engine::Ref<ProgressSave>> pending_;
  bool loading_ = false;
  bool blocked_ = false;  // a file that could not be used could not be moved aside
};
